#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

using snd_pcm_t = struct _snd_pcm;

namespace speech::detail {

// One ALSA playback stream of mono 16-bit samples in the speech helper. The
// stream is non-blocking: whenever the device is full the helper waits on
// the device and on its control socket together, so a stop from the program
// is seen at once, and the device is dropped (not drained) when speech is
// cut off.
class AlsaOutput {
public:
    enum class Result { Done, Interrupted, Failed };
    using Interrupted = std::function<bool()>;
    using FramesWritten = std::function<void(std::int64_t frames)>;

    // wakeFd: a descriptor that turns readable when the wait should end.
    AlsaOutput(int wakeFd, FramesWritten framesWritten);
    ~AlsaOutput();
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    // Empty on success, otherwise why the device could not be opened.
    std::string open(const std::string& device, int sampleRate);
    bool isOpen() const { return pcm_ != nullptr; }
    void close();
    std::string lastError() const { return lastError_; }
    const std::string& device() const { return device_; }

    // Starts a new utterance on a stopped or freshly opened stream.
    bool begin();
    Result write(const std::int16_t* samples, std::size_t count, const Interrupted& interrupted);
    // Lets what was written play out; the stream is stopped afterwards.
    Result finish(const Interrupted& interrupted);
    // Discards whatever has not been heard yet.
    void drop();

private:
    void waitWritable();

    void waitMs(int ms);

    int wakeFd_;
    FramesWritten framesWritten_;
    snd_pcm_t* pcm_ = nullptr;
    int sampleRate_ = 0;
    std::int64_t framesThisUtterance_ = 0;
    std::string lastError_;
    std::string device_;
};

}  // namespace speech::detail
