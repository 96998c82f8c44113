#pragma once

// Answers the next modal window from inside its own event loop: once a modal
// widget is up and active, `answer` gets it (and should close it). Checks cannot return
// from there, so the answer records what it saw for the test to verify
// afterwards.

#include <functional>
#include <memory>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace shelltest {

class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(5);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !modal->isActiveWindow() || answered_) return;
            answered_ = true;
            timer_->stop();
            answer_(modal);
        });
        timer_->start();
    }
    bool answered() const { return answered_; }

private:
    std::function<void(QWidget*)> answer_;
    std::unique_ptr<QTimer> timer_;
    bool answered_ = false;
};

}  // namespace shelltest
