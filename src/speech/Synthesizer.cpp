#include "speech/Synthesizer.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace speech::detail {

namespace {

// Length of the blocks the engine hands over. Short blocks get the first
// sound to the device sooner and let a stop take effect sooner.
constexpr int kBlockMs = 20;
// How long a waiting instance sleeps between looks at the engine and at its
// cancel flag while another instance is speaking.
constexpr auto kEngineWaitSlice = std::chrono::milliseconds(2);

enum class EngineState { NotStarted, Ready, Failed };

std::mutex startMutex;
EngineState engineState = EngineState::NotStarted;  // guarded by startMutex
std::atomic<bool> engineReady{false};
int engineSampleRate = 0;  // written once under startMutex before engineReady
QString engineError;       // guarded by startMutex

std::mutex engineMutex;

// The sink of the synthesis running on this thread. In synchronous mode the
// engine calls back on the thread that asked it to speak.
thread_local const Synthesizer::Sink* currentSink = nullptr;

int OnSamples(short* samples, int count, espeak_EVENT* /*events*/) {
    if (currentSink == nullptr)
        return 1;
    if (samples == nullptr || count <= 0)
        return 0;  // end of synthesis, or an empty block
    // Nothing may unwind through the engine's C frames; a sink that throws
    // ends the synthesis instead.
    try {
        return (*currentSink)(samples, count) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

QString StatusMessage(espeak_ng_STATUS status) {
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

}  // namespace

Synthesizer::Status Synthesizer::Start() {
    std::lock_guard lock(startMutex);
    if (engineState == EngineState::NotStarted) {
        // A null path lets the engine find its data where it was installed,
        // or where ESPEAK_DATA_PATH says.
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        if (context != nullptr)
            espeak_ng_ClearErrorContext(&context);
        if (status == ENS_OK)
            status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kBlockMs, nullptr);
        if (status == ENS_OK) {
            espeak_SetSynthCallback(&OnSamples);
            status = espeak_ng_SetVoiceByName("en-us");
            if (status != ENS_OK)
                status = espeak_ng_SetVoiceByName("en");
        }
        if (status == ENS_OK && espeak_ng_GetSampleRate() > 0) {
            engineSampleRate = espeak_ng_GetSampleRate();
            engineState = EngineState::Ready;
            engineReady.store(true, std::memory_order_release);
        } else {
            engineError = QStringLiteral("The speech engine could not start: %1")
                              .arg(status == ENS_OK ? QStringLiteral("no sample rate")
                                                    : StatusMessage(status));
            engineState = EngineState::Failed;
        }
    }
    Status result;
    result.ready = engineState == EngineState::Ready;
    result.sampleRate = engineSampleRate;
    result.error = engineError;
    return result;
}

Synthesizer::Result Synthesizer::Synthesize(const QString& text, int wordsPerMinute,
                                            const Sink& sink, const Cancelled& cancelled) {
    if (!engineReady.load(std::memory_order_acquire) && !Start().ready)
        return Result::Failed;

    // Two instances rarely speak at once, so a short poll is cheaper than
    // a condition variable and never keeps a cancelled waiter waiting.
    std::unique_lock lock(engineMutex, std::defer_lock);
    while (!lock.try_lock()) {
        if (cancelled && cancelled())
            return Result::Aborted;
        std::this_thread::sleep_for(kEngineWaitSlice);
    }
    if (cancelled && cancelled())
        return Result::Aborted;

    espeak_ng_SetParameter(espeakRATE, wordsPerMinute, 0);
    const QByteArray utf8 = text.toUtf8();
    currentSink = &sink;
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    currentSink = nullptr;

    if (status == ENS_OK)
        return Result::Completed;
    if (status == ENS_SPEECH_STOPPED)
        return Result::Aborted;
    return Result::Failed;
}

std::vector<qint16> Synthesizer::SynthesizeToBuffer(const QString& text, int wordsPerMinute) {
    std::vector<qint16> samples;
    const Sink collect = [&samples](const qint16* block, qsizetype count) {
        samples.insert(samples.end(), block, block + count);
        return true;
    };
    if (Synthesize(text, wordsPerMinute, collect) != Result::Completed)
        samples.clear();
    return samples;
}

}  // namespace speech::detail
