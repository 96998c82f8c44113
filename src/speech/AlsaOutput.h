#pragma once

#include <functional>

#include <QString>
#include <QtGlobal>

using snd_pcm_t = struct _snd_pcm;

namespace speech::detail {

class Wakeup;

// One ALSA playback stream of mono 16-bit samples, used from one engine
// thread only. The stream is non-blocking: whenever the device is full the
// thread waits on the device and on the instance's doorbell together, so a
// stop from the GUI thread is seen at once, and the device is dropped (not
// drained) when speech is cut off.
class AlsaOutput {
public:
    enum class Result { Done, Interrupted, Failed };
    using Interrupted = std::function<bool()>;
    using FramesWritten = std::function<void(qint64 frames)>;

    AlsaOutput(Wakeup& wakeup, FramesWritten framesWritten);
    ~AlsaOutput();
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    // Empty on success, otherwise why the device could not be opened.
    QString Open(const QString& device, int sampleRate);
    bool IsOpen() const { return pcm_ != nullptr; }
    void Close();
    QString LastError() const { return lastError_; }

    // Starts a new utterance on a stopped or freshly opened stream.
    bool Begin();
    Result Write(const qint16* samples, qsizetype count, const Interrupted& interrupted);
    // Lets what was written play out; the stream is stopped afterwards.
    Result Finish(const Interrupted& interrupted);
    // Discards whatever has not been heard yet.
    void Drop();

private:
    void WaitWritable();

    Wakeup& wakeup_;
    FramesWritten framesWritten_;
    snd_pcm_t* pcm_ = nullptr;
    int sampleRate_ = 0;
    qint64 framesThisUtterance_ = 0;
    QString lastError_;
};

}  // namespace speech::detail
