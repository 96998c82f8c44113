#pragma once

#include <QString>

namespace store {

// The word database is read-only data. It is opened here once, without
// blocking (a FIFO or a device put in its place would otherwise hold the
// open forever), checked on what was actually opened, and handed to SQLite
// as that open file: SQLite never looks the path up again, and it neither
// creates, writes nor locks any file (no journal, no -wal, no -shm), whatever
// journal mode the database claims.
class SealedFile {
public:
    // Opens `path` for reading. Throws StoreError naming the file and, in the
    // learner's words, what is wrong with it.
    explicit SealedFile(const QString& path);
    ~SealedFile();
    SealedFile(const SealedFile&) = delete;
    SealedFile& operator=(const SealedFile&) = delete;

    // What to pass to SQLite (with SQLITE_OPEN_URI) to open this very file
    // through the read-only file system below: built only from our own
    // text and the descriptor's number, never from the path.
    QString sqliteUri() const;

    // True while the file's size and modification time are those it had
    // when it was opened. SQLite keeps what it has read of an immutable
    // file and cannot notice a change itself: a file rewritten in place
    // would be read as a mix of old and new pages.
    bool unchanged() const;

    const QString& path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
    long long size_ = 0;
    long long modifiedSeconds_ = 0;
    long long modifiedNanoseconds_ = 0;
};

}  // namespace store
