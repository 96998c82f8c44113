#include "speech/Wakeup.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace speech::detail {

Wakeup::Wakeup() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Wakeup::~Wakeup() {
    if (fd_ >= 0)
        ::close(fd_);
}

void Wakeup::Notify() {
    if (fd_ < 0)
        return;
    const std::uint64_t one = 1;
    // Non-blocking: a counter that is already non-zero wakes the reader just
    // the same, so EAGAIN needs no retry.
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Wakeup::Clear() {
    if (fd_ < 0)
        return;
    std::uint64_t count = 0;
    while (::read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

bool Wakeup::Wait(int timeoutMs) {
    if (fd_ < 0)
        return false;
    pollfd pfd{fd_, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&pfd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready > 0 && (pfd.revents & POLLIN) != 0) {
        Clear();
        return true;
    }
    return false;
}

}  // namespace speech::detail
