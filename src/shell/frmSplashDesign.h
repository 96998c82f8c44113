#pragma once

// The splash as it was designed (twips); forms::build makes it from these
// rows.

#include "forms/Design.h"

namespace shell {

// The splash's controls, named as designed; filled by forms::build.
struct frmSplashControls {
    forms::PictureBox* Picture1 = nullptr;  // the splash picture; covers the window and takes every click
};

namespace design_frmSplash {

inline constexpr int kTimer1Interval = 4500;  // ms

const forms::Form<frmSplashControls>& form();

}  // namespace design_frmSplash
}  // namespace shell
