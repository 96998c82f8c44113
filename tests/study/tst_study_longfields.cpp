// Rows whose fields are far longer than any box can show. Laid out whole, a
// meaning of a million characters without a blank holds the GUI thread for
// minutes; the study window cuts each field to what a box can use before it
// reaches the box, so the step shows such a row as quickly as any other.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "StudyHarness.h"
#include "support/FixtureDb.h"

using harness::Harness;

namespace {

const QChar kEllipsis(0x2026);

QString repeated(const QString& piece, qsizetype length) {
    QString text;
    while (text.size() < length) text += piece;
    return text.left(length);
}

// The text as shown: unchanged up to the bound, otherwise a prefix of it
// that ends in an ellipsis, within the bound, without a broken pair.
void checkShown(const QString& shown, const QString& field, const char* box) {
    const QByteArray where = QByteArray("in the ") + box + " box";
    if (field.size() <= 1000) {
        QVERIFY2(shown == field, where.constData());
        return;
    }
    QVERIFY2(shown.size() <= 1000, (where + ": " + QByteArray::number(shown.size()) + " characters").constData());
    QVERIFY2(shown.size() >= 990, where.constData());
    QVERIFY2(shown.endsWith(kEllipsis), where.constData());
    QVERIFY2(field.startsWith(shown.chopped(1)), where.constData());
    QVERIFY2(shown.isValidUtf16(), where.constData());
}

}  // namespace

class StudyLongFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void aStepShowsAnOverlongRowCut_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("sentence");
        const QString fox = QStringLiteral("🦊");
        QTest::newRow("meaning of a million characters without a blank")
            << "brisk" << repeated(QStringLiteral("x"), 1000000) << "A brisk walk.";
        QTest::newRow("sentence of a million characters made of words")
            << "brisk"
            << "quick" << repeated(QStringLiteral("a brisk walk "), 1000000);
        QTest::newRow("word of 100,000 characters") << repeated(QStringLiteral("w"), 100000) << "quick"
                                                    << "A brisk walk.";
        QTest::newRow("surrogate pair across the cut")
            << "brisk" << QString(998, QLatin1Char('m')) + repeated(fox, 20) << "A brisk walk.";
        QTest::newRow("exactly as long as the bound")
            << "brisk" << QString(1000, QLatin1Char('m')) << QString(1000, QLatin1Char('s'));
    }
    void aStepShowsAnOverlongRowCut() {
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QFETCH(QString, sentence);
        fixture::Folder db({{1, QStringLiteral("abate"), QStringLiteral("lessen"), QStringLiteral("It abated."),
                             QStringLiteral("Easy")},
                            {2, word, meaning, sentence, QStringLiteral("Easy")}});
        QVERIFY2(db.error().isEmpty(), qPrintable(db.error()));
        Harness h(db.path());
        h->Form_Load();
        h->show();
        h->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.w.get()));
        h.speech->clearCalls();

        // The learner steps on with ">".
        h->cmdNext->setFocus();
        QCOMPARE(QApplication::focusWidget(), h->cmdNext);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(h->Label9->text(), QStringLiteral("2 to 2"));

        checkShown(h->Text1->text(), word, "word");
        checkShown(h->Text2->toPlainText(), meaning, "meaning");
        checkShown(h->Text3->toPlainText(), sentence, "sentence");
        // What is spoken is what is shown.
        QCOMPARE(h.speech->calls(),
                 (QStringList{QStringLiteral("StopSpeaking"), QStringLiteral("Speak:") + h->Text1->text() +
                                                                  QLatin1Char(',') + h->Text2->toPlainText()}));
        QVERIFY(h.fatals.isEmpty());
    }
};

QTEST_MAIN(StudyLongFieldsTest)
#include "tst_study_longfields.moc"
