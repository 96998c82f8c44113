// The start-up hand-over (splash, backdrop, study window), the warm-up while
// the splash is up, the About box's modality and the end of the program.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ModalAnswer.h"
#include "ShellHarness.h"
#include "forms/Controls.h"
#include "forms/Fatal.h"
#include "shell/Forms.h"
#include "support/FakeSpeech.h"
#include "support/FixtureDb.h"

using namespace shell;
using shelltest::Harness;

namespace {

// How a test ends the splash.
enum class SplashEnd { Timer, Key, Click };
// How a test closes the About box.
enum class AboutClose { Enter, Esc, OkButton, CloseBox };

}  // namespace

Q_DECLARE_METATYPE(SplashEnd)
Q_DECLARE_METATYPE(AboutClose)

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void splashEnds_data();
    void splashEnds();
    void splashIgnoresKeysWithoutCharacter_data();
    void splashIgnoresKeysWithoutCharacter();
    void splashShowsBackdropBeforeUnloading();
    void warmUpWaitsForTheSplashPicture();
    void splashReportsSpeechUnavailable();
    void eachWindowLoadedOnce();
    void backdropBringsStudyWindowToFront_data();
    void backdropBringsStudyWindowToFront();
    void failedStudyLoadEndsProgram();
    void quitUnloadsEveryWindow();
    void aboutIsModal_data();
    void aboutIsModal();
};

void TestStartup::cleanup() {
    forms::setFatalHandler({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The warm-up (the faces of the study window, the store's driver) runs once
// the splash picture is on the screen and the event loop is idle, not while
// the splash is being shown; no timer of a fixed length is involved.
void TestStartup::warmUpWaitsForTheSplashPicture() {
    Harness h;
    QSignalSpy warmedUp(h.forms.get(), &Forms::warmedUp);
    frmSplash* splash = h.forms->showSplash();
    QSignalSpy painted(splash, &frmSplash::painted);
    QCOMPARE(warmedUp.count(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QTRY_COMPARE(painted.count(), 1);
    QTRY_COMPARE(warmedUp.count(), 1);
    // Nothing of the hand-over happened on the way.
    QCOMPARE(h.forms->splash(), splash);
    QVERIFY(!h.forms->backdrop());
    QVERIFY(!h.forms->studyWindow());
    // The splash's timer still runs its whole 4500 ms.
    QVERIFY(splash->Timer1->isActive());
    QVERIFY(splash->Timer1->remainingTime() > 4000);
}

void TestStartup::splashEnds_data() {
    QTest::addColumn<SplashEnd>("end");
    QTest::addColumn<int>("key");
    QTest::newRow("timer") << SplashEnd::Timer << 0;
    QTest::newRow("letter") << SplashEnd::Key << int(Qt::Key_Q);
    QTest::newRow("digit") << SplashEnd::Key << int(Qt::Key_7);
    QTest::newRow("space") << SplashEnd::Key << int(Qt::Key_Space);
    QTest::newRow("Enter") << SplashEnd::Key << int(Qt::Key_Return);
    QTest::newRow("Esc") << SplashEnd::Key << int(Qt::Key_Escape);
    QTest::newRow("Tab") << SplashEnd::Key << int(Qt::Key_Tab);
    QTest::newRow("Backspace") << SplashEnd::Key << int(Qt::Key_Backspace);
    QTest::newRow("click") << SplashEnd::Click << 0;
}

void TestStartup::splashEnds() {
    QFETCH(SplashEnd, end);
    QFETCH(int, key);
    Harness h;
    const QPointer<frmSplash> splash = h.forms->showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(h.speeches.size(), size_t(1));
    QCOMPARE(h.speeches[0]->calls(), QStringList{"Speak:Welcome to Tarnwick Wordloft"});
    QVERIFY(splash->Timer1->isActive());
    QCOMPARE(splash->Timer1->interval(), 4500);
    QCOMPARE(QApplication::focusWidget(), splash->Picture1);
    QVERIFY(!h.forms->backdrop());

    switch (end) {
    case SplashEnd::Timer: splash->Timer1->setInterval(0); break;  // the tick, without the wait
    case SplashEnd::Key: QTest::keyClick(splash->Picture1, Qt::Key(key)); break;
    case SplashEnd::Click:
        QTest::mouseClick(splash->Picture1, Qt::LeftButton, {}, QPoint(630, 305));  // near the far corner
        break;
    }

    QTRY_VERIFY(!h.forms->splash());
    QVERIFY(splash.isNull() || !splash->isVisible());
    QVERIFY(h.forms->backdrop() && h.forms->backdrop()->isVisible());
    QTRY_VERIFY(h.forms->studyWindow() && h.forms->studyWindow()->isVisible());
    QCOMPARE(h.forms->studyWindow()->Label9->text(), QStringLiteral("1 to 40"));
    QTRY_COMPARE(QApplication::activeWindow(), h.forms->studyWindow());
    // The splash's window and speech control are destroyed soon after.
    QTRY_VERIFY(h.speeches[0].isNull());
}

void TestStartup::splashIgnoresKeysWithoutCharacter_data() {
    // The key and the text the X server gives it.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("Shift") << int(Qt::Key_Shift) << "";
    QTest::newRow("Control") << int(Qt::Key_Control) << "";
    QTest::newRow("Left") << int(Qt::Key_Left) << "";
    QTest::newRow("Right") << int(Qt::Key_Right) << "";
    QTest::newRow("Up") << int(Qt::Key_Up) << "";
    QTest::newRow("Down") << int(Qt::Key_Down) << "";
    QTest::newRow("F1") << int(Qt::Key_F1) << "";
    QTest::newRow("F10") << int(Qt::Key_F10) << "";
    QTest::newRow("Insert") << int(Qt::Key_Insert) << "";
    QTest::newRow("Home") << int(Qt::Key_Home) << "";
    // X11 gives Delete the character 0x7f; it produces none where the
    // splash was made for, so it leaves the splash up.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << QString(QChar(0x7f));
}

void TestStartup::splashIgnoresKeysWithoutCharacter() {
    QFETCH(int, key);
    QFETCH(QString, text);
    Harness h;
    frmSplash* splash = h.forms->showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(QApplication::focusWidget(), splash->Picture1);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key), text, Qt::NoModifier);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(h.forms->splash(), splash);
    QVERIFY(splash->isVisible());
    QVERIFY(splash->Timer1->isActive());
    QVERIFY(!h.forms->backdrop());
}

void TestStartup::splashShowsBackdropBeforeUnloading() {
    QPointer<frmSplash> splash;
    bool splashShownAtBackdrop = false;
    bool timerRunningAtBackdrop = false;
    auto speech = std::make_unique<FakeSpeech>();
    FakeSpeech* welcome = speech.get();
    splash = new frmSplash(std::move(speech));
    QObject::connect(splash, &frmSplash::ended, [&] {
        splashShownAtBackdrop = splash && splash->isVisible();
        timerRunningAtBackdrop = splash && splash->Timer1->isActive();
    });
    QSignalSpy unloaded(splash.data(), &frmSplash::unloaded);
    splash->Form_Load();
    splash->show();
    splash->Picture1_Click();
    QVERIFY(splashShownAtBackdrop);
    QVERIFY(timerRunningAtBackdrop);
    // Then unloaded: closed, its timer stopped, the welcome cut off.
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    QCOMPARE(welcome->calls(), (QStringList{"Speak:Welcome to Tarnwick Wordloft", "StopSpeaking"}));
    // A second end (a key on its way, say) does nothing more.
    splash->Timer1_Timer();
    QCOMPARE(unloaded.count(), 1);
    delete splash.data();
}

void TestStartup::splashReportsSpeechUnavailable() {
    Harness h;
    frmSplash* splash = h.forms->showSplash();
    QSignalSpy unloaded(splash, &frmSplash::unloaded);
    h.speeches[0]->emitUnavailable(QStringLiteral("no sound device"));
    const auto findNotice = []() -> QMessageBox* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("speechUnavailableNotice") && w->isVisible())
                return qobject_cast<QMessageBox*>(w);
        }
        return nullptr;
    };
    QTRY_VERIFY(findNotice());
    QMessageBox* notice = findNotice();
    QVERIFY(!notice->isModal());
    QVERIFY(notice->text().contains(QStringLiteral("no sound device")));
    // Not kept above every window: the quit question must never be hidden
    // behind it.
    QVERIFY(!(notice->windowFlags() & Qt::WindowStaysOnTopHint));
    // It takes the focus: the Enter meant for it closes it and does not
    // end the splash behind it.
    QTRY_COMPARE(QApplication::activeWindow(), notice);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == notice);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!findNotice());
    QCOMPARE(unloaded.count(), 0);
    QVERIFY(splash->isVisible());
}

void TestStartup::eachWindowLoadedOnce() {
    Harness h;
    QVERIFY(h.handOver());
    frmBack* backdrop = h.forms->backdrop();
    study::frmTWLF* studyWindow = h.forms->studyWindow();

    // Everything that shows either window again.
    h.forms->showBackdrop();
    h.forms->showStudyWindow();
    backdrop->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), studyWindow);
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::processEvents();

    QCOMPARE(h.forms->backdrop(), backdrop);
    QCOMPARE(h.forms->studyWindow(), studyWindow);
    QCOMPARE(Harness::countWindows<frmBack>(), 1);
    QCOMPARE(Harness::countWindows<study::frmTWLF>(), 1);
    // The study window's Form_Load ran once: its speech control, the second
    // one made, got its rate once.
    QCOMPARE(h.speeches.size(), size_t(2));
    QCOMPARE(h.speeches[1]->callsOf(QStringLiteral("Speed")), QStringList{"Speed:150"});
}

void TestStartup::backdropBringsStudyWindowToFront_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("click") << true;
    QTest::newRow("activation") << false;
}

void TestStartup::backdropBringsStudyWindowToFront() {
    QFETCH(bool, click);
    Harness h;
    QVERIFY(h.handOver());

    QWidget other;  // another program's window, say
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    if (click) QTest::mouseClick(h.forms->backdrop(), Qt::LeftButton, {}, QPoint(10, 10));
    else h.forms->backdrop()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), h.forms->studyWindow());
}

void TestStartup::failedStudyLoadEndsProgram() {
    QTemporaryDir noDatabase;  // the data source file, but no word database
    QVERIFY(noDatabase.isValid());
    QVERIFY(fixture::writeDsn(noDatabase.path()));
    QStringList fatal;
    forms::setFatalHandler([&fatal](const QString& message) { fatal << message; });
    Harness h(noDatabase.path());

    frmSplash* splash = h.forms->showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    splash->Timer1_Timer();

    QTRY_COMPARE(fatal.size(), 1);
    QVERIFY2(fatal[0].contains(QStringLiteral("wls.twlf.java")), qPrintable(fatal[0]));
    QVERIFY(!h.forms->studyWindow());
    QCOMPARE(Harness::countWindows<study::frmTWLF>(), 0);
}

void TestStartup::quitUnloadsEveryWindow() {
    Harness h;
    QVERIFY(h.handOver());
    QSignalSpy ended(h.forms.get(), &Forms::lastWindowUnloaded);
    h.forms->studyWindow()->setMessageBoxHook([](QMessageBox::Icon, const QString&, const QString&,
                                                 QMessageBox::StandardButtons,
                                                 QMessageBox::StandardButton) { return QMessageBox::Yes; });

    h.forms->studyWindow()->Command3->click();

    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!h.forms->backdrop());
    QVERIFY(!h.forms->studyWindow());
    QVERIFY(!h.forms->splash());
}

void TestStartup::aboutIsModal_data() {
    QTest::addColumn<AboutClose>("close");
    QTest::newRow("Enter") << AboutClose::Enter;
    QTest::newRow("Esc") << AboutClose::Esc;
    QTest::newRow("OK button") << AboutClose::OkButton;
    QTest::newRow("close box") << AboutClose::CloseBox;
}

void TestStartup::aboutIsModal() {
    QFETCH(AboutClose, close);
    Harness h;
    QVERIFY(h.handOver());
    study::frmTWLF* studyWindow = h.forms->studyWindow();

    bool handlerReturned = false;
    bool returnedWhileOpen = true;
    QPointer<frmAbout> about;
    bool appModal = false;
    QString focus;  // names: the box and its buttons are gone when they are checked
    QString activeAfterBackdropClick;
    shelltest::ModalAnswer answer([&](QWidget* modal) {
        about = qobject_cast<frmAbout*>(modal);
        if (!about) return;
        returnedWhileOpen = handlerReturned;
        appModal = about->windowModality() == Qt::ApplicationModal;
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // The backdrop takes no input while the box is open. (The click goes
        // in through the window system's door, where modality is enforced.)
        QTest::mouseClick(h.forms->backdrop()->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        QWidget* active = QApplication::activeWindow();
        activeAfterBackdropClick = active ? active->objectName() : QString();

        switch (close) {
        case AboutClose::Enter: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
        case AboutClose::Esc: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case AboutClose::OkButton: about->cmdOK->click(); break;
        case AboutClose::CloseBox: about->close(); break;
        }
    });

    studyWindow->Command2->click();
    handlerReturned = true;

    QVERIFY(answer.answered());
    QVERIFY(!returnedWhileOpen);
    QVERIFY(appModal);
    QVERIFY(about.isNull());  // unloaded when closed
    QVERIFY(!h.forms->about());
    QCOMPARE(focus, QStringLiteral("cmdOK"));
    QCOMPARE(activeAfterBackdropClick, QStringLiteral("frmAbout"));
    QVERIFY(studyWindow->isVisible());
}

QTEST_MAIN(TestStartup)
#include "tst_shell_startup.moc"
