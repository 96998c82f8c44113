/*
 * Describes the study window entirely as compile-time data. A Window record covers the window
 * itself. Each Control row then gives one control's kind, starting text, twip rectangle, font,
 * colours, tab index, tooltip, accessible name, flags and combo entries, plus the frmTWLFControls
 * member the built widget is stored into. forms::form joins the record and the rows into kForm,
 * and form() hands out that one object, so moving, restyling or renaming a control means editing
 * its row here. Right-aligned captions take their width as kCaptionRight minus their left edge:
 * Label1 at 8655 gets 10335 - 8655 = 1680 twips, so every caption ends at 10335. The two rule
 * lines have tab index -1, unlike every other row, and Label9's 45-twip width is only a start: the
 * tests compare its size with its size hint, not with the row.
 */
#include "study/frmTWLFDesign.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ResourcePaths.h"

namespace study::design_frmTWLF {
namespace {

using namespace forms;
using K = Kind;
using C = frmTWLFControls;

// The client area is 12810 by 8580 twips. Adding kFrameWidth gives kFullOuterWidth (12810 + 90 =
// 12900), so a change to the width here needs that constant changed too. The background equals the
// back colour of the meaning and example panes, so those panes blend into the window.
constexpr Window kWindow{
    "frmTWLF", "Tarnwick Wordloft 0.7.1 Alpha", resources::kIcon, 12810, 8580, rgb(0, 19, 87), "Times New Roman", 14.25,
    false,     FixedSize | DesignedColours};

// Each entry pairs the shown text with a number. Only these four carry distinct numbers, counting
// up in the order listed, and cmbDifficultyLevel starts on the text of the last entry.
constexpr Item kLevels[] = {{"Difficult", 0}, {"Intermediate", 1}, {"Easy", 2}, {"ALL Levels", 3}};
// Every entry text, like each combo's starting text, must fit the 2055-twip-wide combo field at
// every screen scale; the high-DPI test checks them one by one. cmbOM starts on the first entry's
// text.
constexpr Item kModes[] = {{"Manual Scroll", 0}, {"Auto Scroll", 0}};
// cmbInterval is built disabled and with an empty starting text, although these three entries are
// listed for it.
constexpr Item kPaces[] = {{"Fast", 0}, {"Medium", 0}, {"Slow", 0}};
// cmbDictation starts on the first entry's text.
constexpr Item kDictation[] = {{"On", 0}, {"Off", 0}};

// Each tip is given to both a selector and its caption label, so the two show the same text.
constexpr const char* kTipLevel = "You can select the level of Vocabulary";
// The count 71 here also appears in Label7's text. The two are separate literals, so a change to
// one needs the other changed too.
constexpr const char* kTipList = "You can select any word list out of 71 wordlists here.";
constexpr const char* kTipMode = "You can select mode of scrolling it would be either Manual or Automatic.";
// The scrolling-mode combo's entries come from kModes, whose second entry is the Auto Scroll this
// tip refers to.
constexpr const char* kTipPace =
    "You can select the speed of Automatic Scrolling from here. This option works only for Autoscroll mode.";
constexpr const char* kTipDictation = "You can cut on or off the Speech Dictation.";

// These colours are picked by index through sys rather than by rgb. kWorkspace is the back colour
// of the buttons (all but Command1) and of the combos, and kInactiveBorder is the fore colour of
// the five captions.
constexpr Colour kWorkspace = sys(12);
constexpr Colour kInactiveBorder = sys(11);
// The fore colour of the two rule lines, which have no back colour.
constexpr Colour kWindowText = sys(8);

// clang-format off
constexpr Control kControls[] = {
//   name                  kind           text             left   top    width  height face               pt     bold   fore                 back                tab tooltip           accessible name      flags                  items
    // Word area
    {"Text1",              K::LineEdit,   "",               360,   360, 7935, 1260, "Times New Roman", 39.75, true,  rgb(64, 0, 0),       rgb(24, 83, 135),    0, nullptr,          "Word",              ReadOnly | Centred,    {}, into<&C::Text1>()},
    {"Text2",              K::MultiLine,  "",               360,  2280, 7935, 2400, "Times New Roman", 24,    false, rgb(224, 224, 224),  rgb(0, 19, 87),     13, nullptr,          "Meaning",           ReadOnly | Wrap,       {}, into<&C::Text2>()},
    {"Text3",              K::MultiLine,  "",               360,  4920, 7935, 2640, "Times New Roman", 18,    false, rgb(192, 192, 192),  rgb(0, 19, 87),     14, nullptr,          "Example sentence",  ReadOnly | Wrap,       {}, into<&C::Text3>()},
    {"Label9",             K::AutoLabel,  "",               240,  8280,   45,  195, "MS Sans Serif",    8.25, false, rgb(255, 255, 192),  kNoColour,          26, nullptr,          nullptr,             0,                     {}, into<&C::Label9>()},
    {"Command5",           K::Button,     "--<",           6120,  8085,  345,  360, "System",           9.75, true,  kNoColour,           kWorkspace,         25, nullptr,          "First word",        0,                     {}, into<&C::Command5>()},
    {"cmdPrevious",        K::Button,     "<",             6555,  8085,  345,  360, "MS Sans Serif",    9.75, true,  kNoColour,           kWorkspace,          2, nullptr,          "Previous word",     0,                     {}, into<&C::cmdPrevious>()},
    {"cmdNext",            K::Button,     ">",             7005,  8085,  345,  360, "MS Sans Serif",    9.75, true,  kNoColour,           kWorkspace,          1, nullptr,          "Next word",         0,                     {}, into<&C::cmdNext>()},
    {"Command4",           K::Button,     ">--",           7440,  8085,  345,  360, "System",           9.75, true,  kNoColour,           kWorkspace,         24, nullptr,          "Last word",         0,                     {}, into<&C::Command4>()},
    {"Command1",           K::Button,     "<<",            8040,  8160,  375,  315, "MS Sans Serif",    8.25, true,  kNoColour,           rgb(64, 64, 64),    12, "Options...",     "Hide options",      0,                     {}, into<&C::Command1>()},
    {"Line1",              K::Line,       "",              8520,   120,    0, 8520, nullptr,            0,    false, kWindowText,         kNoColour,          -1, nullptr,          nullptr,             0,                     {}, into<&C::Line1>()},
    {"Line3",              K::Line,       "",                 0,  8520, 8520,    0, nullptr,            0,    false, kWindowText,         kNoColour,          -1, nullptr,          nullptr,             0,                     {}, into<&C::Line3>()},
    // Options panel: the selectors with their captions
    {"Label1",             K::RightLabel, "Vocabulary Level", 8655, 2040, kCaptionRight - 8655,  195, "Verdana",          8.25, true,  kInactiveBorder,     kNoColour,          16, kTipLevel,        nullptr,             0,                     {}, into<&C::Label1>()},
    {"cmbDifficultyLevel", K::Combo,      "ALL Levels",   10440,  1980, 2055,  315, "Verdana",          8.25, false, kNoColour,           kWorkspace,          3, kTipLevel,        "Vocabulary Level",  0,                     kLevels, into<&C::cmbDifficultyLevel>()},
    {"Label2",             K::RightLabel, "Select Word List", 8760, 2520, kCaptionRight - 8760,  195, "Verdana",          8.25, true,  kInactiveBorder,     kNoColour,          15, kTipList,         nullptr,             0,                     {}, into<&C::Label2>()},
    {"cmbWL",              K::Combo,      "WordList 1",   10440,  2460, 2055,  315, "Verdana",          8.25, false, kNoColour,           kWorkspace,          4, kTipList,         "Select Word List",  0,                     {}, into<&C::cmbWL>()},
    {"Label3",             K::RightLabel, "Scrolling Mode",   8910, 3000, kCaptionRight - 8910,  195, "Verdana",          8.25, true,  kInactiveBorder,     kNoColour,          17, kTipMode,         nullptr,             0,                     {}, into<&C::Label3>()},
    {"cmbOM",              K::Combo,      "Manual Scroll", 10440, 2940, 2055,  315, "Verdana",          8.25, false, kNoColour,           kWorkspace,          5, kTipMode,         "Scrolling Mode",    0,                     kModes, into<&C::cmbOM>()},
    {"Label4",             K::RightLabel, "Interval Speed",   8880, 3480, kCaptionRight - 8880,  195, "Verdana",          8.25, true,  kInactiveBorder,     kNoColour,          18, kTipPace,         nullptr,             0,                     {}, into<&C::Label4>()},
    {"cmbInterval",        K::Combo,      "",             10440,  3420, 2055,  315, "Verdana",          8.25, false, kNoColour,           kWorkspace,          6, kTipPace,         "Interval Speed",    Disabled,              kPaces, into<&C::cmbInterval>()},
    {"Label5",             K::RightLabel, "Speech Dictation", 8700, 3960, kCaptionRight - 8700,  195, "Verdana",          8.25, true,  kInactiveBorder,     kNoColour,          19, kTipDictation,    nullptr,             0,                     {}, into<&C::Label5>()},
    {"cmbDictation",       K::Combo,      "On",           10440,  3900, 2055,  315, "Verdana",          8.25, false, kNoColour,           kWorkspace,          7, kTipDictation,    "Speech Dictation",  0,                     kDictation, into<&C::cmbDictation>()},
    // Options panel: search, About, Exit and the product text
    {"cmdSea",             K::Button,     "&Search",       9000,  4920, 1215,  255, "MS Sans Serif",    8.25, true,  kNoColour,           kWorkspace,          9, "...Search a word", nullptr,           DefaultButton,         {}, into<&C::cmdSea>()},
    {"txtSearch",          K::LineEdit,   "",             10440,  4860, 2055,  360, "Verdana",          9.75, true,  rgb(226, 245, 245),  rgb(24, 83, 135),    8, nullptr,          "Search word",       0,                     {}, into<&C::txtSearch>()},
    {"Command2",           K::Button,     "&About",        9000,  5520, 1215,  255, "MS Sans Serif",    8.25, true,  kNoColour,           kWorkspace,         10, nullptr,          nullptr,             0,                     {}, into<&C::Command2>()},
    {"Command3",           K::Button,     "E&xit",        10440,  5520, 2055,  255, "MS Sans Serif",    8.25, true,  kNoColour,           kWorkspace,         11, nullptr,          nullptr,             CancelButton,          {}, into<&C::Command3>()},
    {"Label6",             K::Label,      "Tarnwick Wordloft 0.7.1 Alpha", 9000, 6480, 3255, 735, "Arial", 14.25, true, rgb(192, 192, 192), kNoColour,          20, nullptr,          nullptr,             Wrap,                  {}, into<&C::Label6>()},
    {"Label7",             K::Label,      "Total 2854 words devided into 71 wordlists.", 9000, 7320, 3015, 495, "Verdana", 9, false, rgb(192, 192, 255), kNoColour, 22, nullptr, nullptr,           Wrap,                  {}, into<&C::Label7>()},
    {"Label8",             K::Label,      "wordloft@tarnwick.example", 9000, 8040, 2655, 255, "Verdana",     8.25, true,  rgb(192, 192, 192),  kNoColour,          23, nullptr,          nullptr,             0,                     {}, into<&C::Label8>()},
};
// clang-format on

constexpr Form<C> kForm = forms::form<C>(kWindow, kControls);

}  // namespace

// Returns the single constant kForm, built at compile time. Every caller gets the same object, and
// no initialisation order applies to it.
const Form<frmTWLFControls>& form() { return kForm; }

}  // namespace study::design_frmTWLF
