#pragma once

#include <functional>
#include <memory>

#include <QFrame>
#include <QPixmap>
#include <QWidget>

#include "speech/Speech.h"

class QTimer;

namespace shell {

// The splash's picture box: shows its picture unscaled from the top left
// corner inside its border, cut off where the box ends, and reports clicks.
class SplashPicture : public QFrame {
    Q_OBJECT
public:
    explicit SplashPicture(QWidget* parent);
    void setPicture(const QPixmap& picture);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    bool pressed_ = false;
    bool painted_ = false;
};

// The start-up window: speaks the welcome, shows the splash picture and
// gives way to the backdrop after 4500 ms, on a key that produces a
// character, or on a click.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // `showBackdrop` is the first step of the splash end; the second is the
    // splash's own unloading. `speech` must not be null.
    frmSplash(std::unique_ptr<speech::Speech> speech, std::function<void()> showBackdrop);
    ~frmSplash() override;

    void Form_Load();
    void Form_KeyPress(int KeyAscii);
    void Picture1_Click();
    void Timer1_Timer();

    SplashPicture* Picture1 = nullptr;
    QTimer* Timer1 = nullptr;
    std::unique_ptr<speech::Speech> DirectSS1;

Q_SIGNALS:
    // The splash end is done: the window is closed and its timer and speech
    // stopped. The owner destroys the window.
    void unloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SplashEnd();
    void Unload();

    std::function<void()> showBackdrop_;
    bool unloading_ = false;
};

}  // namespace shell
