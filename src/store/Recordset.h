#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace store {

class Connection;

inline constexpr int adOpenStatic = 3;
inline constexpr int adLockReadOnly = 1;

// A static, read-only cursor: every matching row is read at Open, the count
// is exact at once, and the cursor moves freely both ways. Every misuse
// (a move on a closed or empty set, a move further past an end, a field read
// without a current row) throws StoreError.
class Recordset {
public:
    using Value = std::optional<QString>;  // std::nullopt is a Null field

    // `params` are bound in order to the '?' placeholders of `source`.
    void Open(const QString& source, const Connection& connection, int cursorType = adOpenStatic,
              int lockType = adLockReadOnly, int options = -1, const QVariantList& params = {});
    void Close();
    int State() const { return open_ ? 1 : 0; }

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    // End tests; `EOF` itself is a C library macro, hence the spelling.
    bool Eof() const;
    bool Bof() const;
    qint32 RecordCount() const;

    // The named column of the current row, as text, or Null.
    Value Fields(const QString& column) const;

private:
    void requireOpen(const char* operation) const;
    void requireRows(const char* operation) const;

    // One field of one row: a slice of text_, or Null.
    struct Cell {
        qint32 offset;
        qint32 length;  // -1 for Null
    };

    bool open_ = false;
    QStringList columns_;
    QByteArray text_;          // every field's UTF-8 text, back to back
    std::vector<Cell> cells_;  // row-major, columns_.size() per row
    qint32 rows_ = 0;
    QString database_;  // the file the rows came from, for messages
    qint32 pos_ = -1;   // -1 before the start (BOF), rows_ past the end (EOF)
};

}  // namespace store
