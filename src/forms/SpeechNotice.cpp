#include "forms/SpeechNotice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

namespace forms {

namespace {

constexpr char kNoticeOwner[] = "wordloftNoticeOwner";

bool isNoticeOwner(const QObject* o) { return o->property(kNoticeOwner).toBool(); }

QWidget* visibleNoticeOwner() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isNoticeOwner(w) && w->isVisible()) return w;
    return nullptr;
}

// Puts the notice in front, active and with the keyboard focus on its
// button, so that the Enter meant for it closes it (and does not reach the
// window behind).
void present(QMessageBox* box) {
    box->show();
    box->raise();
    box->activateWindow();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->setFocus(Qt::ActiveWindowFocusReason);
}

// A notice told over the splash moves onto the study window when that
// shows: it stays in front of the study window (and of the backdrop behind
// it) like any window the study window owns, and, not being kept on top of
// everything, stays behind the quit question that the study window asks
// later.
class FollowStudyWindow : public QObject {
public:
    explicit FollowStudyWindow(QMessageBox* box) : QObject(box), box_(box) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && isNoticeOwner(watched)) {
            auto* study = static_cast<QWidget*>(watched);
            if (study->isWindow() && box_ && box_->isVisible()) {
                qApp->removeEventFilter(this);
                QMessageBox* box = box_;
                // After the study window's own show has run its course.
                QMetaObject::invokeMethod(
                    box,
                    [box, study = QPointer<QWidget>(study)] {
                        if (!study) return;
                        box->setParent(study, box->windowFlags());
                        present(box);
                    },
                    Qt::QueuedConnection);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QMessageBox> box_;
};

}  // namespace

void setNoticeOwner(QWidget* window) { window->setProperty(kNoticeOwner, true); }

void notifySpeechUnavailable(const QString& reason) {
    // The splash and the study window each hold a speech instance; when the
    // sound device is missing both report it, and the learner hears about it
    // once.
    static bool told = false;
    if (told) return;
    told = true;

    QString text = QStringLiteral("Speech is not available, so the words are shown without being spoken.");
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
    QWidget* study = visibleNoticeOwner();
    auto* box =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Tarnwick Wordloft"), text, QMessageBox::Ok, study);
    box->setObjectName(QStringLiteral("speechUnavailableNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setDefaultButton(QMessageBox::Ok);
    if (!study) new FollowStudyWindow(box);
    present(box);
}

}  // namespace forms
