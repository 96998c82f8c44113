#include "speech/AlsaOutput.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <alsa/asoundlib.h>
#include <poll.h>

namespace speech::detail {

namespace {

// The device buffer. Stopping drops it, so its length does not delay a stop,
// and playback starts after one period, so it does not delay the first
// sound; it only has to ride out hiccups of this thread and of a sound
// server on a busy machine, where short buffers were heard to stutter.
constexpr unsigned kLatencyUs = 500000;
// Longest single sleep: bounds the cost of a device whose poll descriptors do
// not wake us as they should.
constexpr int kMaxWaitMs = 50;

// The program writes no log; ALSA's own complaints about missing cards or
// unknown devices would otherwise land on stderr.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaOnce() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&ignoreAlsaError); });
}

std::string alsaMessage(int error) { return snd_strerror(error); }

}  // namespace

AlsaOutput::AlsaOutput(int wakeFd, FramesWritten framesWritten)
    : wakeFd_(wakeFd), framesWritten_(std::move(framesWritten)) {}

AlsaOutput::~AlsaOutput() { close(); }

std::string AlsaOutput::open(const std::string& device, int sampleRate) {
    close();
    silenceAlsaOnce();
    device_ = device;
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) return "The sound device \"" + device + "\" cannot be opened: " + alsaMessage(err);

    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                             static_cast<unsigned>(sampleRate), 1, kLatencyUs);
    if (err >= 0) {
        // Start as soon as one period is queued rather than when the buffer
        // is full, so short words start promptly and are never left waiting.
        snd_pcm_uframes_t bufferSize = 0;
        snd_pcm_uframes_t periodSize = 0;
        snd_pcm_sw_params_t* sw = nullptr;
        if (snd_pcm_get_params(pcm, &bufferSize, &periodSize) >= 0 && snd_pcm_sw_params_malloc(&sw) >= 0) {
            if (snd_pcm_sw_params_current(pcm, sw) >= 0 &&
                snd_pcm_sw_params_set_start_threshold(pcm, sw, std::max<snd_pcm_uframes_t>(periodSize, 1)) >= 0)
                snd_pcm_sw_params(pcm, sw);
            snd_pcm_sw_params_free(sw);
        }
    }
    if (err < 0) {
        snd_pcm_close(pcm);
        return "The sound device \"" + device + "\" does not accept speech: " + alsaMessage(err);
    }
    pcm_ = pcm;
    sampleRate_ = sampleRate;
    lastError_.clear();
    return {};
}

void AlsaOutput::close() {
    if (pcm_ == nullptr) return;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

bool AlsaOutput::begin() {
    framesThisUtterance_ = 0;
    if (pcm_ == nullptr) return false;
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) return true;
    const int err = snd_pcm_prepare(pcm_);
    if (err < 0) {
        lastError_ = alsaMessage(err);
        return false;
    }
    return true;
}

AlsaOutput::Result AlsaOutput::write(const std::int16_t* samples, std::size_t count, const Interrupted& interrupted) {
    while (count > 0) {
        if (interrupted()) return Result::Interrupted;
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, static_cast<snd_pcm_uframes_t>(count));
        if (n > 0) {
            samples += n;
            count -= static_cast<std::size_t>(n);
            framesThisUtterance_ += n;
            if (framesWritten_) framesWritten_(n);
            continue;
        }
        if (n == 0 || n == -EAGAIN) {
            waitWritable();
            continue;
        }
        // Underrun or suspend: recoverable; anything else means the device is gone.
        const int err = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
        if (err < 0) {
            lastError_ = alsaMessage(err);
            return Result::Failed;
        }
    }
    return Result::Done;
}

AlsaOutput::Result AlsaOutput::finish(const Interrupted& interrupted) {
    if (framesThisUtterance_ > 0 && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
    // snd_pcm_drain could block this thread past a stop (some plugins ignore
    // non-blocking mode there), so the remaining delay is waited out in short
    // steps that the doorbell can cut short.
    for (;;) {
        if (interrupted()) {
            drop();
            return Result::Interrupted;
        }
        const snd_pcm_state_t state = snd_pcm_state(pcm_);
        if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_DRAINING) break;
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0) break;
        const std::int64_t remainingMs = static_cast<std::int64_t>(delay) * 1000 / std::max(sampleRate_, 1) + 1;
        waitMs(static_cast<int>(std::min<std::int64_t>(remainingMs, kMaxWaitMs)));
    }
    drop();
    return Result::Done;
}

void AlsaOutput::drop() {
    if (pcm_ != nullptr) snd_pcm_drop(pcm_);
}

void AlsaOutput::waitWritable() {
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    std::vector<pollfd> fds(static_cast<size_t>(std::max(count, 0)) + 1);
    const int filled = count > 0 ? snd_pcm_poll_descriptors(pcm_, fds.data(), static_cast<unsigned>(count)) : 0;
    const size_t deviceFds = static_cast<size_t>(std::max(filled, 0));
    fds[deviceFds] = pollfd{wakeFd_, POLLIN, 0};

    // Some plugins report their descriptors ready when only their own
    // bookkeeping has work; ask ALSA what the readiness means before
    // trying to write again, and look a few times before giving back.
    for (int round = 0; round < 4; ++round) {
        for (pollfd& fd : fds) fd.revents = 0;
        int ready = 0;
        do {
            ready = ::poll(fds.data(), deviceFds + 1, kMaxWaitMs);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) return;
        if ((fds[deviceFds].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            return;  // the caller's interrupted() tells what it was for
        unsigned short revents = 0;
        if (deviceFds == 0 ||
            snd_pcm_poll_descriptors_revents(pcm_, fds.data(), static_cast<unsigned>(deviceFds), &revents) < 0 ||
            (revents & (POLLOUT | POLLERR | POLLHUP)) != 0)
            return;
    }
}

void AlsaOutput::waitMs(int ms) {
    pollfd fd{wakeFd_, POLLIN, 0};
    ::poll(&fd, 1, ms);
}

}  // namespace speech::detail
