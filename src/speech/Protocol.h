#pragma once

// What the program and its speech helper say to each other over their
// socket. Every message is one line of ASCII; a Speak carries two byte
// strings after its line, whose lengths the line gives, so a text may hold
// any bytes at all (newlines, NULs, broken UTF-8).
//
// Program to helper, newest first-come: the helper acts on the last request
// it has read and drops the ones before it.
//   S <generation> <rate> <device bytes> <text bytes>\n<device><text>
//   X <generation>\n                  stop; settle at this generation
// Helper to program:
//   R <sample rate>\n                 engine started, ready for requests
//   B <generation>\n                  working on it (taken, or still sounding)
//   F <generation> <ns>\n             first samples handed to the device
//   D <generation> <ns>\n             settled: nothing sounds any more
//   E <reason>\n                      no sound can be made (device, engine)
// The nanoseconds are CLOCK_MONOTONIC, the same clock in both processes.

#include <cstddef>

namespace speech::protocol {

// The helper's descriptor for the socket; 0 to 2 stay standard streams.
constexpr int kHelperFd = 3;
// While busy the helper answers at least this often, so that a helper that
// stopped (a hang, SIGSTOP) is told from one that is merely speaking.
constexpr int kBeatMs = 200;
// Longest line the program accepts from the helper; longer ones mean the
// helper is not well and are treated as a failure.
constexpr std::size_t kMaxLine = 512;
// Longest device name and text the helper accepts in one request.
constexpr std::size_t kMaxDevice = 256;
constexpr std::size_t kMaxText = 1u << 20;

}  // namespace speech::protocol
