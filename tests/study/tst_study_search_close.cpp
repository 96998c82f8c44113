// Looking a word up, and leaving the program.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "StudyHarness.h"
#include "forms/Fatal.h"
#include "support/FixtureDb.h"

using harness::Harness;

namespace {

QString spoken(const harness::Word& w) { return QStringLiteral("Speak:") + w.word + QLatin1Char(',') + w.meaning; }

void search(study::frmTWLF* w, const QString& text) {
    w->txtSearch->setText(text);
    w->cmdSea->click();
}

void turnOnAutoScroll(study::frmTWLF* w) {
    w->cmbOM->setCurrentIndex(1);
    emit w->cmbOM->activated(1);
}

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
        h->cmdNext->click();
        QStringList boxesShownWith;
        h.answer = [&](const harness::Box&) {
            boxesShownWith << h->Text1->text() + QLatin1Char('|') + h->Text2->toPlainText() + QLatin1Char('|') +
                                  h->Text3->toPlainText();
            return QMessageBox::Ok;
        };
        h.speech->ClearCalls();

        ::search(h.w.get(), text);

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
            QCOMPARE(h.speech->Calls(), (QStringList{QStringLiteral("StopSpeaking"), spoken(target)}));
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
            QCOMPARE(h.speech->Calls(), QStringList());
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
        h.speech->ClearCalls();

        ::search(h.w.get(), QStringLiteral("twin"));
        QCOMPARE(h.speech->Calls(),
                 (QStringList{"StopSpeaking", "Speak:twin,the first", "StopSpeaking", "Speak:twin,the second"}));
        QCOMPARE(h->Text2->toPlainText(), QStringLiteral("the second"));
        QCOMPARE(h->Text3->toPlainText(), QStringLiteral("Sentence 7."));
        QCOMPARE(h->Label9->text(), QStringLiteral("1 to 2"));
        QVERIFY(h->Label9->isHidden());

        ::search(h.w.get(), QStringLiteral("w9"));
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
        h->cmbWL->setCurrentIndex(1);
        emit h->cmbWL->activated(1);
        h->Command4->click();
        ::search(h.w.get(), other.word);
        QCOMPARE(h->Text1->text(), other.word);
        h.speech->ClearCalls();

        h->cmdNext->click();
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
        turnOnAutoScroll(h.w.get());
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

        switch (box) {
        case OpenBox::NotFound: ::search(h.w.get(), QStringLiteral("no such word")); break;
        case OpenBox::About: h->Command2->click(); break;
        case OpenBox::QuitAnsweredNo:
        case OpenBox::QuitAnsweredYes: h->Command3->click(); break;
        }
        QVERIFY(unchangedDuringBox);
        h.speech->ClearCalls();

        QCoreApplication::processEvents();
        if (steps) {
            QCOMPARE(h->Text1->text(), list[1].word);
            QCOMPARE(h->Label9->text(), QStringLiteral("2 to 40"));
            QVERIFY(!h->Label9->isHidden());
            QCOMPARE(h->rsWords->State(), 1);
            QCOMPARE(h.speakCalls().size(), box == OpenBox::NotFound ? 2 : 1);
        } else {
            QCOMPARE(h.speech->Calls(), QStringList());
            QCOMPARE(h->cnWords->State(), 0);
        }
        QVERIFY(h.fatals.isEmpty());
    }

    void aSearchThatCannotReadTheDatabaseEndsTheProgram() {
        Harness h;
        h->Form_Load();
        h->cnWords->Close();
        ::search(h.w.get(), QStringLiteral("anything"));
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
        h->show();
        h->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.w.get()));
        turnOnAutoScroll(h.w.get());
        h->cmdNext->click();
        if (afterSearch) ::search(h.w.get(), found.word);
        const QString word = h->Text1->text();
        const QString label = h->Label9->text();
        int closedBeforeBackdrop = -1;
        h.onUnloadBackdrop = [&] { closedBeforeBackdrop = h->rsWords->State() + h->cnWords->State(); };
        h.answer = [&](const harness::Box&) { return yes ? QMessageBox::Yes : QMessageBox::No; };

        switch (source) {
        case QuitBy::ExitButton: h->Command3->click(); break;
        case QuitBy::AltX:
            // The access key presses the button the way a click does, which
            // completes a moment later.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            QTRY_COMPARE(int(h.boxes.size()), 1);
            break;
        case QuitBy::Esc:
            h->Text1->setFocus();
            QTest::keyClick(h->Text1, Qt::Key_Escape);
            break;
        case QuitBy::EscInASelector:
            h->cmbDictation->setFocus();
            QTest::keyClick(h->windowHandle(), Qt::Key_Escape);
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
            h->Command3->click();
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
        forms::setFatalHandler([](const QString& m) { QFAIL(qPrintable(m)); });
        study::frmTWLF w(std::make_unique<FakeSpeech>());
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        int asked = 0;
        bool openAfterAttempt = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++asked;
            QVERIFY(QTest::qWaitForWindowExposed(box));
            for (const Attempt attempt : attempts) {
                switch (attempt) {
                case Attempt::Esc: QTest::keyClick(box->windowHandle(), Qt::Key_Escape); break;
                case Attempt::CloseBox: box->windowHandle()->close(); break;
                }
            }
            openAfterAttempt = box->isVisible() && QApplication::activeModalWidget() == box;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        w.Command3->click();
        QCOMPARE(asked, 1);
        QVERIFY(openAfterAttempt);
        QVERIFY(!w.isVisible());  // Enter: Yes

        // OK only: Esc answers it.
        study::frmTWLF other(std::make_unique<FakeSpeech>());
        other.Form_Load();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        bool closedByEsc = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            closedByEsc = !box->isVisible();
        });
        other.txtSearch->setText(QStringLiteral("zz top"));
        other.cmdSea->click();
        QVERIFY(closedByEsc);
        forms::setFatalHandler({});
    }

    // The real boxes: the quit question with Yes as its default, and the
    // not-found message with OK only, both with the critical icon.
    void realMessageBoxes() {
        forms::setFatalHandler([](const QString& m) { QFAIL(qPrintable(m)); });
        study::frmTWLF w(std::make_unique<FakeSpeech>());
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        struct Seen {
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QString title, text;
            QList<QMessageBox::StandardButton> buttons;
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        } seen;
        auto answerWith = [&](QMessageBox::StandardButton answer) {
            QTimer::singleShot(0, this, [&, answer] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                seen.icon = box->icon();
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.buttons.clear();
                for (QAbstractButton* b : box->buttons()) seen.buttons << box->standardButton(b);
                std::sort(seen.buttons.begin(), seen.buttons.end());
                seen.defaultButton =
                    box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
                box->button(answer)->click();
            });
        };

        answerWith(QMessageBox::No);
        w.Command3->click();
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QStringLiteral("Tarnwick Wordloft"));
        QCOMPARE(seen.text, QStringLiteral("Do you really want to quit?"));
        QCOMPARE(seen.buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
        QCOMPARE(seen.defaultButton, QMessageBox::Yes);
        QVERIFY(w.isVisible());

        answerWith(QMessageBox::Ok);
        w.txtSearch->setText(QStringLiteral("zz top"));
        w.cmdSea->click();
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, QStringLiteral("Sorry 'zz top' is not found in Tarnwick Wordloft"));
        QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});

        answerWith(QMessageBox::Yes);
        w.Command3->click();
        QVERIFY(!w.isVisible());
        forms::setFatalHandler({});
    }
};

QTEST_MAIN(StudySearchCloseTest)
#include "tst_study_search_close.moc"
