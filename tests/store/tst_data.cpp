// Checks the shipped word database itself, through the same connection the
// program makes.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/WordLists.h"
#include "support/StoreOpen.h"

class TestData : public QObject {
    Q_OBJECT

    struct Word {
        int id;
        QString word, meaning, sentence, level;
    };
    QList<Word> rows_;

private Q_SLOTS:
    void initTestCase() {
        store::Connection cn;
        fixture::openFolder(cn, QCoreApplication::applicationDirPath());
        store::Recordset rs;
        rs.Open(store::wholeTableQuery().source, cn);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            auto text = [&](const char* c) { return rs.Fields(QLatin1String(c)).value_or(QString()); };
            rows_.append(
                {text("ID").toInt(), text("word"), text("meaning"), text("sentence"), text("DifficultyLevel")});
        }
    }

    void holdsIds1To2854() {
        QCOMPARE(rows_.size(), 2854);
        // Row i must hold ID i + 1, so the IDs run from 1 to 2854 with no gap or repeat, and the
        // whole-table query returns the rows in ID order.
        for (int i = 0; i < rows_.size(); ++i) QCOMPARE(rows_[i].id, i + 1);
    }

    void everyListHoldsAllThreeLevels() {
        const QSet<QString> levels{QStringLiteral("Easy"), QStringLiteral("Intermediate"), QStringLiteral("Difficult")};
        QHash<QString, int> total;
        // Each list k covers the IDs from wordListRange(k). For example, list 1 covers IDs 1 to
        // 40. Every list must contain all three levels, not only the database as a whole.
        for (int k = 0; k < store::kWordListCount; ++k) {
            const auto range = store::wordListRange(k);
            QSet<QString> seen;
            for (const Word& w : rows_)
                if (w.id >= range.firstID && w.id <= range.lastID) seen.insert(w.level);
            QVERIFY2(seen == levels, qPrintable(QStringLiteral("list %1").arg(k + 1)));
        }
        for (const Word& w : rows_) {
            QVERIFY2(levels.contains(w.level), qPrintable(w.word + QStringLiteral(": ") + w.level));
            ++total[w.level];
        }
        // With 2854 rows shared among three levels, each level must hold more than 800 and fewer
        // than 1100 words, so no level can be much smaller than the others.
        for (const QString& level : levels) QVERIFY2(total[level] > 800 && total[level] < 1100, qPrintable(level));
    }

    void wordsAreUniqueAndWellFormed() {
        QSet<QString> seen;
        // A word is lower-case letters with optional hyphens inside it, and it must start and end
        // with a letter. It also needs at least two characters: "well-known" passes, but "a" and
        // "-ab" fail.
        const QRegularExpression shape(QStringLiteral("^[a-z][a-z\\-]*[a-z]$"));
        for (const Word& w : rows_) {
            QVERIFY2(!seen.contains(w.word), qPrintable(w.word + QStringLiteral(" twice")));
            seen.insert(w.word);
            QVERIFY2(shape.match(w.word).hasMatch(), qPrintable(w.word));
            // A Null meaning reads as an empty string in initTestCase, so this check catches Null
            // meanings as well as blank ones.
            QVERIFY2(!w.meaning.trimmed().isEmpty(), qPrintable(w.word));
        }
    }

    // The database holds exactly the reviewed word list it is built from:
    // every text rule (tools/check_wordlist.py) is checked on that file, so
    // the build step must carry each row over unchanged.
    void holdsTheReviewedWordList() {
        QFile tsv(QStringLiteral(WORDLOFT_WORDLIST_TSV));
        QVERIFY2(tsv.open(QIODevice::ReadOnly), qPrintable(tsv.fileName()));
        // SkipEmptyParts drops the empty piece after the final newline. The first line is a
        // header, so line i + 1 pairs with row i.
        const QStringList lines = QString::fromUtf8(tsv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), rows_.size() + 1);
        for (int i = 0; i < rows_.size(); ++i) {
            const Word& w = rows_[i];
            const QStringList expected = lines[i + 1].split(QLatin1Char('\t'));
            // The ID is written in decimal, and Null fields read as empty, so each stored row must
            // equal the tab-separated file line field by field.
            const QStringList stored{QString::number(w.id), w.word, w.meaning, w.sentence, w.level};
            QCOMPARE(stored, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
