#pragma once

#include <functional>

#include <QWidget>

namespace shell {

// The backdrop: a borderless, maximized steel-blue window behind the study
// window. Whenever it becomes the active window or is clicked it shows the
// study window, which so never stays behind it.
class frmBack : public QWidget {
    Q_OBJECT
public:
    explicit frmBack(std::function<void()> showStudyWindow);

    void Form_Activate();
    void Form_Click();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> showStudyWindow_;
    bool pressed_ = false;
};

}  // namespace shell
