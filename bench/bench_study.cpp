// The study window: one click on ">" until the next word is in the boxes and
// its speech has been started, until its first samples have reached the
// sound device (bench/speech_latency.sh gives it one that plays at real
// speed), and until it is painted on an X display; one
// click onto a row whose meaning is far longer than any box can show, until
// the meaning box has been painted, against a click onto an ordinary row in
// the same run; and the first steps of automatic stepping against their pace.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <chrono>

#ifdef WORDLOFT_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#include "speech/HelperSpeech.h"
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

// Loads and shows the study window; when it cannot load, the run is skipped
// with the reason and false comes back.
bool loadAndShow(benchmark::State& state, study::frmTWLF& window) {
    try {
        window.Form_Load();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    window.show();
    return true;
}

void nextWordClick(benchmark::State& state, std::unique_ptr<speech::Speech> (*create)(QObject*)) {
    auto counting = std::make_unique<CountingSpeech>(create(nullptr));
    CountingSpeech* speech = counting.get();
    study::frmTWLF window(std::move(counting));
    if (!loadAndShow(state, window)) return;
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

void BM_NextWordClick_SilentSpeech(benchmark::State& state) { nextWordClick(state, speech::createSilentSpeech); }
void BM_NextWordClick_Engine(benchmark::State& state) { nextWordClick(state, speech::createSpeech); }

// Word list 1 of a small database: every row's meaning is `meaningLength`
// characters long, without a blank when `blank` is false. The clicks go back
// and forth between two rows, each ending when the meaning box is painted.
void paintedClick(benchmark::State& state, qsizetype meaningLength, bool blank) {
    QTemporaryDir dir;
    std::vector<fixture::Row> rows;
    const QString meaning =
        blank ? QStringLiteral("brisk ").repeated(meaningLength / 6) : QString(meaningLength, QLatin1Char('m'));
    for (int id = 1; id <= 2; ++id)
        rows.push_back(
            {id, QStringLiteral("w%1").arg(id), meaning, QStringLiteral("A sentence."), QStringLiteral("Easy")});
    const QString error = fixture::writeDatabase(dir.path(), rows);
    if (!error.isEmpty() || !fixture::writeDsn(dir.path())) {
        state.SkipWithError("cannot write the database");
        return;
    }
    study::frmTWLF window(speech::createSilentSpeech(nullptr));
    window.setDataFolder(dir.path());
    if (!loadAndShow(state, window)) return;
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

// The helper stamps the first samples on the monotonic clock that
// steady_clock reads.
void BM_NextWordClickToFirstSample(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    qint64 firstAt = 0;
    auto& link = speech::detail::HelperLink::instance();
    study::frmTWLF window(speech::createSpeech());
    QObject::connect(&link, &speech::detail::HelperLink::firstSamples, &window,
                     [&firstAt](quint64, qint64 ns) { firstAt = ns; });
    if (!loadAndShow(state, window)) return;
    const auto await = [&firstAt] {
        QElapsedTimer timer;
        timer.start();
        while (firstAt == 0 && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return firstAt != 0;
    };
    if (!await()) {
        state.SkipWithError("the first word was never heard");
        return;
    }
    for (auto _ : state) {
        firstAt = 0;
        const qint64 start =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        window.cmdNext->click();
        if (!await()) {
            state.SkipWithError("a word was never heard");
            return;
        }
        state.SetIterationTime(double(firstAt - start) / 1e9);
        if (window.recordPos == 40) window.Command5->click();
    }
}

BENCHMARK(BM_NextWordClick_SilentSpeech)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_NextWordClick_Engine)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_NextWordClickToFirstSample)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A click on ">" until the next word is painted and on the screen: the
// learner waits for this. On X11 (run it under xvfb-run with
// QT_QPA_PLATFORM=xcb) the measurement ends when the word box has been
// painted, the window flushed to the X server and the server has answered a
// round trip, so the picture is there. The click without painting
// (BM_NextWordClick_SilentSpeech) is the reference of the same run.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void roundTrip() {
#ifdef WORDLOFT_HAVE_XCB
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
#endif
}

void BM_NextWordClickUntilPainted(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X display: xvfb-run -a env QT_QPA_PLATFORM=xcb bench_study");
        return;
    }
    study::frmTWLF window(speech::createSilentSpeech(nullptr));
    if (!loadAndShow(state, window)) return;
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    if (!window.windowHandle()->isExposed()) {
        state.SkipWithError("the study window was never exposed");
        return;
    }
    PaintWatch watch;
    window.Text1->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = false;
        window.cmdNext->click();
        // The paint comes from the event loop, as in the program.
        while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents();  // the flush that follows the paint
        roundTrip();
        if (window.recordPos == 40) {
            state.PauseTiming();
            window.Command5->click();
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_NextWordClickUntilPainted)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Automatic stepping at the Fast pace (6500 ms): the time from switching to
// it until each of the first steps is shown, against the pace. A timer of
// Qt's default (coarse) kind with the same interval runs beside it in the
// same event loop as the reference: the machine's noise hits both alike.
void BM_AutoScrollFirstSteps(benchmark::State& state) {
    constexpr int kSteps = 3;
    for (auto _ : state) {
        study::frmTWLF window(speech::createSilentSpeech(nullptr));
        if (!loadAndShow(state, window)) return;
        QCoreApplication::processEvents();
        window.cmbOM->setCurrentIndex(1);  // "Auto Scroll"
        emit window.cmbOM->activated(1);
        window.cmbInterval->setCurrentIndex(0);  // "Fast"
        emit window.cmbInterval->activated(0);
        const int pace = window.Timer1->interval();

        QTimer reference;
        reference.setTimerType(Qt::CoarseTimer);
        reference.setInterval(pace);
        QList<qint64> steps;
        QList<qint64> ticks;
        QElapsedTimer clock;
        QEventLoop loop;
        QObject::connect(window.Timer1, &QTimer::timeout, &loop, [&] {
            // Queued after the step's own handler: the word is shown by now.
            QMetaObject::invokeMethod(
                &loop,
                [&] {
                    steps << clock.nsecsElapsed();
                    if (steps.size() == kSteps && ticks.size() >= kSteps) loop.quit();
                },
                Qt::QueuedConnection);
        });
        QObject::connect(&reference, &QTimer::timeout, &loop, [&] {
            ticks << clock.nsecsElapsed();
            if (steps.size() >= kSteps && ticks.size() >= kSteps) loop.quit();
        });
        // Restart the step timer with the reference, so that both count from
        // the same moment.
        window.Timer1->start();
        reference.start();
        clock.start();
        loop.exec();

        auto worst = [pace](const QList<qint64>& at) {
            double error = 0;
            for (int i = 0; i < kSteps; ++i) {
                const double expected = 1e6 * pace * (i + 1);
                error = std::max(error, std::abs(double(at[i]) - expected) / expected);
            }
            return 100 * error;
        };
        state.counters["pace_ms"] = pace;
        state.counters["first_step_ms"] = double(steps[0]) / 1e6;
        state.counters["step_worst_error_pct"] = worst(steps);
        state.counters["coarse_first_ms"] = double(ticks[0]) / 1e6;
        state.counters["coarse_worst_error_pct"] = worst(ticks);
    }
}
BENCHMARK(BM_AutoScrollFirstSteps)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
