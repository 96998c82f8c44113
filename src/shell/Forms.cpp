#include "shell/Forms.h"

#include <QApplication>
#include <QTimer>

#include "forms/Design.h"
#include "forms/Fatal.h"
#include "shell/WindowSystem.h"
#include "store/Connection.h"
#include "study/frmTWLFDesign.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace shell {

namespace {
// Hands memory that start-up used and freed (the splash and its picture,
// the word list's first read) back to the system. glibc keeps freed blocks
// for reuse and returns only what lies at the top of its heap, so without
// this the program would keep the peak of its start for as long as it runs.
void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
}  // namespace

Forms::Options Forms::Options::host() {
    Options o;
    o.createSpeech = [] { return speech::createSpeech(); };
    o.sysInfo = SysInfoPlatform::host();
    return o;
}

Forms::Forms(Options options) : options_(std::move(options)) {}

// Windows still loaded (after a failure ended the program) go with it. The
// About box is never among them: it lives only while showAbout runs.
Forms::~Forms() {
    blockSignals(true);
    delete study_.data();
    delete backdrop_.data();
    delete splash_.data();
    delete unloadedSplash_.data();
}

// ---------------------------------------------------------------------------
// How the windows hand over, in the order of a start. Every connection
// between windows is made here.

// 1. The splash speaks the welcome; the speech helper starts, and the study
//    window's first show is prepared, once the splash is on the screen and
//    the event loop has nothing else to do.
// 2. The splash end (its timer, a key, a click) shows the backdrop; the
//    splash then unloads itself, and is destroyed once the study window is
//    up.
void Forms::wire(frmSplash* splash) {
    // Queued: it runs after the paint, when the events waiting by then have
    // been handled.
    connect(
        splash, &frmSplash::painted, this,
        [this] {
            speech::releaseSpeechStart();
            warmUp();
        },
        Qt::QueuedConnection);
    connect(splash, &frmSplash::ended, this, &Forms::showBackdrop);
    connect(splash, &frmSplash::unloaded, this, [this, splash] {
        splash_ = nullptr;
        unloadedSplash_ = splash;
        windowGone(splash);
    });
    // Once the splash and all its parts are gone.
    connect(splash, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &returnFreedMemory); });
}

// 3. The backdrop, once shown, becomes the active window: it asks for the
//    study window, and so it does whenever it is activated or clicked later.
void Forms::wire(frmBack* backdrop) { connect(backdrop, &frmBack::activated, this, &Forms::showStudyWindow); }

// 4. The study window's Form_Load shows the backdrop again (already shown:
//    that only brings it forward).
// 5. Its About button shows the About box, modally.
// 6. Its quit question answered Yes unloads the backdrop; the study window
//    unloads last.
void Forms::wire(study::frmTWLF* studyWindow) {
    connect(studyWindow, &study::frmTWLF::backdropRequested, this, &Forms::showBackdrop);
    connect(studyWindow, &study::frmTWLF::aboutRequested, this, &Forms::showAbout);
    connect(studyWindow, &study::frmTWLF::backdropUnloadRequested, this, &Forms::unloadBackdrop);
}

// While the learner looks at the splash, the program is idle. The study
// window's first show then has less to do: the faces its design uses (and
// only those) are looked up and opened, and the word store's database
// driver is loaded.
// Nothing is shown and no window is made.
void Forms::warmUp() {
    if (!study_) {
        const auto& design = study::design_frmTWLF::form();
        forms::loadDesignedFaces(*design.window, design.controls);
        store::warmUpDriver();
    }
    Q_EMIT warmedUp();
}

// ---------------------------------------------------------------------------

void Forms::bringToFront(QWidget* window) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void Forms::track(QObject* window) {
    loaded_.insert(window);
    connect(window, &QObject::destroyed, this, &Forms::windowGone);
}

// Kept as plain QObject pointers: a window reports its destruction when
// only its QObject part is left, so it must not be looked at as a window.
void Forms::windowGone(QObject* gone) {
    if (loaded_.remove(gone) && loaded_.isEmpty()) Q_EMIT lastWindowUnloaded();
}

frmSplash* Forms::showSplash() {
    if (!splash_) {
        speech::holdSpeechStart();  // until the splash has painted
        auto* w = new frmSplash(options_.createSpeech());
        splash_ = w;
        track(w);
        wire(w);
        w->Form_Load();
    }
    bringToFront(splash_);
    splash_->Picture1->setFocus();
    flushWindowSystem();
    return splash_;
}

frmBack* Forms::showBackdrop() {
    if (!backdrop_) {
        auto* w = new frmBack;
        backdrop_ = w;
        track(w);
        wire(w);
        showMaximized(w);
    }
    bringToFront(backdrop_);
    return backdrop_;
}

void Forms::unloadBackdrop() {
    if (backdrop_) backdrop_->close();
}

study::frmTWLF* Forms::showStudyWindow() {
    if (study_) {
        bringToFront(study_);
        return study_;
    }
    // Its Form_Load shows the backdrop, which may be activated meanwhile and
    // ask for the study window again: that show is the one in progress.
    if (loadingStudy_) return nullptr;
    loadingStudy_ = true;

    std::unique_ptr<study::frmTWLF> w;
    bool loaded = false;
    forms::guarded([&] {
        w = std::make_unique<study::frmTWLF>(options_.createSpeech());
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (!options_.dataFolder.isEmpty()) w->setDataFolder(options_.dataFolder);
        wire(w.get());
        w->Form_Load();
        loaded = true;
    });
    loadingStudy_ = false;
    if (!loaded) return nullptr;  // the program is ending with the failure's message

    study_ = w.release();
    track(study_);
    centreOnScreen(study_);
    bringToFront(study_);
    flushWindowSystem();
    // The splash is destroyed after the study window's show, off the
    // hand-over's path.
    if (unloadedSplash_) unloadedSplash_->deleteLater();
    return study_;
}

void Forms::showAbout() {
    if (about_) {
        bringToFront(about_);
        return;
    }
    // On the heap: should the study window go while the box is open (the
    // session ending, say), it takes the box, its child, with it.
    const QPointer<frmAbout> box = new frmAbout(options_.sysInfo, study_);
    about_ = box;
    track(box);
    box->exec();  // modal: the study window and the backdrop take no input meanwhile
    delete box.data();
}

int run(QApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("wordloft"));
    QGuiApplication::setDesktopFileName(QStringLiteral("wordloft"));
    // The program ends when the last of its own four windows has gone, not
    // when Qt sees no visible window (the splash and the backdrop are not
    // ones it counts).
    app.setQuitOnLastWindowClosed(false);

    Forms forms;
    QObject::connect(&forms, &Forms::lastWindowUnloaded, &app, [] { QCoreApplication::exit(0); });
    bool started = false;
    forms::guarded([&] {
        forms.showSplash();
        started = true;
    });
    if (!started) return 1;  // reported already; with no window there is nothing to run
    return app.exec();
}

}  // namespace shell
