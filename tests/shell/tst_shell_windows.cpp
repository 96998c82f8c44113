// The start-up hand-over (splash, backdrop, study window), the About box's
// modality and the designs of the three windows around the study window.

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <vector>

#include "ModalAnswer.h"
#include "ResourcePaths.h"
#include "shell/Forms.h"
#include "shell/frmAbout.h"
#include "shell/frmBack.h"
#include "shell/frmSplash.h"
#include "study/Design.h"
#include "study/Fatal.h"
#include "study/frmTWLF.h"
#include "support/FakeSpeech.h"
#include "support/FixtureDb.h"

using namespace shell;

namespace {

// The program's windows over a small word database, with recording speech
// controls and a registry that holds nothing.
struct Harness {
    // Both the fixture folder from fixture::numberedRows(1, 80) and Forms are built here. An empty
    // dataFolder points Forms at that fixture. A given folder replaces it, while the fixture is
    // still created and kept alive for the Harness's lifetime.
    explicit Harness(const QString& dataFolder = {}) : data(fixture::numberedRows(1, 80)) {
        Forms::Options o;
        // Forms calls this factory for each speech control it needs. Each FakeSpeech is recorded
        // before ownership passes to Forms, so tests can read its calls and see when its window
        // destroys it.
        o.createSpeech = [this]() -> std::unique_ptr<speech::Speech> {
            auto s = std::make_unique<FakeSpeech>();
            speeches.push_back(s.get());
            return s;
        };
        o.dataFolder = dataFolder.isEmpty() ? data.path() : dataFolder;
        // The system-information hooks are stubbed: an empty in-memory registry, a file lookup
        // that finds nothing and a program start that always reports failure.
        o.sysInfo.registry = std::make_shared<MemoryRegistry>();
        o.sysInfo.fileLookup = [](const QString&) { return QString(); };
        o.sysInfo.startProgram = [](const QString&) { return false; };
        forms = std::make_unique<Forms>(std::move(o));
    }
    // Forms is reset explicitly before the members go, so every window and speech control is torn
    // down while the fixture folder still exists. The flush then runs any pending deleteLater so
    // nothing survives into the next test.
    ~Harness() {
        forms.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Start-up until the study window shows its first word.
    bool HandOver() {
        // The splash must be exposed before the key is sent, or the click would reach a window not
        // yet on screen. The letter A is one of the keys that end the splash (see splashEnds). The
        // result is false if the study window has not become visible within qWaitFor's default
        // timeout.
        frmSplash* splash = forms->ShowSplash();
        if (!QTest::qWaitForWindowExposed(splash)) return false;
        QTest::keyClick(splash->Picture1, Qt::Key_A);
        return QTest::qWaitFor([this] { return forms->studyWindow() && forms->studyWindow()->isVisible(); });
    }

    // QApplication::topLevelWidgets lists hidden top-level widgets as well, so a second,
    // never-shown copy of a window is counted too.
    template <class T>
    static int CountWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<T*>(w) ? 1 : 0;
        return n;
    }

    fixture::Folder data;
    // QPointer turns null when the owning window destroys its speech control, so a test can check
    // that destruction instead of reading a dangling pointer.
    std::vector<QPointer<FakeSpeech>> speeches;  // in the order made: splash, study window
    std::unique_ptr<Forms> forms;
};

}  // namespace

// Each private slot is a Qt Test function, run in order; a slot named with _data supplies the rows
// its partner fetches with QFETCH.
class TestWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void splashEnds_data();
    void splashEnds();
    void splashIgnoresKeysWithoutCharacter_data();
    void splashIgnoresKeysWithoutCharacter();
    void splashShowsBackdropBeforeUnloading();
    void splashReportsSpeechUnavailable();
    void eachWindowLoadedOnce();
    void backdropBringsStudyWindowToFront_data();
    void backdropBringsStudyWindowToFront();
    void failedStudyLoadEndsProgram();
    void quitUnloadsEveryWindow();
    void aboutIsModal_data();
    void aboutIsModal();
    void aboutLayout();
    void splashAndBackdropDesign();
    void pictures();
    void windowsStayOnTheScreen();
    void splashIsUntitledInWindowLists();
};

// Runs after every test function. It clears the fatal handler that failedStudyLoadEndsProgram
// installs and deletes objects left waiting on deleteLater.
void TestWindows::cleanup() {
    study::SetFatalHandler({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The splash ends on its timer's tick, on any key that carries a character (letters, digits,
// space, Enter, Esc, Tab, Backspace) or on a click; the key column is only read for the "key"
// rows.
void TestWindows::splashEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("key");
    QTest::newRow("timer") << "timer" << 0;
    QTest::newRow("letter") << "key" << int(Qt::Key_Q);
    QTest::newRow("digit") << "key" << int(Qt::Key_7);
    QTest::newRow("space") << "key" << int(Qt::Key_Space);
    QTest::newRow("Enter") << "key" << int(Qt::Key_Return);
    QTest::newRow("Esc") << "key" << int(Qt::Key_Escape);
    QTest::newRow("Tab") << "key" << int(Qt::Key_Tab);
    QTest::newRow("Backspace") << "key" << int(Qt::Key_Backspace);
    QTest::newRow("click") << "click" << 0;
}

void TestWindows::splashEnds() {
    QFETCH(QString, how);
    QFETCH(int, key);
    Harness h;
    const QPointer<frmSplash> splash = h.forms->ShowSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(h.speeches.size(), size_t(1));
    // Form_Load speaks the welcome exactly once and makes no other call on the speech control
    // before the splash ends.
    QCOMPARE(h.speeches[0]->Calls(), QStringList{"Speak:Welcome to Tarnwick Wordloft"});
    QVERIFY(splash->Timer1->isActive());
    QCOMPARE(splash->Timer1->interval(), 4500);
    QCOMPARE(QApplication::focusWidget(), splash->Picture1);
    // The backdrop does not exist yet; it is only created when the splash ends.
    QVERIFY(!h.forms->backdrop());

    // setInterval on a running QTimer restarts it, so the tick comes on the next pass of the event
    // loop.
    if (how == "timer") splash->Timer1->setInterval(0);  // the tick, without the wait
    else if (how == "key") QTest::keyClick(splash->Picture1, Qt::Key(key));
    else QTest::mouseClick(splash->Picture1, Qt::LeftButton, {}, QPoint(630, 305));  // near the far corner

    // The end is processed through events, so this polls until Forms no longer holds a splash.
    QTRY_VERIFY(!h.forms->splash());
    // By now the splash may already be deleted (null pointer) or merely hidden while its deletion
    // is still queued; both count as gone.
    QVERIFY(splash.isNull() || !splash->isVisible());
    QVERIFY(h.forms->backdrop() && h.forms->backdrop()->isVisible());
    QTRY_VERIFY(h.forms->studyWindow() && h.forms->studyWindow()->isVisible());
    // With the 80-row fixture, the study window's Label9 reads "1 to 40" once its first words are
    // shown.
    QCOMPARE(h.forms->studyWindow()->Label9->text(), QStringLiteral("1 to 40"));
    // Activation lands on the study window, not on the backdrop that was shown first.
    QTRY_COMPARE(QApplication::activeWindow(), h.forms->studyWindow());
    // The splash's window and speech control are destroyed soon after.
    QTRY_VERIFY(h.speeches[0].isNull());
}

void TestWindows::splashIgnoresKeysWithoutCharacter_data() {
    // The key and the text the X server gives it.
    QTest::addColumn<int>("key");
    // Each row pairs a key with the exact event text, so keys with empty text can be told apart
    // from Delete, which carries a control character.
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

void TestWindows::splashIgnoresKeysWithoutCharacter() {
    QFETCH(int, key);
    QFETCH(QString, text);
    Harness h;
    frmSplash* splash = h.forms->ShowSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(QApplication::focusWidget(), splash->Picture1);
    // sendKeyEvent sets the event's text exactly as given, including empty text, rather than
    // letting QTest derive it from the key.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key), text, Qt::NoModifier);
    // Events and deferred deletes are flushed so that any end or unload the key might have queued
    // has already happened when the checks run.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same splash is still held, not replaced by a new one.
    QCOMPARE(h.forms->splash(), splash);
    QVERIFY(splash->isVisible());
    QVERIFY(splash->Timer1->isActive());
    QVERIFY(!h.forms->backdrop());
}

// frmSplash is built here without Forms. The callback it takes is where the backdrop would be
// shown, and it records the splash's state at that moment to prove the backdrop comes first and
// the unload second.
void TestWindows::splashShowsBackdropBeforeUnloading() {
    QPointer<frmSplash> splash;
    bool splashShownAtBackdrop = false;
    bool timerRunningAtBackdrop = false;
    auto speech = std::make_unique<FakeSpeech>();
    FakeSpeech* welcome = speech.get();
    // splash is declared before the lambda, which captures it by reference, so the callback reads
    // the pointer assigned here.
    splash = new frmSplash(std::move(speech), [&] {
        splashShownAtBackdrop = splash && splash->isVisible();
        timerRunningAtBackdrop = splash && splash->Timer1->isActive();
    });
    QSignalSpy unloaded(splash.data(), &frmSplash::unloaded);
    // Calling Form_Load and Picture1_Click directly runs the whole end synchronously, so the
    // checks need no waiting.
    splash->Form_Load();
    splash->show();
    splash->Picture1_Click();
    QVERIFY(splashShownAtBackdrop);
    QVERIFY(timerRunningAtBackdrop);
    // Then unloaded: closed, its timer stopped, the welcome cut off.
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    QCOMPARE(welcome->Calls(), (QStringList{"Speak:Welcome to Tarnwick Wordloft", "StopSpeaking"}));
    // A second end (a key on its way, say) does nothing more.
    splash->Timer1_Timer();
    QCOMPARE(unloaded.count(), 1);
    // No Forms owns this splash, so the test deletes it itself.
    delete splash.data();
}

// EmitUnavailable reports the speech control as failing while the splash is up. The notice is
// found among the top-level windows by its object name.
void TestWindows::splashReportsSpeechUnavailable() {
    Harness h;
    frmSplash* splash = h.forms->ShowSplash();
    QSignalSpy unloaded(splash, &frmSplash::unloaded);
    h.speeches[0]->EmitUnavailable(QStringLiteral("no sound device"));
    // Returns null while no visible notice exists, so it serves both to wait for the notice and to
    // wait for it to close.
    const auto findNotice = []() -> QMessageBox* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("speechUnavailableNotice") && w->isVisible())
                return qobject_cast<QMessageBox*>(w);
        }
        return nullptr;
    };
    QTRY_VERIFY(findNotice());
    QMessageBox* notice = findNotice();
    // The notice is not modal, so the splash and its timer keep running behind it.
    QVERIFY(!notice->isModal());
    QVERIFY(notice->text().contains(QStringLiteral("no sound device")));
    // Not kept above every window: the quit question must never be hidden
    // behind it.
    QVERIFY(!(notice->windowFlags() & Qt::WindowStaysOnTopHint));
    // It takes the focus: the Enter meant for it closes it and does not
    // end the splash behind it.
    QTRY_COMPARE(QApplication::activeWindow(), notice);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == notice);
    // Return is sent to whatever widget has focus inside the notice, just as a user's key would
    // be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!findNotice());
    // The splash has not unloaded, so the Enter ended only the notice.
    QCOMPARE(unloaded.count(), 0);
    QVERIFY(splash->isVisible());
}

// Every path that could show the backdrop or the study window again is run once more. The same
// single instances must remain, with none created hidden.
void TestWindows::eachWindowLoadedOnce() {
    Harness h;
    QVERIFY(h.HandOver());
    frmBack* backdrop = h.forms->backdrop();
    study::frmTWLF* studyWindow = h.forms->studyWindow();

    // Everything that shows either window again.
    h.forms->ShowBackdrop();
    // Asking for the study window again must reuse the loaded one.
    h.forms->ShowStudyWindow();
    // Activating the backdrop passes activation on to the study window.
    backdrop->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), studyWindow);
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::processEvents();

    QCOMPARE(h.forms->backdrop(), backdrop);
    QCOMPARE(h.forms->studyWindow(), studyWindow);
    // CountWindows also counts hidden windows, so a second, unshown instance would fail this
    // check.
    QCOMPARE(Harness::CountWindows<frmBack>(), 1);
    QCOMPARE(Harness::CountWindows<study::frmTWLF>(), 1);
    // The study window's Form_Load ran once: its speech control, the second
    // one made, got its rate once.
    QCOMPARE(h.speeches.size(), size_t(2));
    // The second speech control is the study window's. Exactly one "Speed:150" call proves its
    // Form_Load did not run again.
    QCOMPARE(h.speeches[1]->CallsOf(QStringLiteral("Speed")), QStringList{"Speed:150"});
}

// The study window must come forward both when the backdrop is clicked and when it is activated by
// any other means.
void TestWindows::backdropBringsStudyWindowToFront_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("click") << true;
    QTest::newRow("activation") << false;
}

void TestWindows::backdropBringsStudyWindowToFront() {
    QFETCH(bool, click);
    Harness h;
    QVERIFY(h.HandOver());

    // A plain stack widget takes activation away from the program's windows first; it is destroyed
    // when the test returns.
    QWidget other;  // another program's window, say
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    if (click) QTest::mouseClick(h.forms->backdrop(), Qt::LeftButton, {}, QPoint(10, 10));
    else h.forms->backdrop()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), h.forms->studyWindow());
}

// The folder has the data source file but no word database, so loading the study window fails. The
// handler collects fatal messages so the test can check them, and cleanup removes it.
void TestWindows::failedStudyLoadEndsProgram() {
    QTemporaryDir noDatabase;  // the data source file, but no word database
    QVERIFY(noDatabase.isValid());
    QVERIFY(fixture::writeDsn(noDatabase.path()));
    QStringList fatal;
    study::SetFatalHandler([&fatal](const QString& message) { fatal << message; });
    Harness h(noDatabase.path());

    frmSplash* splash = h.forms->ShowSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    // The tick is called directly to end the splash at once, without waiting for the timer.
    splash->Timer1_Timer();

    QTRY_COMPARE(fatal.size(), 1);
    // QVERIFY2 prints the whole message if the expected text is missing.
    QVERIFY2(fatal[0].contains(QStringLiteral("wls.twlf.java")), qPrintable(fatal[0]));
    // After a failed load no study window is kept, not even hidden.
    QVERIFY(!h.forms->studyWindow());
    QCOMPARE(Harness::CountWindows<study::frmTWLF>(), 0);
}

// The hook answers Yes to any message box the study window raises, so the confirmation that
// Command3 asks for is accepted without a dialog being shown.
void TestWindows::quitUnloadsEveryWindow() {
    Harness h;
    QVERIFY(h.HandOver());
    QSignalSpy ended(h.forms.get(), &Forms::lastWindowUnloaded);
    h.forms->studyWindow()->setMessageBoxHook(
        [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
           QMessageBox::StandardButton) { return QMessageBox::Yes; });

    h.forms->studyWindow()->Command3->click();

    // Every window unloads and Forms signals lastWindowUnloaded exactly once.
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!h.forms->backdrop());
    QVERIFY(!h.forms->studyWindow());
    QVERIFY(!h.forms->splash());
}

// The four ways the About box can be closed: Enter, Esc, the OK button or the window's close box.
void TestWindows::aboutIsModal_data() {
    QTest::addColumn<QString>("close");
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("OK button") << "OK";
    QTest::newRow("close box") << "close box";
}

// ModalAnswer calls the lambda while the modal box is open. handlerReturned is still false at that
// point if the click on Command2 blocks until the box closes.
void TestWindows::aboutIsModal() {
    QFETCH(QString, close);
    Harness h;
    QVERIFY(h.HandOver());
    study::frmTWLF* studyWindow = h.forms->studyWindow();

    bool handlerReturned = false;
    bool returnedWhileOpen = true;
    QPointer<frmAbout> about;
    bool appModal = false;
    QString focus;  // names: the box and its buttons are gone when they are checked
    QString activeAfterBackdropClick;
    // Everything is read inside the lambda, because the box and its buttons are gone once the
    // click returns.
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
        // If modality holds, the click on the backdrop leaves the About box active.
        QWidget* active = QApplication::activeWindow();
        activeAfterBackdropClick = active ? active->objectName() : QString();

        if (close == "Enter") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (close == "Esc") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (close == "OK") about->cmdOK->click();
        else about->close();
    });

    // Command2 opens the About box. The click returns only after the lambda has closed it.
    studyWindow->Command2->click();
    handlerReturned = true;

    QVERIFY(answer.answered());
    QVERIFY(!returnedWhileOpen);
    QVERIFY(appModal);
    // Closing the box also unloads it, so both the pointer and Forms's reference are empty.
    QVERIFY(about.isNull());  // unloaded when closed
    QVERIFY(!h.forms->about());
    QCOMPARE(focus, QStringLiteral("cmdOK"));
    QCOMPARE(activeAfterBackdropClick, QStringLiteral("frmAbout"));
    QVERIFY(studyWindow->isVisible());
}

void TestWindows::aboutLayout() {
    // Built under a dark desktop theme: the grey buttons keep black text.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    QApplication::setPalette(dark);
    // The box is built while the dark palette is in force, and the palette is restored before
    // checking. Its buttons must therefore carry their own black ButtonText in both the active and
    // inactive groups.
    frmAbout about(SysInfoPlatform{});
    QApplication::setPalette(before);
    for (QPushButton* b : {about.cmdOK, about.cmdSysInfo}) {
        QCOMPARE(b->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 0));
        QCOMPARE(b->palette().color(QPalette::Inactive, QPalette::ButtonText), QColor(0, 0, 0));
    }
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tarnwick Wordloft 0.7 Alpha"));
    // The size comes from design units through design::px. Equal minimum and maximum sizes make
    // the box fixed.
    QCOMPARE(about.size(), QSize(design::px(5685), design::px(5325)));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!about.windowIcon().isNull());
    // The window icon carries the same image sizes as the resource icon file.
    QCOMPARE(about.windowIcon().availableSizes(), QIcon(QLatin1String(resources::kIcon)).availableSizes());
    QVERIFY(about.windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(about.windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(about.cmdOK->isDefault());

    // Each control's expected text and its rectangle in design units, converted with design::rect
    // for comparison.
    struct Expected {
        QWidget* control;
        QString text;
        QRect twips;
    };
    const Expected controls[] = {
        {about.lblTitle, "Tarnwick Wordloft", {840, 240, 3885, 240}},
        {about.lblVersion, "Version 0.7.1 Alpha", {840, 600, 3885, 225}},
        {about.lblDescription,
         "I am pleased to announce the Alpha version of Tarnwick Wordloft. Tarnwick is targeting both our Audio "
         "and Visual memory. Your feedback is most welcome. Please feel free to write me.",
         {840, 960, 4155, 1770}},
        {about.Text1, {}, {840, 2520, 4215, 1095}},
        {about.lblDisclaimer, "", {120, 4200, 3615, 945}},
        {about.cmdOK, "OK", {3840, 4200, 1260, 345}},
        {about.cmdSysInfo, "&System Info...", {3840, 4680, 1245, 345}},
        {about.Image1, {}, {0, 0, 6285, 5415}},
    };
    for (const Expected& e : controls) {
        const QRect t = e.twips;
        QCOMPARE(e.control->geometry(), design::rect(t.x(), t.y(), t.width(), t.height()));
        // Image1 is also a QLabel but holds the picture, so it is left out of the text checks.
        // Text1 matches neither branch, so only its geometry is checked here.
        if (auto* label = qobject_cast<QLabel*>(e.control); label && label != about.Image1) {
            QCOMPARE(label->text(), e.text);
            QVERIFY(!label->autoFillBackground());  // the picture shows around the letters
            QVERIFY(label->wordWrap());
            QVERIFY(label->font().bold());
        }
        if (auto* button = qobject_cast<QPushButton*>(e.control)) QCOMPARE(button->text(), e.text);
    }
    const QString contact = about.Text1->toPlainText();
    QVERIFY(contact.contains(QStringLiteral("wordloft@tarnwick.example")));
    QVERIFY(contact.contains(
        QStringLiteral("WordNet 3.0 Copyright 2006 by Princeton University. All rights reserved.")));
    // The contact text stays editable.
    QVERIFY(!about.Text1->isReadOnly());
    QCOMPARE(about.Text1->palette().color(QPalette::Base), QColor(147, 52, 6));
    // The line's top sits one pixel above px(4080), so top + 1 equals it and the 2-pixel line
    // covers px(4080) - 1 and px(4080).
    QCOMPARE(about.Line1->geometry().top() + 1, design::px(4080));
    QCOMPARE(about.Line1->height(), 2);
    QCOMPARE(about.Line1->palette().color(QPalette::Window), QColor(Qt::white));

    // Tab: OK, System Info, the contact lines; the labels never.
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(QApplication::focusWidget(), about.cmdOK);
    // Three Tab presses go from OK through System Info and the contact text and back to OK.
    const QWidget* expected[] = {about.cmdSysInfo, about.Text1, about.cmdOK};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Beneath everything: the picture is the lowest of the controls.
    QCOMPARE(about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0), about.Image1);
}

void TestWindows::splashAndBackdropDesign() {
    // An empty callback is enough, because the splash is never ended here.
    frmSplash splash(std::make_unique<FakeSpeech>(), {});
    QCOMPARE(splash.size(), QSize(design::px(9570), design::px(4665)));
    QCOMPARE(splash.minimumSize(), splash.maximumSize());
    QCOMPARE(splash.Picture1->geometry(), design::rect(0, 0, 9615, 4695));
    QVERIFY(splash.windowFlags() & Qt::CustomizeWindowHint);  // no title bar, no control box
    QVERIFY(!(splash.windowFlags() & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint)));
    QVERIFY(splash.windowTitle().isEmpty());
    QVERIFY(splash.windowIcon().isNull());  // no title bar, no taskbar button: nothing shows an icon
    QVERIFY(!splash.Timer1->isActive());  // runs from Form_Load
    QCOMPARE(splash.Timer1->timerType(), Qt::PreciseTimer);  // 4500 ms, not up to 5 % off

    frmBack backdrop({});
    QCOMPARE(backdrop.windowTitle(), QStringLiteral("Form1"));
    QVERIFY(backdrop.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(backdrop.autoFillBackground());
    QCOMPARE(backdrop.palette().color(QPalette::Window), QColor(24, 83, 135));
    // The backdrop has no child widgets at all, only its filled background.
    QCOMPARE(backdrop.children().size(), 0);
    QVERIFY(backdrop.windowIcon().isNull());
}

// Each centred window lies in the middle of the screen's available area, and
// one larger than the area (the study window at scale 2 or on a small screen)
// keeps its top left corner on the screen.
void TestWindows::windowsStayOnTheScreen() {
    // Each window is checked against the primary screen's available area, which excludes any
    // taskbars.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A window is centred before its frame is known; the frame added on
    // showing may leave it a few pixels off the middle.
    constexpr int kFrameSlack = 8;
    Harness h;
    frmSplash* splash = h.forms->ShowSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    // The splash frame is captured now because HandOver ends the splash.
    const QRect splashFrame = splash->frameGeometry();
    QVERIFY(h.HandOver());
    // The About box is checked without being shown, so its position comes from the centring done
    // when it is built.
    frmAbout about(SysInfoPlatform{});
    const std::pair<QString, QRect> frames[] = {{QStringLiteral("splash"), splashFrame},
                                                {QStringLiteral("study window"),
                                                 h.forms->studyWindow()->frameGeometry()},
                                                {QStringLiteral("About box"), about.frameGeometry()}};
    for (const auto& [name, frame] : frames) {
        // The failure message carries the window's name, its frame and the area's size.
        const QByteArray what = (name + QStringLiteral(" %1,%2 %3x%4 on %5x%6")
                                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                            .arg(area.width()).arg(area.height())).toUtf8();
        QVERIFY2(area.contains(frame.topLeft()), what.constData());
        // The left and right margins must match within the slack. For example, an area with left 0
        // and right 1919 and a frame from 400 to 1519 gives margins of 400 and 400, a difference
        // of 0.
        if (frame.width() <= area.width())
            QVERIFY2(qAbs((frame.left() - area.left()) - (area.right() - frame.right())) <= kFrameSlack, what.constData());
        else
            QVERIFY2(frame.left() == area.left(), what.constData());
        if (frame.height() <= area.height())
            QVERIFY2(qAbs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= kFrameSlack, what.constData());
        else
            QVERIFY2(frame.top() == area.top(), what.constData());
    }
}

// Window lists show the splash with its empty title, not the program's name
// that Qt gives an untitled window. Needs an X display: ctest runs it under
// xvfb-run.
void TestWindows::splashIsUntitledInWindowLists() {
    // xprop reads X window properties, so the test runs only on the xcb platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display");
    Harness h;
    frmSplash* splash = h.forms->ShowSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(splash->windowTitle(), QString());
    // Both the legacy and the newer name property are requested from the splash's native window.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(splash->winId()),
                                          QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
    // The test waits up to 10 seconds for xprop to finish.
    QVERIFY(xprop.waitForFinished(10000));
    const QString names = QString::fromUtf8(xprop.readAllStandardOutput());
    // xprop writes "WM_NAME(STRING) = " and nothing more for an empty name.
    const QStringList lines = names.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly one output line per requested property.
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) {
        QVERIFY2(line.contains(QStringLiteral("_NAME(")), qPrintable(names));
        // The value after " = " must be empty or an empty quoted string.
        const QString value = line.section(QStringLiteral(" = "), 1).trimmed();
        QVERIFY2(value.isEmpty() || value == QLatin1String("\"\""), qPrintable(names));
    }
}

void TestWindows::pictures() {
    // Every picture below is read through the resource paths, so the resources must be available
    // first.
    QVERIFY(resources::Available());
    QImageReader splash(QLatin1String(resources::kSplashPicture));
    QCOMPARE(splash.format(), QByteArray("jpeg"));
    QCOMPARE(splash.size(), QSize(640, 322));
    QImageReader about(QLatin1String(resources::kAboutPicture));
    QCOMPARE(about.format(), QByteArray("jpeg"));
    QCOMPARE(about.size(), QSize(227, 185));
    QImageReader icon(QLatin1String(resources::kIcon));
    QCOMPARE(icon.format(), QByteArray("ico"));
    // The icon holds two images; the loop reads each in order and collects their sizes.
    QCOMPARE(icon.imageCount(), 2);
    QList<QSize> sizes;
    do {
        sizes << icon.read().size();
    } while (icon.jumpToNextImage());
    QCOMPARE(sizes, (QList<QSize>{QSize(32, 32), QSize(16, 16)}));

    // Frame markers: SOF2 for a progressive JPEG, SOF0 for a baseline one.
    const auto bytes = [](const char* path) {
        QFile f{QLatin1String(path)};
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Each picture must contain one frame marker and not the other.
    const QByteArray sof0("\xFF\xC0", 2), sof2("\xFF\xC2", 2);
    QVERIFY(bytes(resources::kSplashPicture).contains(sof2));
    QVERIFY(!bytes(resources::kSplashPicture).contains(sof0));
    QVERIFY(bytes(resources::kAboutPicture).contains(sof0));
    QVERIFY(!bytes(resources::kAboutPicture).contains(sof2));
}

// QTEST_MAIN creates the application object and runs each test slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWindows)
#include "tst_shell_windows.moc"
