#include "study/SpeechNotice.h"

#include <QMessageBox>

namespace study {

void NotifySpeechUnavailable(const QString& reason) {
    // The splash and the study window each hold a speech instance; when the
    // sound device is missing both report it, and the learner hears about it
    // once.
    static bool told = false;
    if (told) return;
    told = true;

    QString text = QStringLiteral("Speech is not available, so the words are shown without being spoken.");
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tarnwick Wordloft"), text,
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("speechUnavailableNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // It usually comes up over the splash; the maximized backdrop and the
    // study window that follow must not bury it.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->show();
}

}  // namespace study
