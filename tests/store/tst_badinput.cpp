// The word store under input it was not made for: damaged, unreadable and
// locked database files, rows with holes and Nulls, a table far larger than
// the shipped one, and search and level texts full of SQL and Unicode
// oddities. Whatever happens, the failure is a StoreError or the result is
// exactly right, and the database file is never changed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/Connection.h"
#include "store/ConnectionString.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/WordLists.h"
#include "support/FileBytes.h"
#include "support/FixtureDb.h"
#include "support/StoreOpen.h"

using fixture::openFolder;
using fixture::openQuery;
using fixture::readBytes;
using fixture::writeBytes;
using store::Connection;
using store::Recordset;
using store::StoreError;

namespace {

QString dbPath(const QString& folder) { return folder + QStringLiteral("/wls.twlf.java"); }

// The folder as the tests leave it: file names and the database's bytes.
struct Snapshot {
    QStringList files;
    QByteArray database;
    static Snapshot of(const QString& folder) {
        return {QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), readBytes(dbPath(folder))};
    }
    bool operator==(const Snapshot&) const = default;
};

QList<int> ids(Recordset& rs) {
    QList<int> out;
    if (rs.RecordCount() == 0) return out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs.Fields(QStringLiteral("ID")).value_or(QString()).toInt();
    return out;
}

QList<int> idsOf(const Connection& cn, const store::Query& q) {
    Recordset rs;
    openQuery(rs, cn, q);
    return ids(rs);
}

QList<int> range(int first, int last) {
    QList<int> out;
    for (int i = first; i <= last; ++i) out << i;
    return out;
}

// A second connection that writes to the database, as another program would.
class Writer {
public:
    explicit Writer(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        db.open();
    }
    ~Writer() {
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    QString exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        return q.exec(sql) ? QString() : q.lastError().text();
    }

private:
    static QString name() { return QStringLiteral("other-writer"); }
};

const QString kNul = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
const QString kLong = QString(9999, QLatin1Char('x')) + QLatin1Char('y');
const QString kRtl = QStringLiteral("שלום עולם");
const QString kBidi = QStringLiteral("abc\u200Fשלום");
const QString kEmoji = QStringLiteral("🦊🦊");
// Two high surrogates each followed by U+498A, not by a low surrogate: read
// carelessly as pairs, these four units are kEmoji.
const char16_t kIllFormedUnits[] = {0xD83E, 0x498A, 0xD83E, 0x498A};
const QString kIllFormedEmoji = QString::fromUtf16(kIllFormedUnits, 4);

// How a valid database file is damaged.
enum class Damage { TruncatedToHalf, RandomBytes, HeaderThenRandomBytes, TablePagesOverwritten };

// How a database comes to be in WAL mode.
enum class WalBy { Pragma, HeaderBytes };

// What stands under the database's name instead of a database.
enum class NotADatabase { EmptyFile, LinkToItself, Fifo, Device, TableWithoutRows };

}  // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(WalBy)
Q_DECLARE_METATYPE(NotADatabase)

class TestBadInput : public QObject {
    Q_OBJECT

    // IDs 1-20 ordinary words; 21-29 words whose level is the same odd text.
    QTemporaryDir oddDir_;
    Snapshot oddBefore_;

private Q_SLOTS:
    void initTestCase() {
        std::vector<fixture::Row> rows = fixture::numberedRows(1, 20);
        const QString odd[] = {
            QStringLiteral("l'eau"), QStringLiteral("50%"), QStringLiteral("a_b"), kNul, kLong, kRtl, kEmoji, kBidi,
            QStringLiteral("")};
        int id = 21;
        for (const QString& text : odd) rows.push_back({id++, text, QStringLiteral("m"), QStringLiteral("s"), text});
        QCOMPARE(fixture::writeDatabase(oddDir_.path(), rows), QString());
        QVERIFY(fixture::writeDsn(oddDir_.path()));
        oddBefore_ = Snapshot::of(oddDir_.path());
    }

    // Broken files fail with a StoreError: Open fails naming the file, or
    // Open succeeds on an intact schema page and reading the rows fails. A
    // walk that ends normally over a damaged table would hand out a partial
    // dictionary as if it were whole.
    void damagedDatabase_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("openFails");
        QTest::newRow("truncated to its first half") << Damage::TruncatedToHalf << true;
        QTest::newRow("random bytes") << Damage::RandomBytes << true;
        QTest::newRow("SQLite header, then random bytes") << Damage::HeaderThenRandomBytes << true;
        QTest::newRow("table pages overwritten") << Damage::TablePagesOverwritten << false;
    }
    void damagedDatabase() {
        QFETCH(Damage, damage);
        QFETCH(bool, openFails);
        QTemporaryDir dir;
        QCOMPARE(fixture::writeDatabase(dir.path(), fixture::numberedRows(1, 600)), QString());
        QVERIFY(fixture::writeDsn(dir.path()));
        const QByteArray valid = readBytes(dbPath(dir.path()));
        QVERIFY(valid.size() > qsizetype{8} * 4096);
        QRandomGenerator random(6);
        QByteArray noise(valid.size(), '\0');
        for (char& c : noise) c = char(random.bounded(256));
        QByteArray damaged;
        switch (damage) {
        case Damage::TruncatedToHalf: damaged = valid.left(valid.size() / 2); break;
        case Damage::RandomBytes: damaged = noise; break;
        case Damage::HeaderThenRandomBytes: damaged = QByteArray("SQLite format 3", 16) + noise.mid(16); break;
        case Damage::TablePagesOverwritten: damaged = valid.left(4096) + noise.mid(4096); break;
        }
        QVERIFY(writeBytes(dbPath(dir.path()), damaged));
        const Snapshot before = Snapshot::of(dir.path());

        Connection cn;
        QString failure;
        try {
            openFolder(cn, dir.path());
        } catch (const StoreError& e) {
            failure = e.message();
            QVERIFY2(failure.contains(QStringLiteral("wls.twlf.java")), qPrintable(failure));
            QCOMPARE(cn.State(), 0);
        }
        QCOMPARE(!failure.isEmpty(), openFails);
        if (!openFails) {
            Recordset rs;
            QVERIFY_THROWS_EXCEPTION(StoreError, openQuery(rs, cn, store::wholeTableQuery()));
            QCOMPARE(rs.State(), 0);
            cn.Close();
        }
        QVERIFY(Snapshot::of(dir.path()) == before);
    }

    // A file of a few hundred bytes whose `dictionary` would produce rows or
    // values without end when read: Open refuses it, so no query runs
    // out of time or memory.
    void dictionaryThatReadsWithoutEnd_data() {
        QTest::addColumn<QStringList>("schema");
        QTest::addColumn<QString>("problem");
        QTest::newRow("recursive view")
            << QStringList{QStringLiteral(
                   "CREATE VIEW dictionary AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                   "SELECT x AS ID, 'w' || x AS word, '' AS meaning, '' AS sentence, 'Easy' AS DifficultyLevel "
                   "FROM n")}
            << "\"dictionary\" is a view";
        QTest::newRow("column computed on every read")
            << QStringList{QStringLiteral("CREATE TABLE dictionary (ID INTEGER PRIMARY KEY, word TEXT, meaning TEXT "
                                          "AS (zeroblob(400000000)) VIRTUAL, sentence TEXT, DifficultyLevel TEXT)"),
                           QStringLiteral("INSERT INTO dictionary (ID, word) VALUES (1, 'w1'), (2, 'w2')")}
            << R"(column "meaning" of the table "dictionary" is computed)";
    }
    void dictionaryThatReadsWithoutEnd() {
        QFETCH(QStringList, schema);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        for (const QString& sql : schema) QCOMPARE(fixture::writeDatabase(dir.path(), {}, sql), QString());
        QVERIFY(fixture::writeDsn(dir.path()));
        const Snapshot before = Snapshot::of(dir.path());
        Connection cn;
        try {
            openFolder(cn, dir.path());
            QFAIL("Open accepted a dictionary that reads without end");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("wls.twlf.java")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
        }
        QCOMPARE(cn.State(), 0);
        QVERIFY(Snapshot::of(dir.path()) == before);
    }

    // SQLite takes a name beginning with "file:" as a URI; a relative folder
    // of that name must still lead to the file that was checked, not to the
    // one the URI names.
    void folderNamedLikeAUri() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("file:db")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("db")));
        QCOMPARE(fixture::writeDatabase(dir.filePath(QStringLiteral("file:db")),
                                        {{1, QStringLiteral("named"), std::nullopt, std::nullopt, std::nullopt}}),
                 QString());
        QCOMPARE(fixture::writeDatabase(dir.filePath(QStringLiteral("db")),
                                        {{1, QStringLiteral("other"), std::nullopt, std::nullopt, std::nullopt}}),
                 QString());
        QVERIFY(fixture::writeDsn(dir.path()));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Connection cn;
        std::optional<QString> word;
        try {
            cn.Open(QStringLiteral("DBQ=wls.twlf.java;DefaultDir=file:db;FILEDSN=Tarnwick.dsn"),
                    QString::fromLatin1(store::kUserId), store::databasePassword());
            Recordset rs;
            openQuery(rs, cn, store::wholeTableQuery());
            word = rs.Fields(QStringLiteral("word"));
        } catch (const StoreError& e) {
            QDir::setCurrent(previous);
            QFAIL(qPrintable(e.message()));
        }
        QDir::setCurrent(previous);
        QCOMPARE(word, std::optional<QString>(QStringLiteral("named")));
    }

    // Root reads a file whatever its permissions, and CI runs as root: there
    // the case runs again in a child of this test that has dropped to the
    // unprivileged user "nobody", and its verdict is this case's verdict.
    void unreadableDatabase() {
        if (::geteuid() == 0) {
            // A copy of this test in a folder "nobody" may enter: the build
            // folder may lie below one that only root can enter.
            QTemporaryDir copyDir;
            QVERIFY(copyDir.isValid());
            const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
            QVERIFY(QFile::setPermissions(copyDir.path(), open));
            const QString copy = copyDir.filePath(QStringLiteral("tst_badinput"));
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            QVERIFY(QFile::setPermissions(copy, open));
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            // The child's folders must be its own to write to.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
            env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            child.setProcessEnvironment(env);
            child.setWorkingDirectory(QStringLiteral("/"));
            child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                    QStringLiteral("--clear-groups"), QStringLiteral("--"), copy,
                                                    QStringLiteral("unreadableDatabase")});
            QVERIFY2(child.waitForFinished(120000), "the unprivileged run did not end");
            const QString output = QString::fromLocal8Bit(child.readAll());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
            QVERIFY2(output.contains(QStringLiteral("PASS   : TestBadInput::unreadableDatabase()")),
                     qPrintable(output));
            return;
        }
        fixture::Folder folder(fixture::numberedRows(1, 3));
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const Snapshot before = Snapshot::of(folder.path());
        QFile db(dbPath(folder.path()));
        const auto permissions = db.permissions();
        QVERIFY(db.setPermissions({}));
        Connection cn;
        QString failure;
        try {
            openFolder(cn, folder.path());
        } catch (const StoreError& e) {
            failure = e.message();
        }
        // The file is readable again before any check can end the test.
        QVERIFY(db.setPermissions(permissions));
        QVERIFY2(!failure.isEmpty(), "Open read a file without read permission");
        QVERIFY2(failure.contains(QStringLiteral("permission denied")), qPrintable(failure));
        QCOMPARE(cn.State(), 0);
        QVERIFY(Snapshot::of(folder.path()) == before);
    }

    // Another program writing to the database. The word database is read
    // as immutable data: the store takes no lock, so a write in progress,
    // even one that holds the file exclusively, neither blocks nor fails
    // Open and queries; the words are read as they were last committed.
    void heldOpenByAnotherWriter() {
        fixture::Folder folder(fixture::numberedRows(1, 40));
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const QString path = dbPath(folder.path());
        const QByteArray before = readBytes(path);
        const auto list0 = store::listQuery(QString::fromLatin1(store::kAllLevels), 1, 40);
        Connection early;
        openFolder(early, folder.path());
        for (const char* begin : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
            Writer writer(path);
            QCOMPARE(writer.exec(QLatin1String(begin)), QString());
            QCOMPARE(writer.exec(QStringLiteral("UPDATE dictionary SET word = 'changed'")), QString());
            Connection cn;
            try {
                openFolder(cn, folder.path());
            } catch (const StoreError& e) {
                QFAIL(qPrintable(e.message()));
            }
            Recordset rs;
            openQuery(rs, cn, list0);
            QCOMPARE(rs.RecordCount(), 40);
            QCOMPARE(rs.Fields(QStringLiteral("word")), std::optional<QString>(QStringLiteral("w1")));
            QCOMPARE(idsOf(early, list0), range(1, 40));
        }
        QCOMPARE(idsOf(early, list0), range(1, 40));
        QCOMPARE(readBytes(path), before);
    }

    // A database in WAL mode makes SQLite create and write "-wal" and "-shm"
    // files beside it, and refuse it from a read-only folder. The store
    // opens it as immutable data: it opens, its words are read, and the
    // folder stays exactly as it was, while open and after.
    void walDatabaseIsReadWithoutWriting_data() {
        QTest::addColumn<WalBy>("how");
        QTest::newRow("journal_mode=wal") << WalBy::Pragma;
        QTest::newRow("header bytes 18 and 19 set to 2") << WalBy::HeaderBytes;
    }
    void walDatabaseIsReadWithoutWriting() {
        QFETCH(WalBy, how);
        fixture::Folder folder(fixture::numberedRows(1, 45));
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const QString path = dbPath(folder.path());
        switch (how) {
        case WalBy::Pragma: {
            Writer writer(path);
            QCOMPARE(writer.exec(QStringLiteral("PRAGMA journal_mode=wal")), QString());
            break;
        }
        case WalBy::HeaderBytes: {
            QByteArray bytes = readBytes(path);
            bytes[18] = 2;
            bytes[19] = 2;
            QVERIFY(writeBytes(path, bytes));
            break;
        }
        }
        const QByteArray header = readBytes(path).mid(18, 2);
        QCOMPARE(header, QByteArray("\x02\x02", 2));
        QFile folderEntry(folder.path());
        const auto permissions = folderEntry.permissions();
        QVERIFY(folderEntry.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::ExeOther));
        const Snapshot before = Snapshot::of(folder.path());
        QString failure;
        QList<int> listed;
        Snapshot whileOpen;
        {
            Connection cn;
            try {
                openFolder(cn, folder.path());
                listed = idsOf(cn, store::listQuery(QString::fromLatin1(store::kAllLevels), 1, 40));
            } catch (const StoreError& e) {
                failure = e.message();
            }
            whileOpen = Snapshot::of(folder.path());
        }
        const Snapshot after = Snapshot::of(folder.path());
        QVERIFY(folderEntry.setPermissions(permissions));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(listed, range(1, 40));
        QCOMPARE(whileOpen.files, before.files);
        QCOMPARE(after.files, before.files);
        QVERIFY(after == before);
    }

    // The database named by the connection string is swapped, again and
    // again, between a FIFO and a real database while the store opens it.
    // Opening a FIFO waits for a writer that never comes, so an Open that
    // checks the name and then opens it anew would now and then hang the
    // GUI thread. Every Open must end at once: with the words, or refusing
    // the pipe. A watchdog frees an Open that hangs (by writing to the FIFO)
    // so that the fault shows as a failure, not as a stalled suite.
    void fifoSwappedInNeverBlocksOpen() {
        fixture::Folder folder(fixture::numberedRows(1, 3));
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const QByteArray db = QFile::encodeName(dbPath(folder.path()));
        const QByteArray real = QFile::encodeName(folder.path() + QStringLiteral("/real"));
        const QByteArray fifo = QFile::encodeName(folder.path() + QStringLiteral("/fifo"));
        const QByteArray spare = QFile::encodeName(folder.path() + QStringLiteral("/spare"));
        QCOMPARE(::link(db.constData(), real.constData()), 0);
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);

        std::atomic<bool> stop{false};
        std::atomic<bool> hung{false};
        std::atomic<long long> openSince{0};  // steady-clock ms at the start of the Open in progress, 0: none
        const auto nowMs = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
        // Each swap puts the other file in place under the name in one step:
        // the two names trade places, or, where the file system cannot do
        // that, a new link to the other file replaces the name.
        QCOMPARE(::link(fifo.constData(), spare.constData()), 0);
        std::thread swapper([&] {
            bool exchange = true;
            for (bool pipe = true; !stop; pipe = !pipe) {
                if (exchange &&
                    ::renameat2(AT_FDCWD, spare.constData(), AT_FDCWD, db.constData(), RENAME_EXCHANGE) == 0)
                    continue;
                exchange = false;
                ::unlink(spare.constData());
                ::link(pipe ? fifo.constData() : real.constData(), spare.constData());
                ::rename(spare.constData(), db.constData());
            }
        });
        std::thread watchdog([&] {
            while (!stop) {
                const long long since = openSince;
                if (since != 0 && nowMs() - since > 2000) {
                    hung = true;
                    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });

        constexpr int kAttempts = 2000;
        int opened = 0;
        int refused = 0;
        QStringList otherFailures;
        for (int attempt = 0; attempt < kAttempts && !hung; ++attempt) {
            Connection cn;
            openSince = nowMs();
            try {
                openFolder(cn, folder.path());
                ++opened;
            } catch (const StoreError& e) {
                if (e.message().contains(QStringLiteral("is a pipe"))) ++refused;
                else otherFailures << e.message();
            }
            openSince = 0;
        }
        stop = true;
        swapper.join();
        watchdog.join();
        QVERIFY2(!hung, "Open blocked on a FIFO swapped in for the database");
        QVERIFY2(otherFailures.isEmpty(), qPrintable(otherFailures.join(QLatin1Char('\n'))));
        QCOMPARE(opened + refused, kAttempts);
    }

    // What the learner is told when the database cannot serve: in plain
    // words, naming the file, never SQLite's or a cursor's own text.
    void messagesSayWhatIsWrongWithTheFile_data() {
        QTest::addColumn<NotADatabase>("kind");
        QTest::addColumn<QString>("said");
        using N = NotADatabase;
        QTest::newRow("empty file") << N::EmptyFile << "the database file is empty; it holds no words.";
        QTest::newRow("link that leads to itself")
            << N::LinkToItself << "the database file is a link that leads round in a circle and never reaches a file.";
        QTest::newRow("FIFO") << N::Fifo << "the database file is a pipe, not a file that holds words.";
        QTest::newRow("device") << N::Device << "the database file is a device, not a file that holds words.";
        QTest::newRow("table without rows")
            << N::TableWithoutRows << "it holds no words: the table \"dictionary\" is empty.";
    }
    void messagesSayWhatIsWrongWithTheFile() {
        QFETCH(NotADatabase, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(fixture::writeDsn(dir.path()));
        const QString path = dbPath(dir.path());
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case NotADatabase::EmptyFile: QVERIFY(writeBytes(path, QByteArray())); break;
        case NotADatabase::LinkToItself: QCOMPARE(::symlink(name.constData(), name.constData()), 0); break;
        case NotADatabase::Fifo: QCOMPARE(::mkfifo(name.constData(), 0600), 0); break;
        case NotADatabase::Device: QCOMPARE(::symlink("/dev/null", name.constData()), 0); break;
        case NotADatabase::TableWithoutRows: QCOMPARE(fixture::writeDatabase(dir.path(), {}), QString()); break;
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        Connection cn;
        try {
            openFolder(cn, dir.path());
            QFAIL("Open accepted the file");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Cannot open the word database \"%1\": ").arg(QDir::toNativeSeparators(path))),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(said), qPrintable(e.message()));
        }
        QCOMPARE(cn.State(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    }

    // SQLite stores a database's text as UTF-8 or UTF-16; one in UTF-16
    // serves as well: its words are read, listed and found exactly.
    void utf16DatabaseReadsLikeAnyOther_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<char>("code");  // byte 59 of the header
        QTest::newRow("UTF-16le") << "UTF-16le" << '\x02';
        QTest::newRow("UTF-16be") << "UTF-16be" << '\x03';
    }
    void utf16DatabaseReadsLikeAnyOther() {
        QFETCH(QString, encoding);
        QFETCH(char, code);
        QTemporaryDir dir;
        QVERIFY(fixture::writeDsn(dir.path()));
        const QString path = dbPath(dir.path());
        {
            Writer writer(path);
            QCOMPARE(writer.exec(QStringLiteral("PRAGMA encoding = '%1'").arg(encoding)), QString());
            QCOMPARE(writer.exec(fixture::dictionarySchema()), QString());
            QCOMPARE(writer.exec(QStringLiteral("INSERT INTO dictionary VALUES (1, 'w1', 'm1', 's1', 'Easy'), "
                                                "(2, '\u00e9t\u00e9 🦊', 'm2', NULL, 'Difficult')")),
                     QString());
        }
        QCOMPARE(readBytes(path).mid(56, 4), QByteArray("\0\0\0", 3) + code);  // the text encoding
        const Snapshot before = Snapshot::of(dir.path());
        Connection cn;
        try {
            openFolder(cn, dir.path());
            QCOMPARE(idsOf(cn, store::listQuery(QString::fromLatin1(store::kAllLevels), 1, 40)), (QList<int>{1, 2}));
            QCOMPARE(idsOf(cn, store::listQuery(QStringLiteral("Difficult"), 1, 40)), QList<int>{2});
            QCOMPARE(idsOf(cn, store::wordSearchQuery(QStringLiteral("\u00e9t\u00e9 🦊"))), QList<int>{2});
            Recordset rs;
            openQuery(rs, cn, store::wholeTableQuery());
            QCOMPARE(rs.Fields(QStringLiteral("meaning")), std::optional<QString>(QStringLiteral("m1")));
            rs.MoveNext();
            QCOMPARE(rs.Fields(QStringLiteral("word")), std::optional<QString>(QStringLiteral("\u00e9t\u00e9 🦊")));
            QCOMPARE(rs.Fields(QStringLiteral("sentence")), std::nullopt);
        } catch (const StoreError& e) {
            QFAIL(qPrintable(e.message()));
        }
        cn.Close();
        QVERIFY(Snapshot::of(dir.path()) == before);
    }

    // The database changed while the program runs. Replaced under its name
    // (a new file renamed over it), the open connection keeps reading the
    // file it opened, whole and consistent. Rewritten in place (here by a
    // database that stores its text as UTF-16), what SQLite had read no
    // longer matches the file: every query fails with a message that names
    // the file and says what happened, never SQLite's own text.
    void changedWhileOpen_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("another file renamed over it") << false;
        QTest::newRow("rewritten in place") << true;
    }
    void changedWhileOpen() {
        QFETCH(bool, inPlace);
        fixture::Folder folder(fixture::numberedRows(1, 45));
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const QString path = dbPath(folder.path());
        QTemporaryDir other;
        const QString replacement = dbPath(other.path());
        {
            Writer writer(replacement);
            QCOMPARE(writer.exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'")), QString());
            QCOMPARE(writer.exec(fixture::dictionarySchema()), QString());
            QCOMPARE(writer.exec(QStringLiteral("INSERT INTO dictionary VALUES (1, 'u1', 'm1', 's1', 'Easy')")),
                     QString());
        }
        const auto list0 = store::listQuery(QString::fromLatin1(store::kAllLevels), 1, 40);
        Connection cn;
        openFolder(cn, folder.path());
        QCOMPARE(idsOf(cn, list0), range(1, 40));
        if (inPlace) {
            QVERIFY(writeBytes(path, readBytes(replacement)));
        } else {
            QCOMPARE(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
        }
        for (const store::Query& q : {list0, store::wholeTableQuery(), store::wordSearchQuery(QStringLiteral("w2"))}) {
            Recordset rs;
            if (!inPlace) {
                openQuery(rs, cn, q);
                QVERIFY(rs.RecordCount() > 0);
                QVERIFY(rs.Fields(QStringLiteral("word"))->startsWith(QLatin1Char('w')));
                continue;
            }
            try {
                openQuery(rs, cn, q);
                QFAIL("a query read a database that was rewritten under it");
            } catch (const StoreError& e) {
                QCOMPARE(e.message(), QStringLiteral("The word database \"%1\" was changed while Tarnwick Wordloft was "
                                                     "running. Start the program again to read the changed file.")
                                          .arg(QDir::toNativeSeparators(path)));
            }
            QCOMPARE(rs.State(), 0);
        }
        // Opened anew, the connection reads the file as it is now.
        Connection again;
        openFolder(again, folder.path());
        QCOMPARE(idsOf(again, list0), QList<int>{1});
    }

    // A word list without a row at the chosen level: the first move fails,
    // and at start that ends the program, so the message names the file.
    void selectionWithoutRowsNamesTheFile() {
        fixture::Folder folder(fixture::numberedRows(41, 5));
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        Connection cn;
        openFolder(cn, folder.path());
        Recordset rs;
        openQuery(rs, cn, store::listQuery(QString::fromLatin1(store::kAllLevels), 1, 40));
        try {
            rs.MoveFirst();
            QFAIL("MoveFirst succeeded without rows");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("The word database \"%1\" holds no words for this word list and level.")
                         .arg(QDir::toNativeSeparators(dbPath(folder.path()))));
        }
    }

    // Holes in the IDs shorten a list and an empty range is an empty, open
    // record set; a Null word or level is read as Null, is listed at all
    // levels and matches no level and no search text.
    void nullWordsAndMissingIds() {
        std::vector<fixture::Row> rows;
        for (const fixture::Row& r : fixture::numberedRows(1, 40))
            if (r.id != 5 && (r.id < 17 || r.id > 20)) rows.push_back(r);
        rows[1].word = std::nullopt;  // ID 2
        rows[2] = {3, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        fixture::Folder folder(rows);
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const Snapshot before = Snapshot::of(folder.path());
        Connection cn;
        openFolder(cn, folder.path());

        QList<int> present = range(1, 40);
        present.removeOne(5);
        for (int id = 17; id <= 20; ++id) present.removeOne(id);
        QCOMPARE(idsOf(cn, store::listQuery(QString::fromLatin1(store::kAllLevels), 1, 40)), present);
        // ID 2 is Intermediate with a Null word; ID 3 has no level at all.
        QCOMPARE(idsOf(cn, store::listQuery(QStringLiteral("Intermediate"), 1, 10)), (QList<int>{2, 8}));
        QCOMPARE(idsOf(cn, store::listQuery(QStringLiteral("Difficult"), 1, 10)), (QList<int>{6, 9}));
        QCOMPARE(idsOf(cn, store::listQuery(QStringLiteral(""), 1, 40)), QList<int>{});
        for (const QString& text : {QString(), QStringLiteral(""), QStringLiteral("w2"), QStringLiteral("w3")})
            QCOMPARE(idsOf(cn, store::wordSearchQuery(text)), QList<int>{});

        Recordset rs;
        openQuery(rs, cn, store::listQuery(QString::fromLatin1(store::kAllLevels), 2, 3));
        QCOMPARE(rs.Fields(QStringLiteral("word")), std::nullopt);
        rs.MoveNext();
        QCOMPARE(rs.Fields(QStringLiteral("word")), std::nullopt);
        QCOMPARE(rs.Fields(QStringLiteral("DifficultyLevel")), std::nullopt);
        rs.Close();
        openQuery(rs, cn, store::listQuery(QString::fromLatin1(store::kAllLevels), 17, 20));
        QCOMPARE(rs.State(), 1);
        QCOMPARE(rs.RecordCount(), 0);
        QVERIFY(rs.Eof() && rs.Bof());
        rs.Close();
        cn.Close();
        QVERIFY(Snapshot::of(folder.path()) == before);
    }

    // Far more rows than the shipped 2854: the lists, the levels, the
    // search and the whole-table walk still give exactly the right rows.
    void hundredThousandRows() {
        fixture::Folder folder(fixture::numberedRows(1, 100000));
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const Snapshot before = Snapshot::of(folder.path());
        Connection cn;
        openFolder(cn, folder.path());
        const QString all = QString::fromLatin1(store::kAllLevels);

        Recordset rs;
        openQuery(rs, cn, store::wholeTableQuery());
        QCOMPARE(rs.RecordCount(), 100000);
        QCOMPARE(rs.Fields(QStringLiteral("ID")), std::optional<QString>(QStringLiteral("1")));
        rs.MoveLast();
        QCOMPARE(rs.Fields(QStringLiteral("word")), std::optional<QString>(QStringLiteral("w100000")));
        rs.MoveNext();
        QVERIFY(rs.Eof());
        rs.Close();

        const auto last = store::wordListRange(70);
        QCOMPARE(idsOf(cn, store::listQuery(all, last.firstID, last.lastID)), range(2801, 2854));
        QList<int> easy;
        for (int id = 1; id <= 40; id += 3) easy << id;
        QCOMPARE(idsOf(cn, store::listQuery(QStringLiteral("Easy"), 1, 40)), easy);
        QCOMPARE(idsOf(cn, store::listQuery(all, 32721, 32760)), range(32721, 32760));
        QCOMPARE(idsOf(cn, store::wordSearchQuery(QStringLiteral("w99999"))), QList<int>{99999});
        QCOMPARE(idsOf(cn, store::wordSearchQuery(QStringLiteral("w100001"))), QList<int>{});
        cn.Close();
        QVERIFY(Snapshot::of(folder.path()) == before);
    }

    // Texts a learner could type or paste into the search box or the
    // level selector's edit field. Each is bound, never spliced into SQL,
    // and compared exactly: it finds the one row whose word (and whose
    // level) is that very text, or nothing, and never fails.
    void oddTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("single quote, stored") << "l'eau" << QList<int>{21};
        QTest::newRow("lone single quote") << "'" << QList<int>{};
        QTest::newRow("quote that would widen the filter") << "x' or '1'='1" << QList<int>{};
        QTest::newRow("double quotes") << "\"w1\"" << QList<int>{};
        QTest::newRow("percent, stored") << "50%" << QList<int>{22};
        QTest::newRow("percent alone") << "%" << QList<int>{};
        QTest::newRow("percent after a word") << "w1%" << QList<int>{};
        QTest::newRow("underscore, stored") << "a_b" << QList<int>{23};
        QTest::newRow("underscore for one character") << "w_" << QList<int>{};
        QTest::newRow("NUL inside, stored") << kNul << QList<int>{24};
        QTest::newRow("text before the NUL") << "ab" << QList<int>{};
        QTest::newRow("NUL alone") << QString(QChar(u'\0')) << QList<int>{};
        QTest::newRow("10,000 characters, stored") << kLong << QList<int>{25};
        QTest::newRow("10,000 characters, last one differs") << QString(10000, QLatin1Char('x')) << QList<int>{};
        QTest::newRow("right-to-left, stored") << kRtl << QList<int>{26};
        QTest::newRow("right-to-left, one word of it") << "שלום" << QList<int>{};
        QTest::newRow("emoji, stored") << kEmoji << QList<int>{27};
        QTest::newRow("one emoji of two") << "🦊" << QList<int>{};
        QTest::newRow("ill-formed UTF-16 that pairs into the emoji") << kIllFormedEmoji << QList<int>{};
        QTest::newRow("lone low surrogate") << QString(QChar(0xDD8A)) << QList<int>{};
        QTest::newRow("mixed direction with a mark, stored") << kBidi << QList<int>{28};
        QTest::newRow("mixed direction without the mark") << "abcשלום" << QList<int>{};
        QTest::newRow("empty, stored") << "" << QList<int>{29};
        QTest::newRow("null text is the empty text") << QString() << QList<int>{29};
    }
    void oddTexts() {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        Connection cn;
        openFolder(cn, oddDir_.path());
        QCOMPARE(idsOf(cn, store::wordSearchQuery(text)), expected);
        QCOMPARE(idsOf(cn, store::listQuery(text, 1, 40)), expected);
        cn.Close();
        QVERIFY(Snapshot::of(oddDir_.path()) == oddBefore_);
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
