#pragma once

// The one builder: makes a window from its design rows (forms/Design.h).

#include "forms/Design.h"

class QWidget;

namespace forms {

// The window's own row: object name, title, icon, font, background and
// client size. A fixed-size window keeps that size; any other gets it as
// its size before it is shown.
void applyWindow(QWidget* window, const Window& design);

namespace detail {
void build(QWidget* window, void* controls, const Window& design, std::span<const Control> rows);
}

// Applies the window row, makes every control of `form` on `window` in the
// order of its rows (a later row lies above an earlier one), fills
// `controls`, sets the tab order and gives the first control in it the focus.
template <class S>
void build(QWidget* window, S& controls, const Form<S>& form) {
    detail::build(window, &controls, *form.window, form.controls);
}

}  // namespace forms
