// The study window: one click on ">" until the next word is in the boxes and
// its speech has been started, and until its first samples have reached the
// sound device (TARNWICK_ALSA_DEVICE; bench/speech_latency.sh gives it one
// that plays at real speed).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "speech/HelperSpeech.h"
#include "speech/Speech.h"
#include "study/frmTWLF.h"

namespace {

// Counts the words handed to speech, so that the benchmark can check that
// every click started one.
class CountingSpeech : public speech::Speech {
public:
    explicit CountingSpeech(std::unique_ptr<speech::Speech> inner) : inner_(std::move(inner)) {}
    void Speak(const QString& text) override {
        ++spoken;
        inner_->Speak(text);
    }
    void StopSpeaking() override { inner_->StopSpeaking(); }
    void Speed(qint32 rate) override { inner_->Speed(rate); }
    void SpeechEnabled(qint32 value) override { inner_->SpeechEnabled(value); }
    long spoken = 0;

private:
    std::unique_ptr<speech::Speech> inner_;
};

void nextWordClick(benchmark::State& state, std::unique_ptr<speech::Speech> (*create)(QObject*)) {
    auto counting = std::make_unique<CountingSpeech>(create(nullptr));
    CountingSpeech* speech = counting.get();
    study::frmTWLF window(std::move(counting));
    try {
        window.Form_Load();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window.show();
    QCoreApplication::processEvents();

    long clicks = 0;
    const long spokenBefore = speech->spoken;
    for (auto _ : state) {
        window.cmdNext->click();
        ++clicks;
        benchmark::DoNotOptimize(window.Text1->text().size());
        if (window.recordPos == 40) {
            // Back to the first word, outside the measurement, so that every
            // measured click moves to a new word.
            state.PauseTiming();
            window.Command5->click();
            ++clicks;
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    if (speech->spoken - spokenBefore != clicks) state.SkipWithError("a click did not start speech");
}

void BM_NextWordClick_SilentSpeech(benchmark::State& state) { nextWordClick(state, speech::CreateSilentSpeech); }
void BM_NextWordClick_Engine(benchmark::State& state) { nextWordClick(state, speech::CreateSpeech); }

// The helper stamps the first samples on the monotonic clock that
// steady_clock reads.
void BM_NextWordClickToFirstSample(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    qint64 firstAt = 0;
    auto& link = speech::detail::HelperLink::Instance();
    study::frmTWLF window(speech::CreateSpeech());
    QObject::connect(&link, &speech::detail::HelperLink::firstSamples, &window,
                     [&firstAt](quint64, qint64 ns) { firstAt = ns; });
    try {
        window.Form_Load();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window.show();
    const auto await = [&firstAt] {
        QElapsedTimer timer;
        timer.start();
        while (firstAt == 0 && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return firstAt != 0;
    };
    if (!await()) {
        state.SkipWithError("the first word was never heard");
        return;
    }
    for (auto _ : state) {
        firstAt = 0;
        const qint64 start = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        window.cmdNext->click();
        if (!await()) {
            state.SkipWithError("a word was never heard");
            return;
        }
        state.SetIterationTime(double(firstAt - start) / 1e9);
        if (window.recordPos == 40) window.Command5->click();
    }
}

BENCHMARK(BM_NextWordClick_SilentSpeech)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NextWordClick_Engine)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_NextWordClickToFirstSample)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
