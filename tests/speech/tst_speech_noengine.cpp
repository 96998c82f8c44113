// The speech layer when the engine's data cannot be found: the program goes
// on, silent, and hears about it once. A process of its own, because the
// engine starts once per process.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "speech/Speech.h"
#include "speech/Synthesizer.h"

class TestSpeechNoEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void missingDataReportedOnce();

private:
    QTemporaryDir emptyData_;
};

void TestSpeechNoEngine::initTestCase() {
    QVERIFY(emptyData_.isValid());
    // An existing folder without the engine's files, and a device that
    // exists everywhere, so the engine is the only thing missing.
    qputenv("ESPEAK_DATA_PATH", QFile::encodeName(emptyData_.path()));
    qputenv("TARNWICK_ALSA_DEVICE", "null");
}

void TestSpeechNoEngine::missingDataReportedOnce() {
    auto speech = speech::CreateSpeech();
    QSignalSpy unavailable(speech.get(), &speech::Speech::unavailable);

    speech->Speed(150);
    speech->SpeechEnabled(65535);
    speech->Speak(QStringLiteral("ubiquitous,present everywhere"));
    speech->StopSpeaking();
    speech->Speak(QStringLiteral("ubiquitous,present everywhere"));
    QTRY_VERIFY_WITH_TIMEOUT(!speech->IsSpeaking(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, 20000);
    QCoreApplication::processEvents();
    QCOMPARE(unavailable.count(), 1);
    QVERIFY(!unavailable.first().first().toString().isEmpty());

    QVERIFY(!speech::detail::Synthesizer::Start().ready);
    QVERIFY(speech::detail::Synthesizer::SynthesizeToBuffer(QStringLiteral("word"), 150).empty());
}

QTEST_GUILESS_MAIN(TestSpeechNoEngine)
#include "tst_speech_noengine.moc"
