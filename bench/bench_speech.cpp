// Costs of the speech layer as the GUI thread sees them. Sound goes to ALSA's
// "null" device (or TARNWICK_ALSA_DEVICE), which takes samples as fast as
// they come, so the figures are the layer's own and not the sound card's.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include "speech/EspeakSpeech.h"

namespace {

using Clock = std::chrono::steady_clock;
using speech::detail::EspeakSpeech;

const QString kEntry = QStringLiteral("ubiquitous,present everywhere");

QString LongText() {
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        parts << QStringLiteral("The quick brown fox jumps over the lazy dog while the learner "
                                "reads every word of the list aloud.");
    return parts.join(QLatin1Char(' '));
}

// An instance whose thread tells when samples reach the device.
struct Probe {
    std::atomic<bool> seen{false};
    std::atomic<Clock::rep> firstAt{0};
    std::unique_ptr<EspeakSpeech> speech;

    Probe() {
        EspeakSpeech::Options options;
        options.device = speech::detail::AlsaDeviceFromEnvironment();
        options.framesWritten = [this](qint64) {
            if (!seen.exchange(true))
                firstAt.store(Clock::now().time_since_epoch().count());
        };
        speech = std::make_unique<EspeakSpeech>(std::move(options));
    }

    void Arm() {
        seen.store(false);
        firstAt.store(0);
    }
    void AwaitFirstSample() const {
        while (firstAt.load() == 0)
            std::this_thread::yield();
    }
    void AwaitIdle() const {
        while (speech->IsSpeaking())
            std::this_thread::yield();
    }
    // Speaks once and waits for it, so the engine and the device are open.
    void WarmUp() {
        Arm();
        speech->Speak(kEntry);
        AwaitFirstSample();
        AwaitIdle();
    }
};

// Google Benchmark reports means; the targets are about typical and worst
// single calls, so each benchmark also reports the median and the 99th
// percentile of its iterations.
class Durations {
public:
    void Add(Clock::duration d) { samples_.push_back(std::chrono::duration<double>(d).count()); }
    void Report(benchmark::State& state) {
        if (samples_.empty())
            return;
        std::sort(samples_.begin(), samples_.end());
        auto at = [this](double q) {
            return samples_[std::min(samples_.size() - 1, static_cast<size_t>(q * double(samples_.size())))] * 1e6;
        };
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = samples_.back() * 1e6;
    }

private:
    std::vector<double> samples_;
};

void BM_Speak(benchmark::State& state) {
    Probe probe;
    probe.WarmUp();
    Durations durations;
    for (auto _ : state) {
        const auto start = Clock::now();
        probe.speech->Speak(kEntry);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.Add(elapsed);
    }
    probe.speech->StopSpeaking();
    durations.Report(state);
}
BENCHMARK(BM_Speak)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SpeakToFirstSample(benchmark::State& state) {
    Probe probe;
    probe.WarmUp();
    Durations durations;
    for (auto _ : state) {
        probe.AwaitIdle();
        probe.Arm();
        const auto start = Clock::now();
        probe.speech->Speak(kEntry);
        probe.AwaitFirstSample();
        const auto elapsed = Clock::duration(probe.firstAt.load()) - start.time_since_epoch();
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.Add(elapsed);
        probe.speech->StopSpeaking();
    }
    durations.Report(state);
}
BENCHMARK(BM_SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// StopSpeaking during speech: its cost on the calling thread, or, with
// `untilIdle`, how long sound can go on after it until the instance's thread
// reports idle.
void MeasureStop(benchmark::State& state, bool untilIdle) {
    Probe probe;
    probe.WarmUp();
    const QString text = LongText();
    Durations durations;
    for (auto _ : state) {
        probe.AwaitIdle();
        probe.Arm();
        probe.speech->Speak(text);
        probe.AwaitFirstSample();
        const auto start = Clock::now();
        probe.speech->StopSpeaking();
        if (untilIdle)
            probe.AwaitIdle();
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.Add(elapsed);
    }
    durations.Report(state);
}

void BM_StopSpeaking(benchmark::State& state) { MeasureStop(state, false); }
BENCHMARK(BM_StopSpeaking)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_StopToIdle(benchmark::State& state) { MeasureStop(state, true); }
BENCHMARK(BM_StopToIdle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_DestroyWhileSpeaking(benchmark::State& state) {
    const QString text = LongText();
    Durations durations;
    for (auto _ : state) {
        auto probe = std::make_unique<Probe>();
        probe->speech->Speak(text);
        probe->AwaitFirstSample();
        const auto start = Clock::now();
        probe->speech.reset();
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.Add(elapsed);
    }
    durations.Report(state);
}
BENCHMARK(BM_DestroyWhileSpeaking)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("TARNWICK_ALSA_DEVICE"))
        qputenv("TARNWICK_ALSA_DEVICE", "null");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
