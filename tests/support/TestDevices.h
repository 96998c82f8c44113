#pragma once

// ALSA devices of a test's own, in a private configuration that the speech
// helper inherits through the environment: capture devices that write what
// they are given into files, and one that writes into a pipe the test reads
// at its own pace, so that an utterance can be caught in the middle however
// fast the machine is.
//
// One helper serves every speech instance of a process and keeps its device
// open, and ALSA's file device empties its file whenever it is opened; so
// each measurement takes a capture device (and file) of its own.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

class TestDevices {
public:
    static constexpr int kCaptures = 64;

    // Empty on success, otherwise what went wrong.
    QString set() {
        if (!dir_.isValid()) return QStringLiteral("no temporary folder");
        pipePath_ = dir_.filePath(QStringLiteral("capture.pipe"));
        if (::mkfifo(QFile::encodeName(pipePath_).constData(), 0600) != 0) return QStringLiteral("no pipe");
        QString config = device(QStringLiteral("tarnwick_pipe"), pipePath_);
        for (int i = 0; i < kCaptures; ++i)
            config += device(QStringLiteral("tarnwick_capture%1").arg(i), capturePath(i));
        QFile rc(dir_.filePath(QStringLiteral("asoundrc")));
        if (!rc.open(QIODevice::WriteOnly | QIODevice::Text) || rc.write(config.toUtf8()) < 0)
            return QStringLiteral("no configuration file");
        rc.close();
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(QStringLiteral("/usr/share/alsa/alsa.conf:") + rc.fileName()));
        return {};
    }

    // A capture device nothing has been written to yet.
    QByteArray nextCapture() {
        current_ = next_++ % kCaptures;
        QFile::remove(capturePath(current_));
        return QStringLiteral("tarnwick_capture%1").arg(current_).toLatin1();
    }
    // The file of the capture device last handed out.
    QString capturePath() const { return capturePath(current_); }
    QString pipePath() const { return pipePath_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    static QString device(const QString& name, const QString& file) {
        return QStringLiteral("pcm.%1 {\n  type file\n  slave.pcm \"null\"\n  file \"%2\"\n  format \"raw\"\n}\n")
            .arg(name, file);
    }
    QString capturePath(int i) const { return dir_.filePath(QStringLiteral("capture%1.raw").arg(i)); }

    QTemporaryDir dir_;
    QString pipePath_;
    int next_ = 0;
    int current_ = 0;
};
