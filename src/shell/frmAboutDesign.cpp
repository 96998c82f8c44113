#include "shell/frmAboutDesign.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ResourcePaths.h"

namespace shell::design_frmAbout {
namespace {

using namespace forms;
using K = Kind;
using C = frmAboutControls;

constexpr Window kWindow{
    "frmAbout", "About Tarnwick Wordloft 0.7 Alpha", resources::kIcon, 5685, 5325, kNoColour, nullptr, 0,
    false,      FixedSize | DesignedColours};

constexpr const char* kDescription =
    "I am pleased to announce the Alpha version of Tarnwick Wordloft. Tarnwick is targeting both our Audio and "
    "Visual memory. Your feedback is most welcome. Please feel free to write me.";
// The maker's contact lines, and the notice that the word data asks for.
constexpr const char* kContact = "Tarnwick Wordloft project\n"
                                 "wordloft@tarnwick.example\n"
                                 "WordNet 3.0 Copyright 2006 by Princeton University. All rights reserved.";

constexpr Colour kBlack = rgb(0, 0, 0);

// Stacking follows the rows: the picture at the bottom, then the labels and
// the line, then the text box and the buttons on top.
// clang-format off
constexpr Control kControls[] = {
//   name              kind        text                     left  top   width height face             pt    bold   fore                 back            tab tooltip  accessible flags       items slot
    {"Image1",         K::Image,   resources::kAboutPicture,   0,    0, 6285, 5415, nullptr,          0,    false, kNoColour,           kNoColour,      -1, nullptr, nullptr,   0,          {},   into<&C::Image1>()},
    {"lblTitle",       K::Label,   "Tarnwick Wordloft",      840,  240, 3885,  240, "Verdana",        8.25, true,  kBlack,              kNoColour,       4, nullptr, nullptr,   Wrap,       {},   into<&C::lblTitle>()},
    {"lblVersion",     K::Label,   "Version 0.7.1 Alpha",    840,  600, 3885,  225, "Verdana",        8.25, true,  sys(18),             kNoColour,       5, nullptr, nullptr,   Wrap,       {},   into<&C::lblVersion>()},
    {"lblDescription", K::Label,   kDescription,             840,  960, 4155, 1770, "Verdana",        8.25, true,  kBlack,              kNoColour,       2, nullptr, nullptr,   Wrap,       {},   into<&C::lblDescription>()},
    {"lblDisclaimer",  K::Label,   "",                       120, 4200, 3615,  945, "Verdana",        8.25, true,  kBlack,              kNoColour,       3, nullptr, nullptr,   Wrap,       {},   into<&C::lblDisclaimer>()},
    // From x = 0 to x = 5640 at y = 4080, 2 pixels wide.
    {"Line1",          K::Line,    "",                         0, 4080, 5640,    0, nullptr,          0,    false, rgb(255, 255, 255),  kNoColour,      -1, nullptr, nullptr,   Pen2,       {},   into<&C::Line1>()},
    {"Text1",          K::MultiLine, kContact,               840, 2520, 4215, 1095, "Verdana",        8.25, true,  sys(8),              rgb(147, 52, 6), 6, nullptr, nullptr,   Wrap,       {},   into<&C::Text1>()},
    {"cmdOK",          K::Button,  "OK",                    3840, 4200, 1260,  345, "MS Sans Serif",  8.25, false, kNoColour,           sys(12),         0, nullptr, nullptr,   DefaultButton | CancelButton, {}, into<&C::cmdOK>()},
    {"cmdSysInfo",     K::Button,  "&System Info...",       3840, 4680, 1245,  345, "MS Sans Serif",  8.25, false, kNoColour,           sys(12),         1, nullptr, nullptr,   0,          {},   into<&C::cmdSysInfo>()},
};
// clang-format on

constexpr Form<C> kForm = forms::form<C>(kWindow, kControls);

}  // namespace

const Form<frmAboutControls>& form() { return kForm; }

}  // namespace shell::design_frmAbout
