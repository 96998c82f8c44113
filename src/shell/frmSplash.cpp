#include "shell/frmSplash.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <stdexcept>

#include "ResourcePaths.h"
#include "shell/WindowSystem.h"
#include "study/Design.h"
#include "study/Fatal.h"
#include "study/SpeechNotice.h"

namespace shell {

namespace {

// The splash as designed, in twips.
namespace layout {
constexpr int kClientWidth = 9570;
constexpr int kClientHeight = 4665;
// Picture1 is a little larger than the window: its right and bottom edges,
// and the picture's, are cut off.
constexpr int kPicture1[4] = {0, 0, 9615, 4695};
constexpr int kTimer1Interval = 4500;  // ms
}  // namespace layout

const QString kWelcome = QStringLiteral("Welcome to Tarnwick Wordloft");

}  // namespace

// ---------------------------------------------------------------- Picture1

SplashPicture::SplashPicture(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture1"));
    // The default single border of a picture box: a sunken edge.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMidLineWidth(0);
    setFocusPolicy(Qt::StrongFocus);
}

void SplashPicture::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void SplashPicture::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    painter.drawPixmap(inside.topLeft(), picture_);  // natural size, no scaling
    // The speech helper is started once the splash is on the screen, so the
    // first picture does not wait for it; the welcome waits instead.
    if (!painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, [] { speech::ReleaseSpeechStart(); });
    }
}

void SplashPicture::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void SplashPicture::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) Q_EMIT clicked();
}

// ---------------------------------------------------------------- frmSplash

frmSplash::frmSplash(std::unique_ptr<speech::Speech> speech, std::function<void()> showBackdrop)
    : QWidget(nullptr,
#ifdef Q_OS_WIN
              Qt::Tool |
#else
              Qt::Window |
#endif
                  Qt::CustomizeWindowHint),  // no title, no control box: only the frame
      DirectSS1(std::move(speech)),
      showBackdrop_(std::move(showBackdrop)) {
    if (!DirectSS1) throw std::invalid_argument("the splash needs a speech control");
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    KeepTitleEmpty(this);
    setFixedSize(design::px(layout::kClientWidth), design::px(layout::kClientHeight));

    Picture1 = new SplashPicture(this);
    const auto& p = layout::kPicture1;
    Picture1->setGeometry(design::rect(p[0], p[1], p[2], p[3]));
    // Not QPixmap(fileName): a picture loaded by its name stays in Qt's
    // pixmap cache, 0.8 MB here, long after the splash has gone.
    Picture1->setPicture(QPixmap::fromImage(QImage(QLatin1String(resources::kSplashPicture))));
    Picture1->installEventFilter(this);  // key preview: the window sees keys first
    setFocusProxy(Picture1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(layout::kTimer1Interval);
    Timer1->setTimerType(Qt::PreciseTimer);  // a default timer may be 5 % off

    connect(Picture1, &SplashPicture::clicked, this, [this] { study::guarded([this] { Picture1_Click(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { study::guarded([this] { Timer1_Timer(); }); });
    connect(DirectSS1.get(), &speech::Speech::unavailable, this,
            [](const QString& reason) { study::NotifySpeechUnavailable(reason); });

    SkipTaskbar(this);
    CentreOnScreen(this);
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Load() {
    DirectSS1->Speak(kWelcome);
    Timer1->start();
}

void frmSplash::Form_KeyPress(int /*KeyAscii*/) { SplashEnd(); }

void frmSplash::Picture1_Click() { SplashEnd(); }

void frmSplash::Timer1_Timer() { SplashEnd(); }

void frmSplash::SplashEnd() {
    if (unloading_) return;
    if (showBackdrop_) showBackdrop_();
    Unload();
}

// The window goes at once. The welcome is cut off, so that it does not run
// into the first word; the speech control itself is disposed of by the
// owner a little later, since its end waits for its engine to stop.
void frmSplash::Unload() {
    unloading_ = true;
    Timer1->stop();
    DirectSS1->StopSpeaking();
    close();
    Q_EMIT unloaded();
}

// A key that produces a character ends the splash wherever the focus is;
// Shift, the arrows and the function keys produce none and pass.
namespace {

// The keys that produce a character on the platform the splash was made for:
// letters, digits, punctuation, the space bar, Enter, Esc, Tab and Backspace.
// X11 gives Delete the character 0x7f too, but there Delete produces none.
bool ProducesCharacter(const QKeyEvent& key) {
    if (key.text().isEmpty()) return false;
    return key.key() != Qt::Key_Delete && key.text().at(0) != QChar(0x7f);
}

}  // namespace

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ProducesCharacter(*key)) {
            const int ascii = key->text().at(0).unicode();
            study::guarded([this, ascii] { Form_KeyPress(ascii); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    if (!ProducesCharacter(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int ascii = event->text().at(0).unicode();
    study::guarded([this, ascii] { Form_KeyPress(ascii); });
}

}  // namespace shell
