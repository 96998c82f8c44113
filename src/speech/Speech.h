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

Q_SIGNALS:
    // Emitted at most once per instance, from the thread that owns it, when
    // no sound can be produced (no engine, no data, no audio device). The
    // program stays usable and silent.
    void unavailable(const QString& reason);
};

// Speaks through espeak-ng when it and an audio device can be opened; falls
// back to silence (and reports `unavailable`) otherwise.
std::unique_ptr<Speech> CreateSpeech(QObject* parent = nullptr);

}  // namespace speech
