// The floor for the program's memory: a window of the study window's size
// made of the same Qt widget kinds (combo boxes, plain text edits, line
// edits, buttons, labels) with a JPEG picture, in the platform's font.
// What the program holds beyond this window is its own; what this window
// holds beyond the minimal one is what these widgets cost in Qt.
//
// Usage: reference_window PICTURE.jpg
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("reference"));
    window.resize(854, 572);

    auto* word = new QLineEdit(QStringLiteral("abandon"), &window);
    word->setReadOnly(true);
    word->setGeometry(24, 24, 529, 84);
    const QString texts[] = {QStringLiteral("to leave completely and finally; forsake utterly"),
                             QStringLiteral("He abandoned his post when the storm came.")};
    for (int i = 0; i < 2; ++i) {
        auto* text = new QPlainTextEdit(texts[i], &window);
        text->setReadOnly(true);
        text->setGeometry(24, 152 + i * 176, 529, 160);
    }
    const char* choices[][3] = {{"Difficult", "Easy", "ALL Levels"},
                                {"WordList 1", "WordList 2", "WordList 3"},
                                {"Manual Scroll", "Auto Scroll", ""},
                                {"Fast", "Medium", "Slow"},
                                {"On", "Off", ""}};
    int y = 132;
    for (const auto& items : choices) {
        auto* caption = new QLabel(QString::fromLatin1(items[0]), &window);
        caption->setGeometry(577, y, 110, 20);
        auto* combo = new QComboBox(&window);
        for (const char* item : items)
            if (*item) combo->addItem(QString::fromLatin1(item));
        combo->setGeometry(696, y, 137, 21);
        y += 32;
    }
    const char* captions[] = {"--<", "<", ">", ">--", "Search", "About", "Exit"};
    int x = 408;
    for (const char* caption : captions) {
        auto* button = new QPushButton(QString::fromLatin1(caption), &window);
        button->setGeometry(x, 539, 40, 24);
        x += 44;
    }
    auto* search = new QLineEdit(&window);
    search->setGeometry(696, 324, 137, 24);
    auto* picture = new QLabel(&window);
    picture->setPixmap(QPixmap(QString::fromLocal8Bit(argc > 1 ? argv[1] : "")));
    picture->setGeometry(577, 24, 256, 96);

    window.show();
    return app.exec();
}
