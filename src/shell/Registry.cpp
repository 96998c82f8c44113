/*
 * Three implementations of the Registry calls share one copy rule in CopyOut. MemoryRegistry files
 * values under a name made of the root in hex and the upper-cased key path, so keys and value
 * names match regardless of case. It hands out fresh handles from a counter and records every call
 * in its log. HostRegistry answers a single key and value by searching for an installed program at
 * query time. WindowsRegistry passes each call to the ANSI Win32 functions and returns their codes
 * unchanged.
 */
#include "shell/Registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace shell {

namespace {

// Value data is copied out as the registry does it: all of it or, when the
// buffer is too small, nothing, with the size needed reported.
RegResult CopyOut(std::uint32_t storedType, const QByteArray& stored, std::uint32_t& type, char* data,
                  std::uint32_t& length) {
    const auto size = static_cast<std::uint32_t>(stored.size());
    // Example: a 12-byte value and an 8-byte buffer set `length` to 12 and return kErrorMoreData,
    // leaving `data` and `type` as they were.
    if (size > length) {
        length = size;
        return kErrorMoreData;
    }
    // Skipped for an empty value, so a null buffer with zero capacity is never handed to memcpy.
    if (size > 0) std::memcpy(data, stored.constData(), size);
    type = storedType;
    length = size;
    return kErrorSuccess;
}

const QByteArray kMsinfoKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QByteArray kPathValue = QByteArrayLiteral("PATH");
// Every successful open returns this same handle, and closing it does not retire it; any other
// handle is refused as invalid.
constexpr RegKey kHostMsinfoHandle = 0x4D53;  // the view's one key

}  // namespace

// ---------------------------------------------------------------- memory

QByteArray MemoryRegistry::keyName(RegKey root, const QByteArray& subKey) {
    // Example: root 0x80000002 and "Software\Foo" give "80000002\SOFTWARE\FOO", the same name as
    // "SOFTWARE\foo".
    return QByteArray::number(static_cast<qulonglong>(root), 16) + '\\' + subKey.toUpper();
}

void MemoryRegistry::setValue(RegKey root, const QByteArray& subKey, const QByteArray& valueName, std::uint32_t type,
                              const QByteArray& data) {
    // Setting the same value again replaces its type and data.
    keys_[keyName(root, subKey)][valueName.toUpper()] = Value{type, data};
}

void MemoryRegistry::refuseOpen(RegKey root, const QByteArray& subKey, RegResult code) {
    refused_[keyName(root, subKey)] = code;
}

RegResult MemoryRegistry::openKey(RegKey root, const QByteArray& subKey, std::uint32_t options, std::uint32_t access,
                                  RegKey& result) {
    log_ << "open " + subKey + " options " + QByteArray::number(options) + " access 0x" +
                QByteArray::number(access, 16).toUpper();
    const QByteArray name = keyName(root, subKey);
    // A refusal is checked first, so a refused key fails with its code even when no value was ever
    // set under it.
    if (refused_.contains(name)) return refused_.value(name);
    if (!keys_.contains(name)) return kErrorFileNotFound;
    // Handles start at 0x100 and are never reused; opening one key twice gives two handles, each
    // to be closed.
    const RegKey handle = nextHandle_++;
    open_.insert(handle, name);
    result = handle;
    return kErrorSuccess;
}

RegResult MemoryRegistry::queryValue(RegKey key, const QByteArray& valueName, std::uint32_t& type, char* data,
                                     std::uint32_t& length) {
    log_ << "query " + valueName;
    if (!open_.contains(key)) return kErrorInvalidHandle;
    // The key is present because opens succeed only for stored keys, and keys are never removed.
    const auto& values = keys_[open_.value(key)];
    const auto it = values.constFind(valueName.toUpper());
    if (it == values.constEnd()) return kErrorFileNotFound;
    return CopyOut(it->type, it->data, type, data, length);
}

RegResult MemoryRegistry::closeKey(RegKey key) {
    log_ << "close";
    // An unknown or already closed handle gives kErrorInvalidHandle and leaves openHandleCount
    // unchanged.
    return open_.remove(key) > 0 ? kErrorSuccess : kErrorInvalidHandle;
}

// ---------------------------------------------------------------- host view

HostRegistry::HostRegistry(std::function<QString(const QString&)> findProgram) : findProgram_(std::move(findProgram)) {
    if (!findProgram_) {
        findProgram_ = findOnSearchPath;
    }
}

QString HostRegistry::findOnSearchPath(const QString& name) {
    QStringList folders;
    const QString path = qEnvironmentVariable("PATH");
    // Only absolute entries are kept; empty entries are dropped by the split itself.
    for (const QString& entry : path.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry)) folders << entry;
    }
    // An empty list would make Qt search PATH itself, relative entries and all.
    if (folders.isEmpty()) return QString();
    return QStandardPaths::findExecutable(name, folders);
}

QStringList HostRegistry::systemInfoPrograms() {
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor")};
}

RegResult HostRegistry::openKey(RegKey root, const QByteArray& subKey, std::uint32_t /*options*/,
                                std::uint32_t /*access*/, RegKey& result) {
    // The root must match exactly, while the key path is compared regardless of case; options and
    // access are ignored.
    if (root != kHkeyLocalMachine || subKey.compare(kMsinfoKey, Qt::CaseInsensitive) != 0) {
        return kErrorFileNotFound;
    }
    result = kHostMsinfoHandle;
    return kErrorSuccess;
}

RegResult HostRegistry::queryValue(RegKey key, const QByteArray& valueName, std::uint32_t& type, char* data,
                                   std::uint32_t& length) {
    if (key != kHostMsinfoHandle) return kErrorInvalidHandle;
    if (valueName.compare(kPathValue, Qt::CaseInsensitive) != 0) return kErrorFileNotFound;
    // Programs are searched at every query, in preference order: with hardinfo2 missing and
    // hardinfo installed, hardinfo's path is returned.
    for (const QString& program : systemInfoPrograms()) {
        const QString path = findProgram_(program);
        if (path.isEmpty()) continue;
        // Stored like a REG_SZ written by an installer: the path's bytes in
        // the local encoding and a terminating zero.
        QByteArray bytes = QFile::encodeName(path);
        // The zero counts in the reported length: a 17-character path reports 18 bytes.
        bytes.append('\0');
        return CopyOut(kRegSz, bytes, type, data, length);
    }
    return kErrorFileNotFound;
}

RegResult HostRegistry::closeKey(RegKey key) { return key == kHostMsinfoHandle ? kErrorSuccess : kErrorInvalidHandle; }

// ---------------------------------------------------------------- Windows

#ifdef Q_OS_WIN
namespace {
// The predefined root keys are sign-extended 32-bit values in 64-bit builds.
HKEY RootHandle(RegKey root) {
    // Other roots are passed through unchanged as handles.
    if (root == kHkeyLocalMachine) return HKEY_LOCAL_MACHINE;
    return reinterpret_cast<HKEY>(root);
}
}  // namespace

RegResult WindowsRegistry::openKey(RegKey root, const QByteArray& subKey, std::uint32_t options, std::uint32_t access,
                                   RegKey& result) {
    HKEY handle = nullptr;
    const LONG rc = RegOpenKeyExA(RootHandle(root), subKey.constData(), options, static_cast<REGSAM>(access), &handle);
    if (rc == ERROR_SUCCESS) result = reinterpret_cast<RegKey>(handle);
    return rc;
}

RegResult WindowsRegistry::queryValue(RegKey key, const QByteArray& valueName, std::uint32_t& type, char* data,
                                      std::uint32_t& length) {
    DWORD t = 0;
    // `n` carries the buffer capacity in and the byte count, or the size needed, back out.
    DWORD n = length;
    const LONG rc = RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName.constData(), nullptr, &t,
                                     reinterpret_cast<LPBYTE>(data), &n);
    // Copied back even on failure, so kErrorMoreData still reports the size needed.
    type = t;
    length = n;
    return rc;
}

RegResult WindowsRegistry::closeKey(RegKey key) { return RegCloseKey(reinterpret_cast<HKEY>(key)); }
#endif

}  // namespace shell
