// Word store benchmarks: opening the connection, the word-list query, and
// the exact-match search of a word, on the shipped dictionary and on one
// about eight times its size, each next to a whole-table walk.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/WordLists.h"
#include "support/StoreOpen.h"

namespace {

using fixture::openFolder;
using fixture::openQuery;

QString shippedFolder() { return QCoreApplication::applicationDirPath(); }

void BM_OpenConnection(benchmark::State& state) {
    for (auto _ : state) {
        store::Connection cn;
        openFolder(cn, shippedFolder());
        cn.Close();
    }
}
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMicrosecond);

void BM_RunQuery(benchmark::State& state) {
    store::Connection cn;
    openFolder(cn, shippedFolder());
    const auto q = store::listQuery(QStringLiteral("Easy"), 81, 120);
    store::Recordset rs;
    for (auto _ : state) {
        openQuery(rs, cn, q);
        rs.MoveFirst();
        benchmark::DoNotOptimize(rs.Fields(QStringLiteral("word")));
        rs.Close();
    }
}
BENCHMARK(BM_RunQuery)->Unit(benchmark::kMicrosecond);

// Every row of the table compared with the text. The search no longer walks
// the table (it asks the word index); the walk stays as the reference that
// each indexed search is read against in the same run, so that a search that
// stops using the index shows as a ratio near 1.
int walk(const store::Connection& cn, const QString& text) {
    store::Recordset rs;
    rs.Open(QStringLiteral("select * from dictionary"), cn);
    int found = 0;
    rs.MoveFirst();
    while (!rs.Eof()) {
        if (rs.Fields(QStringLiteral("word")) == text) ++found;
        rs.MoveNext();
    }
    rs.Close();
    return found;
}

int indexed(const store::Connection& cn, const QString& text) {
    store::Recordset rs;
    openQuery(rs, cn, store::wordSearchQuery(text));
    const int found = rs.RecordCount();
    rs.Close();
    return found;
}

void BM_WholeTableWalk(benchmark::State& state) {
    store::Connection cn;
    openFolder(cn, shippedFolder());
    for (auto _ : state) benchmark::DoNotOptimize(walk(cn, QStringLiteral("ubiquitous")));
}
BENCHMARK(BM_WholeTableWalk)->Unit(benchmark::kMicrosecond);

void BM_IndexedSearch(benchmark::State& state) {
    store::Connection cn;
    openFolder(cn, shippedFolder());
    for (auto _ : state) benchmark::DoNotOptimize(indexed(cn, QStringLiteral("ubiquitous")));
}
BENCHMARK(BM_IndexedSearch)->Unit(benchmark::kMicrosecond);

void BM_ExtendedWalk(benchmark::State& state) {
    store::Connection cn;
    openFolder(cn, QStringLiteral(WORDLOFT_EXTENDED_DIR));
    for (auto _ : state) benchmark::DoNotOptimize(walk(cn, QStringLiteral("abate")));
}
BENCHMARK(BM_ExtendedWalk)->Unit(benchmark::kMicrosecond);

void BM_ExtendedIndexedSearch(benchmark::State& state) {
    store::Connection cn;
    openFolder(cn, QStringLiteral(WORDLOFT_EXTENDED_DIR));
    for (auto _ : state) benchmark::DoNotOptimize(indexed(cn, QStringLiteral("abate")));
}
BENCHMARK(BM_ExtendedIndexedSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
