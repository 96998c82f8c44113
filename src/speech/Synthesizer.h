#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace speech::detail {

// Access to the process's one espeak-ng engine. The engine keeps global state
// and is not reentrant, so every instance of the speech layer goes through
// here and syntheses run one at a time. Everything here may block for as long
// as a synthesis takes: call it from an engine thread, never the GUI thread.
class Synthesizer {
public:
    struct Status {
        bool ready = false;
        int sampleRate = 0;  // Hz, mono, signed 16-bit samples
        QString error;       // why the engine could not start
    };

    // Called for each block of samples as it is produced; returning false
    // aborts the synthesis at once.
    using Sink = std::function<bool(const qint16* samples, qsizetype count)>;
    // Polled while waiting for another instance to release the engine.
    using Cancelled = std::function<bool()>;

    enum class Result { Completed, Aborted, Failed };

    // Starts the engine on first use (data files, voice, output mode) and
    // reports the outcome; later calls return the same outcome at once.
    static Status Start();

    static Result Synthesize(const QString& text, int wordsPerMinute, const Sink& sink,
                             const Cancelled& cancelled = {});

    // The whole utterance in memory; empty when the engine cannot start.
    static std::vector<qint16> SynthesizeToBuffer(const QString& text, int wordsPerMinute);
};

}  // namespace speech::detail
