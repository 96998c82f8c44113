#include "shell/frmBack.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>

#include "shell/WindowSystem.h"
#include "study/Design.h"
#include "study/Fatal.h"

namespace shell {

namespace {

// The backdrop as designed, in twips.
namespace layout {
constexpr int kClientWidth = 9240;  // when not maximized, at the screen's top left
constexpr int kClientHeight = 6600;
constexpr int kBackColour[3] = {24, 83, 135};  // steel blue
}  // namespace layout

}  // namespace

frmBack::frmBack(std::function<void()> showStudyWindow)
    : QWidget(nullptr,
#ifdef Q_OS_WIN
              Qt::Tool |
#else
              Qt::Window |
#endif
                  Qt::FramelessWindowHint),
      showStudyWindow_(std::move(showStudyWindow)) {
    setObjectName(QStringLiteral("frmBack"));
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    const auto& c = layout::kBackColour;
    const QColor steelBlue(c[0], c[1], c[2]);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, steelBlue);
    setPalette(pal);
    // Where the window system can fill the screen-sized window itself, Qt
    // need not paint it nor hold an image of it.
    if (!FillByWindowSystem(this, steelBlue)) setAutoFillBackground(true);
    setGeometry(0, 0, design::px(layout::kClientWidth), design::px(layout::kClientHeight));
    SkipTaskbar(this);
}

void frmBack::Form_Activate() {
    if (showStudyWindow_) showStudyWindow_();
}

void frmBack::Form_Click() {
    if (showStudyWindow_) showStudyWindow_();
}

bool frmBack::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) study::guarded([this] { Form_Activate(); });
    return handled;
}

void frmBack::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void frmBack::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) study::guarded([this] { Form_Click(); });
}

}  // namespace shell
