// The speech layer with the real engine, through the speech helper. Sound
// goes to ALSA devices defined in a private configuration: one that captures
// to a file, one that writes into a pipe the test reads at its own pace, so
// an utterance can be caught in the middle however fast the machine is. The
// helper inherits the configuration through the environment.

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "speech/Speech.h"
#include "speech/Synthesizer.h"
#include "support/FakeSpeech.h"
#include "support/FileBytes.h"
#include "support/SpeechTexts.h"
#include "support/TestDevices.h"

using speech::detail::Synthesizer;

using speechtexts::kEntry;
using speechtexts::longText;

namespace {

constexpr int kTimeoutMs = 20000;

// The 16-bit samples a capture device wrote; none when the file cannot be
// read.
std::vector<qint16> readSamples(const QString& path) {
    const QByteArray bytes = fixture::readBytes(path);
    std::vector<qint16> samples(static_cast<size_t>(bytes.size()) / sizeof(qint16));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(qint16));
    return samples;
}

// The longest stretch of quiet between the first and the last sound, in ms.
int longestInnerQuietMs(const std::vector<qint16>& samples, int sampleRate) {
    constexpr int kQuiet = 500;
    const auto loud = [](qint16 s) { return std::abs(int(s)) >= kQuiet; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    qint64 longest = 0;
    qint64 run = 0;
    for (auto it = first; it < last; ++it) {
        run = loud(*it) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return int(longest * 1000 / sampleRate);
}

int peak(const std::vector<qint16>& samples) {
    int peak = 0;
    for (qint16 s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Reads whatever the pipe holds now, without waiting.
qint64 drainPipe(int fd) {
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return total;
        total += n;
    }
}

std::unique_ptr<speech::Speech> createOn(const QByteArray& device) {
    qputenv("TARNWICK_ALSA_DEVICE", device);
    return speech::createSpeech();
}

enum class Interruption { Stop, Disable, Replace };

}  // namespace

Q_DECLARE_METATYPE(Interruption)

class TestSpeech : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rateScalesLength_data();
    void rateScalesLength();
    void speedIsWordsPerMinute_data();
    void speedIsWordsPerMinute();
    void commaIsHeardAsPause_data();
    void commaIsHeardAsPause();
    void playbackReachesDevice_data();
    void playbackReachesDevice();
    void interruptionEndsUtterance_data();
    void interruptionEndsUtterance();
    void disabledWritesNothing();
    void missingDeviceReportedOnce();
    void fakeRecordsCallsInOrder();

private:
    TestDevices devices_;
};

void TestSpeech::initTestCase() {
    // A reader that goes away must not take the whole test down with it.
    std::signal(SIGPIPE, SIG_IGN);
    const QString problem = devices_.set();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const Synthesizer::Status engine = Synthesizer::start();
    QVERIFY2(engine.ready, engine.error.c_str());
}

void TestSpeech::rateScalesLength_data() {
    QTest::addColumn<int>("slower");
    QTest::addColumn<int>("faster");
    QTest::newRow("slow to fast") << 150 << 180;
    QTest::newRow("slow to medium") << 150 << 170;
    QTest::newRow("medium to fast") << 170 << 180;
}

void TestSpeech::rateScalesLength() {
    QFETCH(int, slower);
    QFETCH(int, faster);
    const auto slow = Synthesizer::synthesizeToBuffer(kEntry.toStdString(), slower);
    const auto fast = Synthesizer::synthesizeToBuffer(kEntry.toStdString(), faster);
    QVERIFY(!slow.empty());
    QVERIFY(!fast.empty());
    const double ratio = double(slow.size()) / double(fast.size());
    const double expected = double(faster) / double(slower);
    QVERIFY2(std::abs(ratio / expected - 1.0) < 0.05,
             qPrintable(QStringLiteral("%1 samples at %2 wpm, %3 at %4 wpm: ratio %5, expected %6")
                            .arg(slow.size())
                            .arg(slower)
                            .arg(fast.size())
                            .arg(faster)
                            .arg(ratio)
                            .arg(expected)));
}

// Speed is a rate in words per minute: a text of N words at Speed 150 lasts
// about N / 150 minutes. The text is six example sentences of the word list
// (72 words) that the voice, on its own, speaks at its average rate over a
// hundred of them (bench/speech_rate.py), so the tolerance only has to cover
// the rounding of that rate and the short silences between sentences. A
// rate assumed rather than measured (175 where the voice speaks 195) made
// every Speed 11 % fast.
void TestSpeech::speedIsWordsPerMinute_data() {
    QTest::addColumn<int>("speed");
    QTest::newRow("150") << 150;
    QTest::newRow("170") << 170;
    QTest::newRow("180") << 180;
}

void TestSpeech::speedIsWordsPerMinute() {
    QFETCH(int, speed);
    constexpr double kTolerance = 0.10;
    const QString text = QStringLiteral(
        "The doctor said the lump on her arm was benign, so there was nothing to worry about. The team members "
        "came from disparate backgrounds, yet they worked well together. The region began to industrialize soon "
        "after the railway arrived. The couple wrote their own wedding vows and read them aloud at the ceremony. "
        "The city council promised to tackle the traffic problem downtown. The final scene of the movie riveted "
        "the audience.");
    const qsizetype words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    QCOMPARE(words, qsizetype(72));
    const auto samples = Synthesizer::synthesizeToBuffer(text.toStdString(), speed);
    QVERIFY(!samples.empty());
    const double seconds = double(samples.size()) / Synthesizer::start().sampleRate;
    const double heard = words / seconds * 60.0;
    QVERIFY2(std::abs(heard / speed - 1.0) <= kTolerance,
             qPrintable(QStringLiteral("%1 words in %2 s at Speed %3: %4 words per minute")
                            .arg(words)
                            .arg(seconds, 0, 'f', 2)
                            .arg(speed)
                            .arg(heard, 0, 'f', 1)));
}

// The study window speaks "word,meaning" with no blank after the comma; the
// learner must hear where the word ends and its meaning begins. The same
// words without the comma run on, which shows that the pause is the comma's.
void TestSpeech::commaIsHeardAsPause_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("pause");
    QTest::newRow("entry, slow") << kEntry << 150 << true;
    QTest::newRow("entry, fast") << kEntry << 180 << true;
    QTest::newRow("meaning with its own comma") << QStringLiteral("abdicate,give up, such as power") << 170 << true;
    QTest::newRow("multi-word meaning") << QStringLiteral("anoint,choose by or as if by divine intervention") << 150
                                        << true;
    QTest::newRow("no comma") << QStringLiteral("ubiquitous present everywhere") << 150 << false;
    QTest::newRow("no comma, long") << QStringLiteral("anoint choose by or as if by divine intervention") << 150
                                    << false;
}

void TestSpeech::commaIsHeardAsPause() {
    QFETCH(QString, text);
    QFETCH(int, rate);
    QFETCH(bool, pause);
    constexpr int kPauseMs = 250;
    const auto samples = Synthesizer::synthesizeToBuffer(text.toStdString(), rate);
    QVERIFY(!samples.empty());
    const int quietMs = longestInnerQuietMs(samples, Synthesizer::start().sampleRate);
    QVERIFY2((quietMs >= kPauseMs) == pause,
             qPrintable(QStringLiteral("longest quiet inside \"%1\": %2 ms").arg(text).arg(quietMs)));
}

void TestSpeech::playbackReachesDevice_data() {
    QTest::addColumn<int>("rate");
    QTest::newRow("slow") << 150;
    QTest::newRow("medium") << 170;
    QTest::newRow("fast") << 180;
}

void TestSpeech::playbackReachesDevice() {
    QFETCH(int, rate);
    const auto expected = Synthesizer::synthesizeToBuffer(kEntry.toStdString(), rate);
    QVERIFY(!expected.empty());

    auto speech = createOn(devices_.nextCapture());
    QSignalSpy unavailable(speech.get(), &speech::Speech::unavailable);
    speech->Speed(rate);
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), kTimeoutMs);

    const auto captured = readSamples(devices_.capturePath());
    const auto difference = std::abs(qint64(captured.size()) - qint64(expected.size()));
    QVERIFY2(
        difference <= qint64(expected.size()) / 100,
        qPrintable(
            QStringLiteral("%1 samples reached the device, %2 expected").arg(captured.size()).arg(expected.size())));
    QVERIFY2(peak(captured) > 1000, "only silence reached the device");
    QCOMPARE(unavailable.count(), 0);
}

void TestSpeech::interruptionEndsUtterance_data() {
    QTest::addColumn<Interruption>("interruption");
    QTest::newRow("StopSpeaking") << Interruption::Stop;
    QTest::newRow("SpeechEnabled 0") << Interruption::Disable;
    QTest::newRow("Speak replaces") << Interruption::Replace;
}

void TestSpeech::interruptionEndsUtterance() {
    QFETCH(Interruption, interruption);
    const QString text = longText();
    const qint64 whole = qint64(Synthesizer::synthesizeToBuffer(text.toStdString(), 150).size());
    const qint64 entry = qint64(Synthesizer::synthesizeToBuffer(kEntry.toStdString(), 150).size());
    QVERIFY(whole > 0);
    QVERIFY(entry > 0);

    // The reader must exist before the device opens the pipe for writing,
    // and must outlive the speech object, which writes to it until closed.
    const int reader = ::open(QFile::encodeName(devices_.pipePath()).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });

    auto speech = createOn("tarnwick_pipe");
    speech->Speed(150);
    speech->Speak(text);
    qint64 bytes = 0;
    QTRY_VERIFY_WITH_TIMEOUT((bytes += drainPipe(reader)) > 0, kTimeoutMs);
    // The pipe is not read again until after the interruption, so the
    // utterance is held up in the middle.
    QVERIFY(speech->isSpeaking());

    switch (interruption) {
    case Interruption::Stop: speech->StopSpeaking(); break;
    case Interruption::Disable: speech->SpeechEnabled(0); break;
    case Interruption::Replace: speech->Speak(kEntry); break;
    }
    QTRY_VERIFY_WITH_TIMEOUT((bytes += drainPipe(reader), !speech->isSpeaking()), kTimeoutMs);
    bytes += drainPipe(reader);

    const qint64 frames = bytes / qint64(sizeof(qint16));
    QVERIFY2(frames < whole / 4, qPrintable(QStringLiteral("%1 of %2 samples were played").arg(frames).arg(whole)));
    if (interruption == Interruption::Replace)
        QVERIFY2(frames >= entry,
                 qPrintable(QStringLiteral("%1 samples played, the replacement alone has %2").arg(frames).arg(entry)));
    speech.reset();
}

void TestSpeech::disabledWritesNothing() {
    auto speech = createOn(devices_.nextCapture());
    speech->SpeechEnabled(0);
    speech->Speak(kEntry);
    QVERIFY(!speech->isSpeaking());
    speech->StopSpeaking();
    QVERIFY(!speech->isSpeaking());

    // Switched on again, the same device hears exactly the next word, so it
    // was working all along and nothing was held back and played late.
    speech->SpeechEnabled(65535);
    speech->Speed(150);
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), kTimeoutMs);
    const auto captured = readSamples(devices_.capturePath());
    const auto expected = Synthesizer::synthesizeToBuffer(kEntry.toStdString(), 150);
    QVERIFY(!expected.empty());
    QVERIFY2(
        std::abs(qint64(captured.size()) - qint64(expected.size())) <= qint64(expected.size()) / 100,
        qPrintable(QStringLiteral("%1 samples captured, one entry has %2").arg(captured.size()).arg(expected.size())));
}

void TestSpeech::missingDeviceReportedOnce() {
    auto speech = createOn("tarnwick_no_such_device");
    QSignalSpy unavailable(speech.get(), &speech::Speech::unavailable);
    QThread* deliveredOn = nullptr;
    connect(speech.get(), &speech::Speech::unavailable, this,
            [&deliveredOn] { deliveredOn = QThread::currentThread(); });

    speech->Speed(180);
    speech->Speak(kEntry);
    speech->StopSpeaking();
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, kTimeoutMs);

    // Each Speak tries the device again; failing again is not news.
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), kTimeoutMs);
    QCoreApplication::processEvents();
    QCOMPARE(unavailable.count(), 1);
    QCOMPARE(deliveredOn, QThread::currentThread());
    QVERIFY(!unavailable.first().first().toString().isEmpty());
}

void TestSpeech::fakeRecordsCallsInOrder() {
    FakeSpeech fake;
    fake.Speed(150);
    fake.SpeechEnabled(0);
    fake.StopSpeaking();
    fake.Speak(kEntry);
    fake.SpeechEnabled(65535);
    QCOMPARE(fake.calls(), QStringList({"Speed:150", "SpeechEnabled:0", "StopSpeaking",
                                        "Speak:ubiquitous,present everywhere", "SpeechEnabled:65535"}));
    QCOMPARE(fake.callsOf(QStringLiteral("Speak")), QStringList({"Speak:ubiquitous,present everywhere"}));
    QCOMPARE(fake.callsOf(QStringLiteral("SpeechEnabled")), QStringList({"SpeechEnabled:0", "SpeechEnabled:65535"}));
    QCOMPARE(fake.lastCall(), QStringLiteral("SpeechEnabled:65535"));
}

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
