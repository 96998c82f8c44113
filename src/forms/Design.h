#pragma once

// The vocabulary in which every window of the program is designed: one row
// for the window itself and one row per control, with places and sizes in
// twips, as the windows were drawn (1/1440 inch; 15 twips to one logical
// pixel here, and Qt scales logical pixels for high-DPI screens, so nothing
// else needs to know about the screen). The builder (forms/Builder.h) makes
// a window from its rows and nothing else places a control.
//
// Each window keeps its rows in a file of its own and declares a struct of
// typed control pointers; every row names the member it fills. A row whose
// kind does not make the member's widget class, a row that fills another
// window's struct, and a struct with a member no row fills, do not compile.

#include <cstddef>
#include <span>
#include <type_traits>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace forms {

class PictureBox;

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel; }

inline QRect rect(int left, int top, int width, int height) { return {px(left), px(top), px(width), px(height)}; }

// ---------------------------------------------------------------- colours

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

// Windows system colours by index, as the classic desktop scheme draws them.
QColor systemColour(int index);
QColor colourOf(const Colour& c);

// The text of a control drawn on a background colour of its design (the
// grey selectors and buttons): the designed text colour, black, whatever the
// desktop theme, since a dark theme's light text is unreadable on the light
// grey. Greyed, the text and the drop-down arrow are a dark grey that keeps
// the 3:1 contrast of a visible control on system colour 12.
inline constexpr QRgb kDisabledText = qRgb(80, 80, 80);
void setDesignedTextColours(QWidget* w);

// ---------------------------------------------------------------- fonts

// The designed typefaces and the free, metric-compatible faces that stand in
// for them on Linux (fonts-liberation2, fonts-dejavu-core).
QString fontFamily(const QString& designed);
// Point sizes are as designed for a 96 dpi screen; the font gets the matching
// pixel size so that text and the twips-based geometry scale together.
int fontPixels(double points);
QFont font(const QString& designed, double points, bool bold = false);
// Looks up and opens the faces that stand in for the ones a window's design
// uses, so that its first show does not wait for the font database. Only
// those: every face opened stays mapped, and its pages resident, for as long
// as the program runs.
struct Window;
struct Control;
void loadDesignedFaces(const Window& window, std::span<const Control> controls);

// ---------------------------------------------------------------- rows

enum class Kind {
    LineEdit,    // single-line text box
    MultiLine,   // multi-line, wrapping text box without scroll bars
    Label,       // label with a fixed box
    AutoLabel,   // label that sizes itself to its text from its left edge
    RightLabel,  // label sized to its text, its right edge at left + width
    Button,
    Combo,    // editable drop-down selector
    Line,     // line of 1 pixel (or 2, flag Pen2) in its text colour
    Picture,  // picture box: a picture at its natural size, in a sunken border
    Image,    // a picture stretched to the control's size
};

enum Flag : unsigned {
    ReadOnly = 1u << 0,
    Centred = 1u << 1,
    Disabled = 1u << 2,
    Wrap = 1u << 3,
    DefaultButton = 1u << 4,
    CancelButton = 1u << 5,
    Pen2 = 1u << 6,  // a line 2 pixels wide, centred on its coordinate
};

struct Item {
    const char* text;
    int data;
};

// The widget class that each kind makes, and that the member filled by its
// row must hold.
enum class WidgetClass { LineEdit, PlainTextEdit, Label, PushButton, ComboBox, Frame, PictureBox };

constexpr WidgetClass widgetClassOf(Kind kind) {
    switch (kind) {
    case Kind::LineEdit: return WidgetClass::LineEdit;
    case Kind::MultiLine: return WidgetClass::PlainTextEdit;
    case Kind::Button: return WidgetClass::PushButton;
    case Kind::Combo: return WidgetClass::ComboBox;
    case Kind::Line: return WidgetClass::Frame;
    case Kind::Picture: return WidgetClass::PictureBox;
    case Kind::Label:
    case Kind::AutoLabel:
    case Kind::RightLabel:
    case Kind::Image: break;
    }
    return WidgetClass::Label;
}

template <class W>
constexpr WidgetClass widgetClass() {
    if constexpr (std::is_same_v<W, QLineEdit>) return WidgetClass::LineEdit;
    else if constexpr (std::is_same_v<W, QPlainTextEdit>) return WidgetClass::PlainTextEdit;
    else if constexpr (std::is_same_v<W, QLabel>) return WidgetClass::Label;
    else if constexpr (std::is_same_v<W, QPushButton>) return WidgetClass::PushButton;
    else if constexpr (std::is_same_v<W, QComboBox>) return WidgetClass::ComboBox;
    else if constexpr (std::is_same_v<W, QFrame>) return WidgetClass::Frame;
    else if constexpr (std::is_same_v<W, PictureBox>) return WidgetClass::PictureBox;
    else static_assert(std::is_same_v<W, void>, "no kind of control makes this widget class");
}

// Stands for the control struct S in the rows: its address is S's mark. A
// member's mark is its address in kProbe<S>: two members of one object
// compare in a constant expression under every compiler setting (the
// addresses of two distinct variables do not under GCC's sanitizers).
template <class S>
inline constexpr char kOwner = 0;
template <class S>
inline constexpr S kProbe{};

// The member of a window's control struct that a row fills.
struct Slot {
    WidgetClass widget;
    const void* owner;
    const void* member;
    void (*store)(void* controls, QWidget* made);
};

namespace detail {
template <class M>
struct MemberOf;
template <class S, class W>
struct MemberOf<W * S::*> {
    using Owner = S;
    using Widget = W;
};
}  // namespace detail

// into<&frmXControls::Text1>(): the row fills that member.
template <auto Member>
constexpr Slot into() {
    using Owner = typename detail::MemberOf<decltype(Member)>::Owner;
    using Widget = typename detail::MemberOf<decltype(Member)>::Widget;
    return {widgetClass<Widget>(), &kOwner<Owner>, &(kProbe<Owner>.*Member),
            [](void* controls, QWidget* made) { static_cast<Owner*>(controls)->*Member = static_cast<Widget*>(made); }};
}

struct Control {
    const char* name;
    Kind kind;
    const char* text;  // caption or starting text ("&" marks the access key); a picture's resource
    // Twips from the client area's top left. A line runs from (left, top)
    // to (left + width, top + height); one of the two is 0.
    int left, top, width, height;
    const char* face;  // designed typeface, substituted by fontFamily; nullptr: the window's
    double points;
    bool bold;
    Colour fore;
    Colour back;
    int tabIndex;  // -1: no place in the tab order; labels hold one but never take the focus
    const char* toolTip;
    const char* accessibleName;  // nullptr: the toolkit's name (a label's own text)
    unsigned flags;
    std::span<const Item> items;
    Slot slot;
};

enum WindowFlag : unsigned {
    FixedSize = 1u << 0,        // the client area cannot be resized
    DesignedColours = 1u << 1,  // one style that honours the designed colours, whatever the desktop theme's
};

struct Window {
    const char* name;
    const char* title;
    const char* icon;               // resource; nullptr: none
    int clientWidth, clientHeight;  // twips
    Colour background;              // kNoColour: the platform's
    const char* face;               // window font; nullptr: the platform's
    double points;
    bool bold;
    unsigned flags;
};

// A window's rows, checked against its control struct S when compiled.
template <class S>
struct Form {
    const Window* window;
    std::span<const Control> controls;
};

// Throws (which, at compile time, fails the build) when a row does not fit S.
template <class S, std::size_t N>
consteval Form<S> form(const Window& window, const Control (&rows)[N]) {
    static_assert(std::is_standard_layout_v<S>);
    static_assert(sizeof(S) == N * sizeof(void*), "every member of the control struct needs its row");
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].slot.owner != &kOwner<S>) throw "a row fills another window's controls";
        if (rows[i].slot.widget != widgetClassOf(rows[i].kind))
            throw "a row's kind does not make the widget class of its member";
        for (std::size_t j = 0; j < i; ++j)
            if (rows[j].slot.member == rows[i].slot.member) throw "two rows fill one member";
    }
    return {&window, rows};
}

}  // namespace forms
