#pragma once

// Whole-file reads and writes, for tests and fuzzers that damage, swap or
// compare the bytes of a word database.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fixture {

// The file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's content with `bytes` (creating the file); false unless
// every byte was written.
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace fixture
