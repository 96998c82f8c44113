#include "store/Recordset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "store/Connection.h"
#include "store/StoreError.h"

namespace store {

void Recordset::requireOpen(const char* operation) const {
    if (!open_)
        throw StoreError(QStringLiteral("%1: the record set is closed.").arg(QLatin1String(operation)));
}

void Recordset::requireRows(const char* operation) const {
    requireOpen(operation);
    if (rows_ == 0)
        throw StoreError(QStringLiteral("%1: the record set holds no rows.").arg(QLatin1String(operation)));
}

void Recordset::Open(const QString& source, const Connection& connection, int cursorType, int lockType,
                     int options, const QVariantList& params) {
    // Only the static, read-only cursor exists; the arguments are accepted as
    // callers pass them.
    Q_UNUSED(cursorType);
    Q_UNUSED(lockType);
    Q_UNUSED(options);
    if (open_) throw StoreError(QStringLiteral("Open: the record set is already open."));
    if (connection.State() != 1) throw StoreError(QStringLiteral("Open: the connection is closed."));

    QSqlDatabase db = QSqlDatabase::database(connection.sqlName(), false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(source))
        throw StoreError(QStringLiteral("The query could not be prepared: %1").arg(query.lastError().text()));
    for (const QVariant& value : params) query.addBindValue(value);
    if (!query.exec())
        throw StoreError(QStringLiteral("The query failed: %1").arg(query.lastError().text()));

    const QSqlRecord record = query.record();
    const int width = record.count();
    QStringList columns;
    columns.reserve(width);
    for (int c = 0; c < width; ++c) columns << record.fieldName(c);

    std::vector<Value> cells;
    qint32 rows = 0;
    while (query.next()) {
        for (int c = 0; c < width; ++c) {
            const QVariant v = query.value(c);
            if (v.isNull())
                cells.emplace_back(std::nullopt);
            else
                cells.emplace_back(v.toString());
        }
        ++rows;
    }
    if (query.lastError().isValid())
        throw StoreError(QStringLiteral("Reading the rows failed: %1").arg(query.lastError().text()));

    columns_ = std::move(columns);
    cells_ = std::move(cells);
    rows_ = rows;
    pos_ = 0;  // on the first row; with no rows both ends are reached at once
    open_ = true;
}

void Recordset::Close() {
    requireOpen("Close");
    open_ = false;
    columns_.clear();
    cells_.clear();
    rows_ = 0;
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
    if (rows_ == 0 || pos_ < 0 || pos_ >= rows_)
        throw StoreError(QStringLiteral("Fields: there is no current row."));
    const qsizetype c = columns_.indexOf(column, 0);
    qsizetype index = c;
    if (index < 0) {
        // Column names are matched without regard to case, as SQL does.
        for (qsizetype i = 0; i < columns_.size(); ++i)
            if (columns_.at(i).compare(column, Qt::CaseInsensitive) == 0) { index = i; break; }
    }
    if (index < 0) throw StoreError(QStringLiteral("Fields: the record set has no column \"%1\".").arg(column));
    return cells_[static_cast<size_t>(pos_) * static_cast<size_t>(columns_.size()) + static_cast<size_t>(index)];
}

}  // namespace store
