// Builds the word database from the reviewed word list (tab-separated text).
//
//   mkdict WORDLIST.tsv OUT_DIR
//
// writes OUT_DIR/wls.twlf.java (SQLite, table `dictionary`, index on `word`)
// and OUT_DIR/Tarnwick.dsn. The database is written to a temporary file and
// renamed into place, so a failed build never leaves half a database behind.

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

namespace {

// Prints the message on standard error after the tool's name and returns 1, so each check in main
// can end the program with `return failWith(...)`.
int failWith(const QString& message) {
    std::fprintf(stderr, "mkdict: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Two arguments besides the program's own name, e.g. `mkdict list.tsv out` gives three
    // entries.
    if (args.size() != 3) return failWith(QStringLiteral("usage: mkdict WORDLIST.tsv OUT_DIR"));
    const QString& tsvPath = args.at(1);
    const QString& outDir = args.at(2);
    const QString dbPath = outDir + QStringLiteral("/wls.twlf.java");
    const QString tmpPath = dbPath + QStringLiteral(".tmp");

    QFile tsv(tsvPath);
    if (!tsv.open(QIODevice::ReadOnly | QIODevice::Text))
        return failWith(QStringLiteral("cannot read %1: %2").arg(tsvPath, tsv.errorString()));
    QTextStream in(&tsv);
    in.setEncoding(QStringConverter::Utf8);
    const QString header = in.readLine();
    // The INSERT below binds its five values by position, so the columns must arrive in the
    // table's own order.
    if (header != QStringLiteral("ID\tword\tmeaning\tsentence\tDifficultyLevel"))
        return failWith(QStringLiteral("%1: unexpected header line").arg(tsvPath));

    // Clears a temporary file left by an earlier failed run; otherwise CREATE TABLE would fail on
    // the table already in it.
    QFile::remove(tmpPath);
    int rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mkdict"));
        db.setDatabaseName(tmpPath);
        if (!db.open()) return failWith(db.lastError().text());
        QSqlQuery q(db);
        // BEGIN opens one transaction for every insert, committed only after the last line is
        // read.
        const char* const setup[] = {
            "PRAGMA journal_mode=DELETE",
            "PRAGMA page_size=4096",
            "CREATE TABLE dictionary (ID INTEGER PRIMARY KEY, word TEXT, meaning TEXT, sentence TEXT, "
            "DifficultyLevel TEXT)",
            "BEGIN",
        };
        for (const char* sql : setup)
            if (!q.exec(QString::fromLatin1(sql))) return failWith(q.lastError().text());
        if (!q.prepare(QStringLiteral("INSERT INTO dictionary VALUES (?, ?, ?, ?, ?)")))
            return failWith(q.lastError().text());
        int lineNo = 1;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++lineNo;
            if (line.isEmpty()) continue;
            // Empty fields are kept, so "7\tw\t\t\tEasy" gives five fields and stores an empty
            // meaning as an empty string, not NULL.
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() != 5) return failWith(QStringLiteral("%1:%2: expected 5 fields").arg(tsvPath).arg(lineNo));
            bool ok = false;
            const int id = f.at(0).toInt(&ok);
            if (!ok) return failWith(QStringLiteral("%1:%2: bad ID").arg(tsvPath).arg(lineNo));
            q.addBindValue(id);
            for (int i = 1; i < 5; ++i) q.addBindValue(f.at(i));
            // A second row with the same ID fails here, because ID is the primary key.
            if (!q.exec())
                return failWith(QStringLiteral("%1:%2: %3").arg(tsvPath).arg(lineNo).arg(q.lastError().text()));
            ++rows;
        }
        // VACUUM cannot run inside a transaction, so it comes after COMMIT.
        for (const char* sql : {"COMMIT", "CREATE INDEX dictionary_word ON dictionary(word)", "ANALYZE", "VACUUM"})
            if (!q.exec(QString::fromLatin1(sql))) return failWith(q.lastError().text());
        q.finish();
        db.close();
    }
    // Runs after the block has destroyed `db` and `q`, so no object still uses the connection.
    QSqlDatabase::removeDatabase(QStringLiteral("mkdict"));

    // QFile::rename does not replace an existing file, so the old database is removed first.
    QFile::remove(dbPath);
    if (!QFile::rename(tmpPath, dbPath)) return failWith(QStringLiteral("cannot move %1 into place").arg(dbPath));

    // QSaveFile replaces Tarnwick.dsn only on commit, so a failed write leaves any earlier one as
    // it was.
    QSaveFile dsn(outDir + QStringLiteral("/Tarnwick.dsn"));
    if (!dsn.open(QIODevice::WriteOnly | QIODevice::Text)) return failWith(dsn.errorString());
    dsn.write("[ODBC]\n"
              "; File data source of Tarnwick Wordloft. The program reads the word\n"
              "; database wls.twlf.java (SQLite 3) beside it, read-only.\n"
              "DRIVER=SQLite3\n"
              "DBQ=wls.twlf.java\n"
              "ReadOnly=1\n");
    if (!dsn.commit()) return failWith(dsn.errorString());
    std::printf("mkdict: %d words written to %s\n", rows, qPrintable(dbPath));
    return 0;
}
