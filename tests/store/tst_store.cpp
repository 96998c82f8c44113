/*
 * Tests the store layer against throwaway fixture folders: connection-string building and parsing,
 * the password setting, the ID ranges and SQL of word lists, and the record set's cursor. Most
 * tests write a small database and data source with fixture::Folder or writeDatabase, open a
 * Connection on that folder, then run a Recordset over a query built by store. Failure cases
 * expect StoreError: bad cursor moves, damaged or missing files, and writes through a read-only
 * connection. Tests that open a folder check that a failed Open changes nothing there.
 */
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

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
using store::Connection;
using store::Recordset;
using store::StoreError;

namespace {

// The record set calls a failing case makes, in the order given.
enum class Call { MoveFirst, MoveLast, MoveNext, MovePrevious, RecordCount, Eof, Fields, FieldsNoSuchColumn, Close };

// Makes one record set call and discards any result, so that a test can check whether that single
// call throws.
void make(Recordset& rs, Call call) {
    switch (call) {
    case Call::MoveFirst: rs.MoveFirst(); break;
    case Call::MoveLast: rs.MoveLast(); break;
    case Call::MoveNext: rs.MoveNext(); break;
    case Call::MovePrevious: rs.MovePrevious(); break;
    case Call::RecordCount: (void)rs.RecordCount(); break;
    case Call::Eof: (void)rs.Eof(); break;
    case Call::Fields: (void)rs.Fields(QStringLiteral("word")); break;
    case Call::FieldsNoSuchColumn: (void)rs.Fields(QStringLiteral("nope")); break;
    case Call::Close: rs.Close(); break;
    }
}

// What stands in a folder under the name of the word database, and under
// that of the data source.
enum class Database { Valid, Missing, Folder, NotSqlite, EmptyFile, NoTable, NoLevelColumn, NoMeaningColumn };
enum class DataSource { Valid, Missing, Folder };

// Returns the word column of every row in cursor order, showing a Null word as "<null>". It checks
// RecordCount first because MoveFirst on an empty record set throws a StoreError.
QStringList words(Recordset& rs) {
    QStringList out;
    if (rs.RecordCount() == 0) return out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        out << rs.Fields(QStringLiteral("word")).value_or(QStringLiteral("<null>"));
    return out;
}

}  // namespace

// These declarations let QTest data columns hold the three enums and QList<Call>.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Database)
Q_DECLARE_METATYPE(DataSource)

class TestStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectionStringIsExact() {
        // The folder text is spliced in unchanged at both DefaultDir and FILEDSN. FILEDSN appends
        // a backslash and the data source name.
        QCOMPARE(store::ConnectionString(QStringLiteral("C:\\Program Files\\Tarnwick")),
                 QStringLiteral("DBQ=wls.twlf.java;DefaultDir=C:\\Program Files\\Tarnwick;Driver={Microsoft Access "
                                "Driver (*.mdb)};DriverId=25;FIL=MS Access;FILEDSN=C:\\Program "
                                "Files\\Tarnwick\\Tarnwick.dsn;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
                                "SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;"));
        // Nothing is added or removed at the joins, even after a trailing separator.
        QVERIFY(
            store::ConnectionString(QStringLiteral("/opt/w/")).contains(QStringLiteral("DefaultDir=/opt/w/;Driver=")));
        // Even after a trailing '/', a backslash is still appended: "/opt/w/" gives
        // "/opt/w/\Tarnwick.dsn".
        QVERIFY(store::ConnectionString(QStringLiteral("/opt/w/"))
                    .contains(QStringLiteral("FILEDSN=/opt/w/\\Tarnwick.dsn;")));
    }

    void connectionStringParses() {
        const auto pairs = store::parseConnectionString(store::ConnectionString(QStringLiteral("/a;b")));
        // A folder with ';' splits DefaultDir; braced values keep theirs.
        QCOMPARE(pairs.value(QStringLiteral("DRIVER")), QStringLiteral("Microsoft Access Driver (*.mdb)"));
        QCOMPARE(pairs.value(QStringLiteral("DBQ")), QStringLiteral("wls.twlf.java"));
        QCOMPARE(pairs.value(QStringLiteral("UID")), QStringLiteral("admin"));
        // Keys come back upper-cased, so "dbq" is read as DBQ. A ';' inside braces stays part of
        // the value.
        const auto braced = store::parseConnectionString(QStringLiteral("dbq={x;y=z.db};defaultdir=/d"));
        QCOMPARE(braced.value(QStringLiteral("DBQ")), QStringLiteral("x;y=z.db"));
        QCOMPARE(braced.value(QStringLiteral("DEFAULTDIR")), QStringLiteral("/d"));
        // An opening brace with no closing brace is a parse error, not a value that runs to the
        // end.
        QVERIFY_THROWS_EXCEPTION(StoreError, store::parseConnectionString(QStringLiteral("DBQ={open")));
    }

    void passwordIsASettingWithTheOldDefault() {
        // The variable is cleared before and after, so the result depends neither on the
        // environment nor on the order of tests.
        qunsetenv("TARNWICK_DB_PASSWORD");
        QCOMPARE(store::databasePassword(), QStringLiteral("gatecode=qtxe"));
        qputenv("TARNWICK_DB_PASSWORD", "other");
        QCOMPARE(store::databasePassword(), QStringLiteral("other"));
        qunsetenv("TARNWICK_DB_PASSWORD");
    }

    void wordListRanges_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // List k covers IDs 40k+1 to 40k+40, capped at 2854. For example, k = 70 gives 2801 to
        // 2854, which is 54 words, and k = -1 gives -39 to 0, which matches no row.
        QTest::newRow("nothing chosen") << -1 << -39 << 0;
        QTest::newRow("first") << 0 << 1 << 40;
        QTest::newRow("second") << 1 << 41 << 80;
        QTest::newRow("70th") << 69 << 2761 << 2800;
        QTest::newRow("last, 54 words") << 70 << 2801 << 2854;
    }
    void wordListRanges() {
        QFETCH(int, k);
        QFETCH(int, first);
        QFETCH(int, last);
        const auto r = store::wordListRange(k);
        QCOMPARE(int(r.firstID), first);
        QCOMPARE(int(r.lastID), last);
    }

    void listQueryTexts() {
        QCOMPARE(store::wordListName(0), QStringLiteral("WordList1"));
        QCOMPARE(store::wordListName(70), QStringLiteral("WordList71"));
        // "ALL Levels" adds no level filter and no parameter. Any other level is bound as a '?'
        // parameter, while the ID bounds are written into the SQL text as numbers, negative ones
        // included.
        const auto all = store::listQuery(QStringLiteral("ALL Levels"), 1, 40);
        QCOMPARE(all.source, QStringLiteral("select * from dictionary where ID between 1 and 40"));
        QVERIFY(all.params.isEmpty());
        const auto easy = store::listQuery(QStringLiteral("Easy"), 81, 120);
        QCOMPARE(easy.source,
                 QStringLiteral("select * from dictionary where DifficultyLevel = ? and ID between 81 and 120"));
        QCOMPARE(easy.params, QVariantList{QStringLiteral("Easy")});
        QCOMPARE(store::listQuery(QStringLiteral("ALL Levels"), -39, 0).source,
                 QStringLiteral("select * from dictionary where ID between -39 and 0"));
    }

    // Levels and IDs select the rows; the rows come in ID order whatever the
    // order in which they were stored.
    void listQuerySelects_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all levels") << "ALL Levels" << 2 << 5 << QStringList{"w2", "w3", "w4", "w5"};
        QTest::newRow("easy") << "Easy" << 1 << 9 << QStringList{"w1", "w4", "w7"};
        // Level names match exactly and are never parsed. "ALL levels" counts as an ordinary level
        // and finds no row, and text containing quotes is compared as a literal level.
        QTest::newRow("other capitals filter") << "ALL levels" << 1 << 9 << QStringList{};
        QTest::newRow("quote finds nothing") << "Easy' or '1'='1" << 1 << 9 << QStringList{};
        QTest::newRow("lone quote") << "'" << 1 << 9 << QStringList{};
        QTest::newRow("outside the table") << "ALL Levels" << -39 << 0 << QStringList{};
    }
    void listQuerySelects() {
        QFETCH(QString, level);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, expected);
        // The swaps store IDs 9 and 1, and 6 and 3, in each other's place, so correct order can
        // only come from the query. With these rows, Easy in 1 to 9 gives w1, w4 and w7.
        auto rows = fixture::numberedRows(1, 9);
        std::swap(rows[0], rows[8]);
        std::swap(rows[2], rows[5]);
        fixture::Folder folder(rows);
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        Connection cn;
        openFolder(cn, folder.path());
        Recordset rs;
        openQuery(rs, cn, store::listQuery(level, qint16(first), qint16(last)));
        // State 1 means open and 0 means closed, as in the other tests.
        QCOMPARE(rs.State(), 1);
        QCOMPARE(rs.RecordCount(), expected.size());
        QCOMPARE(words(rs), expected);
    }

    void wordSearchIsExact() {
        std::vector<fixture::Row> rows = fixture::numberedRows(1, 4);
        // Row 5 repeats "w2" and row 6 has a Null word. Searching "w2" must return both w2 rows,
        // while case, a trailing space or an empty search find nothing, not even the Null row.
        rows.push_back({5, QStringLiteral("w2"), QStringLiteral("again"), std::nullopt, QStringLiteral("Easy")});
        rows.push_back({6, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Easy")});
        fixture::Folder folder(rows);
        Connection cn;
        openFolder(cn, folder.path());
        const QList<std::pair<QString, QStringList>> cases = {
            {QStringLiteral("w2"), {QStringLiteral("w2"), QStringLiteral("w2")}},
            {QStringLiteral("W2"), {}},
            {QStringLiteral("w2 "), {}},
            {QString(), {}},
            {QStringLiteral("w2' or 1=1 --"), {}},
        };
        for (const auto& [text, expected] : cases) {
            Recordset rs;
            openQuery(rs, cn, store::wordSearchQuery(text));
            QCOMPARE(words(rs), expected);
        }
        Recordset rs;
        openQuery(rs, cn, store::wordSearchQuery(QStringLiteral("w2")));
        rs.MoveLast();
        // Results come in ID order, so the last "w2" row is ID 5. Fields gives the integer ID as
        // text.
        QCOMPARE(rs.Fields(QStringLiteral("ID")), std::optional<QString>(QStringLiteral("5")));
    }

    void recordsetMovesAndValues() {
        std::vector<fixture::Row> rows = {
            {1, QStringLiteral("one"), QStringLiteral("first"), QStringLiteral("One."), QStringLiteral("Easy")},
            {2, QStringLiteral("two"), std::nullopt, QStringLiteral(""), QStringLiteral("Easy")},
            {3, QStringLiteral("three"), QStringLiteral("third"), std::nullopt, QStringLiteral("Easy")},
        };
        fixture::Folder folder(rows);
        Connection cn;
        openFolder(cn, folder.path());
        QCOMPARE(cn.State(), 1);
        Recordset rs;
        QCOMPARE(rs.State(), 0);
        openQuery(rs, cn, store::wholeTableQuery());
        QCOMPARE(rs.State(), 1);
        QCOMPARE(rs.RecordCount(), 3);
        QVERIFY(!rs.Eof() && !rs.Bof());
        QCOMPARE(rs.Fields(QStringLiteral("word")).value(), QStringLiteral("one"));
        rs.MoveNext();
        QCOMPARE(rs.Fields(QStringLiteral("meaning")), std::nullopt);                                 // Null
        QCOMPARE(rs.Fields(QStringLiteral("sentence")), std::optional<QString>(QStringLiteral("")));  // empty
        // Column names match regardless of case.
        QCOMPARE(rs.Fields(QStringLiteral("WORD")).value(), QStringLiteral("two"));
        rs.MoveNext();
        // From the second of three rows, two MoveNext calls pass the last row to Eof, and Bof
        // stays false there.
        rs.MoveNext();
        QVERIFY(rs.Eof());
        QVERIFY(!rs.Bof());
        // MovePrevious from Eof lands on the last row.
        rs.MovePrevious();
        QCOMPARE(rs.Fields(QStringLiteral("word")).value(), QStringLiteral("three"));
        rs.MoveFirst();
        // MovePrevious from the first row reaches Bof, and MoveNext from Bof returns to the first
        // row.
        rs.MovePrevious();
        QVERIFY(rs.Bof());
        rs.MoveNext();
        QCOMPARE(rs.Fields(QStringLiteral("word")).value(), QStringLiteral("one"));
        rs.MoveLast();
        QCOMPARE(rs.Fields(QStringLiteral("ID")).value(), QStringLiteral("3"));
        rs.Close();
        QCOMPARE(rs.State(), 0);
        // A closed Recordset can be opened again. All three rows are Easy, so this set is empty,
        // and both Eof and Bof are true at once.
        openQuery(rs, cn, store::listQuery(QStringLiteral("Difficult"), 1, 3));  // reopen, empty
        QVERIFY(rs.Eof() && rs.Bof());
        QCOMPARE(rs.RecordCount(), 0);
    }

    void recordsetFailures_data() {
        // -1 leaves the set unopened. 0 opens IDs 1 to 0, which is empty, and 2 opens both fixture
        // rows.
        QTest::addColumn<int>("rows");  // -1: closed record set
        QTest::addColumn<QList<Call>>("before");
        QTest::addColumn<Call>("failing");
        using C = Call;
        QTest::newRow("move on closed") << -1 << QList<C>{} << C::MoveFirst;
        QTest::newRow("next on closed") << -1 << QList<C>{} << C::MoveNext;
        QTest::newRow("count on closed") << -1 << QList<C>{} << C::RecordCount;
        QTest::newRow("EOF on closed") << -1 << QList<C>{} << C::Eof;
        QTest::newRow("field on closed") << -1 << QList<C>{} << C::Fields;
        QTest::newRow("close on closed") << -1 << QList<C>{} << C::Close;
        QTest::newRow("first on empty") << 0 << QList<C>{} << C::MoveFirst;
        QTest::newRow("last on empty") << 0 << QList<C>{} << C::MoveLast;
        QTest::newRow("next on empty") << 0 << QList<C>{} << C::MoveNext;
        QTest::newRow("previous on empty") << 0 << QList<C>{} << C::MovePrevious;
        QTest::newRow("field on empty") << 0 << QList<C>{} << C::Fields;
        // With two rows, two MoveNext calls reach Eof and a third throws. One MovePrevious reaches
        // Bof and a second throws.
        QTest::newRow("next past the end") << 2 << QList<C>{C::MoveNext, C::MoveNext} << C::MoveNext;
        QTest::newRow("previous before the start") << 2 << QList<C>{C::MovePrevious} << C::MovePrevious;
        QTest::newRow("field past the end") << 2 << QList<C>{C::MoveLast, C::MoveNext} << C::Fields;
        QTest::newRow("field before the start") << 2 << QList<C>{C::MovePrevious} << C::Fields;
        QTest::newRow("unknown column") << 2 << QList<C>{} << C::FieldsNoSuchColumn;
    }
    void recordsetFailures() {
        QFETCH(int, rows);
        QFETCH(QList<Call>, before);
        QFETCH(Call, failing);
        fixture::Folder folder(fixture::numberedRows(1, 2));
        Connection cn;
        openFolder(cn, folder.path());
        Recordset rs;
        if (rows >= 0) openQuery(rs, cn, store::listQuery(QStringLiteral("ALL Levels"), 1, qint16(rows)));
        for (const Call call : before) make(rs, call);
        // Only the failing call is wrapped. An exception from a call in `before` escapes the test
        // instead of satisfying this check.
        QVERIFY_THROWS_EXCEPTION(StoreError, make(rs, failing));
    }

    void badFilesFailOpenWithAClearMessage_data() {
        QTest::addColumn<Database>("database");
        QTest::addColumn<DataSource>("dataSource");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");
        using D = Database;
        using S = DataSource;
        // The file column names the file that the message must mention, and the problem column
        // holds the words that must appear with it.
        const QString db = QStringLiteral("wls.twlf.java");
        const QString dsn = QStringLiteral("Tarnwick.dsn");
        QTest::newRow("database missing") << D::Missing << S::Valid << db << "does not exist";
        QTest::newRow("data source missing") << D::Valid << S::Missing << dsn << "does not exist";
        QTest::newRow("database is a folder") << D::Folder << S::Valid << db << "is a folder";
        QTest::newRow("data source is a folder") << D::Valid << S::Folder << dsn << "is a folder";
        QTest::newRow("not SQLite") << D::NotSqlite << S::Valid << db << "not a SQLite database";
        QTest::newRow("empty file") << D::EmptyFile << S::Valid << db << "is empty; it holds no words";
        QTest::newRow("no table") << D::NoTable << S::Valid << db << "no table \"dictionary\"";
        QTest::newRow("no DifficultyLevel") << D::NoLevelColumn << S::Valid << db << "no column \"DifficultyLevel\"";
        QTest::newRow("no meaning") << D::NoMeaningColumn << S::Valid << db << "no column \"meaning\"";
    }
    void badFilesFailOpenWithAClearMessage() {
        QFETCH(Database, database);
        QFETCH(DataSource, dataSource);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("wls.twlf.java"));
        const QString dsn = dir.filePath(QStringLiteral("Tarnwick.dsn"));
        // A database that holds no rows, its tables as `schema` defines them.
        const auto withSchema = [&](const char* schema) {
            // writeDatabase returns error text, which is empty when it succeeds, as folder.error()
            // is checked elsewhere.
            return fixture::writeDatabase(dir.path(), {}, QString::fromLatin1(schema)).isEmpty();
        };
        switch (database) {
        case Database::Valid: QVERIFY(fixture::writeDatabase(dir.path(), fixture::numberedRows(1, 3)).isEmpty()); break;
        case Database::Missing: break;
        case Database::Folder: QVERIFY(QDir().mkdir(db)); break;
        case Database::NotSqlite:
            // The file has bytes, but they do not start with a SQLite header, so it is neither
            // empty nor a database.
            QVERIFY(fixture::writeBytes(db, QByteArray(4096, '\x5a') + "not a database at all"));
            break;
        case Database::EmptyFile: QVERIFY(fixture::writeBytes(db, QByteArray())); break;
        case Database::NoTable: QVERIFY(withSchema("CREATE TABLE words (ID)")); break;
        case Database::NoLevelColumn:
            QVERIFY(
                withSchema("CREATE TABLE dictionary (ID INTEGER PRIMARY KEY, word TEXT, meaning TEXT, sentence TEXT)"));
            break;
        case Database::NoMeaningColumn:
            QVERIFY(withSchema("CREATE TABLE dictionary (ID, word, sentence, DifficultyLevel)"));
            break;
        }
        switch (dataSource) {
        case DataSource::Valid: QVERIFY(fixture::writeDsn(dir.path())); break;
        case DataSource::Missing: break;
        case DataSource::Folder: QVERIFY(QDir().mkdir(dsn)); break;
        }
        // A failed Open leaves the folder as it was: not even an empty file
        // gets a header, and no journal appears.
        const auto folderState = [&] {
            // The snapshot includes hidden entries so that a journal would be noticed, along with
            // the exact bytes of the database file.
            return std::pair(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                             fixture::readBytes(db));
        };
        const auto before = folderState();
        Connection cn;
        try {
            openFolder(cn, dir.path());
            // Reaching this line means Open did not throw. QFAIL then ends the test.
            QFAIL("Open succeeded on a damaged folder");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
        }
        // A failed Open must leave the connection closed.
        QCOMPARE(cn.State(), 0);
        QVERIFY(folderState() == before);
    }

    void dataSourceAcceptsEitherSeparator() {
        fixture::Folder folder(fixture::numberedRows(1, 1));
        for (const QString& sep : {QStringLiteral("/"), QStringLiteral("\\")}) {
            Connection cn;
            // This hand-built string tests that the data source path is found whether the last
            // separator is '/' or '\'.
            cn.Open(QStringLiteral("DBQ=wls.twlf.java;DefaultDir=%1;FILEDSN=%1%2Tarnwick.dsn;").arg(folder.path(), sep),
                    QStringLiteral("Admin"), QString());
            QCOMPARE(cn.State(), 1);
        }
    }

    void connectionIsReadOnly() {
        fixture::Folder folder(fixture::numberedRows(1, 3));
        const QString db = folder.path() + QStringLiteral("/wls.twlf.java");
        const QByteArray before = fixture::readBytes(db);
        QVERIFY(!before.isEmpty());
        {
            Connection cn;
            openFolder(cn, folder.path());
            // A raw QSqlQuery on the connection's own SQLite handle goes around Recordset, so the
            // refusal must come from the database being opened read-only.
            QSqlQuery write(QSqlDatabase::database(cn.sqlName()));
            QVERIFY(!write.exec(QStringLiteral("DELETE FROM dictionary")));
            QVERIFY(!write.exec(QStringLiteral("CREATE TABLE t (x)")));
            Recordset rs;
            // Recordset reports a rejected statement as StoreError. After Close, opening any query
            // on the connection also throws.
            QVERIFY_THROWS_EXCEPTION(StoreError, rs.Open(QStringLiteral("UPDATE dictionary SET word = 'x'"), cn));
            cn.Close();
            QCOMPARE(cn.State(), 0);
            QVERIFY_THROWS_EXCEPTION(StoreError, rs.Open(QStringLiteral("select * from dictionary"), cn));
        }
        QCOMPARE(fixture::readBytes(db), before);
        // The folder holds only the database and the data source, so a third file would be left
        // over from writing.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);  // no journal left behind
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
