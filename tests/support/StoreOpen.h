#pragma once

// The word store opened the way the study window opens it: the folder's
// connection string with the program's user and password, and a query as a
// static, read-only record set.

#include <QString>

#include "store/Connection.h"
#include "store/ConnectionString.h"
#include "store/Recordset.h"
#include "store/WordLists.h"

namespace fixture {

inline void openFolder(store::Connection& cn, const QString& folder) {
    cn.Open(store::ConnectionString(folder), QString::fromLatin1(store::kUserId), store::databasePassword(), -1);
}

inline void openQuery(store::Recordset& rs, const store::Connection& cn, const store::Query& q) {
    rs.Open(q.source, cn, store::adOpenStatic, store::adLockReadOnly, -1, q.params);
}

}  // namespace fixture
