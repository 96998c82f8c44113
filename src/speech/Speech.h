#pragma once

#include <memory>

#include <QObject>
#include <QString>

namespace speech {

// The four operations through which the program speaks. Speak returns at
// once; StopSpeaking cuts off what is being spoken and is harmless when
// nothing is. Speed is the rate in words per minute for what is spoken
// afterwards. SpeechEnabled 0 silences, any other value (65535) is heard.
class Speech : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Speech() override = default;

    virtual void Speak(const QString& text) = 0;
    virtual void StopSpeaking() = 0;
    virtual void Speed(qint32 wordsPerMinute) = 0;
    virtual void SpeechEnabled(qint32 value) = 0;

    // True from a heard Speak until its sound has played out or been cut
    // off. Never blocks; the caller's thread only reads a flag.
    virtual bool isSpeaking() const { return false; }

Q_SIGNALS:
    // Emitted at most once per instance, from the thread that owns it, when
    // no sound can be produced (no engine, no data, no audio device, a
    // helper that crashed or hung). The
    // program stays usable and silent. The signal is always queued, so a
    // connection made right after creation still receives it.
    void unavailable(const QString& reason);
};

// Speaks through the speech helper, a process of its own beside the
// program's executable, which the instances of a process share; when the
// helper cannot start, dies or hangs, the program stays silent for that word,
// reports `unavailable`, and tries a new helper for the next one. Returns at
// once. The ALSA device is "default" unless the environment variable
// TARNWICK_ALSA_DEVICE names another one.
std::unique_ptr<Speech> createSpeech(QObject* parent = nullptr);

// The start-up holds the helper back while its first window is being
// painted (holdSpeechStart before that window speaks, releaseSpeechStart
// once it has painted); what is spoken meanwhile waits, and is heard as soon
// as the helper runs. Both are harmless when repeated.
void holdSpeechStart();
void releaseSpeechStart();

// Accepts every operation and never makes a sound or reports anything.
std::unique_ptr<Speech> createSilentSpeech(QObject* parent = nullptr);

}  // namespace speech
