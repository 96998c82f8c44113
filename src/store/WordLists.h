#pragma once

#include <QString>
#include <QVariantList>

namespace store {

inline constexpr int kWordListCount = 71;
inline constexpr const char* kAllLevels = "ALL Levels";

struct IdRange {
    qint16 firstID;
    qint16 lastID;
};

// The ID range of word list k, in 16-bit arithmetic as the word-list
// selector computes it: k = -1 (nothing chosen) gives -39 to 0, k = 70 the
// last, longer list 2801 to 2854.
IdRange wordListRange(int k);

// The name shown for list index k: "WordList1" ... "WordList71".
QString wordListName(int k);

// A select text with its bound values.
struct Query {
    QString source;
    QVariantList params;
};

// The rows of one ID range, at one level unless `levelText` is exactly
// "ALL Levels". The level goes in as a bound value, never into the SQL.
Query listQuery(const QString& levelText, qint16 firstID, qint16 lastID);

// Every row whose word is exactly `text` (case-sensitive, untrimmed), in ID
// order, through the index on `word`.
Query wordSearchQuery(const QString& text);

// The whole table in ID order.
Query wholeTableQuery();

}  // namespace store
