#pragma once

// The About box looks up the system-information tool in the Windows registry.
// It reaches the registry through this small layer, shaped like the three
// Win32 calls it uses (open a key, query a value into a byte buffer, close
// the key), with their result codes, so that the reading code stays the same
// on every platform:
//   - on Windows, WindowsRegistry passes the calls on to the real registry;
//   - elsewhere, HostRegistry is a read-only view that knows one value, the
//     path of the host's system-information program;
//   - MemoryRegistry holds byte-exact values set up by the caller.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace shell {

using RegKey = std::uintptr_t;  // a root key or an opened key handle
using RegResult = std::int32_t;

// Root keys and codes, with the values the Win32 headers give them.
inline constexpr RegKey kHkeyLocalMachine = 0x80000002u;

inline constexpr RegResult kErrorSuccess = 0;
inline constexpr RegResult kErrorFileNotFound = 2;
inline constexpr RegResult kErrorAccessDenied = 5;
inline constexpr RegResult kErrorInvalidHandle = 6;
inline constexpr RegResult kErrorMoreData = 234;

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
// READ_CONTROL with query, set, create-subkey, enumerate, notify and
// create-link rights: the access the About box asks for.
inline constexpr std::uint32_t kKeyAccessAboutBox = 0x2003F;
inline constexpr std::uint32_t kKeyWriteRights = 0x0002 | 0x0004 | 0x0020;

class Registry {
public:
    virtual ~Registry() = default;

    // Opens `subKey` (bytes in the system code page, "\" between the parts)
    // below `root`. On success returns kErrorSuccess and sets `result`;
    // otherwise `result` is left alone.
    virtual RegResult openKey(RegKey root, const QByteArray& subKey, std::uint32_t options, std::uint32_t access,
                              RegKey& result) = 0;

    // Copies the value's data into `data` (capacity `length` bytes), sets
    // `type` and `length` (bytes written) and returns kErrorSuccess. A
    // missing value gives kErrorFileNotFound, data longer than the buffer
    // kErrorMoreData (with `length` set to the size needed, nothing copied).
    virtual RegResult queryValue(RegKey key, const QByteArray& valueName, std::uint32_t& type, char* data,
                                 std::uint32_t& length) = 0;

    virtual RegResult closeKey(RegKey key) = 0;
};

// A registry in memory, with values stored exactly as given: the bytes, the
// type, and the length reported (the stored byte count).
class MemoryRegistry : public Registry {
public:
    void setValue(RegKey root, const QByteArray& subKey, const QByteArray& valueName, std::uint32_t type,
                  const QByteArray& data);
    // Opens of this key fail with `code` (for instance kErrorAccessDenied
    // for a user without write rights).
    void refuseOpen(RegKey root, const QByteArray& subKey, RegResult code);

    RegResult openKey(RegKey root, const QByteArray& subKey, std::uint32_t options, std::uint32_t access,
                      RegKey& result) override;
    RegResult queryValue(RegKey key, const QByteArray& valueName, std::uint32_t& type, char* data,
                         std::uint32_t& length) override;
    RegResult closeKey(RegKey key) override;

    int openHandleCount() const { return static_cast<int>(open_.size()); }
    QByteArrayList log() const { return log_; }  // "open ...", "query ...", "close ..."

private:
    struct Value {
        std::uint32_t type = kRegNone;
        QByteArray data;
    };
    static QByteArray keyName(RegKey root, const QByteArray& subKey);

    QMap<QByteArray, QMap<QByteArray, Value>> keys_;  // key names compare case-insensitively
    QMap<QByteArray, RegResult> refused_;
    QMap<RegKey, QByteArray> open_;
    RegKey nextHandle_ = 0x100;
    QByteArrayList log_;
};

// The read-only view used where there is no Windows registry. It has exactly
// one key, HKLM "SOFTWARE\Microsoft\Shared Tools\MSINFO", and there exactly
// one value, "PATH" (REG_SZ with its terminating zero): the full path of the
// first of `systemInfoPrograms()` found on the search path. When none is
// installed the key has no values, so the About box says that system
// information is unavailable. Nothing can be written through the view, so
// the write rights asked for along with the read rights are granted as a
// formality.
class HostRegistry : public Registry {
public:
    // `findProgram` returns the full path of an installed program or the
    // empty text; by default it is findOnSearchPath.
    explicit HostRegistry(std::function<QString(const QString&)> findProgram = {});

    // The full path of the executable `name` in the first absolute folder of
    // PATH that holds one, or the empty text. Relative and empty entries
    // (".", "bin", "::") are skipped: they name the current folder, wherever
    // the program was started from, and a program placed there must never
    // run as the system-information tool.
    static QString findOnSearchPath(const QString& name);

    RegResult openKey(RegKey root, const QByteArray& subKey, std::uint32_t options, std::uint32_t access,
                      RegKey& result) override;
    RegResult queryValue(RegKey key, const QByteArray& valueName, std::uint32_t& type, char* data,
                         std::uint32_t& length) override;
    RegResult closeKey(RegKey key) override;

    // Graphical system-information programs of the Linux desktops, in the
    // order in which they are preferred.
    static QStringList systemInfoPrograms();

private:
    std::function<QString(const QString&)> findProgram_;
};

#ifdef Q_OS_WIN
// The real registry, through the ANSI forms of the Win32 calls.
class WindowsRegistry : public Registry {
public:
    RegResult openKey(RegKey root, const QByteArray& subKey, std::uint32_t options, std::uint32_t access,
                      RegKey& result) override;
    RegResult queryValue(RegKey key, const QByteArray& valueName, std::uint32_t& type, char* data,
                         std::uint32_t& length) override;
    RegResult closeKey(RegKey key) override;
};
#endif

}  // namespace shell
