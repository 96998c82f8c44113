#pragma once

// What both fuzz targets share: a Qt application object for the SQL driver,
// quiet Qt warnings, and the one way a target reports a broken promise.

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QString>

namespace fuzzsupport {

// Qt SQL prints warnings for every bad file; at thousands of inputs a second
// they would drown the fuzzer's own report. Fatal messages still abort.
inline void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

inline void start(int* argc, char*** argv) {
    qInstallMessageHandler(quietHandler);
    // The application object lives for the whole run, as in the program.
    static QCoreApplication app(*argc, *argv);
}

// A result that contradicts what the store promises: report it as a crash so
// that libFuzzer keeps the input.
[[noreturn]] inline void broken(const char* what, const QString& detail = QString()) {
    std::fprintf(stderr, "store promise broken: %s %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace fuzzsupport
