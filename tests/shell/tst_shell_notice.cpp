// The notice that speech is unavailable, told while the splash is up: when
// the learner ends the splash it moves onto the study window, keeps the
// keyboard, and never stands in the way of the quit question. A process of
// its own, since the notice is told once per process. Run on a real X
// server too, where the stacking of the windows is checked as well.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef WORDLOFT_HAVE_XCB
#include <xcb/xcb.h>
#include <QGuiApplication>
#endif

#include "ModalAnswer.h"
#include "shell/Forms.h"
#include "shell/frmSplash.h"
#include "study/frmTWLF.h"
#include "support/FakeSpeech.h"
#include "support/FixtureDb.h"

using namespace shell;

namespace {

QMessageBox* findNotice() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("speechUnavailableNotice") && w->isVisible())
            return qobject_cast<QMessageBox*>(w);
    }
    return nullptr;
}

QString nameOf(const QWidget* w) { return w ? w->objectName() : QStringLiteral("(none)"); }

// On X: whether `upper` is stacked above `lower` among the screen's
// top-level windows (-1 where that cannot be told: no X server, or a window
// not among them).
int stackedAbove(const QWidget* upper, const QWidget* lower) {
#ifdef WORDLOFT_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return -1;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !upper->windowHandle() || !lower->windowHandle()) return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);  // bottom to top
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree);
    const auto* up = std::find(children, end, xcb_window_t(upper->winId()));
    const auto* low = std::find(children, end, xcb_window_t(lower->winId()));
    const int result = (up == end || low == end) ? -1 : int(up > low);
    free(tree);
    return result;
#else
    Q_UNUSED(upper);
    Q_UNUSED(lower);
    return -1;
#endif
}

}  // namespace

class TestNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noticeOverSplashMovesOntoStudyWindow();
};

void TestNotice::noticeOverSplashMovesOntoStudyWindow() {
    const fixture::Folder data(fixture::numberedRows(1, 40));
    std::vector<QPointer<FakeSpeech>> speeches;  // splash, study window
    Forms::Options o;
    o.createSpeech = [&speeches]() -> std::unique_ptr<speech::Speech> {
        auto s = std::make_unique<FakeSpeech>();
        speeches.push_back(s.get());
        return s;
    };
    o.dataFolder = data.path();
    o.sysInfo.registry = std::make_shared<MemoryRegistry>();
    o.sysInfo.fileLookup = [](const QString&) { return QString(); };
    o.sysInfo.startProgram = [](const QString&) { return false; };
    Forms forms(std::move(o));
    QSignalSpy ended(&forms, &Forms::lastWindowUnloaded);

    frmSplash* splash = forms.showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    speeches.at(0)->emitUnavailable(QStringLiteral("no sound device"));
    QTRY_VERIFY(findNotice());
    const QPointer<QMessageBox> notice = findNotice();
    QTRY_COMPARE(QApplication::activeWindow(), notice.data());

    // The learner clicks the splash away while the notice is up.
    QTest::mouseClick(splash->Picture1, Qt::LeftButton, {}, splash->Picture1->rect().center());
    QTRY_VERIFY(forms.studyWindow() && forms.studyWindow()->isVisible());
    study::frmTWLF* studyWindow = forms.studyWindow();

    // The notice now belongs to the study window, in front of it, with the
    // keyboard on its button.
    QTRY_COMPARE(notice ? notice->parentWidget() : nullptr, static_cast<QWidget*>(studyWindow));
    QVERIFY(notice->isVisible());
    QVERIFY(notice->isWindow());
    QTRY_COMPARE(QApplication::activeWindow(), notice.data());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(notice->button(QMessageBox::Ok)));

    // The learner goes to the study window (the window manager activates it
    // on a click) and asks to quit with Esc while the notice is still up.
    // The question is in front and has the keyboard; the notice neither
    // blocks it nor takes the key meant for it.
    studyWindow->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(studyWindow));
    QString question, focusWindowInQuestion;
    bool noticeShownDuringQuestion = false;
    bool noticeOnTop = true;
    int questionAboveNotice = -1;
    shelltest::ModalAnswer answer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        question = box ? box->text() : QString();
        focusWindowInQuestion = QApplication::focusWidget() && QApplication::focusWidget()->window() == modal
                                    ? QStringLiteral("question")
                                    : nameOf(QApplication::focusWidget());
        noticeShownDuringQuestion = notice && notice->isVisible();
        noticeOnTop = notice && notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (notice) {
            QCoreApplication::processEvents();  // the question's raise reaches the server
            questionAboveNotice = stackedAbove(modal, notice);
        }
        // "No", by its key: the learner stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
    });
    // Should the question never get the keyboard, it is closed here so that
    // the test reports rather than waits for ever.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, this, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(QMessageBox::No);
    });
    giveUp.start(10000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(answer.answered());
    giveUp.stop();
    QCOMPARE(question, QStringLiteral("Do you really want to quit?"));
    QCOMPARE(focusWindowInQuestion, QStringLiteral("question"));
    QVERIFY(noticeShownDuringQuestion);
    QVERIFY(!noticeOnTop);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) QCOMPARE(questionAboveNotice, 1);
    QCoreApplication::processEvents();
    QVERIFY(studyWindow->isVisible());
    QCOMPARE(ended.count(), 0);

    // Still there and reachable: brought to the front (as by Alt+Tab), it
    // has the keyboard, and Enter closes it and nothing else.
    QVERIFY(notice && notice->isVisible());
    notice->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), notice.data());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(notice->button(QMessageBox::Ok)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!findNotice());
    QVERIFY(studyWindow->isVisible());
    QCOMPARE(ended.count(), 0);
}

QTEST_MAIN(TestNotice)
#include "tst_shell_notice.moc"
