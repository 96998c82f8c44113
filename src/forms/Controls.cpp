/*
 * Supplies a picture box that paints its pixmap unscaled inside its sunken frame and signals its
 * first paint, and a click filter that swallows its widget's presses and releases and signals a
 * left press then release inside it. The box holds one filter as a member and relays its click.
 */
#include "forms/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace forms {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    // The default single border of a picture box: a sunken edge.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMidLineWidth(0);
    setFocusPolicy(Qt::StrongFocus);
    connect(&clicks_, &ClickFilter::clicked, this, &PictureBox::clicked);
}

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    painter.drawPixmap(inside.topLeft(), picture_);  // natural size, no scaling
    // The flag is set before emitting, so a slot that repaints the box does not raise firstPainted
    // again.
    if (!painted_) {
        painted_ = true;
        Q_EMIT firstPainted();
    }
}

ClickFilter::ClickFilter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

// The widget is still whole here: a member goes before its owner's base.
ClickFilter::~ClickFilter() { widget_->removeEventFilter(this); }

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A press with another button clears the flag, so the next left release alone is no click.
        pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click =
            pressed_ && mouse->button() == Qt::LeftButton && widget_->rect().contains(mouse->position().toPoint());
        pressed_ = false;
        if (click) Q_EMIT clicked();
        return true;
    }
    return false;
}

}  // namespace forms
