#pragma once

// The study window as it was designed: every control with its place and
// size in twips, its font, colours, tab order and texts. The window builds
// itself from this table and nothing else places a control.

#include <span>

namespace study::design_frmTWLF {

enum class Kind {
    LineEdit,     // single-line text box
    MultiLine,    // multi-line, wrapping text box without scroll bars
    Label,        // label with a fixed box
    AutoLabel,    // label that sizes itself to its text from its left edge
    RightLabel,   // label sized to its text, right edge fixed (selector captions)
    Button,
    Combo,        // editable drop-down selector
    Line,         // 1-pixel line in the window-text colour
};

// An RGB triple, or a Windows system colour by index; `none` leaves the
// style's colour.
struct Colour {
    int r = -1, g = -1, b = -1;
    int system = -1;
    constexpr bool none() const { return r < 0 && system < 0; }
};
constexpr Colour rgb(int r, int g, int b) { return {r, g, b, -1}; }
constexpr Colour sys(int index) { return {-1, -1, -1, index}; }
inline constexpr Colour kNoColour{};

struct Item {
    const char* text;
    int data;
};

enum Flag : unsigned {
    ReadOnly = 1u << 0,
    Centred = 1u << 1,
    Disabled = 1u << 2,
    Wrap = 1u << 3,
    DefaultButton = 1u << 4,
    CancelButton = 1u << 5,
};

struct Control {
    const char* name;
    Kind kind;
    const char* text;  // caption or starting text; "&" marks the access key
    // Twips from the client area's top left. A line runs from (left, top)
    // to (left + width, top + height); one of the two is 0.
    int left, top, width, height;
    const char* face;  // designed typeface, substituted by design::fontFamily
    double points;
    bool bold;
    Colour fore;
    Colour back;
    int tabIndex;  // -1: no place in the tab order
    const char* toolTip;
    const char* accessibleName;  // nullptr: the toolkit's name (a label's own text)
    unsigned flags;
    std::span<const Item> items;
};

// The window itself.
inline constexpr const char* kTitle = "Tarnwick Wordloft 0.7.1 Alpha";
inline constexpr Colour kBackground = rgb(0, 19, 87);
inline constexpr int kClientWidth = 12810;
inline constexpr int kClientHeight = 8580;
inline constexpr int kFrameWidth = 90;  // 45 left and right of the client area
inline constexpr int kFullOuterWidth = 12900;
inline constexpr int kFoldedOuterWidth = 8625;
inline constexpr const char* kFontFace = "Times New Roman";
inline constexpr double kFontPoints = 14.25;
// The selector captions end here, 105 left of the selectors.
inline constexpr int kSelectorLabelRight = 10440 - 105;

std::span<const Control> Controls();
const Control* Find(const char* name);

}  // namespace study::design_frmTWLF
