// Fuzzes the search and level texts through the word-list and word-search
// queries, and the record set moves, against a small fixed database whose
// rows the target also keeps in memory to know the right answer.
//
// Input: byte 0 selects the text encoding (bit 0: UTF-16LE, else UTF-8);
// bytes 1-2 are the word-list index (16-bit, little-endian) as the selector
// would pass it; byte 3 is the number of record set moves that follow, one
// byte each; the rest is the text.
//
// A query with any text must give exactly the rows the in-memory copy gives
// (an empty result or the exact matches) and never fail; each move must
// succeed or fail exactly as a static cursor does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/WordLists.h"
#include "support/FixtureDb.h"
#include "support/StoreOpen.h"

namespace {

using fixture::Row;
using fuzzsupport::broken;

struct Fixture {
    QTemporaryDir dir;
    std::vector<Row> rows;
    store::Connection cn;
};
Fixture* fx = nullptr;

std::vector<Row> fixtureRows() {
    std::vector<Row> rows = fixture::numberedRows(1, 90);
    const QString nul = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
    const std::vector<std::pair<QString, QString>> odd = {
        {QStringLiteral("l'eau"), QStringLiteral("Easy'")},
        {QStringLiteral("50%"), QStringLiteral("%")},
        {QStringLiteral("a_b"), QStringLiteral("_")},
        {QStringLiteral("%"), QStringLiteral("Easy")},
        {QStringLiteral("_"), QStringLiteral("Easy")},
        {QStringLiteral("''"), QStringLiteral("''")},
        {nul, nul},
        {QStringLiteral("שלום"), QStringLiteral("קל")},
        {QStringLiteral("🦊"), QStringLiteral("🦊")},
        {QStringLiteral("w5"), QStringLiteral("Difficult")},  // a word stored twice
        {QStringLiteral(""), QStringLiteral("")},             // empty, not Null
        {QStringLiteral("ALL Levels"), QStringLiteral("ALL Levels")},
    };
    int id = 91;
    for (const auto& [word, level] : odd) rows.push_back({id++, word, QStringLiteral("m"), QStringLiteral("s"), level});
    rows.push_back({id++, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    rows.push_back({id++, std::nullopt, QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("Easy")});
    // IDs 105 to 119 are missing on purpose.
    for (int i = 0; i < 5; ++i)
        rows.push_back({120 + i, QStringLiteral("late%1").arg(i), std::nullopt, std::nullopt, QStringLiteral("Easy")});
    return rows;
}

QString decode(const uint8_t* data, size_t size, bool utf16) {
    if (!utf16) return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<char16_t> units(size / 2);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

std::vector<int> ids(store::Recordset& rs) {
    std::vector<int> out;
    if (rs.RecordCount() == 0) return out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        out.push_back(rs.Fields(QStringLiteral("ID")).value_or(QString()).toInt());
    return out;
}

// Runs the moves on the record set and on a model of a static cursor over
// `expected` rows; both must agree on every success, failure and value.
void moves(store::Recordset& rs, const std::vector<int>& order, const uint8_t* ops, size_t count) {
    const auto n = qint32(order.size());
    qint32 pos = 0;  // after Open: on the first row, or at both ends when empty
    for (size_t i = 0; i < count; ++i) {
        bool shouldFail = false;
        bool failed = false;
        try {
            switch (ops[i] % 7) {
            case 0:
                shouldFail = n == 0;
                rs.MoveFirst();
                pos = 0;
                break;
            case 1:
                shouldFail = n == 0;
                rs.MoveLast();
                pos = n - 1;
                break;
            case 2:
                shouldFail = n == 0 || pos >= n;
                rs.MoveNext();
                ++pos;
                break;
            case 3:
                shouldFail = n == 0 || pos < 0;
                rs.MovePrevious();
                --pos;
                break;
            case 4: {
                shouldFail = n == 0 || pos < 0 || pos >= n;
                const auto id = rs.Fields(QStringLiteral("ID"));
                if (!id || id->toInt() != order[size_t(pos)]) broken("Fields gives the wrong row");
                break;
            }
            case 5:
                if (rs.Eof() != (n == 0 || pos >= n)) broken("EOF disagrees with the position");
                if (rs.Bof() != (n == 0 || pos < 0)) broken("BOF disagrees with the position");
                break;
            default:
                if (rs.RecordCount() != n) broken("RecordCount changed");
                break;
            }
        } catch (const store::StoreError&) {
            failed = true;
        }
        if (failed != shouldFail) broken(shouldFail ? "a move that must fail succeeded" : "a valid move failed");
    }
}

void check(const store::Query& q, const std::vector<int>& expected, const uint8_t* ops, size_t opCount) {
    store::Recordset rs;
    try {
        fixture::openQuery(rs, fx->cn, q);
    } catch (const store::StoreError& e) {
        broken("a query with a bound text failed", e.message());
    }
    std::vector<int> order;
    try {
        order = ids(rs);
    } catch (const store::StoreError& e) {
        broken("walking the result failed", e.message());
    }
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != expected) broken("the query selected other rows than the exact matches", q.source);
    // Back to the state right after Open for the move script.
    rs.Close();
    fixture::openQuery(rs, fx->cn, q);
    moves(rs, order, ops, opCount);
    rs.Close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::start(argc, argv);
    fx = new Fixture;
    fx->rows = fixtureRows();
    const QString error = fixture::writeDatabase(fx->dir.path(), fx->rows);
    if (!error.isEmpty() || !fixture::writeDsn(fx->dir.path())) broken("cannot build the fixture", error);
    fixture::openFolder(fx->cn, fx->dir.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const bool utf16 = data[0] & 1;
    const int k = qint16(quint16(data[1] | (data[2] << 8)));
    const size_t opCount = std::min<size_t>(data[3], size - 4);
    const uint8_t* ops = data + 4;
    const QString text = decode(data + 4 + opCount, size - 4 - opCount, utf16);

    std::vector<int> found;
    for (const Row& r : fx->rows)
        if (r.word && *r.word == text) found.push_back(r.id);
    check(store::wordSearchQuery(text), found, ops, opCount);

    const store::IdRange range = store::wordListRange(k);
    const bool all = text == QLatin1String(store::kAllLevels);
    std::vector<int> listed;
    for (const Row& r : fx->rows)
        if (r.id >= range.firstID && r.id <= range.lastID && (all || (r.level && *r.level == text)))
            listed.push_back(r.id);
    check(store::listQuery(text, range.firstID, range.lastID), listed, ops, opCount);
    return 0;
}
