#pragma once

// Texts the speech tests and benchmarks speak.

#include <QString>
#include <QStringList>

namespace speechtexts {

// A dictionary entry as the study window speaks it: word, comma, meaning.
inline const QString kEntry = QStringLiteral("ubiquitous,present everywhere");

// Tens of seconds of speech: many times what a pipe and the device buffer
// hold together, so a cut-off utterance is clearly shorter than a whole one.
inline QString longText() {
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        parts << QStringLiteral("The quick brown fox jumps over the lazy dog while the learner "
                                "reads every word of the list aloud.");
    return parts.join(QLatin1Char(' '));
}

}  // namespace speechtexts
