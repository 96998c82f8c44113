// Every word, meaning and sentence of the shipped word database fits the box
// the study window shows it in. The meaning and sentence boxes wrap at word
// boundaries and have no scroll bars, so a text that needs more lines than a
// box holds is cut off for the learner; the word box is one line wide.

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QtTest>

#include "StudyHarness.h"

using harness::Harness;

namespace {

struct Row {
    int id;
    QString word, meaning, sentence;
};

std::vector<Row> shippedRows() {
    std::vector<Row> rows;
    const QString name = QStringLiteral("wordfit");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(harness::programFolder() + QStringLiteral("/wls.twlf.java"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select ID, word, meaning, sentence from dictionary order by ID"));
            while (q.next())
                rows.push_back(
                    {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Height the box's text needs, laid out at the box's own width and font, and
// the height the box shows without scrolling.
struct Fit {
    qreal needed;
    qreal available;
};

Fit fitOf(QPlainTextEdit* box, const QString& text) {
    box->setPlainText(text);
    QTextDocument* doc = box->document();
    auto* layout = doc->documentLayout();
    qreal height = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) height += layout->blockBoundingRect(b).height();
    // The text starts one document margin below the viewport's top edge.
    return {doc->documentMargin() + height, qreal(box->viewport()->height())};
}

}  // namespace

class TestWordFit : public QObject {
    Q_OBJECT
    std::vector<Row> rows_;

private Q_SLOTS:
    void initTestCase() {
        rows_ = shippedRows();
        QVERIFY2(rows_.size() == 2854, "the shipped word database could not be read");
    }

    // The measurement itself: a text of one line fits, the same text many
    // times over does not, so a failure below is the data's and not the ruler's.
    void rulerTellsLongFromShort() {
        Harness h;
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
        const Fit shortFit = fitOf(h->Text2, QStringLiteral("to give up"));
        QVERIFY(shortFit.needed <= shortFit.available);
        const Fit longFit = fitOf(h->Text2, QStringLiteral("to give up a throne or a position of power ").repeated(4));
        QVERIFY(longFit.needed > longFit.available);
    }

    void everyTextFitsItsBox() {
        Harness h;
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
        QStringList faults;
        QStyleOptionFrame opt;
        opt.initFrom(h->Text1);
        const QRect wordArea = h->Text1->style()->subElementRect(QStyle::SE_LineEditContents, &opt, h->Text1);
        const QFontMetrics wordMetrics(h->Text1->font());
        qreal tightest[2] = {0, 0};
        for (const Row& r : rows_) {
            const int wordWidth = wordMetrics.horizontalAdvance(r.word);
            if (wordWidth > wordArea.width())
                faults << QStringLiteral("%1 %2: the word is %3 px wide, the box shows %4")
                              .arg(r.id)
                              .arg(r.word)
                              .arg(wordWidth)
                              .arg(wordArea.width());
            for (auto [box, text, what] :
                 {std::tuple{h->Text2, r.meaning, "meaning"}, std::tuple{h->Text3, r.sentence, "sentence"}}) {
                const Fit fit = fitOf(box, text);
                qreal& t = tightest[box == h->Text2 ? 0 : 1];
                t = std::max(t, fit.needed / fit.available);
                if (fit.needed > fit.available)
                    faults << QStringLiteral("%1 %2: the %3 needs %4 px, the box shows %5: %6")
                                  .arg(r.id)
                                  .arg(r.word, QLatin1String(what))
                                  .arg(fit.needed)
                                  .arg(fit.available)
                                  .arg(text);
            }
        }
        qInfo("fullest meaning box %.0f %%, fullest sentence box %.0f %%", 100 * tightest[0], 100 * tightest[1]);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWordFit)
#include "tst_study_wordfit.moc"
