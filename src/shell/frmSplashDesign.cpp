#include "shell/frmSplashDesign.h"

#include "ResourcePaths.h"
#include "forms/Controls.h"

namespace shell::design_frmSplash {
namespace {

using namespace forms;
using C = frmSplashControls;

// No title, no control box: only the fixed dialog frame. Background, icon
// and font are the platform's: the picture covers the client area.
constexpr Window kWindow{"frmSplash", "", nullptr, 9570, 4665, kNoColour, nullptr, 0, false, FixedSize};

// Picture1 is a little larger than the window: its right and bottom edges,
// and the picture's, are cut off. (The speech control DirectSS1, at 8040,
// 1080, is never visible and has no place here.)
// clang-format off
constexpr Control kControls[] = {
//   name        kind           picture                    left top  width height face     pt  bold fore       back       tab tooltip  accessible flags items slot
    {"Picture1", Kind::Picture, resources::kSplashPicture,  0,   0,  9615, 4695,  nullptr, 0,  false, kNoColour, kNoColour, 0, nullptr, nullptr,   0,    {},   into<&C::Picture1>()},
};
// clang-format on

constexpr Form<C> kForm = forms::form<C>(kWindow, kControls);

}  // namespace

const Form<frmSplashControls>& form() { return kForm; }

}  // namespace shell::design_frmSplash
