#pragma once

// The backdrop as it was designed: a window row and no controls.

#include "forms/Design.h"

namespace shell::design_frmBack {

// Borderless and maximized, so the title is never shown; the client size is
// the one it has when not maximized, at the screen's top left corner.
inline constexpr forms::Window kWindow{"frmBack", "Form1", nullptr, 9240, 6600, forms::rgb(24, 83, 135),
                                       nullptr,   0,       false,   0};

}  // namespace shell::design_frmBack
