#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "shell/frmAbout.h"
#include "shell/frmBack.h"
#include "shell/frmSplash.h"
#include "speech/Speech.h"
#include "study/frmTWLF.h"

class QApplication;

namespace shell {

// The program's four windows. Each exists at most once: the first show
// creates and loads it, a later show only brings it to the front and makes
// it active, and unloading destroys it (a show after that loads it afresh).
// When the last loaded window has gone, `lastWindowUnloaded` is emitted.
//
// The windows know nothing of each other: each raises signals, and the
// wire() functions in Forms.cpp, read in the order of a start, connect
// them to these shows.
class Forms : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Makes the speech control of the splash and of the study window.
        std::function<std::unique_ptr<speech::Speech>()> createSpeech;
        // The folder with the word database; empty: the program's folder.
        QString dataFolder;
        // What the About box uses to start the system-information tool.
        SysInfoPlatform sysInfo;

        static Options host();
    };

    explicit Forms(Options options = Options::host());
    ~Forms() override;

    // Loads the splash (its Form_Load speaks the welcome and starts its
    // timer) and shows it.
    frmSplash* showSplash();
    // Shows the backdrop modeless, maximized.
    frmBack* showBackdrop();
    // Shows the study window modeless, centred, in front; the first show
    // runs its Form_Load, and a failure there ends the program through
    // forms::fatal, with the window never shown.
    study::frmTWLF* showStudyWindow();
    // Shows the About box modally, over the study window; returns when it
    // has been closed and unloaded.
    void showAbout();
    void unloadBackdrop();

    // The loaded windows, or null.
    frmSplash* splash() const { return splash_; }
    frmBack* backdrop() const { return backdrop_; }
    study::frmTWLF* studyWindow() const { return study_; }
    frmAbout* about() const { return about_; }

Q_SIGNALS:
    // The work done while the learner looks at the splash (see warmUp) is
    // done.
    void warmedUp();
    void lastWindowUnloaded();

private:
    void wire(frmSplash* splash);
    void wire(frmBack* backdrop);
    void wire(study::frmTWLF* studyWindow);
    void warmUp();
    void track(QObject* window);
    void windowGone(QObject* gone);
    static void bringToFront(QWidget* window);

    Options options_;
    QPointer<frmSplash> splash_;
    QPointer<frmSplash> unloadedSplash_;  // closed, destroyed once the study window is up
    QPointer<frmBack> backdrop_;
    QPointer<study::frmTWLF> study_;
    QPointer<frmAbout> about_;
    QSet<const QObject*> loaded_;  // every window loaded and not yet gone
    bool loadingStudy_ = false;
};

// The program: hands over to Qt's event loop with the splash as the start-up
// window and returns the exit code when the last window has gone (or 1 when
// a failure ended it).
int run(QApplication& app);

}  // namespace shell
