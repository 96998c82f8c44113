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

}  // namespace

class StudySearchCloseTest : public QObject {
    Q_OBJECT

private slots:
    void search_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("found");
        QTest::newRow("a word of another list") << "exact" << true;
        QTest::newRow("other capitals") << "upper" << false;
        QTest::newRow("an added blank") << "blank" << false;
        QTest::newRow("a leading blank") << "leading" << false;
        QTest::newRow("empty search box") << "empty" << false;
    }
    void search() {
        QFETCH(QString, variant);
        QFETCH(bool, found);
        const auto target = harness::wordsOf(harness::programFolder(), QStringLiteral("ID = 2000")).front();
        QString text = target.word;
        if (variant == QLatin1String("upper")) text = text.toUpper();
        if (variant == QLatin1String("blank")) text += QLatin1Char(' ');
        if (variant == QLatin1String("leading")) text.prepend(QLatin1Char(' '));
        if (variant == QLatin1String("empty")) text.clear();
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
            QCOMPARE(box.text, QStringLiteral("Sorry '") + text + QStringLiteral("' is not found in Tarnwick Wordloft"));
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
        QCOMPARE(h.speech->Calls(), (QStringList{"StopSpeaking", "Speak:twin,the first", "StopSpeaking",
                                                 "Speak:twin,the second"}));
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
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("steps");
        QTest::newRow("not-found message") << "not found" << true;
        QTest::newRow("About box") << "about" << true;
        QTest::newRow("quit question, No") << "quit no" << true;
        QTest::newRow("quit question, Yes") << "quit yes" << false;
    }
    void tickWhileABoxIsOpen() {
        QFETCH(QString, box);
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
            return box == QLatin1String("quit yes") ? QMessageBox::Yes : QMessageBox::No;
        };
        h->setAboutHook(tickTwice);

        if (box == QLatin1String("not found"))
            ::search(h.w.get(), QStringLiteral("no such word"));
        else if (box == QLatin1String("about"))
            h->Command2->click();
        else
            h->Command3->click();
        QVERIFY(unchangedDuringBox);
        h.speech->ClearCalls();

        QCoreApplication::processEvents();
        if (steps) {
            QCOMPARE(h->Text1->text(), list[1].word);
            QCOMPARE(h->Label9->text(), QStringLiteral("2 to 40"));
            QVERIFY(!h->Label9->isHidden());
            QCOMPARE(h->rsWords->State(), 1);
            QCOMPARE(h.speakCalls().size(), box == QLatin1String("not found") ? 2 : 1);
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
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("afterSearch");
        const char* sources[] = {"Exit button", "Alt+X", "Esc", "Esc in a selector", "close box", "application quit"};
        for (const char* source : sources) {
            for (bool yes : {true, false}) {
                for (bool afterSearch : {false, true}) {
                    QTest::addRow("%s, %s%s", source, yes ? "Yes" : "No", afterSearch ? ", after a search" : "")
                        << QString::fromLatin1(source) << yes << afterSearch;
                }
            }
        }
    }
    void quit() {
        QFETCH(QString, source);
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

        if (source == QLatin1String("Exit button")) {
            h->Command3->click();
        } else if (source == QLatin1String("Alt+X")) {
            // The access key presses the button the way a click does, which
            // completes a moment later.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            QTRY_COMPARE(int(h.boxes.size()), 1);
        } else if (source == QLatin1String("Esc")) {
            h->Text1->setFocus();
            QTest::keyClick(h->Text1, Qt::Key_Escape);
        } else if (source == QLatin1String("Esc in a selector")) {
            h->cmbDictation->setFocus();
            QTest::keyClick(h->windowHandle(), Qt::Key_Escape);
        } else if (source == QLatin1String("close box")) {
            h->windowHandle()->close();
        } else {
            // The application's own loop asked to quit; when the window stays
            // open the loop is left by hand.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QTimer leave;
            leave.setSingleShot(true);
            connect(&leave, &QTimer::timeout, qApp, [] { QCoreApplication::exit(0); });
            leave.start(0);
            QCoreApplication::exec();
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
        QTest::addColumn<QString>("attempt");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Esc, then close box") << "Esc, close box";
    }
    void quitQuestionHasNoCancelAnswer() {
        QFETCH(QString, attempt);
        study::SetFatalHandler([](const QString& m) { QFAIL(qPrintable(m)); });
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
            for (const QString& a : attempt.split(QStringLiteral(", "))) {
                if (a == QLatin1String("Esc"))
                    QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
                else
                    box->windowHandle()->close();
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
        study::SetFatalHandler({});
    }

    // The real boxes: the quit question with Yes as its default, and the
    // not-found message with OK only, both with the critical icon.
    void realMessageBoxes() {
        study::SetFatalHandler([](const QString& m) { QFAIL(qPrintable(m)); });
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
                seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                          : QMessageBox::NoButton;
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
        study::SetFatalHandler({});
    }
};

QTEST_MAIN(StudySearchCloseTest)
#include "tst_study_search_close.moc"
