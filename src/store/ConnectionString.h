#pragma once

#include <QMap>
#include <QString>

namespace store {

// The two data files that lie in the program's folder.
inline constexpr const char* kDatabaseFile = "wls.twlf.java";
inline constexpr const char* kDataSourceFile = "Tarnwick.dsn";
inline constexpr const char* kUserId = "Admin";

// The ODBC-style connection string that names both data files; `folder` is
// inserted as given, twice, with no separator added or removed.
QString ConnectionString(const QString& folder);

// Parses "key=value;key={braced;value};" pairs. Keys are case-insensitive
// (stored upper-case); a value in braces may hold ';' and '='.
// Throws StoreError on an unbalanced brace.
QMap<QString, QString> parseConnectionString(const QString& text);

// The database password. It is a setting, read from the environment variable
// TARNWICK_DB_PASSWORD; when that is not set the historical default applies.
// The value is passed to Connection::Open and never logged or shown.
QString databasePassword();

}  // namespace store
