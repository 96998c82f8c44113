// Checks the shipped word database itself, through the same connection the
// program makes.

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "store/Connection.h"
#include "store/ConnectionString.h"
#include "store/Recordset.h"
#include "store/WordLists.h"

class TestData : public QObject {
    Q_OBJECT

    struct Word {
        int id;
        QString word, meaning, sentence, level;
    };
    QList<Word> rows_;

    // Irregular forms from WordNet's exception lists: "hamstrung" -> "hamstring".
    QMultiHash<QString, QString> irregular_;

    // The sentence uses the word or an inflection of it: some token starts
    // with the word, or with the word less a final e or y (abate -> abating,
    // tidy -> tidied), or is an irregular form of it.
    bool usesWord(const QString& word, const QString& sentence) const {
        const QString w = word.toLower();
        QStringList stems{w};
        if (w.size() > 3 && (w.endsWith(QLatin1Char('e')) || w.endsWith(QLatin1Char('y')))) stems << w.chopped(1);
        const QStringList tokens =
            sentence.toLower().split(QRegularExpression(QStringLiteral("[^a-z\\-]+")), Qt::SkipEmptyParts);
        for (const QString& t : tokens)
        {
            for (const QString& s : stems)
                if (t.startsWith(s) || t.split(QLatin1Char('-')).contains(w)) return true;
            if (irregular_.contains(t, w)) return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() {
        for (const char* pos : {"noun", "verb", "adj", "adv"}) {
            QFile exc(QStringLiteral("/usr/share/wordnet/%1.exc").arg(QLatin1String(pos)));
            if (!exc.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
            while (!exc.atEnd()) {
                const QStringList f = QString::fromUtf8(exc.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (int i = 1; i < f.size(); ++i) irregular_.insert(f.at(0), f.at(i).trimmed());
            }
        }
        store::Connection cn;
        cn.Open(store::ConnectionString(QCoreApplication::applicationDirPath()), QStringLiteral("Admin"),
                store::DatabasePassword());
        store::Recordset rs;
        rs.Open(store::WholeTableQuery().source, cn);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            auto text = [&](const char* c) { return rs.Fields(QLatin1String(c)).value_or(QString()); };
            rows_.append({text("ID").toInt(), text("word"), text("meaning"), text("sentence"), text("DifficultyLevel")});
        }
    }

    void holdsIds1To2854() {
        QCOMPARE(rows_.size(), 2854);
        for (int i = 0; i < rows_.size(); ++i) QCOMPARE(rows_[i].id, i + 1);
    }

    void everyListHoldsAllThreeLevels() {
        const QSet<QString> levels{QStringLiteral("Easy"), QStringLiteral("Intermediate"), QStringLiteral("Difficult")};
        QHash<QString, int> total;
        for (int k = 0; k < store::kWordListCount; ++k) {
            const auto range = store::WordListRange(k);
            QSet<QString> seen;
            for (const Word& w : rows_)
                if (w.id >= range.firstID && w.id <= range.lastID) seen.insert(w.level);
            QVERIFY2(seen == levels, qPrintable(QStringLiteral("list %1").arg(k + 1)));
        }
        for (const Word& w : rows_) {
            QVERIFY2(levels.contains(w.level), qPrintable(w.word + QStringLiteral(": ") + w.level));
            ++total[w.level];
        }
        for (const QString& level : levels) QVERIFY2(total[level] > 800 && total[level] < 1100, qPrintable(level));
    }

    void wordsAreUniqueAndWellFormed() {
        QSet<QString> seen;
        const QRegularExpression shape(QStringLiteral("^[a-z][a-z\\-]*[a-z]$"));
        for (const Word& w : rows_) {
            QVERIFY2(!seen.contains(w.word), qPrintable(w.word + QStringLiteral(" twice")));
            seen.insert(w.word);
            QVERIFY2(shape.match(w.word).hasMatch(), qPrintable(w.word));
            QVERIFY2(!w.meaning.trimmed().isEmpty(), qPrintable(w.word));
        }
    }

    void sentencesUseTheirWords() {
        for (const Word& w : rows_) {
            QVERIFY2(usesWord(w.word, w.sentence), qPrintable(w.word + QStringLiteral(": ") + w.sentence));
            QVERIFY2(w.sentence.at(0).isUpper(), qPrintable(w.sentence));
            QVERIFY2(w.sentence.endsWith(QLatin1Char('.')), qPrintable(w.sentence));
            for (const char* bad : {"\"", "`", "--"})
                QVERIFY2(!w.sentence.contains(QLatin1String(bad)), qPrintable(w.sentence));
        }
    }
};

QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
