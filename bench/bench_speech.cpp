// Costs of the speech layer as the learner meets them: the call on the GUI
// thread, the time from Speak until the first samples reach the device, and
// from StopSpeaking until the device has been silenced. The helper process
// stamps both on the machine's monotonic clock, the one the benchmark reads.
//
// Sound goes to TARNWICK_ALSA_DEVICE (default "null"). ALSA's null and file
// devices take samples as fast as they come, so they cannot show a late
// stop; bench/speech_latency.sh runs this against a device that plays at
// real speed (a PulseAudio null sink through ALSA's pulse plugin).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include "speech/HelperSpeech.h"
#include "support/SpeechTexts.h"

using speechtexts::kEntry;
using speechtexts::longText;

namespace {

using Clock = std::chrono::steady_clock;
using speech::detail::HelperLink;

qint64 nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// A speech instance, and what the helper said about its sound.
struct Probe {
    qint64 firstAt = 0;
    qint64 settledAt = 0;
    std::unique_ptr<speech::Speech> speech = speech::createSpeech();

    Probe() {
        HelperLink& link = HelperLink::instance();
        QObject::connect(&link, &HelperLink::firstSamples, speech.get(), [this](quint64, qint64 ns) { firstAt = ns; });
        QObject::connect(&link, &HelperLink::settledAt, speech.get(), [this](quint64, qint64 ns) { settledAt = ns; });
    }

    void arm() {
        firstAt = 0;
        settledAt = 0;
    }
    // Runs the event loop: the link lives on this thread.
    template <typename Done>
    static bool await(Done done) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (timer.elapsed() > 20000) return false;
        }
        return true;
    }
    bool awaitFirstSample() {
        return await([this] { return firstAt != 0; });
    }
    bool awaitIdle() {
        return await([this] { return !speech->isSpeaking(); });
    }
    // Speaks once and waits for it, so the helper, the engine and the
    // device are up.
    void warmUp() {
        arm();
        speech->Speak(kEntry);
        awaitFirstSample();
        awaitIdle();
    }
};

// Google Benchmark reports means; the targets are about typical and worst
// single calls, so each benchmark also reports the median and the 99th
// percentile of its iterations.
class Durations {
public:
    void add(Clock::duration d) { samples_.push_back(std::chrono::duration<double>(d).count()); }
    void report(benchmark::State& state) {
        if (samples_.empty()) return;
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
    probe.warmUp();
    Durations durations;
    for (auto _ : state) {
        const auto start = Clock::now();
        probe.speech->Speak(kEntry);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.add(elapsed);
    }
    probe.speech->StopSpeaking();
    durations.report(state);
}
BENCHMARK(BM_Speak)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SpeakToFirstSample(benchmark::State& state) {
    Probe probe;
    probe.warmUp();
    Durations durations;
    for (auto _ : state) {
        probe.awaitIdle();
        probe.arm();
        const qint64 start = nowNs();
        probe.speech->Speak(kEntry);
        if (!probe.awaitFirstSample()) {
            state.SkipWithError("no sound reached the device");
            break;
        }
        const auto elapsed = std::chrono::nanoseconds(probe.firstAt - start);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.add(elapsed);
        probe.speech->StopSpeaking();
    }
    durations.report(state);
}
BENCHMARK(BM_SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// StopSpeaking during speech: its cost on the calling thread, or, with
// `untilSilent`, how long sound can go on after it until the helper has
// dropped what the device still held.
void measureStop(benchmark::State& state, bool untilSilent) {
    Probe probe;
    probe.warmUp();
    const QString text = longText();
    Durations durations;
    for (auto _ : state) {
        probe.awaitIdle();
        probe.arm();
        probe.speech->Speak(text);
        if (!probe.awaitFirstSample()) {
            state.SkipWithError("no sound reached the device");
            break;
        }
        probe.settledAt = 0;
        const qint64 start = nowNs();
        probe.speech->StopSpeaking();
        qint64 end = nowNs();
        if (untilSilent) {
            probe.awaitIdle();
            end = probe.settledAt;
        }
        const auto elapsed = std::chrono::nanoseconds(end - start);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.add(elapsed);
    }
    durations.report(state);
}

void BM_StopSpeaking(benchmark::State& state) { measureStop(state, false); }
BENCHMARK(BM_StopSpeaking)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_StopToSilence(benchmark::State& state) { measureStop(state, true); }
BENCHMARK(BM_StopToSilence)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_DestroyWhileSpeaking(benchmark::State& state) {
    const QString text = longText();
    Durations durations;
    for (auto _ : state) {
        auto probe = std::make_unique<Probe>();
        probe->speech->Speak(text);
        if (!probe->awaitFirstSample()) {
            state.SkipWithError("no sound reached the device");
            break;
        }
        const auto start = Clock::now();
        probe->speech.reset();
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        durations.add(elapsed);
    }
    durations.report(state);
}
BENCHMARK(BM_DestroyWhileSpeaking)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("TARNWICK_ALSA_DEVICE")) qputenv("TARNWICK_ALSA_DEVICE", "null");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
