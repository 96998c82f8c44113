#include "shell/Forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSqlDatabase>
#include <QTimer>

#include "shell/WindowSystem.h"
#include "shell/frmBack.h"
#include "shell/frmSplash.h"
#include "study/Design.h"
#include "study/Fatal.h"
#include "study/frmTWLF.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace shell {

namespace {
// Long enough for the splash to be on the screen first.
constexpr int kPrepareDelay = 150;  // ms
// Long enough for the study window to be up after the splash end.
constexpr int kSplashDisposeDelay = 250;  // ms

// Hands memory that start-up used and freed (the splash and its picture,
// the word list's first read) back to the system. glibc keeps freed blocks
// for reuse and returns only what lies at the top of its heap, so without
// this the program would keep the peak of its start for as long as it runs.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
}  // namespace

Forms::Options Forms::Options::Host() {
    Options o;
    o.createSpeech = [] { return speech::CreateSpeech(); };
    o.sysInfo = SysInfoPlatform::Host();
    return o;
}

Forms::Forms(Options options) : options_(std::move(options)) {}

// Windows still loaded (after a failure ended the program) go with it. The
// About box is never among them: it lives only while ShowAbout runs.
Forms::~Forms() {
    blockSignals(true);
    delete study_.data();
    delete backdrop_.data();
    delete splash_.data();
    delete unloadedSplash_.data();
}

void Forms::BringToFront(QWidget* window) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void Forms::Track(QObject* window) {
    loaded_.insert(window);
    connect(window, &QObject::destroyed, this, &Forms::WindowGone);
}

// Kept as plain QObject pointers: a window reports its destruction when
// only its QObject part is left, so it must not be looked at as a window.
void Forms::WindowGone(QObject* gone) {
    if (loaded_.remove(gone) && loaded_.isEmpty()) Q_EMIT lastWindowUnloaded();
}

frmSplash* Forms::ShowSplash() {
    if (!splash_) {
        speech::HoldSpeechStart();  // until the splash has painted
        auto* w = new frmSplash(options_.createSpeech(), [this] { ShowBackdrop(); });
        splash_ = w;
        Track(w);
        connect(w, &frmSplash::unloaded, this, [this, w] {
            splash_ = nullptr;
            // Destroyed once the study window is up, off the hand-over's path.
            unloadedSplash_ = w;
            QTimer::singleShot(kSplashDisposeDelay, w, &QObject::deleteLater);
            // Once the splash and all its parts are gone.
            connect(w, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &ReturnFreedMemory); });
            WindowGone(w);
        });
        w->Form_Load();
        QTimer::singleShot(kPrepareDelay, this, &Forms::PrepareStudyWindow);
    }
    BringToFront(splash_);
    splash_->Picture1->setFocus();
    FlushWindowSystem();
    return splash_;
}

// While the learner looks at the splash, the program is idle. The study
// window's first show then has less to do: the faces of its design are
// looked up and opened, and the database driver is loaded. Nothing is shown
// and no window is made.
void Forms::PrepareStudyWindow() {
    if (study_) return;
    for (const char* face : {"Times New Roman", "Arial", "Verdana"}) {
        for (const bool bold : {false, true}) {
            const QFontMetrics metrics(design::font(QString::fromLatin1(face), 12, bold));
            (void)metrics.horizontalAdvance(QStringLiteral("Wordloft 0.7.1"));
        }
    }
    const QString probe = QStringLiteral("wordloft-prepare");
    { QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probe); }  // the word store's driver
    QSqlDatabase::removeDatabase(probe);
}

frmBack* Forms::ShowBackdrop() {
    if (!backdrop_) {
        auto* w = new frmBack([this] { ShowStudyWindow(); });
        backdrop_ = w;
        Track(w);
        ShowMaximized(w);
    }
    BringToFront(backdrop_);
    return backdrop_;
}

void Forms::UnloadBackdrop() {
    if (backdrop_) backdrop_->close();
}

study::frmTWLF* Forms::ShowStudyWindow() {
    if (study_) {
        BringToFront(study_);
        return study_;
    }
    // Its Form_Load shows the backdrop, which may be activated meanwhile and
    // ask for the study window again: that show is the one in progress.
    if (loadingStudy_) return nullptr;
    loadingStudy_ = true;

    std::unique_ptr<study::frmTWLF> w;
    bool loaded = false;
    study::guarded([&] {
        w = std::make_unique<study::frmTWLF>(options_.createSpeech());
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (!options_.dataFolder.isEmpty()) w->setDataFolder(options_.dataFolder);
        w->setBackdropHooks([this] { ShowBackdrop(); }, [this] { UnloadBackdrop(); });
        w->setAboutHook([this] { ShowAbout(); });
        w->Form_Load();
        loaded = true;
    });
    loadingStudy_ = false;
    if (!loaded) return nullptr;  // the program is ending with the failure's message

    study_ = w.release();
    Track(study_);
    CentreOnScreen(study_);
    BringToFront(study_);
    FlushWindowSystem();
    return study_;
}

void Forms::ShowAbout() {
    if (about_) {
        BringToFront(about_);
        return;
    }
    // On the heap: should the study window go while the box is open (the
    // session ending, say), it takes the box, its child, with it.
    const QPointer<frmAbout> box = new frmAbout(options_.sysInfo, study_);
    about_ = box;
    Track(box);
    box->exec();  // modal: the study window and the backdrop take no input meanwhile
    delete box.data();
}

int Run(QApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("wordloft"));
    QGuiApplication::setDesktopFileName(QStringLiteral("wordloft"));
    // The program ends when the last of its own four windows has gone, not
    // when Qt sees no visible window (the splash and the backdrop are not
    // ones it counts).
    app.setQuitOnLastWindowClosed(false);

    Forms forms;
    QObject::connect(&forms, &Forms::lastWindowUnloaded, &app, [] { QCoreApplication::exit(0); });
    bool started = false;
    study::guarded([&] {
        forms.ShowSplash();
        started = true;
    });
    if (!started) return 1;  // reported already; with no window there is nothing to run
    return app.exec();
}

}  // namespace shell
