#pragma once

#include <QString>

namespace study {

// Tells the learner once per process, without blocking (a non-modal message
// box), that speech is unavailable. Both speech instances (study window and
// splash) connect their `unavailable` signal to it.
void NotifySpeechUnavailable(const QString& reason);

}  // namespace study
