#pragma once

namespace speech::detail {

// A level-triggered doorbell between the GUI thread and an engine thread.
// Notify never blocks, so the GUI thread can ring it at any time; the engine
// thread polls its descriptor together with the sound device's.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    void Notify();
    void Clear();
    // Waits until notified or timeoutMs passes (negative: no limit). Clears
    // the doorbell and returns true when it had been rung.
    bool Wait(int timeoutMs);

private:
    int fd_ = -1;
};

}  // namespace speech::detail
