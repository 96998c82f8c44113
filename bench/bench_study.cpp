// The study window: one click on ">" until the next word is in the boxes and
// its speech has been started; and one click onto a row whose meaning is far
// longer than any box can show, until the meaning box has been painted,
// against a click onto an ordinary row in the same run.

#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "speech/Speech.h"
#include "study/frmTWLF.h"
#include "support/FixtureDb.h"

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

// Word list 1 of a small database: every row's meaning is `meaningLength`
// characters long, without a blank when `blank` is false. The clicks go back
// and forth between two rows, each ending when the meaning box is painted.
void paintedClick(benchmark::State& state, qsizetype meaningLength, bool blank) {
    QTemporaryDir dir;
    std::vector<fixture::Row> rows;
    const QString meaning =
        blank ? QStringLiteral("brisk ").repeated(meaningLength / 6) : QString(meaningLength, QLatin1Char('m'));
    for (int id = 1; id <= 2; ++id)
        rows.push_back({id, QStringLiteral("w%1").arg(id), meaning, QStringLiteral("A sentence."), QStringLiteral("Easy")});
    const QString error = fixture::writeDatabase(dir.path(), rows);
    if (!error.isEmpty() || !fixture::writeDsn(dir.path())) {
        state.SkipWithError("cannot write the database");
        return;
    }
    study::frmTWLF window(speech::CreateSilentSpeech(nullptr));
    window.setDataFolder(dir.path());
    try {
        window.Form_Load();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window.show();
    QCoreApplication::processEvents();
    bool forward = true;
    for (auto _ : state) {
        (forward ? window.cmdNext : window.cmdPrevious)->click();
        forward = !forward;
        window.Text2->viewport()->repaint();
    }
    state.counters["shown"] = double(window.Text2->toPlainText().size());
}

void BM_PaintedClick_OrdinaryMeaning(benchmark::State& state) { paintedClick(state, 80, true); }
void BM_PaintedClick_MillionCharactersNoBlank(benchmark::State& state) { paintedClick(state, 1000000, false); }
void BM_PaintedClick_MillionCharactersOfWords(benchmark::State& state) { paintedClick(state, 1000000, true); }

BENCHMARK(BM_PaintedClick_OrdinaryMeaning)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintedClick_MillionCharactersNoBlank)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintedClick_MillionCharactersOfWords)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_NextWordClick_SilentSpeech)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NextWordClick_Engine)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
