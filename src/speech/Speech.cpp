#include "speech/Speech.h"

#include "speech/HelperSpeech.h"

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
    return std::make_unique<detail::HelperSpeech>(detail::AlsaDeviceFromEnvironment(), parent);
}

void HoldSpeechStart() { detail::HelperLink::Instance().HoldStart(); }

void ReleaseSpeechStart() { detail::HelperLink::Instance().ReleaseStart(); }

std::unique_ptr<Speech> CreateSilentSpeech(QObject* parent) {
    return std::make_unique<SilentSpeech>(parent);
}

}  // namespace speech
