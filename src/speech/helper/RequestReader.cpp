/*
 * Gathers socket bytes in input_ and, after each append, parses every complete newline-ended
 * request at its front, keeping only the last in next_. An S line carries byte counts for a device
 * and a text that follow it raw, while an X line stands alone. A malformed or oversized line
 * clears everything and sets broken_, after which append refuses all input.
 */
#include "speech/helper/RequestReader.h"

#include <cstdio>

#include "speech/Protocol.h"

namespace speech::detail {

bool RequestReader::append(const char* data, std::size_t size) {
    if (broken_) return false;
    input_.append(data, size);
    parse();
    return !broken_;
}

std::optional<Request> RequestReader::take() {
    std::optional<Request> taken = std::move(next_);
    next_.reset();
    return taken;
}

void RequestReader::parse() {
    for (;;) {
        const std::size_t eol = input_.find('\n');
        if (eol == std::string::npos) {
            // Without a newline, a header already longer than kMaxLine can never become valid.
            if (input_.size() > protocol::kMaxLine) markBroken();
            return;
        }
        if (eol > protocol::kMaxLine) return markBroken();
        Request request;
        unsigned long long generation = 0;
        std::size_t consumed = eol + 1;
        const std::string line = input_.substr(0, eol);
        if (line.rfind("S ", 0) == 0) {
            int rate = 0;
            unsigned long deviceBytes = 0;
            unsigned long textBytes = 0;
            if (std::sscanf(line.c_str(), "S %llu %d %lu %lu", &generation, &rate, &deviceBytes, &textBytes) != 4 ||
                deviceBytes > protocol::kMaxDevice || textBytes > protocol::kMaxText)
                return markBroken();
            // The request is not complete yet, so input_ is left untouched and the header is
            // parsed again once more bytes arrive.
            if (input_.size() < consumed + deviceBytes + textBytes) return;  // the rest is still on its way
            request.kind = 'S';
            request.rate = rate;
            request.device = input_.substr(consumed, deviceBytes);
            request.text = input_.substr(consumed + deviceBytes, textBytes);
            consumed += deviceBytes + textBytes;
        } else if (std::sscanf(line.c_str(), "X %llu", &generation) == 1) {
            request.kind = 'X';
        } else {
            return markBroken();
        }
        request.generation = generation;
        input_.erase(0, consumed);
        // An untaken earlier request is overwritten: S then X in one append leaves only the X.
        next_ = std::move(request);  // only the newest request counts
    }
}

void RequestReader::markBroken() {
    broken_ = true;
    input_.clear();
    next_.reset();
}

}  // namespace speech::detail
