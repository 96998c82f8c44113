#include "speech/Speech.h"

#include "speech/EspeakSpeech.h"

namespace speech {

namespace {

class SilentSpeech final : public Speech {
public:
    using Speech::Speech;
    void Speak(const QString&) override {}
    void StopSpeaking() override {}
    void Speed(qint32) override {}
    void SpeechEnabled(qint32) override {}
};

}  // namespace

std::unique_ptr<Speech> CreateSpeech(QObject* parent) {
    detail::EspeakSpeech::Options options;
    options.device = detail::AlsaDeviceFromEnvironment();
    return std::make_unique<detail::EspeakSpeech>(std::move(options), parent);
}

std::unique_ptr<Speech> CreateSilentSpeech(QObject* parent) {
    return std::make_unique<SilentSpeech>(parent);
}

}  // namespace speech
