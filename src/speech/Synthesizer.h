#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace speech::detail {

// The speech engine: flite with its built-in US English voice cmu_us_kal16. It
// runs only in the speech helper (and in tests and measurements), never in
// the program's own process. The engine keeps global state and is not
// reentrant: one thread at a time.
class Synthesizer {
public:
    struct Status {
        bool ready = false;
        int sampleRate = 0;  // Hz, mono, signed 16-bit samples
        std::string error;   // why the engine could not start
    };

    // Called for each block of samples as it is produced; returning false
    // ends the synthesis at once.
    using Sink = std::function<bool(const std::int16_t* samples, std::size_t count)>;

    enum class Result { Completed, Aborted, Failed };

    // The speed the voice speaks at on its own, in words per minute, whole
    // utterances with their short silences at the ends: 194.6 over 100
    // example sentences of the word list (bench/speech_rate.py). Speed asks
    // for a rate in words per minute; every duration is stretched by
    // kNaturalRate / rate.
    static constexpr int kNaturalRate = 195;
    static constexpr int kMinRate = 40;
    static constexpr int kMaxRate = 600;

    // Starts the engine on first use; later calls return the same outcome.
    static Status start();

    // Speaks UTF-8 text; any bytes are accepted.
    static Result synthesize(const std::string& text, int wordsPerMinute, const Sink& sink);

    // The whole utterance in memory; empty when the engine cannot start.
    static std::vector<std::int16_t> synthesizeToBuffer(const std::string& text, int wordsPerMinute);

    // A piece of text the engine is given in one go, and the silence that
    // follows it, in ms at the voice's own speed.
    struct Piece {
        std::string text;
        int pauseMs = 0;
    };
    // Longest piece of text the engine is given in one go, in bytes.
    static constexpr std::size_t kMaxPieceBytes = 240;
    // The pause the learner hears between a word and its meaning.
    static constexpr int kCommaPauseMs = 100;

    // The pieces of a text, in order: control characters become blanks; a
    // comma that runs into the next word (the study window speaks
    // "word,meaning") ends a piece and is followed by a pause of its own,
    // so that the word is heard apart from its meaning whatever the voice
    // makes of the comma (digit groups such as "10,000" stay whole); and long
    // stretches are cut at sentence ends or blanks so that no single piece
    // keeps the engine busy for long.
    static std::vector<Piece> splitIntoPieces(const std::string& text);
};

}  // namespace speech::detail
