#include <QApplication>

#include "shell/Forms.h"

// The program has no start-up routine of its own: Qt's event loop runs it,
// with the splash as the first window.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return shell::run(app);
}
