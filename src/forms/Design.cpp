#include "forms/Design.h"

#include <QFontMetrics>
#include <QPalette>
#include <QSet>
#include <QWidget>
#include <QtMath>

namespace forms {

// Only indices 11 and 12 have triples of their own; every other index, known or not, gives black.
QColor systemColour(int index) {
    switch (index) {
    case 11: return {212, 208, 200};  // inactive border
    case 12: return {171, 171, 171};  // application workspace
    default: return {0, 0, 0};        // 8 window text, 18 button text
    }
}

QColor colourOf(const Colour& c) { return c.system >= 0 ? systemColour(c.system) : QColor(c.r, c.g, c.b); }

// Active and inactive text both stay black, so a window that loses focus keeps its text colour;
// only disabled text turns grey.
void setDesignedTextColours(QWidget* w) {
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        pal.setColor(QPalette::Active, role, systemColour(18));
        pal.setColor(QPalette::Inactive, role, systemColour(18));
        pal.setColor(QPalette::Disabled, role, QColor(kDisabledText));
    }
    w->setPalette(pal);
}

// System gets the narrower Liberation Sans: in DejaVu Sans Bold the captions
// "--<" and ">--" are wider than their 345-twip buttons.
QString fontFamily(const QString& designed) {
    if (designed == QLatin1String("Times New Roman")) return QStringLiteral("Liberation Serif");
    if (designed == QLatin1String("Arial") || designed == QLatin1String("System"))
        return QStringLiteral("Liberation Sans");
    return QStringLiteral("DejaVu Sans");  // Verdana, MS Sans Serif
}

// Rounds to whole pixels: 9 points give 12 pixels, and 8.25 points give 11.
int fontPixels(double points) { return qRound(points * 96.0 / 72.0); }

QFont font(const QString& designed, double points, bool bold) {
    QFont f(fontFamily(designed));
    f.setPixelSize(fontPixels(points));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void loadDesignedFaces(const Window& window, std::span<const Control> controls) {
    QSet<std::pair<QString, bool>> opened;
    const auto open = [&opened](const char* face, bool bold) {
        if (!face) return;
        const std::pair<QString, bool> key{fontFamily(QString::fromLatin1(face)), bold};
        if (opened.contains(key)) return;
        opened.insert(key);
        // Measuring a sample string makes Qt resolve and load the face now; the width is thrown
        // away.
        const QFontMetrics metrics(font(QString::fromLatin1(face), 12, bold));
        (void)metrics.horizontalAdvance(QStringLiteral("Wordloft 0.7.1"));
    };
    open(window.face, window.bold);
    for (const Control& c : controls) open(c.face, c.bold);
}

}  // namespace forms
