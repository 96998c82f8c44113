#include "speech/EspeakSpeech.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include <QMetaObject>

#include "speech/AlsaOutput.h"
#include "speech/Synthesizer.h"
#include "speech/Wakeup.h"

namespace speech::detail {

namespace {

// Longest a destructor waits for the instance's thread. Every wait on that
// thread is cut short by the doorbell, so it normally ends within a
// millisecond; should a sound server hang inside ALSA, the thread is left to
// finish on its own rather than freeze the window that is closing.
constexpr auto kExitWait = std::chrono::milliseconds(250);

struct Request {
    QString text;
    qint32 rate = 0;
    quint64 generation = 0;
};

}  // namespace

// What the GUI thread and the instance's thread share. Owned jointly, so a
// thread that outlives its instance still has it.
struct EspeakSpeech::Shared {
    ~Shared() { delete pending.load(); }

    // The newest request not yet taken by the instance's thread. Handed over
    // by exchange, so neither side ever waits for the other.
    std::atomic<Request*> pending{nullptr};

    std::mutex reportMutex;         // held only to post the signal
    EspeakSpeech* owner = nullptr;  // guarded by reportMutex; cleared by the destructor
    bool reported = false;          // guarded by reportMutex

    // Bumped by the GUI thread on every Speak, stop and shutdown, always
    // after the pending request was replaced; a request whose generation is
    // no longer current is cut off at the next block.
    std::atomic<quint64> generation{0};
    // The generation at which the instance's thread last found nothing to do.
    std::atomic<quint64> settled{0};
    std::atomic<bool> quit{false};

    Wakeup wakeup;
    QString device;
    std::function<void(qint64)> framesWritten;
    std::promise<void> exited;
};

EspeakSpeech::EspeakSpeech(Options options, QObject* parent)
    : Speech(parent), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    shared_->device = std::move(options.device);
    shared_->framesWritten = std::move(options.framesWritten);
    exited_ = shared_->exited.get_future();

    QString failure;
    if (!shared_->wakeup.Valid()) {
        failure = QStringLiteral("Speech could not start: no event descriptor");
    } else {
        try {
            thread_ = std::thread(&EspeakSpeech::Run, shared_);
        } catch (const std::system_error& error) {
            failure = QStringLiteral("Speech could not start its thread: %1")
                          .arg(QString::fromLocal8Bit(error.what()));
        }
    }
    if (!failure.isEmpty())
        Report(*shared_, failure);
}

EspeakSpeech::~EspeakSpeech() {
    {
        std::lock_guard lock(shared_->reportMutex);
        shared_->owner = nullptr;
    }
    delete shared_->pending.exchange(nullptr);
    shared_->generation.fetch_add(1);
    shared_->quit.store(true);
    shared_->wakeup.Notify();
    if (thread_.joinable()) {
        if (exited_.wait_for(kExitWait) == std::future_status::ready)
            thread_.join();
        else
            thread_.detach();
    }
}

void EspeakSpeech::Speak(const QString& text) {
    if (!enabled_ || !thread_.joinable())
        return;
    // Only this thread writes the generation, so the next one is known before
    // it is published, and the request is in place by the time it is.
    const quint64 next = shared_->generation.load() + 1;
    delete shared_->pending.exchange(new Request{text, rate_, next});
    shared_->generation.store(next);
    shared_->wakeup.Notify();
}

void EspeakSpeech::StopSpeaking() { Interrupt(); }

void EspeakSpeech::Speed(qint32 wordsPerMinute) { rate_ = wordsPerMinute; }

void EspeakSpeech::SpeechEnabled(qint32 value) {
    enabled_ = value != 0;
    // Switching off silences what is sounding now as well as what follows.
    if (!enabled_)
        Interrupt();
}

bool EspeakSpeech::IsSpeaking() const {
    return shared_->generation.load() != shared_->settled.load();
}

void EspeakSpeech::Interrupt() {
    // Only this thread bumps the generation, so when the instance's thread
    // has settled on the current one there is nothing queued or sounding.
    if (!IsSpeaking())
        return;
    delete shared_->pending.exchange(nullptr);
    shared_->generation.fetch_add(1);
    shared_->wakeup.Notify();
}

void EspeakSpeech::Report(Shared& shared, const QString& reason) {
    std::lock_guard lock(shared.reportMutex);
    if (shared.reported || shared.owner == nullptr)
        return;
    shared.reported = true;
    EspeakSpeech* owner = shared.owner;
    // Queued to the owner's thread; if the owner goes first, Qt discards the
    // call together with the owner's other posted events.
    QMetaObject::invokeMethod(
        owner, [owner, reason] { Q_EMIT owner->unavailable(reason); }, Qt::QueuedConnection);
}

void EspeakSpeech::Run(const std::shared_ptr<Shared>& shared) {
    try {
        Work(*shared);
    } catch (const std::exception& error) {
        Report(*shared, QStringLiteral("Speech stopped: %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        Report(*shared, QStringLiteral("Speech stopped"));
    }
    shared->exited.set_value();
}

void EspeakSpeech::Work(Shared& shared) {
    const Synthesizer::Status engine = Synthesizer::Start();
    if (!engine.ready)
        Report(shared, engine.error);

    AlsaOutput output(shared.wakeup, shared.framesWritten);
    // Opened ahead of the first word, so that the first Speak is heard
    // without the delay of connecting to the sound server, and so that a
    // missing device is reported at start.
    if (engine.ready) {
        const QString error = output.Open(shared.device, engine.sampleRate);
        if (!error.isEmpty())
            Report(shared, error);
    }

    while (!shared.quit.load()) {
        // The generation is read first: a request is published before its
        // generation, so finding none means every request up to this
        // generation has been taken, and idle is the truth.
        const quint64 generation = shared.generation.load();
        const std::unique_ptr<Request> request(shared.pending.exchange(nullptr));
        if (!request) {
            shared.settled.store(generation);
            shared.wakeup.Wait(-1);
            continue;
        }
        if (!engine.ready)
            continue;
        if (!output.IsOpen()) {
            // The device may have come back (a sound server restarted).
            const QString error = output.Open(shared.device, engine.sampleRate);
            if (!error.isEmpty()) {
                Report(shared, error);
                continue;
            }
        }

        const quint64 mine = request->generation;
        const AlsaOutput::Interrupted interrupted = [&shared, mine] {
            return shared.quit.load(std::memory_order_relaxed) || shared.generation.load() != mine;
        };
        bool deviceFailed = !output.Begin();
        Synthesizer::Result result = Synthesizer::Result::Failed;
        if (!deviceFailed) {
            const Synthesizer::Sink toDevice = [&](const qint16* samples, qsizetype count) {
                switch (output.Write(samples, count, interrupted)) {
                case AlsaOutput::Result::Done:
                    return true;
                case AlsaOutput::Result::Failed:
                    deviceFailed = true;
                    return false;
                case AlsaOutput::Result::Interrupted:
                    return false;
                }
                return false;
            };
            result = Synthesizer::Synthesize(request->text, request->rate, toDevice, interrupted);
        }
        if (deviceFailed) {
            const QString why = output.LastError();
            output.Close();
            Report(shared, QStringLiteral("The sound device \"%1\" stopped working: %2").arg(shared.device, why));
        } else if (result == Synthesizer::Result::Completed) {
            output.Finish(interrupted);
        } else {
            output.Drop();
        }
    }
}

QString AlsaDeviceFromEnvironment() {
    const QString device = qEnvironmentVariable("TARNWICK_ALSA_DEVICE");
    return device.isEmpty() ? QStringLiteral("default") : device;
}

}  // namespace speech::detail
