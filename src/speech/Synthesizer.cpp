/*
 * Drives the flite engine: start initializes it once, measures the voice's sample rate and routes
 * its output through onBlock. synthesize clamps the rate, stretches durations to match, and cuts
 * the text into pieces with splitIntoPieces. It speaks each piece and inserts silence blocks after
 * word-joining commas, passing every block to the caller's Sink. All calls share global engine
 * state, so they must not overlap.
 */
#include "speech/Synthesizer.h"

#include <algorithm>
#include <mutex>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_kal16(const char* voxdir);  // libflite_cmu_us_kal16
}

namespace speech::detail {

namespace {

// Samples per block handed over while a piece is synthesized: 10 ms at
// 16 kHz, so the first sound and a stop are never far away.
constexpr int kBlockSamples = 160;
constexpr std::size_t kMaxPiece = Synthesizer::kMaxPieceBytes;

// These are set once inside start's call_once. The streaming userdata points at a Run only while
// synthesize is running.
std::once_flag startOnce;
Synthesizer::Status startStatus;
cst_voice* voice = nullptr;
cst_audio_streaming_info* streaming = nullptr;

// Per-call state that onBlock reaches through userdata. aborted is set when the sink returns false
// or throws, and it stops both the engine and the silence loop.
struct Run {
    const Synthesizer::Sink* sink = nullptr;
    bool aborted = false;
};

int onBlock(const cst_wave* w, int start, int size, int /*last*/, cst_audio_streaming_info* asi) {
    auto* run = static_cast<Run*>(asi->userdata);
    // Outside synthesize the userdata is null, so any output then is stopped rather than handed to
    // a sink.
    if (run == nullptr || run->aborted) return CST_AUDIO_STREAM_STOP;
    if (size <= 0) return CST_AUDIO_STREAM_CONT;
    // Nothing may unwind through the engine's C frames.
    try {
        if (!(*run->sink)(w->samples + start, static_cast<std::size_t>(size))) run->aborted = true;
    } catch (...) {
        run->aborted = true;
    }
    return run->aborted ? CST_AUDIO_STREAM_STOP : CST_AUDIO_STREAM_CONT;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Synthesizer::Status Synthesizer::start() {
    std::call_once(startOnce, [] {
        flite_init();
        voice = register_cmu_us_kal16(nullptr);
        if (voice == nullptr) {
            startStatus.error = "The voice could not be loaded.";
            return;
        }
        // The sample rate is known once something was said.
        cst_wave* probe = flite_text_to_wave("a", voice);
        if (probe == nullptr || probe->sample_rate <= 0) {
            startStatus.error = "The voice produces no sound.";
            if (probe != nullptr) delete_wave(probe);
            return;
        }
        startStatus.sampleRate = probe->sample_rate;
        delete_wave(probe);
        streaming = new_audio_streaming_info();
        // Blocks of about kBlockSamples reach onBlock, so a sink returning false takes effect
        // within roughly one block.
        streaming->min_buffsize = kBlockSamples;
        streaming->asc = &onBlock;
        streaming->userdata = nullptr;
        flite_feat_set(voice->features, "streaming_info", audio_streaming_info_val(streaming));
        startStatus.ready = true;
    });
    return startStatus;
}

std::vector<Synthesizer::Piece> Synthesizer::splitIntoPieces(const std::string& text) {
    // First the stretches between word-joining commas.
    std::vector<Piece> stretches(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        // Control bytes become blanks one for one, so positions and the comma checks below see the
        // same length as the input.
        stretches.back().text += (u < 0x20 || u == 0x7f) ? ' ' : c;
        // For example, "word,meaning" gives the stretch "word," with a 100 ms pause, then
        // "meaning". In "a, b" the comma is followed by a blank, and in "10,000" it sits between
        // digits, so neither is split.
        if (c == ',' && i + 1 < text.size() && !isBlank(text[i + 1]) &&
            !(i > 0 && isDigit(text[i - 1]) && isDigit(text[i + 1]))) {
            stretches.back().pauseMs = kCommaPauseMs;
            stretches.emplace_back();
        }
    }

    std::vector<Piece> pieces;
    for (const Piece& stretch : stretches) {
        const std::string& clean = stretch.text;
        std::size_t begin = 0;
        while (begin < clean.size()) {
            std::size_t end = std::min(clean.size(), begin + kMaxPiece);
            if (end < clean.size()) {
                // Prefer a sentence end, then a blank, within the piece.
                std::size_t cut = std::string::npos;
                // The search runs backward from end but stops above begin + 60 (kMaxPiece / 4), so
                // no cut leaves a piece of 60 bytes or less. clean[i] is in range because end <
                // clean.size().
                for (std::size_t i = end; i > begin + kMaxPiece / 4; --i) {
                    const char c = clean[i - 1];
                    if ((c == '.' || c == '!' || c == '?' || c == ';') && isBlank(clean[i])) {
                        cut = i;
                        break;
                    }
                }
                if (cut == std::string::npos) {
                    for (std::size_t i = end; i > begin + kMaxPiece / 4; --i) {
                        if (isBlank(clean[i - 1])) {
                            cut = i;
                            break;
                        }
                    }
                }
                if (cut == std::string::npos) {
                    // No blank at all: cut between UTF-8 characters.
                    while (end > begin + 1 && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) --end;
                    cut = end;
                }
                end = cut;
            }
            std::string piece = clean.substr(begin, end - begin);
            // A piece holding only blanks and commas is dropped, so the engine never gets empty
            // text.
            if (std::any_of(piece.begin(), piece.end(), [](char c) { return !isBlank(c) && c != ','; }))
                pieces.push_back(Piece{std::move(piece), 0});
            begin = end;
        }
        // The pause lands on the last piece emitted so far. If this stretch produced none, it
        // extends the previous stretch's piece instead.
        if (!pieces.empty() && stretch.pauseMs > 0)
            pieces.back().pauseMs = std::max(pieces.back().pauseMs, stretch.pauseMs);
    }
    return pieces;
}

Synthesizer::Result Synthesizer::synthesize(const std::string& text, int wordsPerMinute, const Sink& sink) {
    if (!start().ready) return Result::Failed;
    // duration_stretch is kNaturalRate / rate. At 390 wpm that is 0.5, at 97 wpm about 2.01, and
    // 40 or 600 bound any request.
    const int rate = std::clamp(wordsPerMinute, kMinRate, kMaxRate);
    flite_feat_set_float(voice->features, "duration_stretch",
                         static_cast<float>(kNaturalRate) / static_cast<float>(rate));
    Run run;
    run.sink = &sink;
    streaming->userdata = &run;
    const std::vector<Piece> pieces = splitIntoPieces(text);
    for (std::size_t i = 0; i < pieces.size() && !run.aborted; ++i) {
        flite_text_to_speech(pieces[i].text.c_str(), voice, "none");
        // A pause after the last piece would only delay the end.
        if (pieces[i].pauseMs > 0 && i + 1 < pieces.size() && !run.aborted) {
            // The pause is scaled like speech. With 16000 Hz and a rate of 390: 100 × 16000 / 1000
            // = 1600, then × 195 / 390 = 800 samples.
            const auto silence = static_cast<std::size_t>(std::int64_t(pieces[i].pauseMs) * startStatus.sampleRate /
                                                          1000 * kNaturalRate / rate);
            const std::vector<std::int16_t> quiet(static_cast<std::size_t>(kBlockSamples), 0);
            // Silence goes out in blocks of at most kBlockSamples, so an abort stops it as quickly
            // as it stops speech.
            for (std::size_t done = 0; done < silence && !run.aborted;) {
                const std::size_t n = std::min(quiet.size(), silence - done);
                if (!sink(quiet.data(), n)) run.aborted = true;
                done += n;
            }
        }
    }
    // Clearing the pointer keeps later engine output from reaching a Run that no longer exists.
    streaming->userdata = nullptr;
    return run.aborted ? Result::Aborted : Result::Completed;
}

std::vector<std::int16_t> Synthesizer::synthesizeToBuffer(const std::string& text, int wordsPerMinute) {
    std::vector<std::int16_t> samples;
    const Sink collect = [&samples](const std::int16_t* block, std::size_t count) {
        samples.insert(samples.end(), block, block + count);
        return true;
    };
    // A Failed or Aborted run, such as one where insert threw, yields an empty buffer rather than
    // a partial one.
    if (synthesize(text, wordsPerMinute, collect) != Result::Completed) samples.clear();
    return samples;
}

}  // namespace speech::detail
