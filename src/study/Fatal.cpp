/*
 * Routes fatal messages through one replaceable handler, which by default shows a critical message
 * box and then asks the event loop to exit with code 1.
 */
#include "study/Fatal.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace study {
namespace {

void showAndExit(const QString& message) {
    QMessageBox::critical(nullptr, QStringLiteral("Tarnwick Wordloft"), message);
    QCoreApplication::exit(1);
}

std::function<void(const QString&)>& handler() {
    static std::function<void(const QString&)> h = showAndExit;
    return h;
}

}  // namespace

void SetFatalHandler(std::function<void(const QString&)> h) {
    // An empty handler restores the default rather than being stored.
    handler() = h ? std::move(h) : std::function<void(const QString&)>(showAndExit);
}

void Fatal(const QString& message) { handler()(message); }

}  // namespace study
