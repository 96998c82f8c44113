#include "store/WordLists.h"

namespace store {
namespace {

// The value bound for a search or level text, so that the comparison stays
// exact:
// - Qt SQL binds a null QString as SQL Null, which equals nothing, so a null
//   text would miss the empty word that the same text given as "" finds;
// - SQLite reads a lone surrogate together with whatever unit follows it as
//   one character, so an ill-formed text could equal a stored word it is not
//   (a high surrogate and U+498A turn into U+1F98A). Such a text cannot be
//   stored in the UTF-8 database as itself and equals no word: it is bound as
//   Null, which matches no row.
QVariant textValue(const QString& text) {
    if (text.isNull()) return QVariant(QStringLiteral(""));
    if (!text.isValidUtf16()) return QVariant(QMetaType(QMetaType::QString));
    return QVariant(text);
}

}  // namespace

IdRange wordListRange(int k) {
    // The selector computes in 16-bit integers; keep that arithmetic so that
    // every index, -1 (nothing chosen) included, gives the same range there.
    const auto index = static_cast<qint16>(k);
    auto firstID = static_cast<qint16>(40 * index + 1);
    auto lastID = static_cast<qint16>(firstID + 39);
    if (index == 70) {
        firstID = 2801;
        lastID = 2854;
    }
    return {firstID, lastID};
}

QString wordListName(int k) { return QStringLiteral("WordList%1").arg(k + 1); }

Query listQuery(const QString& levelText, qint16 firstID, qint16 lastID) {
    const QString range = QStringLiteral("ID between %1 and %2").arg(firstID).arg(lastID);
    if (levelText == QLatin1String(kAllLevels)) return {QStringLiteral("select * from dictionary where ") + range, {}};
    // The level text comes from an editable selector: it is bound, never
    // spliced into the SQL, so no text can change what the query does.
    return {QStringLiteral("select * from dictionary where DifficultyLevel = ? and ") + range, {textValue(levelText)}};
}

Query wordSearchQuery(const QString& text) {
    return {QStringLiteral("select * from dictionary where word = ? order by ID"), {textValue(text)}};
}

Query wholeTableQuery() { return {QStringLiteral("select * from dictionary order by ID"), {}}; }

}  // namespace store
