// wordloft-speech: the program's voice. The program starts it, speaks to it
// over one socket (descriptor 3) and restarts it should it fail. Everything
// that can crash or hang on odd text, damaged voice data or a sound server
// that misbehaves (the engine, the sound libraries) lives here, so it takes
// down this process and never the program.
//
//   wordloft-speech --serve <parent pid> <device>   what the program runs
//   wordloft-speech --render <words per minute>     text on stdin; writes the
//       sample rate and a newline, then the raw samples, to stdout

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>
#include <string>

#include "speech/AlsaOutput.h"
#include "speech/Protocol.h"
#include "speech/Synthesizer.h"
#include "speech/helper/RequestReader.h"

namespace {

using speech::detail::AlsaOutput;
using speech::detail::Request;
using speech::detail::RequestReader;
using speech::detail::Synthesizer;
namespace protocol = speech::protocol;

// Exit codes the program may see; any other end is a crash to it as well.
constexpr int kExitUsage = 2;
constexpr int kExitProtocol = 3;
constexpr int kExitEngine = 4;

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Bounds on what a runaway engine may take from the machine. A core dump of
// a crash would be written into the working folder and take seconds, so
// there is none; the program restarts the helper instead.
void limitResources() {
    const auto limit = [](int resource, rlim_t value) {
        rlimit current{};
        if (getrlimit(resource, &current) != 0) return;
        const rlim_t hard = current.rlim_max;
        rlimit wanted{value, value};
        if (hard != RLIM_INFINITY && hard < value) wanted = rlimit{hard, hard};
        setrlimit(resource, &wanted);
    };
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_NOFILE, 64);  // the socket, the device and its plugin
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory, so a sanitizer build of the helper runs without these two.
    limit(RLIMIT_AS, rlim_t(1) << 30);  // the engine and a sound server plugin need some 100 MB
    limit(RLIMIT_DATA, rlim_t(512) << 20);
#endif
}

class Helper {
public:
    explicit Helper(int fd) : fd_(fd) {}

    int run(const std::string& firstDevice) {
        const Synthesizer::Status engine = Synthesizer::start();
        if (!engine.ready) {
            send("E " + engine.error + "\n");
            return kExitEngine;
        }
        send("R " + std::to_string(engine.sampleRate) + "\n");

        AlsaOutput output(fd_, [this](std::int64_t) {
            if (!firstSent_) {
                firstSent_ = true;
                send("F " + std::to_string(current_) + " " + std::to_string(nowNs()) + "\n");
            }
        });
        // Opened ahead of the first word: the first word is heard without
        // the wait for a sound server, and a missing device is told at once.
        openDevice(output, firstDevice, engine.sampleRate);

        while (!quit_) {
            if (!reader_.hasRequest()) {
                pollfd fd{fd_, POLLIN, 0};
                if (::poll(&fd, 1, -1) < 0 && errno != EINTR) return 0;
                readAvailable();
                continue;
            }
            const Request request = *reader_.take();
            current_ = request.generation;
            if (request.kind == 'S') Speak(output, request, engine.sampleRate);
            send("D " + std::to_string(request.generation) + " " + std::to_string(nowNs()) + "\n");
        }
        return exitCode_;
    }

private:
    bool openDevice(AlsaOutput& output, const std::string& device, int sampleRate) {
        const std::string error = output.open(device, sampleRate);
        if (error.empty()) return true;
        send("E " + error + "\n");
        return false;
    }

    void Speak(AlsaOutput& output, const Request& request, int sampleRate) {
        send("B " + std::to_string(request.generation) + "\n");
        lastBeat_ = nowNs();
        if ((!output.isOpen() || output.device() != request.device) && !openDevice(output, request.device, sampleRate))
            return;
        const AlsaOutput::Interrupted interrupted = [this] { return utteranceCutOff(); };
        firstSent_ = false;
        bool deviceFailed = !output.begin();
        Synthesizer::Result result = Synthesizer::Result::Failed;
        if (!deviceFailed) {
            const Synthesizer::Sink toDevice = [&](const std::int16_t* samples, std::size_t count) {
                switch (output.write(samples, count, interrupted)) {
                case AlsaOutput::Result::Done: return true;
                case AlsaOutput::Result::Failed: deviceFailed = true; return false;
                case AlsaOutput::Result::Interrupted: return false;
                }
                return false;
            };
            result = Synthesizer::synthesize(request.text, request.rate, toDevice);
        }
        if (deviceFailed) {
            const std::string why = output.lastError();
            output.close();
            send("E The sound device \"" + request.device + "\" stopped working: " + why + "\n");
        } else if (result == Synthesizer::Result::Completed && !utteranceCutOff()) {
            output.finish(interrupted);
        } else {
            output.drop();
        }
    }

    // Asked between blocks of sound: reads what the program sent, says that
    // the helper is alive, and tells whether the utterance is to end.
    bool utteranceCutOff() {
        const std::int64_t now = nowNs();
        if (now - lastBeat_ >= std::int64_t(protocol::kBeatMs) * 1000000) {
            lastBeat_ = now;
            send("B " + std::to_string(current_) + "\n");
        }
        readAvailable();
        return quit_ || reader_.hasRequest();
    }

    void readAvailable() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                if (!reader_.append(buffer, static_cast<std::size_t>(n))) {
                    quit_ = true;  // not the program's requests
                    exitCode_ = kExitProtocol;
                    return;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                quit_ = true;  // the program is gone, or closed its end: done
            break;
        }
    }

    void send(const std::string& message) {
        const char* data = message.data();
        std::size_t left = message.size();
        while (left > 0) {
            const ssize_t n = ::send(fd_, data, left, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                quit_ = true;
                return;
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }

    int fd_;
    RequestReader reader_;
    std::uint64_t current_ = 0;
    std::int64_t lastBeat_ = 0;
    bool firstSent_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
};

int render(int rate) {
    const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const Synthesizer::Status engine = Synthesizer::start();
    if (!engine.ready) {
        std::cerr << engine.error << '\n';
        return kExitEngine;
    }
    const auto samples = Synthesizer::synthesizeToBuffer(text, rate);
    std::cout << engine.sampleRate << '\n';
    std::cout.write(reinterpret_cast<const char*>(samples.data()),
                    static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--render" && argc == 3) return render(std::atoi(argv[2]));
    if (mode != "--serve" || argc != 4) {
        std::cerr << "usage: wordloft-speech --serve <parent pid> <device> | --render <words per minute>\n";
        return kExitUsage;
    }
    // Ends with the program, however the program ends; a parent that went
    // before this line was reached is caught by the check that follows.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != static_cast<pid_t>(std::atol(argv[2]))) return 0;
    // A sound device or the program that goes away is reported by the write
    // that fails, not by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    limitResources();
    Helper helper(protocol::kHelperFd);
    return helper.run(argv[3]);
}
