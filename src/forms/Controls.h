#pragma once

// Controls that Qt does not have as such, made by the builder or used by
// the windows.

#include <QFrame>
#include <QObject>
#include <QPixmap>

class QWidget;

namespace forms {

// Reports a click on `widget`: the left button pressed and released inside
// it. The press and the release are taken (the widget does not see them).
// Held by the widget as a member: it adds no child to the widget.
class ClickFilter : public QObject {
    Q_OBJECT
public:
    explicit ClickFilter(QWidget* widget);
    ~ClickFilter() override;

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    bool pressed_ = false;
};

// A picture box: shows its picture unscaled from the top left corner inside
// a sunken single border, cut off where the box ends; reports clicks and its
// first paint.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);
    void setPicture(const QPixmap& picture);

Q_SIGNALS:
    void clicked();
    // The picture is on the screen for the first time.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClickFilter clicks_{this};
    QPixmap picture_;
    bool painted_ = false;
};

}  // namespace forms
