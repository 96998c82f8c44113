#pragma once

#include <deque>
#include <functional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <sys/types.h>

#include "speech/Speech.h"

class QSocketNotifier;

namespace speech::detail {

class HelperSpeech;

// The program's end of its one speech helper (wordloft-speech, beside the
// executable). Every speech instance of the process speaks through it; the
// newest request wins, whoever made it. Lives on the GUI thread and never
// waits there: the socket is non-blocking, a request that cannot be written
// at once waits in memory, and a newer one replaces it.
//
// A helper that dies (a crash, a kill, a broken reply) or stops answering
// while it has work is killed and forgotten; the instances hear about it
// through `unavailable`, and the next word starts a new helper. After
// kMaxFailures failures within kFailureWindowMs speech stays off for the
// rest of the run.
class HelperLink final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFailures = 3;
    static constexpr int kFailureWindowMs = 60000;
    // How long a busy helper may stay silent. It answers every kBeatMs
    // while busy; the rest is room for a loaded machine.
    static constexpr int kAnswerTimeoutMs = 2000;
    // The first answer also waits for the engine and the sound device.
    static constexpr int kStartTimeoutMs = 8000;

    // The process's link, made on first use as a child of the application.
    static HelperLink& instance();

    void Speak(HelperSpeech* who, const QString& text, qint32 rate, const QString& device);
    void stop(HelperSpeech* who);
    bool isSpeaking(const HelperSpeech* who) const;
    void attach(HelperSpeech* who);
    void detach(HelperSpeech* who);

    // The start-up holds the helper back until its first window has been
    // painted, so that starting it costs that window nothing; requests made
    // meanwhile wait. Released by ReleaseStart, or at the latest after
    // kHoldLimitMs.
    void holdStart();
    void releaseStart();
    static constexpr int kHoldLimitMs = 1000;

    // For tests and measurements: the running helper (or -1), the watchdog,
    // and the helper's own time stamps of the first sample and of settling.
    pid_t helperPid() const { return pid_; }
    QTimer* watchdog() { return &watchdog_; }
    bool givenUp() const { return givenUp_; }
    // Ends the helper quietly, forgets past failures and lets speech try
    // again with a new helper (tests only).
    void resetForTest();

Q_SIGNALS:
    void firstSamples(quint64 generation, qint64 monotonicNs);
    void settledAt(quint64 generation, qint64 monotonicNs);
    void helperStarted(qint64 pid);

private:
    explicit HelperLink(QObject* parent);
    ~HelperLink() override;

    bool startHelper(const QString& device);
    void fail(const QString& reason);
    void closeHelper();
    void reap();
    void enqueue(QByteArray message);
    void flush();
    void onReadable();
    bool handleLines();
    bool handleLine(const QByteArray& line);
    void reportAll(const QString& reason);
    void armWatchdog();

    pid_t pid_ = -1;
    int fd_ = -1;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QByteArray input_;
    QByteArray writing_;  // a request partly written; finished first
    QByteArray waiting_;  // the newest request not yet begun
    bool ready_ = false;

    quint64 sent_ = 0;               // generation of the newest request
    quint64 settled_ = 0;            // the helper is idle at this generation
    HelperSpeech* owner_ = nullptr;  // who made the newest request
    QString startDevice_;

    QList<HelperSpeech*> instances_;
    QTimer watchdog_;
    QTimer reaper_;
    QList<pid_t> zombies_;
    std::deque<qint64> failures_;  // ms on clock_, newest last
    QElapsedTimer clock_;
    bool givenUp_ = false;
    bool held_ = false;
    bool closing_ = false;
    bool startWanted_ = false;
    QTimer holdLimit_;
};

// One speech control (the splash's, the study window's), speaking through
// the process's helper.
class HelperSpeech final : public Speech {
    Q_OBJECT
public:
    // The rate of an instance that is never given a Speed (the splash's).
    static constexpr qint32 kStartRate = 175;

    explicit HelperSpeech(QString device, QObject* parent = nullptr);
    ~HelperSpeech() override;

    void Speak(const QString& text) override;
    void StopSpeaking() override;
    void Speed(qint32 wordsPerMinute) override;
    void SpeechEnabled(qint32 value) override;
    bool isSpeaking() const override;

    // Tells `unavailable` once per instance, queued.
    void report(const QString& reason);

private:
    QString device_;
    qint32 rate_ = kStartRate;
    bool enabled_ = true;
    bool reported_ = false;
};

// The ALSA device named by TARNWICK_ALSA_DEVICE, or "default".
QString alsaDeviceFromEnvironment();

// The helper executable: beside the program's own.
QString helperPath();

}  // namespace speech::detail
