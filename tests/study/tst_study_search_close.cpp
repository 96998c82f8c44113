// Looking a word up, and leaving the program.

#include <algorithm>
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "StudyHarness.h"
#include "forms/Fatal.h"
#include "shell/ModalAnswer.h"
#include "support/FixtureDb.h"

using harness::Harness;

namespace {

QString spoken(const harness::Word& w) { return QStringLiteral("Speak:") + w.word + QLatin1Char(',') + w.meaning; }

// Ends the test function when a step that checks as it goes has failed, so
// that no later step runs on a window in an unknown state.
#define STEP(call)                              \
    do {                                        \
        call;                                   \
        if (QTest::currentTestFailed()) return; \
    } while (false)

// The window shown and active, as the learner has it in front of them.
void showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// A left click at the middle of `control`, given to its window the way the
// window system gives it: the window hands it to whatever lies under that
// point, which has to be the control (or a part of it, such as a selector's
// field).
void click(QWidget* control) {
    QWidget* window = control->window();
    QVERIFY(window->isVisible());
    const QPoint at = control->mapTo(window, control->rect().center());
    QWidget* under = window->childAt(at);
    QVERIFY2(under == control || control->isAncestorOf(under),
             qPrintable(control->objectName() + QStringLiteral(" is not under the pointer")));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// A key pressed on the keyboard: it goes to the focused widget.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key, modifiers);
}

// Text typed letter by letter into the focused widget.
void type(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClicks(focused, text);
}

// How the learner starts the search once the word is typed.
enum class Start { Enter, SearchButton, AccessKey };

// Looks `text` up the way the learner does: a click in the search box, what
// it held selected and removed, the word typed, and the search started.
void search(study::frmTWLF* w, const QString& text, Start start = Start::Enter) {
    STEP(click(w->txtSearch));
    QCOMPARE(QApplication::focusWidget(), w->txtSearch);
    STEP(press(Qt::Key_A, Qt::ControlModifier));
    STEP(press(Qt::Key_Backspace));
    QCOMPARE(w->txtSearch->text(), QString());
    STEP(type(text));
    QCOMPARE(w->txtSearch->text(), text);
    switch (start) {
    case Start::Enter:
        // The search button is the window's default button.
        press(Qt::Key_Return);
        break;
    case Start::SearchButton: click(w->cmdSea); break;
    case Start::AccessKey:
        // Alt+S presses the button the way a click does, which completes a
        // moment later.
        STEP(press(Qt::Key_S, Qt::AltModifier));
        QVERIFY(w->cmdSea->isDown());
        QTRY_VERIFY(!w->cmdSea->isDown());
        break;
    }
}

// Chooses `entry` of a selector with the keyboard: a click in its field
// gives it the focus, and each Down moves the choice one entry on (and is
// the selector's choice event) until the entry is chosen.
void choose(QComboBox* combo, const QString& entry) {
    const int target = combo->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY(target >= 0);
    STEP(click(combo));
    QCOMPARE(QApplication::focusWidget(), combo);
    QVERIFY(combo->currentIndex() <= target);
    while (combo->currentIndex() < target) {
        const int before = combo->currentIndex();
        STEP(press(Qt::Key_Down));
        QCOMPARE(combo->currentIndex(), before + 1);
    }
    QCOMPARE(combo->currentText(), entry);
}

void turnOnAutoScroll(study::frmTWLF* w) {
    STEP(choose(w->cmbOM, QStringLiteral("Auto Scroll")));
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->cmbInterval->currentText(), QStringLiteral("Slow"));
}

// A key pressed while the box `window` is up: it goes to the box's focused
// widget. False when the focus is not in that box.
bool pressIn(QWidget* window, Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window) return false;
    QTest::keyClick(focused, key);
    return true;
}

// Answers the next modal box from inside its own loop with the keys or
// clicks of `answer`. A box that the answer leaves open is closed here and
// remembered, so that a wrong answer fails the test instead of holding it
// for ever.
class BoxAnswer {
public:
    explicit BoxAnswer(std::function<void(QMessageBox*)> answer)
        : answer_(std::move(answer)), modal_([this](QWidget* modal) {
              if (auto* box = qobject_cast<QMessageBox*>(modal)) answer_(box);
              auto* dialog = qobject_cast<QDialog*>(modal);
              if (dialog && dialog->isVisible()) {
                  leftOpen_ = true;
                  dialog->done(0);
              }
          }) {}
    bool answered() const { return modal_.answered(); }
    bool leftOpen() const { return leftOpen_; }

private:
    std::function<void(QMessageBox*)> answer_;
    bool leftOpen_ = false;
    shelltest::ModalAnswer modal_;
};

// A fatal failure of a window built without the harness fails the test.
struct FatalFails {
    FatalFails() {
        forms::setFatalHandler([](const QString& message) { QFAIL(qPrintable(message)); });
    }
    ~FatalFails() { forms::setFatalHandler({}); }
    FatalFails(const FatalFails&) = delete;
    FatalFails& operator=(const FatalFails&) = delete;
};

// How the search text differs from a stored word.
enum class Typed { Exactly, InCapitals, WithATrailingBlank, WithALeadingBlank, Nothing };

QString typed(const QString& word, Typed how) {
    switch (how) {
    case Typed::Exactly: return word;
    case Typed::InCapitals: return word.toUpper();
    case Typed::WithATrailingBlank: return word + QLatin1Char(' ');
    case Typed::WithALeadingBlank: return QLatin1Char(' ') + word;
    case Typed::Nothing: return QString();
    }
    return word;
}

// The box that is open while the automatic stepping ticks.
enum class OpenBox { NotFound, About, QuitAnsweredNo, QuitAnsweredYes };

// The ways the learner asks to leave.
enum class QuitBy { ExitButton, AltX, Esc, EscInASelector, CloseBox, ApplicationQuit };

// What the learner tries on the quit question before pressing Enter.
enum class Attempt { Esc, CloseBox };

}  // namespace

Q_DECLARE_METATYPE(Typed)
Q_DECLARE_METATYPE(OpenBox)
Q_DECLARE_METATYPE(QuitBy)
Q_DECLARE_METATYPE(Attempt)

class StudySearchCloseTest : public QObject {
    Q_OBJECT

private slots:
    void search_data() {
        QTest::addColumn<Typed>("how");
        QTest::addColumn<bool>("found");
        QTest::newRow("a word of another list") << Typed::Exactly << true;
        QTest::newRow("other capitals") << Typed::InCapitals << false;
        QTest::newRow("an added blank") << Typed::WithATrailingBlank << false;
        QTest::newRow("a leading blank") << Typed::WithALeadingBlank << false;
        QTest::newRow("empty search box") << Typed::Nothing << false;
    }
    void search() {
        QFETCH(Typed, how);
        QFETCH(bool, found);
        const auto target = harness::wordsOf(harness::programFolder(), QStringLiteral("ID = 2000")).front();
        const QString text = typed(target.word, how);
        QVERIFY(text != target.word || found);

        Harness h;
        h->Form_Load();
        STEP(showActive(h.w.get()));
        STEP(click(h->cmdNext));
        QStringList boxesShownWith;
        h.answer = [&](const harness::Box&) {
            boxesShownWith << h->Text1->text() + QLatin1Char('|') + h->Text2->toPlainText() + QLatin1Char('|') +
                                  h->Text3->toPlainText();
            return QMessageBox::Ok;
        };
        h.speech->clearCalls();

        STEP(::search(h.w.get(), text));

        QVERIFY(h->Label9->isHidden());
        QCOMPARE(h->rsWords->State(), 0);
        QCOMPARE(h->cnWords->State(), 1);
        QCOMPARE(h->firstID, qint16(1));
        QCOMPARE(h->lastID, qint16(40));
        QCOMPARE(h->recordPos, qint16(2));
        QCOMPARE(h->txtSearch->text(), text);
        if (found) {
            QVERIFY(h.boxes.empty());
            QCOMPARE(h->Text1->text(), target.word);
            QCOMPARE(h->Text2->toPlainText(), target.meaning);
            QCOMPARE(h.speech->calls(), (QStringList{QStringLiteral("StopSpeaking"), spoken(target)}));
        } else {
            QCOMPARE(int(h.boxes.size()), 1);
            const harness::Box& box = h.boxes.front();
            QCOMPARE(box.text,
                     QStringLiteral("Sorry '") + text + QStringLiteral("' is not found in Tarnwick Wordloft"));
            QCOMPARE(box.title, QStringLiteral("Tarnwick Wordloft"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(boxesShownWith, QStringList{QStringLiteral("||")});
            QCOMPARE(h->Text1->text(), QString());
            QCOMPARE(h.speech->calls(), QStringList());
        }
        QVERIFY(h.fatals.isEmpty());
    }

    // Every row holding the word is shown in turn; the later one stays and is
    // the one heard last. A second search right away opens the closed set.
    void aWordStoredTwiceAndASearchRightAfter() {
        auto rows = fixture::numberedRows(1, 10);
        rows[2].word = QStringLiteral("twin");
        rows[2].meaning = QStringLiteral("the first");
        rows[6].word = QStringLiteral("twin");
        rows[6].meaning = QStringLiteral("the second");
        fixture::Folder db(rows);
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        h->Form_Load();
        STEP(showActive(h.w.get()));
        h.speech->clearCalls();

        STEP(::search(h.w.get(), QStringLiteral("twin"), Start::SearchButton));
        QCOMPARE(h.speech->calls(),
                 (QStringList{"StopSpeaking", "Speak:twin,the first", "StopSpeaking", "Speak:twin,the second"}));
        QCOMPARE(h->Text2->toPlainText(), QStringLiteral("the second"));
        QCOMPARE(h->Text3->toPlainText(), QStringLiteral("Sentence 7."));
        QCOMPARE(h->Label9->text(), QStringLiteral("1 to 2"));
        QVERIFY(h->Label9->isHidden());

        STEP(::search(h.w.get(), QStringLiteral("w9"), Start::AccessKey));
        QCOMPARE(h->Text1->text(), QStringLiteral("w9"));
        QCOMPARE(h->rsWords->State(), 0);
        QVERIFY(h.boxes.empty());
        QVERIFY(h.fatals.isEmpty());
    }

    void nextWordAfterASearch() {
        const auto list = harness::wordsOf(harness::programFolder(), QStringLiteral("ID between 41 and 80"));
        const auto other = harness::wordsOf(harness::programFolder(), QStringLiteral("ID = 1234")).front();
        Harness h;
        h->Form_Load();
        STEP(showActive(h.w.get()));
        STEP(choose(h->cmbWL, QStringLiteral("WordList2")));
        STEP(click(h->Command4));
        QCOMPARE(h->Text1->text(), list.back().word);
        STEP(::search(h.w.get(), other.word));
        QCOMPARE(h->Text1->text(), other.word);
        h.speech->clearCalls();

        STEP(click(h->cmdNext));
        QCOMPARE(h->Text1->text(), list[1].word);
        QCOMPARE(h->Label9->text(), QStringLiteral("2 to 40"));
        QVERIFY(!h->Label9->isHidden());
        QCOMPARE(h->txtSearch->text(), QString());
        QCOMPARE(h.speakCalls(), (QStringList{spoken(list[0]), spoken(list[1])}));
    }

    // A tick of automatic stepping while a box of the window is open waits
    // for the box and then steps once through the current word list; after
    // the window has been closed it does nothing.
    void tickWhileABoxIsOpen_data() {
        QTest::addColumn<OpenBox>("box");
        QTest::addColumn<bool>("steps");
        QTest::newRow("not-found message") << OpenBox::NotFound << true;
        QTest::newRow("About box") << OpenBox::About << true;
        QTest::newRow("quit question, No") << OpenBox::QuitAnsweredNo << true;
        QTest::newRow("quit question, Yes") << OpenBox::QuitAnsweredYes << false;
    }
    void tickWhileABoxIsOpen() {
        QFETCH(OpenBox, box);
        QFETCH(bool, steps);
        const auto list = harness::wordsOf(harness::programFolder(), QStringLiteral("ID between 1 and 40"));
        Harness h;
        h->Form_Load();
        STEP(showActive(h.w.get()));
        STEP(turnOnAutoScroll(h.w.get()));
        bool unchangedDuringBox = false;
        auto tickTwice = [&] {
            const QString before = h->Text1->text() + QLatin1Char('|') + h->Label9->text();
            QMetaObject::invokeMethod(h->Timer1, "timeout");
            QMetaObject::invokeMethod(h->Timer1, "timeout");
            unchangedDuringBox = before == h->Text1->text() + QLatin1Char('|') + h->Label9->text();
        };
        h.answer = [&](const harness::Box& b) {
            tickTwice();
            if (!b.buttons.testFlag(QMessageBox::Yes)) return QMessageBox::Ok;
            return box == OpenBox::QuitAnsweredYes ? QMessageBox::Yes : QMessageBox::No;
        };
        // Where the About box would be shown, while the window counts it as
        // one of its boxes.
        connect(h.w.get(), &study::frmTWLF::aboutRequested, h.w.get(), tickTwice);
        // The held-back tick runs as soon as the event loop gets back, which
        // a click's delivery already lets it do: what is heard is counted
        // from before the box.
        h.speech->clearCalls();

        switch (box) {
        case OpenBox::NotFound: STEP(::search(h.w.get(), QStringLiteral("no such word"))); break;
        case OpenBox::About: STEP(click(h->Command2)); break;
        case OpenBox::QuitAnsweredNo:
        case OpenBox::QuitAnsweredYes: STEP(click(h->Command3)); break;
        }
        QCOMPARE(int(h.boxes.size()), box == OpenBox::About ? 0 : 1);
        QVERIFY(unchangedDuringBox);

        QCoreApplication::processEvents();
        if (steps) {
            QCOMPARE(h->Text1->text(), list[1].word);
            QCOMPARE(h->Label9->text(), QStringLiteral("2 to 40"));
            QVERIFY(!h->Label9->isHidden());
            QCOMPARE(h->rsWords->State(), 1);
            QCOMPARE(h.speakCalls().size(), box == OpenBox::NotFound ? 2 : 1);
        } else {
            QCOMPARE(h.speech->calls(), QStringList());
            QCOMPARE(h->cnWords->State(), 0);
        }
        QVERIFY(h.fatals.isEmpty());
    }

    void aSearchThatCannotReadTheDatabaseEndsTheProgram() {
        Harness h;
        h->Form_Load();
        STEP(showActive(h.w.get()));
        h->cnWords->Close();
        STEP(::search(h.w.get(), QStringLiteral("anything")));
        QCOMPARE(h.fatals.size(), 1);
        QVERIFY(h.boxes.empty());
    }

    void quit_data() {
        QTest::addColumn<QuitBy>("source");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("afterSearch");
        const std::pair<QuitBy, const char*> sources[] = {
            {QuitBy::ExitButton, "Exit button"},
            {QuitBy::AltX, "Alt+X"},
            {QuitBy::Esc, "Esc"},
            {QuitBy::EscInASelector, "Esc in a selector"},
            {QuitBy::CloseBox, "close box"},
            {QuitBy::ApplicationQuit, "application quit"},
        };
        for (const auto& [source, name] : sources) {
            for (bool yes : {true, false}) {
                for (bool afterSearch : {false, true}) {
                    QTest::addRow("%s, %s%s", name, yes ? "Yes" : "No", afterSearch ? ", after a search" : "")
                        << source << yes << afterSearch;
                }
            }
        }
    }
    void quit() {
        QFETCH(QuitBy, source);
        QFETCH(bool, yes);
        QFETCH(bool, afterSearch);
        const auto found = harness::wordsOf(harness::programFolder(), QStringLiteral("ID = 77")).front();
        Harness h;
        h->Form_Load();
        STEP(showActive(h.w.get()));
        STEP(turnOnAutoScroll(h.w.get()));
        STEP(click(h->cmdNext));
        if (afterSearch) {
            STEP(::search(h.w.get(), found.word));
            QCOMPARE(h->Text1->text(), found.word);
        }
        const QString word = h->Text1->text();
        const QString label = h->Label9->text();
        int closedBeforeBackdrop = -1;
        h.onUnloadBackdrop = [&] { closedBeforeBackdrop = h->rsWords->State() + h->cnWords->State(); };
        h.answer = [&](const harness::Box&) { return yes ? QMessageBox::Yes : QMessageBox::No; };

        switch (source) {
        case QuitBy::ExitButton: STEP(click(h->Command3)); break;
        case QuitBy::AltX:
            // The access key presses the button the way a click does, which
            // completes a moment later.
            STEP(press(Qt::Key_X, Qt::AltModifier));
            QTRY_COMPARE(int(h.boxes.size()), 1);
            break;
        case QuitBy::Esc:
            STEP(click(h->Text1));
            QCOMPARE(QApplication::focusWidget(), h->Text1);
            STEP(press(Qt::Key_Escape));
            break;
        case QuitBy::EscInASelector:
            STEP(click(h->cmbDictation));
            QCOMPARE(QApplication::focusWidget(), h->cmbDictation);
            STEP(press(Qt::Key_Escape));
            break;
        case QuitBy::CloseBox: h->windowHandle()->close(); break;
        case QuitBy::ApplicationQuit: {
            // The application's own loop asked to quit; when the window stays
            // open the loop is left by hand.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QTimer leave;
            leave.setSingleShot(true);
            connect(&leave, &QTimer::timeout, qApp, [] { QCoreApplication::exit(0); });
            leave.start(0);
            QCoreApplication::exec();
            break;
        }
        }

        QCOMPARE(int(h.boxes.size()), 1);
        const harness::Box& box = h.boxes.front();
        QCOMPARE(box.text, QStringLiteral("Do you really want to quit?"));
        QCOMPARE(box.title, QStringLiteral("Tarnwick Wordloft"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QVERIFY(h.fatals.isEmpty());

        if (yes) {
            QVERIFY(!h->isVisible());
            QCOMPARE(h.backdropUnloaded, 1);
            QCOMPARE(closedBeforeBackdrop, 0);
            QVERIFY(!h->Timer1->isActive());
            // Nothing asks again once the window is gone.
            h->close();
            QCOMPARE(int(h.boxes.size()), 1);
        } else {
            QVERIFY(h->isVisible());
            QCOMPARE(h.backdropUnloaded, 0);
            QCOMPARE(h->cnWords->State(), 1);
            QCOMPARE(h->Text1->text(), word);
            QCOMPARE(h->Label9->text(), label);
            QVERIFY(h->Timer1->isActive());
            QVERIFY(h->Timer2->isActive());
            QVERIFY(h->optionsOpen);
            STEP(click(h->Command3));
            QCOMPARE(int(h.boxes.size()), 2);
        }
    }

    // The quit question answers Yes or No only: Esc and the close box of the
    // box itself give no answer, and Enter still gives the default, Yes. The
    // not-found message keeps Esc: OK is its only answer.
    void quitQuestionHasNoCancelAnswer_data() {
        QTest::addColumn<QList<Attempt>>("attempts");
        QTest::newRow("Esc") << QList<Attempt>{Attempt::Esc};
        QTest::newRow("close box") << QList<Attempt>{Attempt::CloseBox};
        QTest::newRow("Esc, then close box") << QList<Attempt>{Attempt::Esc, Attempt::CloseBox};
    }
    void quitQuestionHasNoCancelAnswer() {
        QFETCH(QList<Attempt>, attempts);
        const FatalFails fatalFails;
        study::frmTWLF w(std::make_unique<FakeSpeech>());
        w.Form_Load();
        STEP(showActive(&w));

        int asked = 0;
        bool openAfterAttempt = false;
        bool keysInTheBox = true;
        BoxAnswer answer([&](QMessageBox* box) {
            ++asked;
            for (const Attempt attempt : attempts) {
                switch (attempt) {
                case Attempt::Esc: keysInTheBox &= pressIn(box, Qt::Key_Escape); break;
                case Attempt::CloseBox: box->windowHandle()->close(); break;
                }
            }
            openAfterAttempt = box->isVisible() && QApplication::activeModalWidget() == box;
            keysInTheBox &= pressIn(box, Qt::Key_Return);
        });
        STEP(click(w.Command3));
        QVERIFY(answer.answered());
        QVERIFY(keysInTheBox);
        QCOMPARE(asked, 1);
        QVERIFY(openAfterAttempt);
        QVERIFY(!answer.leftOpen());
        QVERIFY(!w.isVisible());  // Enter: Yes

        // OK only: Esc answers it.
        study::frmTWLF other(std::make_unique<FakeSpeech>());
        other.Form_Load();
        STEP(showActive(&other));
        bool closedByEsc = false;
        BoxAnswer ok([&](QMessageBox* box) {
            keysInTheBox &= pressIn(box, Qt::Key_Escape);
            closedByEsc = !box->isVisible();
        });
        STEP(::search(&other, QStringLiteral("zz top")));
        QVERIFY(ok.answered());
        QVERIFY(keysInTheBox);
        QVERIFY(closedByEsc);
        QVERIFY(!ok.leftOpen());
    }

    // The real boxes: the quit question with Yes as its default, and the
    // not-found message with OK only, both with the critical icon.
    void realMessageBoxes() {
        const FatalFails fatalFails;
        study::frmTWLF w(std::make_unique<FakeSpeech>());
        w.Form_Load();
        STEP(showActive(&w));

        struct Seen {
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QString title, text;
            QList<QMessageBox::StandardButton> buttons;
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        } seen;
        // The learner clicks the button `answer` of the next box.
        auto answerWith = [&seen](QMessageBox::StandardButton answer) {
            return std::make_unique<BoxAnswer>([&seen, answer](QMessageBox* box) {
                seen.icon = box->icon();
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.buttons.clear();
                for (QAbstractButton* b : box->buttons()) seen.buttons << box->standardButton(b);
                std::sort(seen.buttons.begin(), seen.buttons.end());
                seen.defaultButton =
                    box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
                if (QAbstractButton* button = box->button(answer)) click(button);
            });
        };

        auto no = answerWith(QMessageBox::No);
        STEP(click(w.Command3));
        QVERIFY(no->answered());
        QVERIFY(!no->leftOpen());
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QStringLiteral("Tarnwick Wordloft"));
        QCOMPARE(seen.text, QStringLiteral("Do you really want to quit?"));
        QCOMPARE(seen.buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
        QCOMPARE(seen.defaultButton, QMessageBox::Yes);
        QVERIFY(w.isVisible());
        // The window manager hands the focus back to the window the box
        // belonged to; the offscreen platform has none.
        STEP(showActive(&w));

        auto ok = answerWith(QMessageBox::Ok);
        STEP(::search(&w, QStringLiteral("zz top"), Start::SearchButton));
        QVERIFY(ok->answered());
        QVERIFY(!ok->leftOpen());
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, QStringLiteral("Sorry 'zz top' is not found in Tarnwick Wordloft"));
        QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        STEP(showActive(&w));

        auto yes = answerWith(QMessageBox::Yes);
        STEP(click(w.Command3));
        QVERIFY(yes->answered());
        QVERIFY(!yes->leftOpen());
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(StudySearchCloseTest)
#include "tst_study_search_close.moc"
