#pragma once

// Small word databases for tests: a folder with wls.twlf.java and
// Tarnwick.dsn, built from rows given in the test.

#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace fixture {

struct Row {
    int id;
    std::optional<QString> word;
    std::optional<QString> meaning;
    std::optional<QString> sentence;
    std::optional<QString> level;
};

inline QVariant nullable(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString));
}

// The table `dictionary` as the shipped database defines it.
inline QString dictionarySchema() {
    return QStringLiteral("CREATE TABLE dictionary (ID INTEGER PRIMARY KEY, word TEXT, meaning TEXT, sentence TEXT, "
                          "DifficultyLevel TEXT)");
}

// Writes a database with the table `dictionary` holding `rows` into
// `folder`. `schema` replaces the table definition when a test needs a
// broken one. Returns an empty string on success, else the error.
inline QString writeDatabase(const QString& folder, const std::vector<Row>& rows,
                             const QString& schema = dictionarySchema()) {
    const QString name = QStringLiteral("fixture-writer");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("/wls.twlf.java"));
        if (!db.open()) return db.lastError().text();
        QSqlQuery q(db);
        if (!q.exec(schema)) error = q.lastError().text();
        if (error.isEmpty() && !rows.empty()) {
            q.exec(QStringLiteral("BEGIN"));
            q.prepare(QStringLiteral("INSERT INTO dictionary (ID, word, meaning, sentence, DifficultyLevel) "
                                     "VALUES (?, ?, ?, ?, ?)"));
            for (const Row& r : rows) {
                q.addBindValue(r.id);
                q.addBindValue(nullable(r.word));
                q.addBindValue(nullable(r.meaning));
                q.addBindValue(nullable(r.sentence));
                q.addBindValue(nullable(r.level));
                if (!q.exec()) {
                    error = q.lastError().text();
                    break;
                }
            }
            q.exec(QStringLiteral("COMMIT"));
        }
        if (error.isEmpty()) q.exec(QStringLiteral("CREATE INDEX dictionary_word ON dictionary(word)"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

inline bool writeDsn(const QString& folder) {
    QFile f(folder + QStringLiteral("/Tarnwick.dsn"));
    return f.open(QIODevice::WriteOnly) && f.write("[ODBC]\nDRIVER=SQLite3\n") > 0;
}

// `count` rows with IDs first..first+count-1, words "w<ID>", levels cycling
// Easy, Intermediate, Difficult.
inline std::vector<Row> numberedRows(int first, int count) {
    static const char* const levels[] = {"Easy", "Intermediate", "Difficult"};
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        const int id = first + i;
        rows.push_back({id, QStringLiteral("w%1").arg(id), QStringLiteral("meaning %1").arg(id),
                        QStringLiteral("Sentence %1.").arg(id), QString::fromLatin1(levels[i % 3])});
    }
    return rows;
}

// A temporary folder holding a complete fixture database.
class Folder {
public:
    explicit Folder(const std::vector<Row>& rows) {
        error_ = writeDatabase(dir_.path(), rows);
        if (error_.isEmpty() && !writeDsn(dir_.path())) error_ = QStringLiteral("cannot write Tarnwick.dsn");
    }
    QString path() const { return dir_.path(); }
    const QString& error() const { return error_; }

private:
    QTemporaryDir dir_;
    QString error_;
};

}  // namespace fixture
