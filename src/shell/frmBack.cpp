#include "shell/frmBack.h"

#include <QEvent>

#include "forms/Builder.h"
#include "forms/Fatal.h"
#include "shell/WindowSystem.h"
#include "shell/frmBackDesign.h"

namespace shell {

frmBack::frmBack()
    : QWidget(nullptr,
#ifdef Q_OS_WIN
              Qt::Tool |
#else
              Qt::Window |
#endif
                  Qt::FramelessWindowHint) {
    forms::applyWindow(this, design_frmBack::kWindow);
    setAttribute(Qt::WA_DeleteOnClose);
    // When not maximized, at the screen's top left corner.
    setGeometry(QRect(QPoint(0, 0), size()));
    // Where the window system can fill the screen-sized window itself, Qt
    // need not paint it nor hold an image of it.
    fillByWindowSystem(this, forms::colourOf(design_frmBack::kWindow.background));
    skipTaskbar(this);
    connect(&clicks_, &forms::ClickFilter::clicked, this, [this] { forms::guarded([this] { Form_Click(); }); });
}

void frmBack::Form_Activate() { Q_EMIT activated(); }

void frmBack::Form_Click() { Q_EMIT activated(); }

bool frmBack::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) forms::guarded([this] { Form_Activate(); });
    return handled;
}

}  // namespace shell
