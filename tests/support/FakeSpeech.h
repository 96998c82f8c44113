#pragma once

// A speech control for widget tests: it makes no sound and records every
// call, in order, as text ("Speak:word,meaning", "StopSpeaking",
// "Speed:150", "SpeechEnabled:0").

#include <QString>
#include <QStringList>

#include "speech/Speech.h"

class FakeSpeech : public speech::Speech {
public:
    using speech::Speech::Speech;

    void Speak(const QString& text) override { calls_.append(QStringLiteral("Speak:") + text); }
    void StopSpeaking() override { calls_.append(QStringLiteral("StopSpeaking")); }
    void Speed(qint32 wordsPerMinute) override {
        calls_.append(QStringLiteral("Speed:") + QString::number(wordsPerMinute));
    }
    void SpeechEnabled(qint32 value) override {
        calls_.append(QStringLiteral("SpeechEnabled:") + QString::number(value));
    }

    // Every call so far, oldest first.
    const QStringList& calls() const { return calls_; }
    // Only the calls of one operation, e.g. callsOf("Speak") gives the
    // "Speak:..." entries.
    QStringList callsOf(const QString& operation) const {
        QStringList result;
        for (const QString& call : calls_) {
            if (call == operation || call.startsWith(operation + QLatin1Char(':'))) result.append(call);
        }
        return result;
    }
    QString lastCall() const { return calls_.isEmpty() ? QString() : calls_.last(); }
    void clearCalls() { calls_.clear(); }

    // Lets a test play the engine that cannot be heard.
    void emitUnavailable(const QString& reason) { Q_EMIT unavailable(reason); }

private:
    QStringList calls_;
};
