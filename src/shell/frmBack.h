#pragma once

#include <QWidget>

#include "forms/Controls.h"

namespace shell {

// The backdrop: a borderless, maximized steel-blue window behind the study
// window. Whenever it becomes the active window or is clicked it asks for
// the study window, which so never stays behind it.
class frmBack : public QWidget {
    Q_OBJECT
public:
    frmBack();

    void Form_Activate();
    void Form_Click();

Q_SIGNALS:
    // Raised by both handlers: the study window is to be shown.
    void activated();

protected:
    bool event(QEvent* event) override;

private:
    forms::ClickFilter clicks_{this};
};

}  // namespace shell
