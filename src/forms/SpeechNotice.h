#pragma once

#include <QString>

namespace forms {

// Tells the learner once per process, without blocking (a non-modal message
// box), that speech is unavailable. Both speech instances (study window and
// splash) connect their `unavailable` signal to it.
void notifySpeechUnavailable(const QString& reason);

}  // namespace forms
