// The study window's core: loading, showing and speaking a word, stepping.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "StudyHarness.h"
#include "forms/SpeechNotice.h"
#include "store/StoreError.h"
#include "support/FixtureDb.h"

using harness::Harness;

namespace {

// Presses stepping buttons as the learner does: N next, P previous,
// F first, L last, T a tick of the stepping timer.
void press(study::frmTWLF* w, const QString& keys) {
    // Each character is one learner action, applied in order. 'T' emits the stepping timer's
    // timeout signal directly, so a tick happens at once without waiting or starting the timer.
    // Any other character fails the running test and returns before the remaining keys are
    // pressed.
    for (const QChar k : keys) {
        if (k == QLatin1Char('N')) w->cmdNext->click();
        else if (k == QLatin1Char('P')) w->cmdPrevious->click();
        else if (k == QLatin1Char('F')) w->Command5->click();
        else if (k == QLatin1Char('L')) w->Command4->click();
        else if (k == QLatin1Char('T')) QMetaObject::invokeMethod(w->Timer1, "timeout");
        else QFAIL("unknown step");
    }
}

// Builds one fixture row. An empty optional stands for a Null column, so tests can tell a Null
// meaning or sentence apart from an empty string. The level defaults to "Easy", which matches no
// row once the window is switched to "Difficult".
fixture::Row row(int id, std::optional<QString> word, std::optional<QString> meaning, std::optional<QString> sentence,
                 const char* level = "Easy") {
    return {id, std::move(word), std::move(meaning), std::move(sentence), QString::fromLatin1(level)};
}

}  // namespace

class StudyWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs against the database in the program folder, so word list one must hold exactly the rows
    // with IDs 1 to 40.
    void formLoadShowsAndSpeaksTheFirstWordOfListOne() {
        const auto words = harness::wordsOf(harness::programFolder(), QStringLiteral("ID between 1 and 40"));
        QCOMPARE(int(words.size()), 40);

        Harness h;
        // Captures the speech calls made so far at the moment the window asks for its backdrop.
        // This fixes the order: the speed is set before the backdrop, and stopping and speaking
        // come after it.
        QStringList callsWhenBackdropShown;
        QObject::connect(h.w.get(), &study::frmTWLF::backdropRequested,
                         [&] { callsWhenBackdropShown = h.speech->calls(); });
        // Filled in beforehand so the check below shows that loading clears the search box.
        h->txtSearch->setText(QStringLiteral("left over"));
        QCOMPARE(h->recordPos, qint16(0));
        h->Form_Load();

        // Only the speed call precedes the backdrop, so showing the first word happens after the
        // backdrop request.
        QCOMPARE(callsWhenBackdropShown, QStringList{QStringLiteral("Speed:150")});
        QCOMPARE(h->Label9->text(), QStringLiteral("1 to 40"));
        QCOMPARE(h->Text1->text(), words[0].word);
        QCOMPARE(h->Text2->toPlainText(), words[0].meaning);
        // The spoken text is the word and its meaning joined by a comma, after any earlier speech
        // is stopped.
        QCOMPARE(h.speech->calls(),
                 (QStringList{QStringLiteral("Speed:150"), QStringLiteral("StopSpeaking"),
                              QStringLiteral("Speak:") + words[0].word + QLatin1Char(',') + words[0].meaning}));
        QCOMPARE(h->firstID, qint16(1));
        QCOMPARE(h->lastID, qint16(40));
        QCOMPARE(h->recordPos, qint16(1));
        // State 1 is the open state of both the connection and the word record set. Loading starts
        // the second timer, while the stepping timer stays off until asked for.
        QVERIFY(h->optionsOpen);
        QCOMPARE(h->cnWords->State(), 1);
        QCOMPARE(h->rsWords->State(), 1);
        QCOMPARE(h->txtSearch->text(), QString());
        QVERIFY(h->Timer2->isActive());
        QVERIFY(!h->Timer1->isActive());

        // The word lists are there, but none is chosen: the selector still
        // shows its design text.
        QCOMPARE(h->cmbWL->count(), 71);
        QCOMPARE(h->cmbWL->itemText(0), QStringLiteral("WordList1"));
        QCOMPARE(h->cmbWL->itemText(70), QStringLiteral("WordList71"));
        QCOMPARE(h->cmbWL->currentIndex(), -1);
        QCOMPARE(h->cmbWL->currentText(), QStringLiteral("WordList 1"));
    }

    // The first row fails because the folder holds no database at all. The second has a database
    // whose five rows start at ID 41, so word list one's range 1 to 40 selects nothing.
    void formLoadFailsWithoutAWordToShow_data() {
        QTest::addColumn<bool>("database");
        QTest::addColumn<int>("firstRow");
        QTest::newRow("no database in the folder") << false << 1;
        QTest::newRow("no word with an ID from 1 to 40") << true << 41;
    }
    void formLoadFailsWithoutAWordToShow() {
        QFETCH(bool, database);
        QFETCH(int, firstRow);
        QTemporaryDir empty;
        // The fixture is built in both rows so its own errors are caught, but it is handed to the
        // window only when the row asks for a database.
        fixture::Folder db(fixture::numberedRows(firstRow, 5));
        QVERIFY(db.error().isEmpty());
        Harness h(database ? db.path() : empty.path());
        // The store error escapes from loading before any word is written into the boxes or any
        // speech is made.
        QVERIFY_THROWS_EXCEPTION(store::StoreError, h->Form_Load());
        QCOMPARE(h->Text1->text(), QString());
        QCOMPARE(h.speakCalls(), QStringList());
    }

    // The label reads "position to count". For example, "NN" moves from row 1 to row 3, giving "3
    // to 40". Steps past either end leave the position where it is.
    void stepping_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("shownId");

        QTest::newRow("next") << 40 << "NN"
                              << "3 to 40" << 3;
        QTest::newRow("previous") << 40 << "NNP"
                                  << "2 to 40" << 2;
        QTest::newRow("last word") << 40 << "L"
                                   << "40 to 40" << 40;
        QTest::newRow("first word after last") << 40 << "LF"
                                               << "1 to 40" << 1;
        QTest::newRow("next on the last row repeats it") << 40 << "LN"
                                                         << "40 to 40" << 40;
        QTest::newRow("tick on the last row repeats it") << 40 << "LTT"
                                                         << "40 to 40" << 40;
        QTest::newRow("previous on the first row repeats it") << 40 << "P"
                                                              << "1 to 40" << 1;
        QTest::newRow("one row: next") << 1 << "N"
                                       << "1 to 1" << 1;
        QTest::newRow("one row: previous") << 1 << "P"
                                           << "1 to 1" << 1;
        QTest::newRow("one row: last") << 1 << "L"
                                       << "1 to 1" << 1;
        QTest::newRow("one row: first") << 1 << "F"
                                        << "1 to 1" << 1;
        QTest::newRow("timer tick steps forward") << 40 << "T"
                                                  << "2 to 40" << 2;
    }
    void stepping() {
        QFETCH(int, rows);
        QFETCH(QString, steps);
        QFETCH(QString, label);
        QFETCH(int, shownId);
        fixture::Folder db(fixture::numberedRows(1, rows));
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        h->Form_Load();

        // Steps are pressed one at a time so the speech calls of each step can be checked on their
        // own.
        for (const QChar step : steps) {
            h.speech->clearCalls();
            press(h.w.get(), QString(step));
            // Every step stops what is being spoken, then speaks the word
            // it shows, even when that is the same word again.
            QCOMPARE(h.speech->calls().size(), 2);
            QCOMPARE(h.speech->calls().first(), QStringLiteral("StopSpeaking"));
        }
        QCOMPARE(h->Label9->text(), label);
        // These expectations assume the numbered fixture writes word "w" plus the ID, "meaning"
        // plus the ID, and "Sentence" plus the ID plus a full stop.
        QCOMPARE(h->Text1->text(), QStringLiteral("w%1").arg(shownId));
        QCOMPARE(h->Text3->toPlainText(), QStringLiteral("Sentence %1.").arg(shownId));
        QCOMPARE(h.speech->lastCall(), QStringLiteral("Speak:w%1,meaning %1").arg(shownId));
        // Ties the label to the window's position field and to the fixture's row count. For
        // example, after "NNP" the position is 2, giving "2 to 40".
        QCOMPARE(h->Label9->text(), QStringLiteral("%1 to %2").arg(h->recordPos).arg(rows));
        QVERIFY(h.fatals.isEmpty());
    }

    // A list with no word at the chosen level: every move fails, only the
    // position label changes, and the word shown before stays unspoken.
    void steppingInAnEmptySelection_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("label");
        QTest::newRow("next") << "N"
                              << "1 to 0";
        QTest::newRow("previous") << "P"
                                  << "1 to 0";
        QTest::newRow("first word") << "F"
                                    << "1 to 0";
        QTest::newRow("last word") << "L"
                                   << "0 to 0";
        QTest::newRow("last, then next") << "LN"
                                         << "0 to 0";
        QTest::newRow("timer tick") << "T"
                                    << "1 to 0";
    }
    void steppingInAnEmptySelection() {
        QFETCH(QString, steps);
        QFETCH(QString, label);
        // Both rows are Easy, so choosing "Difficult" leaves the record set open but with no rows.
        fixture::Folder db({row(1, QStringLiteral("abate"), QStringLiteral("lessen"), QStringLiteral("It abated.")),
                            row(2, QStringLiteral("brisk"), QStringLiteral("quick"), QStringLiteral("A brisk walk."))});
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        h->Form_Load();
        h->cmbDifficultyLevel->setEditText(QStringLiteral("Difficult"));
        h->cmbDifficultyLevel_Click();
        QCOMPARE(h->rsWords->State(), 1);
        QCOMPARE(h->rsWords->RecordCount(), 0);
        QCOMPARE(h->Label9->text(), QStringLiteral("1 to 2"));  // RunQuery stopped before textUpdate

        h.speech->clearCalls();
        press(h.w.get(), steps);
        QCOMPARE(h->Label9->text(), label);
        QCOMPARE(h->Text1->text(), QStringLiteral("abate"));
        QCOMPARE(h->Text2->toPlainText(), QStringLiteral("lessen"));
        QCOMPARE(h.speakCalls(), QStringList());
        // Even moves that fail stop any speech, once per step pressed.
        QCOMPARE(h.speech->callsOf(QStringLiteral("StopSpeaking")).size(), steps.size());
        QVERIFY(h.fatals.isEmpty());
    }

    // A Null meaning and an empty meaning are spoken the same way, as the word followed by a bare
    // comma. A Null sentence leaves the spoken text unchanged.
    void textUpdateShowsAndSpeaksTheRow_data() {
        QTest::addColumn<std::optional<QString>>("meaning");
        QTest::addColumn<std::optional<QString>>("sentence");
        QTest::addColumn<QString>("spoken");
        const std::optional<QString> null;
        QTest::newRow("meaning and sentence")
            << std::optional<QString>(QStringLiteral("quick and energetic"))
            << std::optional<QString>(QStringLiteral("A brisk walk.")) << "brisk,quick and energetic";
        QTest::newRow("Null meaning") << null << std::optional<QString>(QStringLiteral("A brisk walk.")) << "brisk,";
        QTest::newRow("empty meaning") << std::optional<QString>(QString()) << null << "brisk,";
        QTest::newRow("Null sentence") << std::optional<QString>(QStringLiteral("quick")) << null << "brisk,quick";
    }
    // Only row 2 varies; row 1 is fixed so that loading succeeds and "next" has a row to reach.
    void textUpdateShowsAndSpeaksTheRow() {
        QFETCH(std::optional<QString>, meaning);
        QFETCH(std::optional<QString>, sentence);
        QFETCH(QString, spoken);
        fixture::Folder db({row(1, QStringLiteral("abate"), QStringLiteral("lessen"), QStringLiteral("It abated.")),
                            row(2, QStringLiteral("brisk"), meaning, sentence)});
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        h->Form_Load();
        h.speech->clearCalls();
        h->cmdNext->click();
        QCOMPARE(h->Text1->text(), QStringLiteral("brisk"));
        // A Null column shows as an empty box, the same as an empty string.
        QCOMPARE(h->Text2->toPlainText(), meaning.value_or(QString()));
        QCOMPARE(h->Text3->toPlainText(), sentence.value_or(QString()));
        QCOMPARE(h.speech->calls(), (QStringList{QStringLiteral("StopSpeaking"), QStringLiteral("Speak:") + spoken}));
    }

    void textUpdateFailures() {
        fixture::Folder db({row(1, QStringLiteral("abate"), QStringLiteral("lessen"), QStringLiteral("It abated.")),
                            row(2, std::nullopt, QStringLiteral("no word"), QStringLiteral("None."))});
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        h->Form_Load();

        // A Null word: the label is written, nothing new is shown or spoken.
        h->recordPos = 2;
        // Moves the cursor onto row 2 directly, without a step button, so textUpdate reads the row
        // whose word is Null.
        h->rsWords->MoveNext();
        h.speech->clearCalls();
        QVERIFY_THROWS_EXCEPTION(store::StoreError, h->textUpdate());
        // The label is written before the word is read, so "2 to 2" shows even though showing the
        // word then fails.
        QCOMPARE(h->Label9->text(), QStringLiteral("2 to 2"));
        QCOMPARE(h->Text1->text(), QStringLiteral("abate"));
        QCOMPARE(h->Text2->toPlainText(), QStringLiteral("lessen"));
        QCOMPARE(h.speech->calls(), QStringList{QStringLiteral("StopSpeaking")});

        // A closed record set: only the speech stops.
        h->rsWords->Close();
        h.speech->clearCalls();
        QVERIFY_THROWS_EXCEPTION(store::StoreError, h->textUpdate());
        // The label still shows what the previous call wrote, so a closed record set fails before
        // the label is touched.
        QCOMPARE(h->Label9->text(), QStringLiteral("2 to 2"));
        QCOMPARE(h.speech->calls(), QStringList{QStringLiteral("StopSpeaking")});

        // Blanking the boxes leaves the label and the speech alone.
        h.speech->clearCalls();
        // textClean empties all three boxes and nothing else.
        h->textClean();
        QCOMPARE(h->Text1->text(), QString());
        QCOMPARE(h->Text2->toPlainText(), QString());
        QCOMPARE(h->Text3->toPlainText(), QString());
        QCOMPARE(h->Label9->text(), QStringLiteral("2 to 2"));
        QCOMPARE(h.speech->calls(), QStringList());
    }

    // After the selection was closed (as a search leaves it), every step
    // first reopens the current word list at the current level.
    void stepAfterTheSelectionWasClosed_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("position");
        QTest::newRow("next word") << "N" << 2;
        QTest::newRow("timer tick") << "T" << 2;
        QTest::newRow("previous word") << "P" << 1;
        QTest::newRow("first word") << "F" << 1;
        QTest::newRow("last word") << "L" << 40;
    }
    // Word list two covers IDs 41 to 80, so reopening must use the chosen list rather than list
    // one.
    void stepAfterTheSelectionWasClosed() {
        QFETCH(QString, step);
        QFETCH(int, position);
        const auto words = harness::wordsOf(harness::programFolder(), QStringLiteral("ID between 41 and 80"));
        QCOMPARE(int(words.size()), 40);
        Harness h;
        h->Form_Load();
        h->cmbWL->setCurrentIndex(1);
        h->cmbWL_Click();
        // Moves to row 5 before the close, so the expected positions show that reopening does not
        // keep it.
        press(h.w.get(), QStringLiteral("NNNN"));
        h->rsWords->Close();
        // A hidden label and leftover search text stand in for what a search leaves behind. The
        // step must show the label again and clear the search box.
        h->Label9->hide();
        h->txtSearch->setText(QStringLiteral("abc"));
        h.speech->clearCalls();

        press(h.w.get(), step);
        // Positions count from 1, so position 2 is the second word of list two.
        const auto& expected = words[size_t(position - 1)];
        QCOMPARE(h->Label9->text(), QStringLiteral("%1 to 40").arg(position));
        QVERIFY(!h->Label9->isHidden());
        QCOMPARE(h->Text1->text(), expected.word);
        QCOMPARE(h->txtSearch->text(), QString());
        QCOMPARE(h->rsWords->State(), 1);
        // The first word is shown and begun on the way; the step's own word
        // cuts it off.
        const QStringList speaks = h.speakCalls();
        // Reopening shows and speaks the list's first word, then the step speaks its own word.
        // That is two speak calls even when both are the same word, as with the first-word and
        // previous steps.
        QCOMPARE(speaks.size(), 2);
        QCOMPARE(speaks.first(), QStringLiteral("Speak:") + words[0].word + QLatin1Char(',') + words[0].meaning);
        QCOMPARE(speaks.last(), QStringLiteral("Speak:") + expected.word + QLatin1Char(',') + expected.meaning);
        QCOMPARE(h.speech->lastCall(), speaks.last());
    }

    // Two windows and one direct call all report speech as unavailable. Only one notice may
    // appear, and it carries the reason given first.
    void speechUnavailableIsToldOnceWithoutBlocking() {
        Harness first;
        Harness second;
        first.speech->emitUnavailable(QStringLiteral("no audio device"));
        second.speech->emitUnavailable(QStringLiteral("no audio device"));
        forms::notifySpeechUnavailable(QStringLiteral("again"));
        int notices = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            // Only visible message boxes with the notice's object name are counted, so other
            // top-level widgets are ignored.
            if (!box || box->objectName() != QLatin1String("speechUnavailableNotice") || !box->isVisible()) continue;
            ++notices;
            // The notice must not be modal, so it cannot block the windows behind it.
            QCOMPARE(box->windowModality(), Qt::NonModal);
            QVERIFY(box->text().contains(QLatin1String("no audio device")));
            // The box is closed once checked, so no visible notice remains after this test.
            box->close();
        }
        QCOMPARE(notices, 1);
    }
};

// Creates the application and runs each private slot in declaration order. A slot with a matching
// _data slot runs once per data row.
QTEST_MAIN(StudyWindowTest)
#include "tst_study_window.moc"
