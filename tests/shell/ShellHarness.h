#pragma once

// The program's windows over a small word database, with recording speech
// controls and a registry that holds nothing.

#include <memory>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QtTest>

#include "shell/Forms.h"
#include "support/FakeSpeech.h"
#include "support/FixtureDb.h"

namespace shelltest {

struct Harness {
    explicit Harness(const QString& dataFolder = {}) : data(fixture::numberedRows(1, 80)) {
        shell::Forms::Options o;
        o.createSpeech = [this]() -> std::unique_ptr<speech::Speech> {
            auto s = std::make_unique<FakeSpeech>();
            speeches.push_back(s.get());
            return s;
        };
        o.dataFolder = dataFolder.isEmpty() ? data.path() : dataFolder;
        o.sysInfo.registry = std::make_shared<shell::MemoryRegistry>();
        o.sysInfo.fileLookup = [](const QString&) { return QString(); };
        o.sysInfo.startProgram = [](const QString&) { return false; };
        forms = std::make_unique<shell::Forms>(std::move(o));
    }
    ~Harness() {
        forms.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Start-up until the study window shows its first word: a key on the
    // splash, as the learner ends it.
    bool handOver() {
        shell::frmSplash* splash = forms->showSplash();
        if (!QTest::qWaitForWindowExposed(splash)) return false;
        QTest::keyClick(splash->Picture1, Qt::Key_A);
        return QTest::qWaitFor([this] { return forms->studyWindow() && forms->studyWindow()->isVisible(); });
    }

    template <class T>
    static int countWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<T*>(w) ? 1 : 0;
        return n;
    }

    fixture::Folder data;
    std::vector<QPointer<FakeSpeech>> speeches;  // in the order made: splash, study window
    std::unique_ptr<shell::Forms> forms;
};

}  // namespace shelltest
