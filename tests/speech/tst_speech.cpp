// The speech layer with the real engine. Sound goes to ALSA devices defined
// in a private configuration: one that captures to a file, one that writes
// into a pipe the test reads at its own pace, so an utterance can be caught
// in the middle however fast the machine is.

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

using speech::detail::Synthesizer;

namespace {

// A dictionary entry as the study window speaks it: word, comma, meaning.
const QString kEntry = QStringLiteral("ubiquitous,present everywhere");
constexpr int kTimeoutMs = 20000;

// Tens of seconds of speech: many times what a pipe and the device buffer
// hold together, so a cut-off utterance is clearly shorter than a whole one.
QString LongText() {
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        parts << QStringLiteral("The quick brown fox jumps over the lazy dog while the learner "
                                "reads every word of the list aloud.");
    return parts.join(QLatin1Char(' '));
}

std::vector<qint16> ReadSamples(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<qint16> samples(static_cast<size_t>(bytes.size()) / sizeof(qint16));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(qint16));
    return samples;
}

int Peak(const std::vector<qint16>& samples) {
    int peak = 0;
    for (qint16 s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Reads whatever the pipe holds now, without waiting.
qint64 DrainPipe(int fd) {
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return total;
        total += n;
    }
}

std::unique_ptr<speech::Speech> CreateOn(const char* device) {
    qputenv("TARNWICK_ALSA_DEVICE", device);
    return speech::CreateSpeech();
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
    void playbackReachesDevice_data();
    void playbackReachesDevice();
    void interruptionEndsUtterance_data();
    void interruptionEndsUtterance();
    void disabledWritesNothing();
    void missingDeviceReportedOnce();
    void fakeRecordsCallsInOrder();

private:
    QTemporaryDir dir_;
    QString capturePath_;
    QString pipePath_;
};

void TestSpeech::initTestCase() {
    // A reader that goes away must not take the whole test down with it.
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY(dir_.isValid());
    capturePath_ = dir_.filePath(QStringLiteral("capture.raw"));
    pipePath_ = dir_.filePath(QStringLiteral("capture.pipe"));
    QVERIFY(::mkfifo(QFile::encodeName(pipePath_).constData(), 0600) == 0);

    const QString config = dir_.filePath(QStringLiteral("asoundrc"));
    QFile rc(config);
    QVERIFY(rc.open(QIODevice::WriteOnly | QIODevice::Text));
    rc.write(QStringLiteral("pcm.tarnwick_capture {\n"
                            "  type file\n  slave.pcm \"null\"\n  file \"%1\"\n  format \"raw\"\n}\n"
                            "pcm.tarnwick_pipe {\n"
                            "  type file\n  slave.pcm \"null\"\n  file \"%2\"\n  format \"raw\"\n}\n")
                 .arg(capturePath_, pipePath_)
                 .toUtf8());
    rc.close();
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(QStringLiteral("/usr/share/alsa/alsa.conf:") + config));

    const Synthesizer::Status engine = Synthesizer::Start();
    QVERIFY2(engine.ready, qPrintable(engine.error));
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
    const auto slow = Synthesizer::SynthesizeToBuffer(kEntry, slower);
    const auto fast = Synthesizer::SynthesizeToBuffer(kEntry, faster);
    QVERIFY(!slow.empty());
    QVERIFY(!fast.empty());
    const double ratio = double(slow.size()) / double(fast.size());
    const double expected = double(faster) / double(slower);
    QVERIFY2(std::abs(ratio / expected - 1.0) < 0.05,
             qPrintable(QStringLiteral("%1 samples at %2 wpm, %3 at %4 wpm: ratio %5, expected %6")
                            .arg(slow.size()).arg(slower).arg(fast.size()).arg(faster).arg(ratio).arg(expected)));
}

void TestSpeech::playbackReachesDevice_data() {
    QTest::addColumn<int>("rate");
    QTest::newRow("slow") << 150;
    QTest::newRow("medium") << 170;
    QTest::newRow("fast") << 180;
}

void TestSpeech::playbackReachesDevice() {
    QFETCH(int, rate);
    const auto expected = Synthesizer::SynthesizeToBuffer(kEntry, rate);
    QVERIFY(!expected.empty());

    auto speech = CreateOn("tarnwick_capture");
    QSignalSpy unavailable(speech.get(), &speech::Speech::unavailable);
    speech->Speed(rate);
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->IsSpeaking(), kTimeoutMs);

    const auto captured = ReadSamples(capturePath_);
    const auto difference = std::abs(qint64(captured.size()) - qint64(expected.size()));
    QVERIFY2(difference <= qint64(expected.size()) / 100,
             qPrintable(QStringLiteral("%1 samples reached the device, %2 expected")
                            .arg(captured.size()).arg(expected.size())));
    QVERIFY2(Peak(captured) > 1000, "only silence reached the device");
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
    const QString text = LongText();
    const qint64 whole = qint64(Synthesizer::SynthesizeToBuffer(text, 150).size());
    const qint64 entry = qint64(Synthesizer::SynthesizeToBuffer(kEntry, 150).size());
    QVERIFY(whole > 0);
    QVERIFY(entry > 0);

    // The reader must exist before the device opens the pipe for writing,
    // and must outlive the speech object, which writes to it until closed.
    const int reader = ::open(QFile::encodeName(pipePath_).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });

    auto speech = CreateOn("tarnwick_pipe");
    speech->Speed(150);
    speech->Speak(text);
    qint64 bytes = 0;
    QTRY_VERIFY_WITH_TIMEOUT((bytes += DrainPipe(reader)) > 0, kTimeoutMs);
    // The pipe is not read again until after the interruption, so the
    // utterance is held up in the middle.
    QVERIFY(speech->IsSpeaking());

    switch (interruption) {
    case Interruption::Stop:
        speech->StopSpeaking();
        break;
    case Interruption::Disable:
        speech->SpeechEnabled(0);
        break;
    case Interruption::Replace:
        speech->Speak(kEntry);
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT((bytes += DrainPipe(reader), !speech->IsSpeaking()), kTimeoutMs);
    bytes += DrainPipe(reader);

    const qint64 frames = bytes / qint64(sizeof(qint16));
    QVERIFY2(frames < whole / 4,
             qPrintable(QStringLiteral("%1 of %2 samples were played").arg(frames).arg(whole)));
    if (interruption == Interruption::Replace)
        QVERIFY2(frames >= entry,
                 qPrintable(QStringLiteral("%1 samples played, the replacement alone has %2").arg(frames).arg(entry)));
    speech.reset();
}

void TestSpeech::disabledWritesNothing() {
    auto speech = CreateOn("tarnwick_capture");
    speech->SpeechEnabled(0);
    speech->Speak(kEntry);
    QVERIFY(!speech->IsSpeaking());
    speech->StopSpeaking();
    QVERIFY(!speech->IsSpeaking());

    // Switched on again, the same device hears exactly the next word, so it
    // was working all along and nothing was held back and played late.
    speech->SpeechEnabled(65535);
    speech->Speed(150);
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->IsSpeaking(), kTimeoutMs);
    const auto captured = ReadSamples(capturePath_);
    const auto expected = Synthesizer::SynthesizeToBuffer(kEntry, 150);
    QVERIFY(!expected.empty());
    QVERIFY2(std::abs(qint64(captured.size()) - qint64(expected.size())) <= qint64(expected.size()) / 100,
             qPrintable(QStringLiteral("%1 samples captured, one entry has %2").arg(captured.size()).arg(expected.size())));
}

void TestSpeech::missingDeviceReportedOnce() {
    auto speech = CreateOn("tarnwick_no_such_device");
    QSignalSpy unavailable(speech.get(), &speech::Speech::unavailable);
    QThread* deliveredOn = nullptr;
    connect(speech.get(), &speech::Speech::unavailable, this,
            [&deliveredOn] { deliveredOn = QThread::currentThread(); });

    speech->Speed(180);
    speech->Speak(kEntry);
    speech->StopSpeaking();
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->IsSpeaking(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, kTimeoutMs);

    // Each Speak tries the device again; failing again is not news.
    speech->Speak(kEntry);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->IsSpeaking(), kTimeoutMs);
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
    QCOMPARE(fake.Calls(), QStringList({"Speed:150", "SpeechEnabled:0", "StopSpeaking",
                                        "Speak:ubiquitous,present everywhere", "SpeechEnabled:65535"}));
    QCOMPARE(fake.CallsOf(QStringLiteral("Speak")), QStringList({"Speak:ubiquitous,present everywhere"}));
    QCOMPARE(fake.CallsOf(QStringLiteral("SpeechEnabled")), QStringList({"SpeechEnabled:0", "SpeechEnabled:65535"}));
    QCOMPARE(fake.LastCall(), QStringLiteral("SpeechEnabled:65535"));
}

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
