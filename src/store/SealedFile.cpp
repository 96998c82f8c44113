#include "store/SealedFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "store/StoreError.h"

namespace store {
namespace {

// ---------------------------------------------------------------------------
// A SQLite file system ("VFS") for one kind of file: a database that is
// already open. The main database is read through the descriptor named in
// the URI, with pread and nothing else; it reports itself immutable, so
// SQLite takes no lock and opens no journal, -wal or -shm file. Nameless
// scratch files (a large sort) go to SQLite's own file system, which keeps
// them in the system's temporary folder; any other named file is refused.

constexpr char kVfsName[] = "wordloft-sealed";

struct ReadOnlyFile {
    sqlite3_file base;
    int fd;
};

ReadOnlyFile* self(sqlite3_file* file) { return reinterpret_cast<ReadOnlyFile*>(file); }

int fileClose(sqlite3_file* file) {
    if (self(file)->fd >= 0) ::close(self(file)->fd);
    self(file)->fd = -1;
    return SQLITE_OK;
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pread(self(file)->fd, out + done, size_t(amount - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return SQLITE_IOERR_READ;
        }
        if (n == 0) break;
        done += int(n);
    }
    if (done < amount) {
        // SQLite requires the rest of a short read to be zero.
        std::memset(out + done, 0, size_t(amount - done));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int fileWrite(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int fileTruncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int fileSync(sqlite3_file*, int) { return SQLITE_OK; }

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    struct stat st {};
    if (::fstat(self(file)->fd, &st) != 0) return SQLITE_IOERR_FSTAT;
    *size = st.st_size;
    return SQLITE_OK;
}

int fileLock(sqlite3_file*, int) { return SQLITE_OK; }
int fileUnlock(sqlite3_file*, int) { return SQLITE_OK; }
int fileCheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int fileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int fileSectorSize(sqlite3_file*) { return 4096; }
int fileDeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods kFileMethods = {1,  // no shared memory, no memory mapping
                                         fileClose,
                                         fileRead,
                                         fileWrite,
                                         fileTruncate,
                                         fileSync,
                                         fileSize,
                                         fileLock,
                                         fileUnlock,
                                         fileCheckReservedLock,
                                         fileControl,
                                         fileSectorSize,
                                         fileDeviceCharacteristics,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};

sqlite3_vfs* systemVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!(flags & SQLITE_OPEN_MAIN_DB)) {
        if (name != nullptr) return SQLITE_CANTOPEN;
        sqlite3_vfs* system = systemVfs(vfs);
        return system->xOpen(system, name, file, flags, outFlags);
    }
    const sqlite3_int64 given = sqlite3_uri_int64(name, "fd", -1);
    if (given < 0 || given > INT_MAX) return SQLITE_CANTOPEN;
    // A descriptor of SQLite's own, for the same open file description: the
    // file that was checked is the file that is read.
    const int fd = ::fcntl(int(given), F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return SQLITE_CANTOPEN;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SQLITE_CANTOPEN;
    }
    self(file)->fd = fd;
    file->pMethods = &kFileMethods;
    if (outFlags) *outFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

int vfsAccess(sqlite3_vfs*, const char*, int, int* out) {
    *out = 0;  // no journal or -wal file exists for an immutable database
    return SQLITE_OK;
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    // The name is ours and not a path: it is never resolved.
    const std::size_t length = std::strlen(name);
    if (size <= 0 || length >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);  // with its terminating zero, checked to fit above
    return SQLITE_OK;
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return systemVfs(vfs)->xRandomness(systemVfs(vfs), size, out);
}
int vfsSleep(sqlite3_vfs* vfs, int microseconds) { return systemVfs(vfs)->xSleep(systemVfs(vfs), microseconds); }
int vfsCurrentTime(sqlite3_vfs* vfs, double* now) { return systemVfs(vfs)->xCurrentTime(systemVfs(vfs), now); }
int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return systemVfs(vfs)->xGetLastError(systemVfs(vfs), size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return systemVfs(vfs)->xCurrentTimeInt64(systemVfs(vfs), now);
}

// Registers the file system once; false if SQLite has no file system of its
// own to lend the scratch files to.
bool registerVfs() {
    static std::once_flag once;
    static sqlite3_vfs vfs{};
    static bool registered = false;
    std::call_once(once, [] {
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        if (!system || system->iVersion < 2 || !system->xCurrentTimeInt64) return;
        vfs.iVersion = 2;
        vfs.szOsFile = std::max(int(sizeof(ReadOnlyFile)), system->szOsFile);
        vfs.mxPathname = system->mxPathname;
        vfs.zName = kVfsName;
        vfs.pAppData = system;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    });
    return registered;
}

// ---------------------------------------------------------------------------

[[noreturn]] void fail(const QString& path, const QString& problem) {
    throw StoreError(
        QStringLiteral("Cannot open the word database \"%1\": %2").arg(QDir::toNativeSeparators(path), problem));
}

QString openProblem(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("the database file does not exist.");
    case ELOOP:
        return QStringLiteral("the database file is a link that leads round in a circle and never reaches a file.");
    case EACCES:
    case EPERM: return QStringLiteral("the database file cannot be read (permission denied).");
    case ENAMETOOLONG: return QStringLiteral("the name of the database file is too long.");
    default:
        return QStringLiteral("the database file cannot be opened (%1).")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString kindProblem(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("the database file is a folder, not a file.");
    if (S_ISFIFO(mode)) return QStringLiteral("the database file is a pipe, not a file that holds words.");
    if (S_ISSOCK(mode)) return QStringLiteral("the database file is a socket, not a file that holds words.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("the database file is a device, not a file that holds words.");
    return QStringLiteral("the database file is not a regular file.");
}

}  // namespace

SealedFile::SealedFile(const QString& path) : path_(path) {
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer; the check below then refuses it.
    do {
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail(path, openProblem(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        fail(path, openProblem(error));
    }
    QString problem;
    if (!S_ISREG(st.st_mode)) problem = kindProblem(st.st_mode);
    else if (st.st_size == 0) problem = QStringLiteral("the database file is empty; it holds no words.");
    else if (!registerVfs()) problem = QStringLiteral("SQLite offers no file system to read it through.");
    if (!problem.isEmpty()) {
        ::close(fd_);
        fd_ = -1;
        fail(path, problem);
    }
    size_ = st.st_size;
    modifiedSeconds_ = st.st_mtim.tv_sec;
    modifiedNanoseconds_ = st.st_mtim.tv_nsec;
}

SealedFile::~SealedFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool SealedFile::unchanged() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && st.st_size == size_ && st.st_mtim.tv_sec == modifiedSeconds_ &&
           st.st_mtim.tv_nsec == modifiedNanoseconds_;
}

QString SealedFile::sqliteUri() const {
    return QStringLiteral("file:wordloft-database?vfs=%1&fd=%2&mode=ro&immutable=1")
        .arg(QLatin1String(kVfsName))
        .arg(fd_);
}

}  // namespace store
