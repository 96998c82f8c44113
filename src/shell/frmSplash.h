#pragma once

#include <memory>

#include <QWidget>

#include "shell/frmSplashDesign.h"
#include "speech/Speech.h"

class QTimer;

namespace shell {

// The start-up window: speaks the welcome, shows the splash picture and
// ends after 4500 ms, on a key that produces a character, or on a click.
// Its designed controls (Picture1) are the members of frmSplashControls.
class frmSplash : public QWidget, public frmSplashControls {
    Q_OBJECT
public:
    // `speech` must not be null.
    explicit frmSplash(std::unique_ptr<speech::Speech> speech);
    ~frmSplash() override;

    void Form_Load();
    void Form_KeyPress(int KeyAscii);
    void Picture1_Click();
    void Timer1_Timer();

    QTimer* Timer1 = nullptr;  // the end of the splash when nothing ends it earlier
    std::unique_ptr<speech::Speech> DirectSS1;

Q_SIGNALS:
    // The splash picture is on the screen for the first time.
    void painted();
    // The first step of the splash end: the backdrop is to be shown. The
    // splash is still up while the connected slots run; it unloads itself
    // after them.
    void ended();
    // The splash end is done: the window is closed and its timer and speech
    // stopped. The owner destroys the window.
    void unloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void splashEnd();
    void unload();

    bool unloading_ = false;
};

}  // namespace shell
