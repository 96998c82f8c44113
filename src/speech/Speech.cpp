/*
 * Creates the program's Speech objects: a HelperSpeech aimed at the ALSA device the environment
 * picks, or a silent one. Start holds and releases go to the one shared HelperLink.
 */
#include "speech/Speech.h"

#include "speech/HelperSpeech.h"

namespace speech {

namespace {

// Every operation is an empty override, and isSpeaking keeps the base's false.
class SilentSpeech final : public Speech {
public:
    using Speech::Speech;
    void Speak(const QString&) override {}
    void StopSpeaking() override {}
    void Speed(qint32) override {}
    void SpeechEnabled(qint32) override {}
};

}  // namespace

std::unique_ptr<Speech> createSpeech(QObject* parent) {
    return std::make_unique<detail::HelperSpeech>(detail::alsaDeviceFromEnvironment(), parent);
}

void holdSpeechStart() { detail::HelperLink::instance().holdStart(); }

void releaseSpeechStart() { detail::HelperLink::instance().releaseStart(); }

std::unique_ptr<Speech> createSilentSpeech(QObject* parent) { return std::make_unique<SilentSpeech>(parent); }

}  // namespace speech
