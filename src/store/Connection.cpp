#include "store/Connection.h"

#include <atomic>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "store/ConnectionString.h"
#include "store/SealedFile.h"
#include "store/StoreError.h"

namespace store {
namespace {

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("wordloft-%1").arg(counter.fetch_add(1));
}

// Connection strings name files with Windows separators; either separator is
// accepted here.
QString localPath(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(path);
}

[[noreturn]] void fail(const QString& file, const QString& problem) {
    throw StoreError(
        QStringLiteral("Cannot open the word database \"%1\": %2").arg(QDir::toNativeSeparators(file), problem));
}

void requireRegularFile(const QString& path, const QString& what) {
    const QFileInfo info(path);
    if (!info.exists()) fail(path, what + QStringLiteral(" does not exist."));
    if (info.isDir()) fail(path, what + QStringLiteral(" is a folder, not a file."));
    if (!info.isFile()) fail(path, what + QStringLiteral(" is not a regular file."));
    if (!info.isReadable()) fail(path, what + QStringLiteral(" cannot be read (permission denied)."));
}

const char* const kColumns[] = {"ID", "word", "meaning", "sentence", "DifficultyLevel"};

// Every query reads all its rows at once, so `dictionary` must hold them as
// stored data. A view (a recursive one never ends) or a column computed on
// each read (zeroblob(400000000) is 400 MB a row) would let a file of a few
// hundred bytes run the reader out of time or memory. Returns the problem,
// or an empty string.
QString shapeProblem(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select type from sqlite_master where type in ('table', 'view') "
                               "and name = 'dictionary' collate nocase")) ||
        !q.next())
        return QStringLiteral("it cannot be read (%1).").arg(q.lastError().text());
    if (q.value(0).toString() != QLatin1String("table"))
        return QStringLiteral("\"dictionary\" is a view, not a table.");
    // Hidden value 2: a generated column that is computed on every read.
    if (!q.exec(QStringLiteral("select name from pragma_table_xinfo('dictionary') where hidden = 2")))
        return QStringLiteral("it cannot be read (%1).").arg(q.lastError().text());
    if (q.next())
        return QStringLiteral("the column \"%1\" of the table \"dictionary\" is computed on every read.")
            .arg(q.value(0).toString());
    // Without a single row there is no word to show at all; said here, the
    // learner hears which file is at fault instead of a cursor's complaint.
    // A table that cannot be read here is left to the queries, which say so.
    if (q.exec(QStringLiteral("select 1 from dictionary limit 1")) && !q.next())
        return QStringLiteral("it holds no words: the table \"dictionary\" is empty.");
    return QString();
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() { Close(); }

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password, int options) {
    // SQLite has no logins; the credentials are accepted as every caller
    // passes them and are deliberately not kept.
    Q_UNUSED(userId);
    Q_UNUSED(password);
    Q_UNUSED(options);
    Close();

    const auto pairs = parseConnectionString(connectionString);
    const QString dbq = pairs.value(QStringLiteral("DBQ"));
    if (dbq.isEmpty()) throw StoreError(QStringLiteral("The connection string names no database (DBQ)."));
    const QString defaultDir = localPath(pairs.value(QStringLiteral("DEFAULTDIR")));
    const QString dbqPath = localPath(dbq);
    const QString dbPath = QFileInfo(QDir::isAbsolutePath(dbqPath) || defaultDir.isEmpty()
                                         ? dbqPath
                                         : QDir::cleanPath(defaultDir + QLatin1Char('/') + dbqPath))
                               .absoluteFilePath();

    const QString dsn = pairs.value(QStringLiteral("FILEDSN"));
    if (dsn.isEmpty()) throw StoreError(QStringLiteral("The connection string names no data source file (FILEDSN)."));
    const QString dsnPath = localPath(dsn);
    requireRegularFile(dsnPath, QStringLiteral("the data source file"));
    // Opened once and checked on what was opened; SQLite reads that very
    // file and never touches the path again.
    auto file = std::make_unique<SealedFile>(dbPath);

    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(name);
            fail(dbPath, QStringLiteral("the SQLite driver of Qt SQL is not installed (package libqt6sql6-sqlite)."));
        }
        // The URI is our own text; the path never goes to SQLite, so a
        // folder or file whose name looks like a URI means nothing to it.
        db.setDatabaseName(file->sqliteUri());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        QString problem;
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("select * from dictionary limit 0"))) {
                const QString err = probe.lastError().text();
                if (err.contains(QLatin1String("no such table"), Qt::CaseInsensitive))
                    problem = QStringLiteral("it has no table \"dictionary\".");
                else if (err.contains(QLatin1String("not a database"), Qt::CaseInsensitive))
                    problem = QStringLiteral("it is not a SQLite database.");
                else problem = QStringLiteral("it cannot be read (%1).").arg(err);
            } else {
                const QSqlRecord record = probe.record();
                for (const char* column : kColumns) {
                    if (record.indexOf(QLatin1String(column)) < 0) {
                        problem =
                            QStringLiteral("the table \"dictionary\" has no column \"%1\".").arg(QLatin1String(column));
                        break;
                    }
                }
                if (problem.isEmpty()) problem = shapeProblem(db);
            }
        }
        if (!problem.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            fail(dbPath, problem);
        }
    }
    file_ = std::move(file);
    name_ = name;
    path_ = dbPath;
    open_ = true;
}

void Connection::Close() {
    if (!open_) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    file_.reset();
    name_.clear();
    path_.clear();
    open_ = false;
}

int Connection::State() const { return open_ ? 1 : 0; }

void Connection::requireUnchanged() const {
    if (file_ && !file_->unchanged())
        throw StoreError(QStringLiteral("The word database \"%1\" was changed while Tarnwick Wordloft was running. "
                                        "Start the program again to read the changed file.")
                             .arg(QDir::toNativeSeparators(path_)));
}

void warmUpDriver() {
    const QString probe = QStringLiteral("wordloft-warm-up");
    { QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probe); }
    QSqlDatabase::removeDatabase(probe);
}

}  // namespace store
