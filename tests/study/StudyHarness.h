#pragma once

// A study window wired for tests: recording speech, recorded message boxes
// answered by the test, recorded fatal failures and backdrop calls.

#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "forms/Fatal.h"
#include "study/frmTWLF.h"
#include "support/FakeSpeech.h"

namespace harness {

struct Box {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

struct Harness {
    std::unique_ptr<study::frmTWLF> w;
    FakeSpeech* speech = nullptr;
    std::vector<Box> boxes;
    QStringList fatals;
    int backdropShown = 0;
    int backdropUnloaded = 0;
    // What the learner answers; runs while the box is "open".
    std::function<QMessageBox::StandardButton(const Box&)> answer = [](const Box& box) {
        return box.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    };
    std::function<void()> onUnloadBackdrop;

    // Builds the window on `folder` (empty: the program's folder, where the
    // built word database lies). Form_Load is left to the test.
    explicit Harness(const QString& folder = QString()) {
        auto fake = std::make_unique<FakeSpeech>();
        speech = fake.get();
        w = std::make_unique<study::frmTWLF>(std::move(fake));
        if (!folder.isEmpty()) w->setDataFolder(folder);
        QObject::connect(w.get(), &study::frmTWLF::backdropRequested, [this] { ++backdropShown; });
        QObject::connect(w.get(), &study::frmTWLF::backdropUnloadRequested, [this] {
            ++backdropUnloaded;
            if (onUnloadBackdrop) onUnloadBackdrop();
        });
        w->setMessageBoxHook([this](QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def) {
            boxes.push_back({icon, title, text, buttons, def});
            return answer(boxes.back());
        });
        forms::setFatalHandler([this](const QString& message) { fatals << message; });
    }
    ~Harness() { forms::setFatalHandler({}); }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    study::frmTWLF* operator->() const { return w.get(); }
    QStringList speakCalls() const { return speech->callsOf(QStringLiteral("Speak")); }
};

struct Word {
    QString word;
    QString meaning;
};

// Rows of a word database read directly, for the expected values.
inline std::vector<Word> wordsOf(const QString& folder, const QString& where) {
    std::vector<Word> rows;
    const QString name = QStringLiteral("expected-words");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("/wls.twlf.java"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select word, meaning from dictionary where ") + where +
                   QStringLiteral(" order by ID"));
            while (q.next()) rows.push_back({q.value(0).toString(), q.value(1).toString()});
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline QString programFolder() { return QCoreApplication::applicationDirPath(); }

}  // namespace harness
