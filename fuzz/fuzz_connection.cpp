// Fuzzes opening the word database from a connection string and a database
// file, and the queries the study window runs once it is open.
//
// Input: the connection string (UTF-8), a blank line ("\n\n"), then the bytes
// of the database file. Without the blank line the whole input is the
// connection string and the file is a small valid database. "%D" in the
// connection string stands for the folder that holds both data files.
//
// Every failure must arrive as store::StoreError; anything else (a crash, a
// different exception, a hang, memory without bound, or a record set that
// contradicts itself) is a defect.

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "store/Connection.h"
#include "store/ConnectionString.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/WordLists.h"
#include "support/FileBytes.h"
#include "support/FixtureDb.h"
#include "support/StoreOpen.h"

namespace {

using fuzzsupport::broken;

struct Sandbox {
    QTemporaryDir dir;
    QString path;
    QByteArray validDatabase;
};
Sandbox* sandbox = nullptr;

// The store reads whatever files the connection string names. The fuzzer
// must not wander over the machine's own files (a FIFO or /proc/kmsg would
// block any reader), so only strings whose file settings stay inside the
// sandbox folder get as far as Open.
bool staysInSandbox(const QString& text) {
    QMap<QString, QString> pairs;
    try {
        pairs = store::parseConnectionString(text);
    } catch (const store::StoreError&) {
        return true;  // Open fails on the same parse before it touches a file
    }
    const QString root = sandbox->path;
    for (const char* key : {"DBQ", "DEFAULTDIR", "FILEDSN"}) {
        const QString value = pairs.value(QLatin1String(key));
        if (value.contains(QLatin1String(".."))) return false;
        if (!value.contains(QLatin1Char('/')) && !value.contains(QLatin1Char('\\'))) continue;
        if (value != root && !value.startsWith(root + QLatin1Char('/')) && !value.startsWith(root + QLatin1Char('\\')))
            return false;
    }
    return true;
}

// Walks the record set both ways, reading every column, and checks that the
// moves, the end tests and the count agree with each other.
void walk(store::Recordset& rs) {
    const qint32 count = rs.RecordCount();
    if (count < 0) broken("negative RecordCount");
    if (count == 0) {
        if (!rs.Eof() || !rs.Bof()) broken("empty record set not at both ends");
        return;
    }
    qint32 seen = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        for (const char* column : {"ID", "word", "meaning", "sentence", "DifficultyLevel"})
            (void)rs.Fields(QLatin1String(column));
        if (++seen > count) broken("more rows than RecordCount");
    }
    if (seen != count) broken("fewer rows than RecordCount");
    qint32 back = 0;
    for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious()) {
        (void)rs.Fields(QStringLiteral("word"));
        ++back;
    }
    if (back != count) broken("backward walk differs from RecordCount");
}

// A failing query is a StoreError and leaves a closed record set.
void query(const store::Connection& cn, const store::Query& q, QString* firstWord = nullptr) {
    store::Recordset rs;
    try {
        fixture::openQuery(rs, cn, q);
    } catch (const store::StoreError&) {
        if (rs.State() != 0) broken("failed Open left the record set open");
        return;
    }
    try {
        walk(rs);
        if (firstWord && rs.RecordCount() > 0) {
            rs.MoveFirst();
            *firstWord = rs.Fields(QStringLiteral("word")).value_or(QString());
        }
    } catch (const store::StoreError& e) {
        broken("a move on an open record set failed", e.message());
    }
    rs.Close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::start(argc, argv);
    sandbox = new Sandbox;
    if (!sandbox->dir.isValid()) broken("no temporary folder");
    sandbox->path = QDir(sandbox->dir.path()).canonicalPath();
    QTemporaryDir valid;
    const QString error = fixture::writeDatabase(valid.path(), fixture::numberedRows(1, 45));
    if (!error.isEmpty()) broken("cannot build the valid database", error);
    sandbox->validDatabase = fixture::readBytes(valid.path() + QStringLiteral("/wls.twlf.java"));
    return 0;
}

namespace {

// Relative names in a connection string resolve against the working folder;
// it is the sandbox while an input runs, and libFuzzer's own again after, so
// that relative corpus and artifact paths on its command line keep working.
class InSandbox {
public:
    InSandbox() : previous_(QDir::currentPath()) { QDir::setCurrent(sandbox->path); }
    ~InSandbox() { QDir::setCurrent(previous_); }
    InSandbox(const InSandbox&) = delete;
    InSandbox& operator=(const InSandbox&) = delete;

private:
    QString previous_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InSandbox inSandbox;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype blank = input.indexOf("\n\n");
    const QByteArray connectionPart = blank < 0 ? input : input.left(blank);
    const QByteArray file = blank < 0 ? sandbox->validDatabase : input.mid(blank + 2);

    const QString folder = sandbox->path;
    if (!fixture::writeBytes(folder + QStringLiteral("/wls.twlf.java"), file) ||
        !fixture::writeBytes(folder + QStringLiteral("/Tarnwick.dsn"), QByteArrayLiteral("[ODBC]\nDRIVER=SQLite3\n")))
        broken("cannot write the data files");

    QString text = QString::fromUtf8(connectionPart);
    text.replace(QLatin1String("%D"), folder);
    if (!staysInSandbox(text)) return 0;

    store::Connection cn;
    try {
        cn.Open(text, QString::fromLatin1(store::kUserId), store::databasePassword(), -1);
    } catch (const store::StoreError& e) {
        if (cn.State() != 0) broken("failed Open left the connection open");
        if (e.message().isEmpty()) broken("StoreError without a message");
        return 0;
    }
    if (cn.State() != 1) broken("Open returned but the connection is not open");

    QString firstWord = QStringLiteral("w1");
    query(cn, store::wholeTableQuery(), &firstWord);
    query(cn, store::listQuery(QString::fromLatin1(store::kAllLevels), 1, 40));
    query(cn, store::listQuery(QStringLiteral("Easy"), 41, 80));
    query(cn, store::wordSearchQuery(firstWord));
    cn.Close();
    if (cn.State() != 0) broken("Close left the connection open");
    return 0;
}
