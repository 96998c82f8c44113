// What a screen reader gets from the study window: the text of the word,
// meaning and sentence boxes by character, word, sentence and line, and the
// news of each new word while the focus stays on a stepping button.
//
// Reading the word at the caret once spun for ever; ctest's timeout for this
// suite turns such a hang into a failure.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "StudyHarness.h"
#include "forms/ReadOnlyTextAccessible.h"
#include "support/FixtureDb.h"

using harness::Harness;

namespace {

const QString kWord = QStringLiteral("abdicate");
const QString kMeaning = QStringLiteral("to give up a throne, a right or a duty");
const QString kSentence = QStringLiteral("The old king chose to abdicate. His son was crowned the next spring.");

std::vector<fixture::Row> rows() {
    return {{1, kWord, kMeaning, kSentence, QStringLiteral("Difficult")},
            {2, QStringLiteral("abase"), QStringLiteral("to lower in rank"), QStringLiteral("Do not abase yourself."),
             QStringLiteral("Easy")}};
}

QAccessibleTextInterface* textOf(QWidget* box) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    return a ? a->textInterface() : nullptr;
}

}  // namespace

class StudyScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(db.error().isEmpty()); }

    // The query a screen reader makes all the time: the item at the caret,
    // with the caret at the start, in the middle and at the end.
    void textAtTheCaret_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("caret");  // -1: the end of the text
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int w = QAccessible::WordBoundary;
        const int s = QAccessible::SentenceBoundary;
        const int c = QAccessible::CharBoundary;
        const int l = QAccessible::LineBoundary;
        const int n = QAccessible::NoBoundary;
        QTest::newRow("word box, word, start") << "Text1" << w << 0 << kWord << 0 << 8;
        QTest::newRow("word box, word, middle") << "Text1" << w << 4 << kWord << 0 << 8;
        QTest::newRow("word box, word, end") << "Text1" << w << -1 << kWord << 0 << 8;
        QTest::newRow("word box, sentence, end") << "Text1" << s << -1 << kWord << 0 << 8;
        QTest::newRow("word box, line, end") << "Text1" << l << -1 << kWord << 0 << 8;
        QTest::newRow("word box, character, middle") << "Text1" << c << 4 << "c" << 4 << 5;
        QTest::newRow("word box, character, end") << "Text1" << c << -1 << "" << 8 << 8;
        QTest::newRow("meaning, word, start") << "Text2" << w << 0 << "to " << 0 << 3;
        QTest::newRow("meaning, word, middle") << "Text2" << w << 14 << "throne, " << 13 << 21;
        QTest::newRow("meaning, word, end") << "Text2" << w << -1 << "duty" << 34 << 38;
        QTest::newRow("meaning, whole text, end") << "Text2" << n << -1 << kMeaning << 0 << 38;
        QTest::newRow("sentence, word, start") << "Text3" << w << 0 << "The " << 0 << 4;
        QTest::newRow("sentence, word, middle") << "Text3" << w << 24 << "abdicate. " << 22 << 32;
        QTest::newRow("sentence, word, end") << "Text3" << w << -1 << "spring." << 61 << 68;
        QTest::newRow("sentence, sentence, start")
            << "Text3" << s << 0 << "The old king chose to abdicate. " << 0 << 32;
        QTest::newRow("sentence, sentence, middle")
            << "Text3" << s << 40 << "His son was crowned the next spring." << 32 << 68;
        QTest::newRow("sentence, sentence, end")
            << "Text3" << s << -1 << "His son was crowned the next spring." << 32 << 68;
    }
    void textAtTheCaret() {
        QFETCH(QString, box);
        QFETCH(int, boundary);
        QFETCH(int, caret);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        Harness h(db.path());
        h->Form_Load();
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
        QAccessibleTextInterface* text = textOf(h->findChild<QWidget*>(box));
        QVERIFY(text);
        const int length = text->characterCount();
        text->setCursorPosition(caret < 0 ? length : caret);
        const int at = text->cursorPosition();
        QCOMPARE(at, caret < 0 ? length : caret);

        int s = -9;
        int e = -9;
        QCOMPARE(text->textAtOffset(at, QAccessible::TextBoundaryType(boundary), &s, &e), expected);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
        // By convention -2 stands for the caret.
        QCOMPARE(text->textAtOffset(-2, QAccessible::TextBoundaryType(boundary), &s, &e), expected);
        // The neighbours end as well and meet the item.
        int bs = -9;
        int be = -9;
        text->textBeforeOffset(at, QAccessible::TextBoundaryType(boundary), &bs, &be);
        QVERIFY(be <= start || (be == 0 && start == 0));
        int as = -9;
        int ae = -9;
        text->textAfterOffset(at, QAccessible::TextBoundaryType(boundary), &as, &ae);
        QVERIFY(as >= end);
        QVERIFY(ae <= length);
    }

    // Every offset of every box, by every kind of item: the item holds the
    // offset (or ends at the end of the text), its text is that span, and
    // the items before and after border on it.
    void everyOffsetEnds() {
        Harness h(db.path());
        h->Form_Load();
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
        const QAccessible::TextBoundaryType types[] = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                                       QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                                       QAccessible::LineBoundary,     QAccessible::NoBoundary};
        for (QWidget* box : std::initializer_list<QWidget*>{h->Text1, h->Text2, h->Text3}) {
            QAccessibleTextInterface* text = textOf(box);
            QVERIFY(text);
            const QString all = text->text(0, text->characterCount());
            QVERIFY(!all.isEmpty());
            for (QAccessible::TextBoundaryType type : types) {
                for (int offset = 0; offset <= all.size(); ++offset) {
                    const QString where =
                        QStringLiteral("%1 type %2 offset %3").arg(box->objectName()).arg(type).arg(offset);
                    int s = -9;
                    int e = -9;
                    const QString item = text->textAtOffset(offset, type, &s, &e);
                    QVERIFY2(s >= 0 && s <= e && e <= all.size(), qPrintable(where));
                    QVERIFY2(s <= offset && (offset < e || offset == all.size()), qPrintable(where));
                    QCOMPARE(item, all.mid(s, e - s));
                    int bs = -9;
                    int be = -9;
                    const QString before = text->textBeforeOffset(offset, type, &bs, &be);
                    if (!before.isEmpty()) QVERIFY2(be == s, qPrintable(where));
                    int as = -9;
                    int ae = -9;
                    const QString after = text->textAfterOffset(offset, type, &as, &ae);
                    if (!after.isEmpty()) QVERIFY2(as == e, qPrintable(where));
                }
            }
        }
    }

    // The boxes stay what they were for a screen reader: read-only text with
    // their names, caret and value.
    void boxesAreReadOnlyText() {
        Harness h(db.path());
        h->Form_Load();
        const std::pair<QWidget*, QString> boxes[] = {{h->Text1, QStringLiteral("Word")},
                                                      {h->Text2, QStringLiteral("Meaning")},
                                                      {h->Text3, QStringLiteral("Example sentence")}};
        for (const auto& [box, name] : boxes) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
            QVERIFY(dynamic_cast<forms::ReadOnlyTextAccessible*>(a));
            QCOMPARE(a->text(QAccessible::Name), name);
            QCOMPARE(a->role(), QAccessible::EditableText);
            QVERIFY(a->state().readOnly);
            QCOMPARE(a->state().multiLine, box != h->Text1);
            QCOMPARE(a->childCount(), 0);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(h->Text1)->text(QAccessible::Value), kWord);
        QCOMPARE(textOf(h->Text3)->text(0, -1), kSentence);
        // The search box is not one of them: it keeps the toolkit's interface.
        QVERIFY(!h->txtSearch->property("wordloftReadOnlyText").toBool());
    }

    // A step announces the new word to the control that keeps the focus: its
    // description carries the word, the meaning and the position (Qt sends
    // the change of a description to screen readers). What the window shows
    // stays as it was.
    void stepAnnouncesTheNewWord() {
        Harness h(db.path());
        h->Form_Load();
        h->show();
        h->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.w.get()));
        h->cmdNext->setFocus();
        QCOMPARE(QApplication::focusWidget(), h->cmdNext);
        QTest::keyClick(h->windowHandle(), Qt::Key_Space);

        QCOMPARE(h->Label9->text(), QStringLiteral("2 to 2"));
        QCOMPARE(h->Text1->text(), QStringLiteral("abase"));
        QCOMPARE(QApplication::focusWidget(), h->cmdNext);
        QCOMPARE(h->cmdNext->text(), QStringLiteral(">"));
        QAccessibleInterface* next = QAccessible::queryAccessibleInterface(h->cmdNext);
        QCOMPARE(next->text(QAccessible::Name), QStringLiteral("Next word"));
        QCOMPARE(next->text(QAccessible::Description), QStringLiteral("abase. to lower in rank. 2 to 2"));
        QCOMPARE(h->cmdNext->toolTip(), QString());

        // The news moves with the focus: the control that had it no longer
        // carries an old word.
        h->cmdPrevious->setFocus();
        QTest::keyClick(h->windowHandle(), Qt::Key_Space);
        QCOMPARE(QAccessible::queryAccessibleInterface(h->cmdPrevious)->text(QAccessible::Description),
                 QStringLiteral("abdicate. to give up a throne, a right or a duty. 1 to 2"));
        QCOMPARE(next->text(QAccessible::Description), QString());
    }

private:
    fixture::Folder db{rows()};
};

QTEST_MAIN(StudyScreenReaderTest)
#include "tst_study_screenreader.moc"
