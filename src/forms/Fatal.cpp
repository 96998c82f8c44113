/*
 * Holds one replaceable handler for fatal failures, which defaults to a critical message box
 * followed by exit(1); fatal() calls whichever handler is current.
 */
#include "forms/Fatal.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace forms {
namespace {

void showAndExit(const QString& message) {
    QMessageBox::critical(nullptr, QStringLiteral("Tarnwick Wordloft"), message);
    QCoreApplication::exit(1);
}

// A function-local static is built on first use, so it never depends on static initialisation
// order.
std::function<void(const QString&)>& handler() {
    static std::function<void(const QString&)> h = showAndExit;
    return h;
}

}  // namespace

void setFatalHandler(std::function<void(const QString&)> h) {
    handler() = h ? std::move(h) : std::function<void(const QString&)>(showAndExit);
}

void fatal(const QString& message) { handler()(message); }

}  // namespace forms
