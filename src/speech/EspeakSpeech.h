#pragma once

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <QString>

#include "speech/Speech.h"

namespace speech::detail {

// Speech through espeak-ng and ALSA on a thread of the instance's own. The
// calling thread hands a request over by an atomic exchange and rings a
// doorbell; it takes no lock and never waits for the engine or the device.
// Every engine and device call happens on the instance's thread. Only the
// destructor waits, briefly, for that thread to finish.
class EspeakSpeech final : public Speech {
public:
    // The engine's own rate; an instance that is never given a Speed (the
    // splash's) speaks at it.
    static constexpr qint32 kStartRate = 175;

    struct Options {
        QString device = QStringLiteral("default");
        // Called on the instance's thread each time frames were handed to
        // the device. Lets measurements see when sound really starts.
        std::function<void(qint64 frames)> framesWritten;
    };

    explicit EspeakSpeech(Options options, QObject* parent = nullptr);
    ~EspeakSpeech() override;

    void Speak(const QString& text) override;
    void StopSpeaking() override;
    void Speed(qint32 wordsPerMinute) override;
    void SpeechEnabled(qint32 value) override;
    bool IsSpeaking() const override;

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);
    static void Work(Shared& shared);
    static void Report(Shared& shared, const QString& reason);

    void Interrupt();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::future<void> exited_;
    qint32 rate_ = kStartRate;
    bool enabled_ = true;
};

// The ALSA device named by TARNWICK_ALSA_DEVICE, or "default".
QString AlsaDeviceFromEnvironment();

}  // namespace speech::detail
