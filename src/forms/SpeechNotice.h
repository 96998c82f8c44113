#pragma once

#include <QString>

class QWidget;

namespace forms {

// Tells the learner once per process, without blocking (a non-modal message
// box), that speech is unavailable. Both speech instances (study window and
// splash) connect their `unavailable` signal to it.
void notifySpeechUnavailable(const QString& reason);

// Marks the program's main window (the study window): the notice belongs to
// it, and a notice told before it shows moves onto it when it does.
void setNoticeOwner(QWidget* window);

}  // namespace forms
