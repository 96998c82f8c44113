#include "store/Recordset.h"

#include <limits>

#include <sqlite3.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>

#include "store/Connection.h"
#include "store/StoreError.h"

namespace store {

void Recordset::requireOpen(const char* operation) const {
    if (!open_) throw StoreError(QStringLiteral("%1: the record set is closed.").arg(QLatin1String(operation)));
}

void Recordset::requireRows(const char* operation) const {
    requireOpen(operation);
    // At start this ends the program, so it is said for the learner: which
    // file has no words for what was chosen.
    if (rows_ == 0)
        throw StoreError(QStringLiteral("The word database \"%1\" holds no words for this word list and level.")
                             .arg(QDir::toNativeSeparators(database_)));
}

namespace {

// The SQLite connection behind a Qt SQL connection. The record set reads
// through it directly: the rows are copied once as UTF-8 and turned into
// text only when a field is read, which keeps a walk over the whole table
// to a fraction of what per-value QVariants cost.
sqlite3* sqliteHandle(const Connection& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection.sqlName(), false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw StoreError(QStringLiteral("Open: the connection is not a SQLite connection."));
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
    if (!raw) throw StoreError(QStringLiteral("Open: the connection is closed."));
    return raw;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

QString sqliteError(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

void bind(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
               value.typeId() == QMetaType::Short) {
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
    } else {
        const QString text = value.toString();
        // The length is given in bytes, so embedded NUL characters stay part
        // of the text and the comparison stays exact.
        rc = sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) throw StoreError(QStringLiteral("The query could not be prepared: %1").arg(sqliteError(db)));
}

}  // namespace

void Recordset::Open(const QString& source, const Connection& connection, int cursorType, int lockType, int options,
                     const QVariantList& params) {
    // Only the static, read-only cursor exists; the arguments are accepted as
    // callers pass them.
    Q_UNUSED(cursorType);
    Q_UNUSED(lockType);
    Q_UNUSED(options);
    if (open_) throw StoreError(QStringLiteral("Open: the record set is already open."));
    if (connection.State() != 1) throw StoreError(QStringLiteral("Open: the connection is closed."));

    connection.requireUnchanged();
    sqlite3* db = sqliteHandle(connection);
    Statement st;
    const QByteArray sql = source.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st.stmt, &tail) != SQLITE_OK || !st.stmt)
        throw StoreError(QStringLiteral("The query could not be prepared: %1").arg(sqliteError(db)));
    // A record set reads; it never runs a statement that writes.
    if (!sqlite3_stmt_readonly(st.stmt))
        throw StoreError(QStringLiteral("The query could not be prepared: only reading queries are allowed."));
    if (params.size() != sqlite3_bind_parameter_count(st.stmt))
        throw StoreError(QStringLiteral("The query could not be prepared: %1 values for %2 placeholders.")
                             .arg(params.size())
                             .arg(sqlite3_bind_parameter_count(st.stmt)));
    for (int i = 0; i < params.size(); ++i) bind(db, st.stmt, i + 1, params.at(i));

    const int width = sqlite3_column_count(st.stmt);
    QStringList columns;
    columns.reserve(width);
    for (int c = 0; c < width; ++c) columns << QString::fromUtf8(sqlite3_column_name(st.stmt, c));

    QByteArray text;
    std::vector<Cell> cells;
    qint32 rows = 0;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        for (int c = 0; c < width; ++c) {
            if (sqlite3_column_type(st.stmt, c) == SQLITE_NULL) {
                cells.push_back({0, -1});
                continue;
            }
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, c));
            const int length = sqlite3_column_bytes(st.stmt, c);
            if (text.size() > std::numeric_limits<qint32>::max() - length)
                throw StoreError(QStringLiteral("Reading the rows failed: the selection is too large."));
            cells.push_back({qint32(text.size()), length});
            text.append(bytes, length);
        }
        if (rows == std::numeric_limits<qint32>::max())
            throw StoreError(QStringLiteral("Reading the rows failed: the selection is too large."));
        ++rows;
    }
    // A change while the rows were read may have mixed old and new pages.
    connection.requireUnchanged();
    if (rc != SQLITE_DONE) throw StoreError(QStringLiteral("Reading the rows failed: %1").arg(sqliteError(db)));

    columns_ = std::move(columns);
    text_ = std::move(text);
    cells_ = std::move(cells);
    rows_ = rows;
    database_ = connection.databasePath();
    pos_ = 0;  // on the first row; with no rows both ends are reached at once
    open_ = true;
}

void Recordset::Close() {
    requireOpen("Close");
    open_ = false;
    columns_.clear();
    text_.clear();
    cells_.clear();
    rows_ = 0;
    database_.clear();
    pos_ = -1;
}

void Recordset::MoveFirst() {
    requireRows("MoveFirst");
    pos_ = 0;
}

void Recordset::MoveLast() {
    requireRows("MoveLast");
    pos_ = rows_ - 1;
}

void Recordset::MoveNext() {
    requireRows("MoveNext");
    if (pos_ >= rows_) throw StoreError(QStringLiteral("MoveNext: the record set is already past its end."));
    ++pos_;
}

void Recordset::MovePrevious() {
    requireRows("MovePrevious");
    if (pos_ < 0) throw StoreError(QStringLiteral("MovePrevious: the record set is already before its start."));
    --pos_;
}

bool Recordset::Eof() const {
    requireOpen("EOF");
    return rows_ == 0 || pos_ >= rows_;
}

bool Recordset::Bof() const {
    requireOpen("BOF");
    return rows_ == 0 || pos_ < 0;
}

qint32 Recordset::RecordCount() const {
    requireOpen("RecordCount");
    return rows_;
}

Recordset::Value Recordset::Fields(const QString& column) const {
    requireOpen("Fields");
    if (rows_ == 0 || pos_ < 0 || pos_ >= rows_) throw StoreError(QStringLiteral("Fields: there is no current row."));
    const qsizetype c = columns_.indexOf(column, 0);
    qsizetype index = c;
    if (index < 0) {
        // Column names are matched without regard to case, as SQL does.
        for (qsizetype i = 0; i < columns_.size(); ++i)
            if (columns_.at(i).compare(column, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
    }
    if (index < 0) throw StoreError(QStringLiteral("Fields: the record set has no column \"%1\".").arg(column));
    const Cell& cell =
        cells_[static_cast<size_t>(pos_) * static_cast<size_t>(columns_.size()) + static_cast<size_t>(index)];
    if (cell.length < 0) return std::nullopt;
    return QString::fromUtf8(text_.constData() + cell.offset, cell.length);
}

}  // namespace store
