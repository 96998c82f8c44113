#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace speech::detail {

// One request from the program to the speech helper (see Protocol.h).
struct Request {
    char kind = 0;  // 'S' speak, 'X' stop
    std::uint64_t generation = 0;
    int rate = 0;
    std::string device;
    std::string text;
};

// Reads the program's requests out of the bytes that arrive on the socket,
// however they are cut into pieces. Only the newest complete request counts;
// a line that is not a request, or a request larger than the helper takes,
// means the other end is not the program, and ends the reading for good.
class RequestReader {
public:
    // Takes bytes as they came; returns false once the input is broken.
    bool append(const char* data, std::size_t size);

    // The newest complete request read so far, and forgets it.
    std::optional<Request> take();
    bool hasRequest() const { return next_.has_value(); }
    bool broken() const { return broken_; }
    // Bytes held for a request that is not complete yet.
    std::size_t pending() const { return input_.size(); }

private:
    void parse();
    void markBroken();

    std::string input_;
    std::optional<Request> next_;
    bool broken_ = false;
};

}  // namespace speech::detail
