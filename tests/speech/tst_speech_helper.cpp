// The speech helper failing in every way it can, and the program going on:
// killed by a crash signal or SIGKILL in the middle of a word, stopped with
// SIGSTOP, started on damaged voice data, fed odd texts. Each time the
// program tells once, keeps taking requests without waiting, and is heard
// again as soon as a healthy helper can speak; after three failures within
// a minute it stays silent.

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "speech/HelperSpeech.h"
#include "speech/Speech.h"
#include "speech/Synthesizer.h"
#include "support/SpeechTexts.h"
#include "support/TestDevices.h"

using speech::detail::HelperLink;
using speech::detail::Synthesizer;

using speechtexts::kEntry;
using speechtexts::longText;

namespace {

constexpr int kTimeoutMs = 20000;

qint64 drainPipe(int fd) {
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return total;
        total += n;
    }
}

// Gone, or a zombie waiting for whoever reaps it: either way no longer
// running or holding anything.
bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

std::unique_ptr<speech::Speech> createOn(const QByteArray& device) {
    qputenv("TARNWICK_ALSA_DEVICE", device);
    return speech::createSpeech();
}

enum class Fault { Segv, Kill, Stop };

// The child mode of this executable: a program that speaks and then dies
// without a chance to clean up. Prints its helper's process id.
int runDyingProgram(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto speech = createOn("null");
    HelperLink& link = HelperLink::instance();
    speech->Speak(longText());
    QElapsedTimer timer;
    timer.start();
    while (link.helperPid() <= 0 && timer.elapsed() < kTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("%lld\n", static_cast<long long>(link.helperPid()));
    std::fflush(stdout);
    ::raise(SIGKILL);
    return 1;
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class TestSpeechHelper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void faultIsToldOnceAndHealed_data();
    void faultIsToldOnceAndHealed();
    void damagedVoiceIsToldOnceAndHealed_data();
    void damagedVoiceIsToldOnceAndHealed();
    void threeFailuresInAMinuteSilenceTheRun();
    void helperHoldsOnlyWhatItNeeds();
    void helperEndsWithProgram();
    void oddTextsNeverTakeTheProgramDown();

private:
    // Speaks one entry and checks that the whole of it reached the device
    // the instance was made for.
    void verifyHeard(speech::Speech& speech);

    TestDevices devices_;
};

void TestSpeechHelper::initTestCase() {
    std::signal(SIGPIPE, SIG_IGN);
    const QString problem = devices_.set();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(Synthesizer::start().ready, Synthesizer::start().error.c_str());
}

void TestSpeechHelper::init() { HelperLink::instance().resetForTest(); }

void TestSpeechHelper::cleanup() { qunsetenv("LD_LIBRARY_PATH"); }

void TestSpeechHelper::verifyHeard(speech::Speech& speech) {
    const auto expected = Synthesizer::synthesizeToBuffer(kEntry.toStdString(), 150);
    QVERIFY(!expected.empty());
    speech.Speed(150);
    speech.Speak(kEntry);
    QVERIFY(speech.isSpeaking());
    QTRY_VERIFY_WITH_TIMEOUT(!speech.isSpeaking(), kTimeoutMs);
    const qint64 frames = QFileInfo(devices_.capturePath()).size() / qint64(sizeof(qint16));
    QVERIFY2(std::abs(frames - qint64(expected.size())) <= qint64(expected.size()) / 100,
             qPrintable(QStringLiteral("%1 samples heard, the entry has %2").arg(frames).arg(expected.size())));
}

void TestSpeechHelper::faultIsToldOnceAndHealed_data() {
    QTest::addColumn<Fault>("fault");
    QTest::newRow("SIGSEGV mid-word") << Fault::Segv;
    QTest::newRow("SIGKILL mid-word") << Fault::Kill;
    QTest::newRow("SIGSTOP mid-word") << Fault::Stop;
}

void TestSpeechHelper::faultIsToldOnceAndHealed() {
    QFETCH(Fault, fault);
    HelperLink& link = HelperLink::instance();
    const int reader = ::open(QFile::encodeName(devices_.pipePath()).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });

    auto speech = createOn("tarnwick_pipe");
    QSignalSpy unavailable(speech.get(), &speech::Speech::unavailable);
    speech->Speed(150);
    speech->Speak(longText());
    qint64 bytes = 0;
    QTRY_VERIFY_WITH_TIMEOUT((bytes += drainPipe(reader)) > 0, kTimeoutMs);
    QVERIFY(speech->isSpeaking());
    const pid_t pid = link.helperPid();
    QVERIFY(pid > 0);
    const auto release = qScopeGuard([pid] { ::kill(pid, SIGKILL); });

    switch (fault) {
    case Fault::Segv: QCOMPARE(::kill(pid, SIGSEGV), 0); break;
    case Fault::Kill: QCOMPARE(::kill(pid, SIGKILL), 0); break;
    case Fault::Stop: {
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        // Requests keep coming while the helper is frozen, far more than its
        // socket holds: each returns at once, and only the newest is kept.
        const QString big = longText().repeated(20);
        for (int i = 0; i < 400; ++i) {
            speech->Speak(big);
            speech->StopSpeaking();
        }
        speech->Speak(big);
        // The helper has work and is silent, so the watchdog runs; the test
        // lets it expire now rather than wait for it.
        QVERIFY(link.watchdog()->isActive());
        link.watchdog()->start(0);
        break;
    }
    }

    QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, kTimeoutMs);
    QVERIFY(!speech->isSpeaking());
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), kTimeoutMs);
    QCOMPARE(link.helperPid(), pid_t(-1));

    // The next word starts a new helper and is heard whole; nothing more
    // is told.
    auto next = createOn(devices_.nextCapture());
    verifyHeard(*next);
    QVERIFY(link.helperPid() != pid);
    QCoreApplication::processEvents();
    QCOMPARE(unavailable.count(), 1);
}

void TestSpeechHelper::damagedVoiceIsToldOnceAndHealed_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("damage");
    for (const char* library : {"libflite_cmu_us_kal16.so.1", "libflite_cmulex.so.1"}) {
        QTest::addRow("%s cut in half", library) << QString::fromLatin1(library) << QStringLiteral("half");
        QTest::addRow("%s randomised", library) << QString::fromLatin1(library) << QStringLiteral("random");
        QTest::addRow("%s empty", library) << QString::fromLatin1(library) << QStringLiteral("empty");
    }
}

// The voice and the lexicon are shared libraries of the engine. A damaged
// copy found first on the library path stands for damaged voice data: the
// helper cannot start on it, or crashes.
void TestSpeechHelper::damagedVoiceIsToldOnceAndHealed() {
    QFETCH(QString, library);
    QFETCH(QString, damage);
    QFile healthy(QStringLiteral("/usr/lib/x86_64-linux-gnu/") + library);
    if (!healthy.exists()) QSKIP("the engine's libraries are elsewhere on this system");
    QVERIFY(healthy.open(QIODevice::ReadOnly));
    QByteArray bytes = healthy.readAll();
    if (damage == QLatin1String("half")) {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("random")) {
        QRandomGenerator random(12);
        // The ELF header stays, so the loader goes on into the damage.
        for (qsizetype i = 64; i < bytes.size(); ++i) bytes[i] = char(random.generate() & 0xff);
    } else {
        bytes.clear();
    }
    QTemporaryDir damaged;
    QVERIFY(damaged.isValid());
    QFile copy(damaged.filePath(library));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    QCOMPARE(copy.write(bytes), bytes.size());
    copy.close();

    qputenv("LD_LIBRARY_PATH", QFile::encodeName(damaged.path()));
    auto speech = createOn(devices_.nextCapture());
    QSignalSpy unavailable(speech.get(), &speech::Speech::unavailable);
    speech->Speak(kEntry);
    QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), kTimeoutMs);
    QCOMPARE(HelperLink::instance().helperPid(), pid_t(-1));

    // Mended, the next word is heard.
    qunsetenv("LD_LIBRARY_PATH");
    verifyHeard(*speech);
    QCOMPARE(unavailable.count(), 1);
}

void TestSpeechHelper::threeFailuresInAMinuteSilenceTheRun() {
    HelperLink& link = HelperLink::instance();
    QSignalSpy started(&link, &HelperLink::helperStarted);
    auto speech = createOn("null");
    for (int failure = 1; failure <= HelperLink::kMaxFailures; ++failure) {
        speech->Speak(longText());
        QTRY_VERIFY_WITH_TIMEOUT(link.helperPid() > 0, kTimeoutMs);
        const pid_t pid = link.helperPid();
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(link.helperPid() != pid, kTimeoutMs);
        QCOMPARE(link.givenUp(), failure == HelperLink::kMaxFailures);
    }
    QCOMPARE(started.count(), HelperLink::kMaxFailures);

    // Silent from now on: no helper, nothing pending, nothing blocks.
    speech->Speak(kEntry);
    QVERIFY(!speech->isSpeaking());
    speech->StopSpeaking();
    auto another = createOn("null");
    another->Speak(kEntry);
    QVERIFY(!another->isSpeaking());
    QCoreApplication::processEvents();
    QCOMPARE(started.count(), HelperLink::kMaxFailures);
    QCOMPARE(link.helperPid(), pid_t(-1));
}

void TestSpeechHelper::helperHoldsOnlyWhatItNeeds() {
    // A descriptor of the program's that would survive exec.
    const QByteArray marker = QFile::encodeName(devices_.filePath(QStringLiteral("program-file")));
    const int open = ::open(marker.constData(), O_CREAT | O_RDWR, 0600);
    QVERIFY(open >= 0);
    const auto closeIt = qScopeGuard([open] { ::close(open); });

    HelperLink& link = HelperLink::instance();
    QSignalSpy sounding(&link, &HelperLink::firstSamples);
    auto speech = createOn("null");
    speech->Speak(longText());
    // Sound is being made: the helper has set itself up.
    QTRY_VERIFY_WITH_TIMEOUT(sounding.count() > 0, kTimeoutMs);
    const pid_t pid = link.helperPid();
    QVERIFY(pid > 0);

    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        QVERIFY2(target != QFile::decodeName(marker),
                 qPrintable(QStringLiteral("fd %1 is the program's file").arg(fd)));
    }
    char link3[64] = {};
    QVERIFY(::readlink(QFile::encodeName(fds.filePath(QStringLiteral("3"))).constData(), link3, sizeof link3 - 1) > 0);
    QVERIFY2(std::strncmp(link3, "socket:", 7) == 0, link3);

    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(limits.readAll());
    const auto limitOf = [&text](const char* name) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String(name))) return line.mid(26).simplified().section(QLatin1Char(' '), 0, 0);
        return QString();
    };
    QCOMPARE(limitOf("Max core file size"), QStringLiteral("0"));
#if !defined(__SANITIZE_ADDRESS__)  // a sanitizer build of the helper has no memory bound
    QVERIFY2(limitOf("Max address space") != QLatin1String("unlimited"), "no bound on memory");
#endif
    QVERIFY2(limitOf("Max open files").toInt() > 0 && limitOf("Max open files").toInt() <= 64,
             qPrintable(limitOf("Max open files")));
    speech->StopSpeaking();
}

void TestSpeechHelper::helperEndsWithProgram() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TST_SPEECH_HELPER_CHILD"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForFinished(kTimeoutMs));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    const qint64 helper = program.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY2(helper > 0, "the dying program had no helper");
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(helper), kTimeoutMs);
}

// A bounded fuzz run: texts no word list holds, through the real helper.
// The helper may fail on one (and is then restarted, up to the limit); the
// program must come out of every one of them, and a healthy helper must
// speak an ordinary entry afterwards.
void TestSpeechHelper::oddTextsNeverTakeTheProgramDown() {
    std::mt19937 random(20261213);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const QStringList fragments = {QStringLiteral("<speak><prosody rate=\"x-fast\">"),
                                   QStringLiteral("</voice>"),
                                   QStringLiteral("&amp;&#0;"),
                                   QStringLiteral("[[_^_]]"),
                                   QStringLiteral("%s%n%x"),
                                   QStringLiteral("\\x00\\"),
                                   QStringLiteral("ÅÄÖ"),
                                   QStringLiteral("ubiquitous,present everywhere"),
                                   QStringLiteral("Привет мир"),
                                   QStringLiteral("日本語の文"),
                                   QStringLiteral("مرحبا"),
                                   QStringLiteral("🙂🙃"),
                                   QStringLiteral("1,000,000,000"),
                                   QStringLiteral("3.14159e-10"),
                                   QStringLiteral("$$$"),
                                   QStringLiteral("....,,,,;;;;"),
                                   QStringLiteral("Mr. Dr. St. etc."),
                                   QStringLiteral("http://example.org/a?b=c"),
                                   QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")};
    QStringList texts = {QString(),
                         QStringLiteral(","),
                         QStringLiteral(" "),
                         QString(300000, QLatin1Char('a')),
                         QStringLiteral("word,").repeated(20000),
                         QString(2000, QChar(0x0301)),
                         QString(5000, QLatin1Char('\n')),
                         QString(QChar(0xD800)) + QStringLiteral("x"),
                         QString(QChar(0)) + QStringLiteral("after a NUL")};
    for (int i = 0; i < 150; ++i) {
        QString text;
        const int parts = 1 + pick(12);
        for (int p = 0; p < parts; ++p) {
            switch (pick(4)) {
            case 0: text += fragments[pick(int(fragments.size()))]; break;
            case 1:
                text += QChar(char16_t(pick(0x20)));  // control characters
                break;
            case 2: text += QChar(char16_t(0x20 + pick(0xD7FF - 0x20))); break;
            default: text += fragments[pick(int(fragments.size()))].repeated(1 + pick(50)); break;
            }
        }
        texts << text;
    }

    HelperLink& link = HelperLink::instance();
    QSignalSpy started(&link, &HelperLink::helperStarted);
    auto speech = createOn("null");
    int spoken = 0;
    int givenUp = 0;
    for (const QString& text : std::as_const(texts)) {
        // A failure now and then is the helper's right; the run goes on
        // with a fresh helper, as it would after a minute.
        if (link.givenUp()) {
            ++givenUp;
            link.resetForTest();
        }
        speech->Speak(text);
        // Every third text is let sound for a while and then stopped; the
        // others are replaced at once.
        if (++spoken % 3 == 0) {
            (void)QTest::qWaitFor([&speech] { return !speech->isSpeaking(); }, 500);
            speech->StopSpeaking();
        }
    }
    speech->StopSpeaking();
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), kTimeoutMs);
    qInfo("%lld texts, %lld helpers started, speech given up %d times", qint64(texts.size()), qint64(started.count()),
          givenUp);

    // The helper that is left (or a new one) speaks an ordinary entry.
    if (link.givenUp()) link.resetForTest();
    auto after = createOn(devices_.nextCapture());
    verifyHeard(*after);
}

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("TST_SPEECH_HELPER_CHILD")) return runDyingProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestSpeechHelper test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_speech_helper.moc"
