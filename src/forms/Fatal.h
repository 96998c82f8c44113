#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <QString>

namespace forms {

// The one place where a failure that must end the program ends it: shows a
// critical message box titled "Tarnwick Wordloft" naming the problem, then
// QCoreApplication::exit(1), which leaves every event loop. Tests replace
// the handler; an empty handler restores the default.
void setFatalHandler(std::function<void(const QString&)> handler);
void fatal(const QString& message);

// Runs f; anything escaping it goes to fatal(). Every slot whose handler
// catches nothing runs through this, so that no exception crosses Qt's event
// loop.
template <class F>
void guarded(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        fatal(QString::fromUtf8(e.what()));
    } catch (...) {
        fatal(QStringLiteral("An unexpected error occurred."));
    }
}

}  // namespace forms
