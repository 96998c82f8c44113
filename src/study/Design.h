#pragma once

// Shared helpers for the design data of the program's windows. Every window
// keeps its places and sizes in twips, as it was designed, and converts them
// here: 15 twips to one logical pixel. Qt scales logical pixels for high-DPI
// screens, so nothing else needs to know about the screen.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtMath>

namespace design {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel; }

inline QRect rect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

// Windows system colours by index, as the classic desktop scheme draws them.
inline QColor systemColour(int index) {
    switch (index) {
    case 8: return {0, 0, 0};         // window text
    case 11: return {212, 208, 200};  // inactive border
    case 12: return {171, 171, 171};  // application workspace
    case 18: return {0, 0, 0};        // button text
    default: return {0, 0, 0};
    }
}

// The text of a control drawn on a background colour of its design (the
// grey selectors and buttons): the designed text colour, black, whatever the
// desktop theme, since a dark theme's light text is unreadable on the light
// grey. Greyed, the text and the drop-down arrow are a dark grey that keeps
// the 3:1 contrast of a visible control on system colour 12.
inline constexpr QRgb kDisabledText = qRgb(80, 80, 80);

inline void setDesignedTextColours(QWidget* w) {
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        pal.setColor(QPalette::Active, role, systemColour(18));
        pal.setColor(QPalette::Inactive, role, systemColour(18));
        pal.setColor(QPalette::Disabled, role, QColor(kDisabledText));
    }
    w->setPalette(pal);
}

// The designed typefaces and the free, metric-compatible faces that stand in
// for them on Linux (fonts-liberation2, fonts-dejavu-core).
// System gets the narrower Liberation Sans: in DejaVu Sans Bold the captions
// "--<" and ">--" are wider than their 345-twip buttons.
inline QString fontFamily(const QString& designed) {
    if (designed == QLatin1String("Times New Roman")) return QStringLiteral("Liberation Serif");
    if (designed == QLatin1String("Arial") || designed == QLatin1String("System"))
        return QStringLiteral("Liberation Sans");
    return QStringLiteral("DejaVu Sans");  // Verdana, MS Sans Serif
}

// Point sizes are as designed for a 96 dpi screen; the font gets the matching
// pixel size so that text and the twips-based geometry scale together.
inline int fontPixels(double points) { return qRound(points * 96.0 / 72.0); }

inline QFont font(const QString& designed, double points, bool bold = false) {
    QFont f(fontFamily(designed));
    f.setPixelSize(fontPixels(points));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

}  // namespace design
