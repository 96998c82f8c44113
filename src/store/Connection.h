#pragma once

#include <memory>

#include <QString>

namespace store {

class SealedFile;

// A read-only connection to the word database. The database file is found
// through the connection string (DBQ relative to DefaultDir); the data source
// file named by FILEDSN must exist beside it.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database as immutable data (see SealedFile: opened once,
    // never written or locked) and checks that it holds the table
    // `dictionary` with its five columns and at least one row. Throws
    // StoreError naming the file and the problem. The user id and the password are accepted and passed
    // on; SQLite itself has no logins. `options` is accepted for callers
    // that pass it and has no effect.
    void Open(const QString& connectionString, const QString& userId, const QString& password, int options = -1);
    void Close();
    int State() const;  // 0 closed, 1 open

    // The full path of the open database file (empty while closed).
    const QString& databasePath() const { return path_; }
    // The Qt SQL connection name while open; used by Recordset.
    const QString& sqlName() const { return name_; }

    // Throws StoreError naming the file if the database file was changed
    // since Open: what SQLite holds of it no longer matches the file.
    void requireUnchanged() const;

private:
    std::unique_ptr<SealedFile> file_;  // the open database file, kept for the checks
    QString name_;
    QString path_;
    bool open_ = false;
};

// Loads the SQL driver that connections use, without opening anything, so
// that the first Open does not wait for the plug-in to be found and loaded.
// Harmless when repeated.
void warmUpDriver();

}  // namespace store
