#include "shell/frmSplash.h"

#include <QKeyEvent>
#include <QTimer>

#include <stdexcept>

#include "forms/Builder.h"
#include "forms/Controls.h"
#include "forms/Fatal.h"
#include "forms/SpeechNotice.h"
#include "shell/WindowSystem.h"

namespace shell {

namespace {

const QString kWelcome = QStringLiteral("Welcome to Tarnwick Wordloft");

// The keys that produce a character on the platform the splash was made for:
// letters, digits, punctuation, the space bar, Enter, Esc, Tab and Backspace.
// X11 gives Delete the character 0x7f too, but there Delete produces none.
bool producesCharacter(const QKeyEvent& key) {
    if (key.text().isEmpty()) return false;
    return key.key() != Qt::Key_Delete && key.text().at(0) != QChar(0x7f);
}

}  // namespace

frmSplash::frmSplash(std::unique_ptr<speech::Speech> speech)
    : QWidget(nullptr,
#ifdef Q_OS_WIN
              Qt::Tool |
#else
              Qt::Window |
#endif
                  Qt::CustomizeWindowHint),  // no title, no control box: only the frame
      DirectSS1(std::move(speech)) {
    if (!DirectSS1) throw std::invalid_argument("the splash needs a speech control");
    forms::build(this, static_cast<frmSplashControls&>(*this), design_frmSplash::form());
    keepTitleEmpty(this);
    Picture1->installEventFilter(this);  // key preview: the window sees keys first
    setFocusProxy(Picture1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(design_frmSplash::kTimer1Interval);
    Timer1->setTimerType(Qt::PreciseTimer);  // a default timer may be 5 % off

    connect(Picture1, &forms::PictureBox::clicked, this, [this] { forms::guarded([this] { Picture1_Click(); }); });
    connect(Picture1, &forms::PictureBox::firstPainted, this, &frmSplash::painted);
    connect(Timer1, &QTimer::timeout, this, [this] { forms::guarded([this] { Timer1_Timer(); }); });
    connect(DirectSS1.get(), &speech::Speech::unavailable, this,
            [](const QString& reason) { forms::notifySpeechUnavailable(reason); });

    skipTaskbar(this);
    centreOnScreen(this);
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Load() {
    DirectSS1->Speak(kWelcome);
    Timer1->start();
}

void frmSplash::Form_KeyPress(int /*KeyAscii*/) { splashEnd(); }

void frmSplash::Picture1_Click() { splashEnd(); }

void frmSplash::Timer1_Timer() { splashEnd(); }

void frmSplash::splashEnd() {
    if (unloading_) return;
    Q_EMIT ended();
    unload();
}

// The window goes at once. The welcome is cut off, so that it does not run
// into the first word; the window itself is destroyed by the owner, off the
// hand-over's path.
void frmSplash::unload() {
    unloading_ = true;
    Timer1->stop();
    DirectSS1->StopSpeaking();
    close();
    Q_EMIT unloaded();
}

// A key that produces a character ends the splash wherever the focus is;
// Shift, the arrows and the function keys produce none and pass.
bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (producesCharacter(*key)) {
            const int ascii = key->text().at(0).unicode();
            forms::guarded([this, ascii] { Form_KeyPress(ascii); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    if (!producesCharacter(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int ascii = event->text().at(0).unicode();
    forms::guarded([this, ascii] { Form_KeyPress(ascii); });
}

}  // namespace shell
