#include "speech/Synthesizer.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <type_traits>

#include <QLibrary>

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

// The engine library is loaded when the first instance starts it, on that
// instance's thread: it pulls in some twenty sound-file and codec libraries,
// and linking it into the program would make every start wait for them
// before the first window can show.
struct Engine {
    decltype(&espeak_ng_InitializePath) InitializePath = nullptr;
    decltype(&espeak_ng_Initialize) Initialize = nullptr;
    decltype(&espeak_ng_ClearErrorContext) ClearErrorContext = nullptr;
    decltype(&espeak_ng_InitializeOutput) InitializeOutput = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_ng_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_ng_GetSampleRate) GetSampleRate = nullptr;
    decltype(&espeak_ng_GetStatusCodeMessage) GetStatusCodeMessage = nullptr;
    decltype(&espeak_ng_SetParameter) SetParameter = nullptr;
    decltype(&espeak_ng_Synthesize) Synthesize = nullptr;

    // Resolves every entry point; returns the problem, or an empty text.
    QString Load() {
        static QLibrary library(QStringLiteral("espeak-ng"), 1);
        if (!library.load())
            return QStringLiteral("The speech engine library cannot be loaded: %1").arg(library.errorString());
        bool complete = true;
        auto resolve = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(library.resolve(name));
            complete = complete && entry != nullptr;
        };
        resolve(InitializePath, "espeak_ng_InitializePath");
        resolve(Initialize, "espeak_ng_Initialize");
        resolve(ClearErrorContext, "espeak_ng_ClearErrorContext");
        resolve(InitializeOutput, "espeak_ng_InitializeOutput");
        resolve(SetSynthCallback, "espeak_SetSynthCallback");
        resolve(SetVoiceByName, "espeak_ng_SetVoiceByName");
        resolve(GetSampleRate, "espeak_ng_GetSampleRate");
        resolve(GetStatusCodeMessage, "espeak_ng_GetStatusCodeMessage");
        resolve(SetParameter, "espeak_ng_SetParameter");
        resolve(Synthesize, "espeak_ng_Synthesize");
        return complete ? QString() : QStringLiteral("The speech engine library lacks entry points it should have.");
    }
};
Engine engine;  // filled once under startMutex before engineReady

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
    engine.GetStatusCodeMessage(status, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

}  // namespace

Synthesizer::Status Synthesizer::Start() {
    std::lock_guard lock(startMutex);
    if (engineState == EngineState::NotStarted) {
        const QString loadError = engine.Load();
        espeak_ng_STATUS status = ENS_OK;
        if (loadError.isEmpty()) {
            // A null path lets the engine find its data where it was
            // installed, or where ESPEAK_DATA_PATH says.
            engine.InitializePath(nullptr);
            espeak_ng_ERROR_CONTEXT context = nullptr;
            status = engine.Initialize(&context);
            if (context != nullptr)
                engine.ClearErrorContext(&context);
            if (status == ENS_OK)
                status = engine.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kBlockMs, nullptr);
            if (status == ENS_OK) {
                engine.SetSynthCallback(&OnSamples);
                status = engine.SetVoiceByName("en-us");
                if (status != ENS_OK)
                    status = engine.SetVoiceByName("en");
            }
        }
        if (loadError.isEmpty() && status == ENS_OK && engine.GetSampleRate() > 0) {
            engineSampleRate = engine.GetSampleRate();
            engineState = EngineState::Ready;
            engineReady.store(true, std::memory_order_release);
        } else {
            engineError = !loadError.isEmpty() ? loadError
                          : QStringLiteral("The speech engine could not start: %1")
                                .arg(status == ENS_OK ? QStringLiteral("no sample rate") : StatusMessage(status));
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

    engine.SetParameter(espeakRATE, wordsPerMinute, 0);
    const QByteArray utf8 = text.toUtf8();
    currentSink = &sink;
    const espeak_ng_STATUS status =
        engine.Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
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
