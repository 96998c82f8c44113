// Choosing what to study (the five selectors) and folding the options panel.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "StudyHarness.h"
#include "support/FixtureDb.h"
#include "support/Twips.h"

using harness::Harness;

namespace {

// Choice emits the selector's activated signal; Key sends a real Shift press, which reaches the
// selector's key handler without changing its text.
enum class Event { Choice, Key };

// A key pressed the way the platform delivers it: the window is shown and
// active, the selector holds the keyboard focus, and the key enters through
// the window, which hands it to its focus widget.
void press(QWidget* window, QComboBox* combo, Qt::Key key) {
    // The window is shown and made active first, because key events sent to the window handle only
    // reach a focus widget inside an active window.
    if (!window->isVisible()) window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    combo->setFocus();
    QCOMPARE(QApplication::focusWidget(), combo);
    // The key goes to the window handle rather than straight to the combo, so it travels the same
    // path as real input to the focus widget.
    QTest::keyClick(window->windowHandle(), key);
}

// Types `text` letter by letter into the focused selector, through the window.
void type(QWidget* window, const QString& text) {
    // Each character is sent as its own key click through the window, so every letter also runs
    // the focused selector's key handler.
    for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// The learner's two ways of reaching a selector's handler. A choice picks
// the entry showing `text` (or, for a text matching no entry, the text
// stands alone and the choice event comes as for a typed text made final);
// a key is a key that changes nothing in the selector.
void apply(QComboBox* combo, const QString& text, Event event) {
    // The match is exact and case-sensitive, so "slow" or "auto scroll" finds no entry and gives
    // -1. setCurrentIndex(-1) clears the field, and setEditText then shows the text alone with no
    // entry chosen, so activated is emitted with -1.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    if (index < 0) combo->setEditText(text);
    if (event == Event::Choice) emit combo->activated(index);
    else press(combo->window(), combo, Qt::Key_Shift);
}

using testsupport::px;

}  // namespace

// This registers Event with the meta-type system, so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Event)

class StudyOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // The Slow rows differ by event: the choice handler sets 12000 ms and the key handler sets
    // 10000 ms. "slow" and the empty text match neither Slow nor Medium and get the Fast values,
    // 180 and 6500.
    void pace_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Event>("event");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("interval");
        QTest::newRow("Slow chosen") << "Slow" << Event::Choice << 150 << 12000;
        QTest::newRow("Slow by key") << "Slow" << Event::Key << 150 << 10000;
        QTest::newRow("Medium chosen") << "Medium" << Event::Choice << 170 << 8000;
        QTest::newRow("Medium by key") << "Medium" << Event::Key << 170 << 8000;
        QTest::newRow("Fast chosen") << "Fast" << Event::Choice << 180 << 6500;
        QTest::newRow("Fast by key") << "Fast" << Event::Key << 180 << 6500;
        QTest::newRow("other capitals") << "slow" << Event::Key << 180 << 6500;
        QTest::newRow("empty text") << "" << Event::Choice << 180 << 6500;
    }
    void pace() {
        QFETCH(QString, text);
        QFETCH(Event, event);
        QFETCH(int, speed);
        QFETCH(int, interval);
        Harness h;
        h->Form_Load();
        // Auto Scroll is applied first, so Timer1 is running and the test can check that a pace
        // change keeps it running.
        apply(h->cmbOM, QStringLiteral("Auto Scroll"), Event::Choice);
        QVERIFY(h->Timer1->isActive());
        // The recorded calls are cleared here, so only the calls made by the pace handler are
        // compared.
        h.speech->clearCalls();

        apply(h->cmbInterval, text, event);
        // Speed first, then the interval; the timer keeps running.
        QCOMPARE(h.speech->calls(), QStringList{QStringLiteral("Speed:%1").arg(speed)});
        QCOMPARE(h->Timer1->interval(), interval);
        QVERIFY(h->Timer1->isActive());
        QVERIFY(h.fatals.isEmpty());
    }

    // Real keys: the key handler applies what the selector showed before the
    // key; an arrow that moves to another entry then raises the choice.
    void paceByArrowKeys_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("speeds");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("after");
        // Down from Medium runs the key handler on "Medium" (Speed:170), then moves to Slow and
        // raises the choice (Speed:150, 12000 ms). At Slow, Down cannot move, so only the key
        // handler's values (150, 10000 ms) apply.
        QTest::newRow("Down from Medium to Slow")
            << "Medium" << int(Qt::Key_Down) << QStringList{"Speed:170", "Speed:150"} << 12000 << "Slow";
        QTest::newRow("Down at Slow stays")
            << "Slow" << int(Qt::Key_Down) << QStringList{"Speed:150"} << 10000 << "Slow";
        QTest::newRow("Up from Medium to Fast")
            << "Medium" << int(Qt::Key_Up) << QStringList{"Speed:170", "Speed:180"} << 6500 << "Fast";
        // The key handler applies "Slow" as it stood before the key. The letter then makes the
        // text "Slowx", which no handler applies.
        QTest::newRow("a letter typed after Slow")
            << "Slow" << int(Qt::Key_X) << QStringList{"Speed:150"} << 10000 << "Slowx";
    }
    void paceByArrowKeys() {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(QStringList, speeds);
        QFETCH(int, interval);
        QFETCH(QString, after);
        Harness h;
        h->Form_Load();
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
        apply(h->cmbOM, QStringLiteral("Auto Scroll"), Event::Choice);
        apply(h->cmbInterval, before, Event::Choice);
        // The cursor moves to the end without a selection, so a typed letter is appended instead
        // of replacing the selected text.
        h->cmbInterval->lineEdit()->end(false);
        h.speech->clearCalls();

        press(h.w.get(), h->cmbInterval, Qt::Key(key));
        QCOMPARE(h.speech->calls(), speeds);
        QCOMPARE(h->Timer1->interval(), interval);
        QCOMPARE(h->cmbInterval->currentText(), after);
    }

    // Typing an entry's text letter by letter applies it only at a further
    // key; neither typing nor leaving the field chooses an entry.
    void typingAppliesTheTextAtTheNextKey() {
        Harness h;
        h->Form_Load();
        // End focuses cmbOM through a real key without changing its text.
        press(h.w.get(), h->cmbOM, Qt::Key_End);
        QLineEdit* field = h->cmbOM->lineEdit();
        field->clear();
        // Each letter's key handler applies the text as it stood before that letter, so the last
        // text applied is "Auto Scrol", which does not start the timer.
        type(h.w.get(), QStringLiteral("Auto Scroll"));
        QCOMPARE(h->cmbOM->currentText(), QStringLiteral("Auto Scroll"));
        QVERIFY(!h->Timer1->isActive());
        // Tab moves the focus away; leaving the field applies nothing, so the timer stays stopped.
        QTest::keyClick(h->windowHandle(), Qt::Key_Tab);
        QVERIFY(h->cmbOM != QApplication::focusWidget());
        QVERIFY(!h->Timer1->isActive());
        QCOMPARE(h->cmbOM->currentIndex(), -1);

        // A further key now applies the whole "Auto Scroll": Timer1 starts and the pace selector
        // shows "Slow".
        press(h.w.get(), h->cmbOM, Qt::Key_End);
        QVERIFY(h->Timer1->isActive());
        QCOMPARE(h->cmbInterval->currentText(), QStringLiteral("Slow"));
    }

    // Every selector's key handler runs on a typed text: what was typed is
    // applied at the next key, as it stands.
    void typedTextIsAppliedAtTheNextKey_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("text");
        // When where is not empty, the word shown after the key must be the first of these rows,
        // or stay unchanged when there are none.
        QTest::addColumn<QString>("where");  // the words expected of list 1, empty: the word shown stays
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("automatic");
        // The fake speech object records each call as "Name:value", and these are the values the
        // dictation handler must pass.
        QTest::newRow("dictation Off") << "cmbDictation"
                                       << "Off"
                                       << "" << QStringList{"SpeechEnabled:0"} << false;
        QTest::newRow("dictation On") << "cmbDictation"
                                      << "On"
                                      << "" << QStringList{"SpeechEnabled:65535"} << false;
        QTest::newRow("level Easy") << "cmbDifficultyLevel"
                                    << "Easy"
                                    << "DifficultyLevel = 'Easy'" << QStringList{} << false;
        // The typed level, quote included, matches no word, so the expected rows use a condition
        // that selects nothing.
        QTest::newRow("level with a quote") << "cmbDifficultyLevel"
                                            << "Easy' or '1'='1"
                                            << "0 = 1" << QStringList{} << false;
        QTest::newRow("Auto Scroll") << "cmbOM"
                                     << "Auto Scroll"
                                     << "" << QStringList{} << true;
        QTest::newRow("auto scroll") << "cmbOM"
                                     << "auto scroll"
                                     << "" << QStringList{} << false;
    }
    void typedTextIsAppliedAtTheNextKey() {
        QFETCH(QString, selector);
        QFETCH(QString, text);
        QFETCH(QString, where);
        QFETCH(QStringList, calls);
        QFETCH(bool, automatic);
        // The expected words are read from the program folder's built database. They are only
        // consulted in rows whose where is not empty.
        const auto words =
            harness::wordsOf(harness::programFolder(), QStringLiteral("ID between 1 and 40 and ") + where);
        Harness h;
        h->Form_Load();
        // Stepping to the second word first means a level change must visibly go back to the first
        // word of the new selection.
        h->cmdNext->click();
        auto* combo = h->findChild<QComboBox*>(selector);
        press(h.w.get(), combo, Qt::Key_End);
        combo->lineEdit()->clear();
        type(h.w.get(), text);
        QCOMPARE(combo->currentText(), text);
        const QString shown = h->Text1->text();
        h.speech->clearCalls();

        // This End is the further key that applies the typed text.
        QTest::keyClick(h->windowHandle(), Qt::Key_End);
        QStringList speechCalls = h.speech->calls();
        // StopSpeaking and Speak calls are dropped because a level change may speak the new first
        // word. Only the other speech calls are compared.
        speechCalls.removeAll(QStringLiteral("StopSpeaking"));
        for (auto it = speechCalls.begin(); it != speechCalls.end();)
            it = it->startsWith(QLatin1String("Speak:")) ? speechCalls.erase(it) : it + 1;
        QCOMPARE(speechCalls, calls);
        QCOMPARE(h->Timer1->isActive(), automatic);
        QCOMPARE(combo->currentIndex(), -1);  // typing chose no entry
        if (!where.isEmpty()) {
            // When no word matches, the word shown stays as it was and the record set holds no
            // rows.
            if (words.empty()) {
                QCOMPARE(h->Text1->text(), shown);
                QCOMPARE(h->rsWords->RecordCount(), 0);
            } else {
                QCOMPARE(h->Text1->text(), words.front().word);
                QCOMPARE(h->Label9->text(), QStringLiteral("1 to %1").arg(words.size()));
            }
        }
        QVERIFY(h.fatals.isEmpty());
    }

    // "auto scroll" in other capitals counts as no automatic mode.
    void scrollMode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Event>("event");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("Auto Scroll chosen") << "Auto Scroll" << Event::Choice << true;
        QTest::newRow("Auto Scroll by key") << "Auto Scroll" << Event::Key << true;
        QTest::newRow("Manual Scroll chosen") << "Manual Scroll" << Event::Choice << false;
        QTest::newRow("Manual Scroll by key") << "Manual Scroll" << Event::Key << false;
        QTest::newRow("other capitals") << "auto scroll" << Event::Choice << false;
    }
    void scrollMode() {
        QFETCH(QString, text);
        QFETCH(Event, event);
        QFETCH(bool, automatic);
        Harness h;
        h->Form_Load();
        // A pace applied before: it stays in force through every change of mode.
        apply(h->cmbOM, QStringLiteral("Auto Scroll"), Event::Choice);
        apply(h->cmbInterval, QStringLiteral("Medium"), Event::Choice);
        apply(h->cmbOM, QStringLiteral("Manual Scroll"), Event::Choice);
        QVERIFY(!h->Timer1->isActive());
        h.speech->clearCalls();

        apply(h->cmbOM, text, event);
        QCOMPARE(h->Timer1->isActive(), automatic);
        QCOMPARE(h->cmbInterval->isEnabled(), automatic);
        // In automatic mode the pace selector is enabled and shows "Slow" again, yet the interval
        // keeps Medium's 8000 ms. In manual mode it is disabled and blank.
        QCOMPARE(h->cmbInterval->currentText(), automatic ? QStringLiteral("Slow") : QString());
        QCOMPARE(h->Timer1->interval(), 8000);
        QCOMPARE(h.speech->calls(), QStringList());  // the pace handler did not run
    }

    // On the first Auto Scroll the selector shows "Slow" while the timer keeps its designed 5000
    // ms, not Slow's 12000, and no speed call is made.
    void firstAutoScrollKeepsTheDesignedInterval() {
        Harness h;
        h->Form_Load();
        h.speech->clearCalls();
        apply(h->cmbOM, QStringLiteral("Auto Scroll"), Event::Choice);
        QCOMPARE(h->cmbInterval->currentText(), QStringLiteral("Slow"));
        QCOMPARE(h->Timer1->interval(), 5000);
        QVERIFY(h->Timer1->isActive());
        QCOMPARE(h.speech->calls(), QStringList());
        // Each tick steps on.
        QMetaObject::invokeMethod(h->Timer1, "timeout");
        QCOMPARE(h->Label9->text(), QStringLiteral("2 to 40"));
    }

    // List index i covers IDs 40i+1 to 40i+40, so index 69 gives 2761 to 2800. The last list, 70,
    // covers 2801 to 2854, which is 54 words. Index -1 gives -39 to 0, which holds no row.
    void wordList_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<Event>("event");
        QTest::addColumn<int>("firstID");
        QTest::addColumn<int>("lastID");
        QTest::addColumn<QString>("label");
        QTest::newRow("first list") << 0 << Event::Choice << 1 << 40 << "1 to 40";
        QTest::newRow("second list") << 1 << Event::Choice << 41 << 80 << "1 to 40";
        QTest::newRow("70th list") << 69 << Event::Choice << 2761 << 2800 << "1 to 40";
        QTest::newRow("last list chosen") << 70 << Event::Choice << 2801 << 2854 << "1 to 54";
        QTest::newRow("last list by key") << 70 << Event::Key << 2801 << 2854 << "1 to 54";
        QTest::newRow("same list by key") << 0 << Event::Key << 1 << 40 << "1 to 40";
        // Nothing chosen: the range holds no word, the word shown stays.
        QTest::newRow("no entry chosen") << -1 << Event::Key << -39 << 0 << "3 to 40";
    }
    void wordList() {
        QFETCH(int, index);
        QFETCH(Event, event);
        QFETCH(int, firstID);
        QFETCH(int, lastID);
        QFETCH(QString, label);
        const auto words =
            harness::wordsOf(harness::programFolder(), QStringLiteral("ID between %1 and %2").arg(firstID).arg(lastID));
        const auto third = harness::wordsOf(harness::programFolder(), QStringLiteral("ID = 3"));
        Harness h;
        h->Form_Load();
        h->cmdNext->click();
        h->cmdNext->click();
        QCOMPARE(h->Label9->text(), QStringLiteral("3 to 40"));
        h.speech->clearCalls();

        // This does the same as apply, except that with no entry chosen the field still shows
        // "WordList 1", so the index, not the text, decides the range.
        h->cmbWL->setCurrentIndex(index);
        if (index < 0) h->cmbWL->setEditText(QStringLiteral("WordList 1"));
        if (event == Event::Choice) emit h->cmbWL->activated(index);
        else press(h.w.get(), h->cmbWL, Qt::Key_Shift);

        QCOMPARE(h->firstID, qint16(firstID));
        QCOMPARE(h->lastID, qint16(lastID));
        QCOMPARE(h->Label9->text(), label);
        // An empty range leaves the third word on screen and speaks nothing.
        if (words.empty()) {
            QCOMPARE(h->Text1->text(), third.front().word);
            QCOMPARE(h.speakCalls(), QStringList());
            QCOMPARE(h->rsWords->State(), 1);
            QCOMPARE(h->recordPos, qint16(1));
        } else {
            QCOMPARE(h->Text1->text(), words.front().word);
            QCOMPARE(h.speakCalls(), QStringList{QStringLiteral("Speak:") + words.front().word + QLatin1Char(',') +
                                                 words.front().meaning});
        }
        QVERIFY(h.fatals.isEmpty());
    }

    // "ALL Levels" selects every word. Any other text is compared as a level value, so "All
    // Levels" matches no word.
    void level_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("where");
        QTest::newRow("Easy") << "Easy"
                              << "DifficultyLevel = 'Easy'";
        QTest::newRow("Difficult") << "Difficult"
                                   << "DifficultyLevel = 'Difficult'";
        QTest::newRow("ALL Levels") << "ALL Levels"
                                    << "1 = 1";
        // Not the all-levels choice: a level that no word has.
        QTest::newRow("all levels in other capitals") << "All Levels"
                                                      << "0 = 1";
        // A quote is just a character of the level text.
        QTest::newRow("a quote in the text") << "Easy' or '1'='1"
                                             << "0 = 1";
    }
    void level() {
        QFETCH(QString, level);
        QFETCH(QString, where);
        const auto words =
            harness::wordsOf(harness::programFolder(), QStringLiteral("ID between 41 and 80 and ") + where);
        // List 2 starts at ID 41, so after one step forward the word shown is ID 42; it must stay
        // when a level matches no word.
        const auto before = harness::wordsOf(harness::programFolder(), QStringLiteral("ID = 42"));
        Harness h;
        h->Form_Load();
        h->cmbWL->setCurrentIndex(1);
        emit h->cmbWL->activated(1);
        h->cmdNext->click();
        h.speech->clearCalls();

        // The level is applied by choice and then again by key, and both must give the same
        // result.
        for (Event event : {Event::Choice, Event::Key}) {
            apply(h->cmbDifficultyLevel, level, event);
            // A level change keeps the chosen word list's range.
            QCOMPARE(h->firstID, qint16(41));  // the word list stays
            if (words.empty()) {
                QCOMPARE(h->Label9->text(), QStringLiteral("2 to 40"));
                QCOMPARE(h->Text1->text(), before.front().word);
                QCOMPARE(h->rsWords->State(), 1);
                QCOMPARE(h->rsWords->RecordCount(), 0);
            } else {
                QCOMPARE(h->Label9->text(), QStringLiteral("1 to %1").arg(words.size()));
                QCOMPARE(h->Text1->text(), words.front().word);
            }
        }
        QVERIFY(h.fatals.isEmpty());
    }

    void dictation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("call");
        QTest::newRow("Off") << "Off"
                             << "SpeechEnabled:0";
        QTest::newRow("On") << "On"
                            << "SpeechEnabled:65535";
        // Only the exact "Off" turns speech off; "off" gives the same call as "On".
        QTest::newRow("other capitals") << "off"
                                        << "SpeechEnabled:65535";
    }
    void dictation() {
        QFETCH(QString, text);
        QFETCH(QString, call);
        Harness h;
        h->Form_Load();
        for (Event event : {Event::Choice, Event::Key}) {
            h.speech->clearCalls();
            apply(h->cmbDictation, text, event);
            QCOMPARE(h.speech->calls(), QStringList{call});
        }
    }

    // The panel: C a click on Command1, T a tick of Timer2.
    void fold_data() {
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("timer");
        QTest::newRow("shown at start") << "" << true << true;
        QTest::newRow("fold by hand") << "C" << false << false;
        QTest::newRow("fold and show") << "CC" << true << true;
        QTest::newRow("folded by the timer") << "T" << false << true;
        QTest::newRow("timer on a folded panel") << "TT" << false << true;
        QTest::newRow("show after the timer folded") << "TC" << true << true;
        QTest::newRow("timer after a fold by hand") << "CT" << false << false;
    }
    void fold() {
        QFETCH(QString, events);
        QFETCH(bool, open);
        QFETCH(bool, timer);
        Harness h;
        h->Form_Load();
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
        // Auto Scroll and the dictation text are set before folding, so the test can check
        // afterwards that folding changed neither.
        apply(h->cmbOM, QStringLiteral("Auto Scroll"), Event::Choice);
        // Only the edit text changes, so no handler runs and no speech call is made.
        h->cmbDictation->setEditText(QStringLiteral("Off"));
        // The position and height are recorded so the test can check that folding changes only the
        // width.
        const QPoint origin = h->pos();
        const int height = h->height();

        for (const QChar e : events) {
            if (e == QLatin1Char('C')) h->Command1->click();
            else QMetaObject::invokeMethod(h->Timer2, "timeout");
        }
        QCOMPARE(h->optionsOpen, open);
        // The open width is px(12810), the designed width checked in the layout test. The folded
        // width is px(8535).
        QCOMPARE(h->width(), px(open ? 12900 - 90 : 8625 - 90));
        QCOMPARE(h->Command1->text(), open ? QStringLiteral("<<") : QStringLiteral(">>"));
        // Screen readers hear what the button does next.
        QCOMPARE(QAccessible::queryAccessibleInterface(h->Command1)->text(QAccessible::Name),
                 open ? QStringLiteral("Hide options") : QStringLiteral("Show options"));
        QCOMPARE(h->Timer2->isActive(), timer);
        QCOMPARE(h->pos(), origin);
        QCOMPARE(h->height(), height);
        QVERIFY(h->isVisible());
        // No option changed.
        QVERIFY(h->Timer1->isActive());
        QCOMPARE(h->cmbInterval->currentText(), QStringLiteral("Slow"));
        QCOMPARE(h->cmbDictation->currentText(), QStringLiteral("Off"));

        if (!open) {
            // Only the word area shows: the dividing line is the last thing
            // inside, and every control of the panel lies beyond the edge.
            QVERIFY(h->Line1->x() < h->width());
            // Command1 stays inside the folded window, so the panel can always be reopened.
            QVERIFY(h->Command1->geometry().right() < h->width());
            // Every direct child that starts right of the dividing line must start at or beyond
            // the window's right edge, so none of it shows while folded.
            for (QWidget* c : h->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (c == h->Line1 || c == h->Line3 || c->isWindow()) continue;
                if (c->x() > h->Line1->x()) QVERIFY2(c->x() >= h->width(), qPrintable(c->objectName()));
            }
        }
    }
};

// QTEST_MAIN creates the application object and runs each private slot with each of its data rows.
QTEST_MAIN(StudyOptionsTest)
#include "tst_study_options.moc"
