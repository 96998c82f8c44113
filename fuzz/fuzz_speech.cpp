// Fuzzes the speech helper's text path with odd texts: very long ones,
// control characters, mixed scripts, markup-like input, broken UTF-8.
//
// Input: byte 0 holds the choices (bits 0-2: synthesize the text when all
// three are zero, one input in eight, for the engine is slow; bits 3-7: how
// the request bytes are cut as they arrive); byte 1 is the rate, in steps of
// 5 words per minute; the rest is the text.
//
// Each input goes through, as in the helper:
//   - the request reader, as a well-formed Speak request cut into pieces
//     as a socket may deliver it: the text must come out byte for byte, and
//     a stop after it must win; then the same bytes as a request stream of
//     their own, which may be broken but must then stay broken;
//   - the text's cutting into pieces for the engine: no control characters,
//     no piece longer than the engine is given in one go, and nothing of the
//     text lost but blanks and the commas that joined pieces;
//   - one in eight: the engine itself, which must finish or be stopped by
//     its sink and never fail once started.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "speech/Protocol.h"
#include "speech/Synthesizer.h"
#include "speech/helper/RequestReader.h"

namespace {

using speech::detail::Request;
using speech::detail::RequestReader;
using speech::detail::Synthesizer;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "speech promise broken: %s\n", what);
    std::abort();
}

// Longest text given to the engine: a word list entry is far shorter, and
// the engine takes some milliseconds per word.
constexpr std::size_t kMaxSynthesized = 200;

std::string speakRequest(std::uint64_t generation, int rate, const std::string& device, const std::string& text) {
    return "S " + std::to_string(generation) + ' ' + std::to_string(rate) + ' ' + std::to_string(device.size()) + ' ' +
           std::to_string(text.size()) + '\n' + device + text;
}

// Feeds `bytes` to `reader` in pieces whose sizes follow `cut`.
bool feed(RequestReader& reader, const std::string& bytes, unsigned cut) {
    const std::size_t step = 1 + (std::size_t(cut) * 37) % 257;
    bool ok = true;
    for (std::size_t at = 0; at < bytes.size(); at += step)
        ok = reader.append(bytes.data() + at, std::min(step, bytes.size() - at)) && ok;
    return ok;
}

void checkReader(const std::string& text, int rate, unsigned cut) {
    // What the program sends: it comes out whole, however it is cut.
    {
        RequestReader reader;
        if (!feed(reader, speakRequest(7, rate, "default", text), cut))
            broken("a well-formed Speak request was refused");
        std::optional<Request> request = reader.take();
        if (!request || request->kind != 'S' || request->generation != 7 || request->rate != rate ||
            request->device != "default" || request->text != text)
            broken("a Speak request did not come out as it was sent");
        if (reader.pending() != 0 || reader.hasRequest()) broken("bytes left over after a whole request");
        // A stop sent right behind it is the newest request and wins.
        feed(reader, speakRequest(8, rate, "default", text) + "X 9\n", cut);
        request = reader.take();
        if (!request || request->kind != 'X' || request->generation != 9) broken("the newest request did not win");
    }
    // The same bytes as a request stream of their own.
    {
        RequestReader reader;
        const bool ok = feed(reader, text, cut);
        if (ok == reader.broken()) broken("Append and Broken disagree");
        if (reader.broken()) {
            if (reader.hasRequest() || reader.pending() != 0 || reader.append("X 1\n", 4))
                broken("a broken stream came back to life");
        } else {
            if (reader.pending() >
                speech::protocol::kMaxLine + 1 + speech::protocol::kMaxDevice + speech::protocol::kMaxText)
                broken("the reader holds more than one request can take");
            if (std::optional<Request> request = reader.take()) {
                if (request->device.size() > speech::protocol::kMaxDevice ||
                    request->text.size() > speech::protocol::kMaxText)
                    broken("a request larger than the helper takes");
            }
        }
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text as the engine hears it in all: no blanks, no commas.
std::string letters(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || isBlank(c) || c == ',') continue;
        out += c;
    }
    return out;
}

void checkPieces(const std::string& text) {
    std::string joined;
    for (const Synthesizer::Piece& piece : Synthesizer::splitIntoPieces(text)) {
        if (piece.text.empty() || piece.text.size() > Synthesizer::kMaxPieceBytes)
            broken("a piece is empty or longer than the engine is given in one go");
        if (std::any_of(piece.text.begin(), piece.text.end(), [](char c) {
                const auto u = static_cast<unsigned char>(c);
                return u < 0x20 || u == 0x7f;
            }))
            broken("a control character reached the engine");
        if (piece.pauseMs < 0 || piece.pauseMs > Synthesizer::kCommaPauseMs) broken("a pause of an unexpected length");
        joined += piece.text;
    }
    if (letters(joined) != letters(text)) broken("the pieces lost or changed part of the text");
}

void checkSynthesis(const std::string& text, int rate) {
    const Synthesizer::Status engine = Synthesizer::start();
    if (!engine.ready) broken("the engine does not start");
    // At most 20 s of sound: a sink that has heard enough stops the engine,
    // as a stop from the learner does.
    const std::size_t enough = std::size_t(engine.sampleRate) * 20;
    std::size_t heard = 0;
    const Synthesizer::Sink sink = [&](const std::int16_t* samples, std::size_t count) {
        if (samples == nullptr && count > 0) broken("samples without a buffer");
        heard += count;
        return heard < enough;
    };
    if (Synthesizer::synthesize(text, rate, sink) == Synthesizer::Result::Failed) broken("the engine failed on a text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned choices = data[0];
    const int rate = 5 * int(data[1]);  // 0 to 1275: below and above what the engine takes
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    checkReader(text, rate, choices >> 3);
    checkPieces(text);
    if ((choices & 7) == 0 && text.size() <= kMaxSynthesized) checkSynthesis(text, rate);
    return 0;
}
