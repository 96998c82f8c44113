#include "study/frmTWLF.h"

#include <stdexcept>
#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSessionManager>
#include <QStringList>
#include <QTimer>

#include "forms/Builder.h"
#include "forms/Fatal.h"
#include "forms/SpeechNotice.h"
#include "store/ConnectionString.h"
#include "store/StoreError.h"
#include "store/WordLists.h"

namespace study {
namespace {

namespace D = design_frmTWLF;

const QString kMessageTitle = QStringLiteral("Tarnwick Wordloft");

// One step of a handler that passes over failures: the step is skipped and
// the handler goes on with the next one.
template <class F>
void skip(F&& step) {
    try {
        std::forward<F>(step)();
    } catch (const std::exception&) {
    }
}

// A test in such a handler: a value that cannot be read counts as true, so
// the steps that depend on it run.
template <class F>
bool holds(F&& test) {
    try {
        return std::forward<F>(test)();
    } catch (const std::exception&) {
        return true;
    }
}

// Shows `text` in an editable selector the way the designed selector does
// when its text is written: an entry with exactly that text becomes the
// chosen one, any other text stands alone with no entry chosen. No choice
// event is raised.
void writeSelectorText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    if (index < 0) combo->setEditText(text);
}

// Keeps a message box open until one of its buttons answers it.
class AnswerRequired : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Enabling a timer that already runs keeps its running wait.
void enable(QTimer* timer) {
    if (!timer->isActive()) timer->start();
}

}  // namespace

frmTWLF::frmTWLF(std::unique_ptr<speech::Speech> speech, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      cnWords(std::make_unique<store::Connection>()),
      rsWords(std::make_unique<store::Recordset>()),
      DirectSS1(std::move(speech)),
      dataFolder_(QCoreApplication::applicationDirPath()) {
    if (!DirectSS1) throw std::invalid_argument("frmTWLF needs a speech control");
    messageBox_ = [this](QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
        QMessageBox box(icon, title, text, buttons, this);
        box.setDefaultButton(defaultButton);
        // A box that asks Yes or No has no cancel answer: Esc and its close
        // box do nothing (Qt would take them for No).
        AnswerRequired required;
        if (buttons.testFlag(QMessageBox::Yes) && buttons.testFlag(QMessageBox::No) &&
            !buttons.testFlag(QMessageBox::Cancel))
            box.installEventFilter(&required);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    buildControls();
    connectHandlers();
}

frmTWLF::~frmTWLF() {
    // The base class hides the window on its way out, which moves the focus;
    // no handler may run on a half-destroyed window.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    QObject::disconnect(DirectSS1.get(), nullptr, this, nullptr);
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QComboBox* combo : {cmbDifficultyLevel, cmbWL, cmbOM, cmbInterval, cmbDictation})
        combo->removeEventFilter(this);
    Timer1->stop();
    Timer2->stop();
    deferredTick_->stop();
}

void frmTWLF::setDataFolder(const QString& folder) { dataFolder_ = folder; }

void frmTWLF::setMessageBoxHook(MessageBoxHook hook) {
    if (hook) messageBox_ = std::move(hook);
}

// ---------------------------------------------------------------------------
// Building the window from its design table

void frmTWLF::buildControls() {
    forms::build(this, static_cast<frmTWLFControls&>(*this), D::form());
    setSizeGripEnabled(false);
    // The notice that speech is unavailable belongs to this window.
    forms::setNoticeOwner(this);

    // The selector itself holds the keyboard focus (its field hands the
    // focus on to it) and passes keys to the field by a direct call that no
    // filter of the field sees: the key event is taken here, on the
    // selector, before the selector acts on the key.
    for (QComboBox* combo : {cmbDifficultyLevel, cmbWL, cmbOM, cmbInterval, cmbDictation})
        combo->installEventFilter(this);

    // Screen readers name each selector by the caption beside it.
    const std::pair<QLabel*, QComboBox*> captions[] = {
        {Label1, cmbDifficultyLevel}, {Label2, cmbWL}, {Label3, cmbOM}, {Label4, cmbInterval}, {Label5, cmbDictation}};
    for (const auto& [label, combo] : captions) label->setBuddy(combo);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    // Qt's default timers may fire up to 5 % early or late; the pace of the
    // automatic steps and the fold of the panel keep their milliseconds.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(50000);
    Timer2->setTimerType(Qt::PreciseTimer);
    Timer2->start();

    // A tick held back while a box was open, performed once the handler
    // that opened the box has finished.
    deferredTick_ = new QTimer(this);
    deferredTick_->setSingleShot(true);
    deferredTick_->setInterval(0);
}

void frmTWLF::connectHandlers() {
    auto on = [this](auto* sender, auto signal, void (frmTWLF::*handler)()) {
        connect(sender, signal, this, [this, handler] { forms::guarded([this, handler] { (this->*handler)(); }); });
    };
    on(cmdNext, &QPushButton::clicked, &frmTWLF::cmdNext_Click);
    on(cmdPrevious, &QPushButton::clicked, &frmTWLF::cmdPrevious_Click);
    on(Command5, &QPushButton::clicked, &frmTWLF::Command5_Click);
    on(Command4, &QPushButton::clicked, &frmTWLF::Command4_Click);
    on(Command1, &QPushButton::clicked, &frmTWLF::Command1_Click);
    on(cmdSea, &QPushButton::clicked, &frmTWLF::cmdSea_Click);
    on(Command2, &QPushButton::clicked, &frmTWLF::Command2_Click);
    on(Command3, &QPushButton::clicked, &frmTWLF::Command3_Click);
    on(Timer1, &QTimer::timeout, &frmTWLF::Timer1_Timer);
    on(Timer2, &QTimer::timeout, &frmTWLF::Timer2_Timer);
    on(deferredTick_, &QTimer::timeout, &frmTWLF::performDeferredTick);
    // The choice event: an entry chosen with the mouse or with a key.
    on(cmbWL, &QComboBox::activated, &frmTWLF::cmbWL_Click);
    on(cmbDifficultyLevel, &QComboBox::activated, &frmTWLF::cmbDifficultyLevel_Click);
    on(cmbOM, &QComboBox::activated, &frmTWLF::cmbOM_Click);
    on(cmbInterval, &QComboBox::activated, &frmTWLF::cmbInterval_Click);
    on(cmbDictation, &QComboBox::activated, &frmTWLF::cmbDictation_Click);

    connect(DirectSS1.get(), &speech::Speech::unavailable, this,
            [](const QString& reason) { forms::notifySpeechUnavailable(reason); });

    // The desktop session ending is one more request to close the window.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (unloaded_ || !manager.allowsInteraction()) return;
        if (!close()) manager.cancel();
        manager.release();
    });
}

bool frmTWLF::eventFilter(QObject* watched, QEvent* event) {
    // The key event of a selector runs before the key reaches it, so that the
    // handler applies what the selector showed before the key. Tab only moves
    // the focus on.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            const auto code = static_cast<qint16>(key->key() & 0x7fff);
            const auto shift = static_cast<qint16>((key->modifiers() >> 25) & 0x7);
            const std::pair<QComboBox*, void (frmTWLF::*)(qint16, qint16)> handlers[] = {
                {cmbWL, &frmTWLF::cmbWL_KeyDown},
                {cmbDifficultyLevel, &frmTWLF::cmbDifficultyLevel_KeyDown},
                {cmbOM, &frmTWLF::cmbOM_KeyDown},
                {cmbInterval, &frmTWLF::cmbInterval_KeyDown},
                {cmbDictation, &frmTWLF::cmbDictation_KeyDown}};
            for (const auto& entry : handlers) {
                if (watched == entry.first) {
                    const auto handler = entry.second;
                    forms::guarded([&] { (this->*handler)(code, shift); });
                    break;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Loading, showing a word

void frmTWLF::Form_Load() {
    DirectSS1->Speed(150);
    Q_EMIT backdropRequested();

    // The list gets its entries, but none is chosen: the selector keeps
    // showing its design text until the learner picks a list.
    const QString shown = cmbWL->currentText();
    for (int i = 1; i <= store::kWordListCount; ++i) cmbWL->addItem(store::wordListName(i - 1), 0);
    cmbWL->setCurrentIndex(-1);
    cmbWL->setEditText(shown);

    firstID = 1;
    lastID = 40;
    optionsOpen = true;
    OpenDefaultRecordset();
    enable(Timer2);
}

void frmTWLF::OpenDefaultRecordset() {
    cnWords = std::make_unique<store::Connection>();
    rsWords = std::make_unique<store::Recordset>();
    const QString password = store::databasePassword();
    cnWords->Open(store::ConnectionString(dataFolder_), QString::fromLatin1(store::kUserId), password, -1);
    RunQuery();
    txtSearch->setText(QString());
}

void frmTWLF::RunQuery() {
    if (rsWords->State() == 1) rsWords->Close();
    const store::Query query = store::listQuery(cmbDifficultyLevel->currentText(), firstID, lastID);
    rsWords->Open(query.source, *cnWords, store::adOpenStatic, store::adLockReadOnly, -1, query.params);
    recordPos = 1;
    rsWords->MoveFirst();
    textUpdate();
}

namespace {

// The most characters of one field that reach a box. The largest box, the
// meaning, shows a few hundred at most (the longest meaning shipped has 137,
// the longest sentence 196), while laying out a field of a million
// characters without a blank holds the GUI thread for minutes. A longer
// field is cut there, whole characters only, and ends in an ellipsis.
constexpr qsizetype kShownFieldLength = 1000;

QString shownField(const QString& text) {
    if (text.size() <= kShownFieldLength) return text;
    qsizetype cut = kShownFieldLength - 1;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}

}  // namespace

void frmTWLF::textUpdate() {
    DirectSS1->StopSpeaking();
    const QString position =
        QString::number(recordPos) + QStringLiteral(" to ") + QString::number(rsWords->RecordCount());
    Label9->setText(position);
    sizePositionLabel();

    const store::Recordset::Value word = rsWords->Fields(QStringLiteral("word"));
    if (!word) throw store::StoreError(QStringLiteral("The word of this row is empty."));
    Text1->setText(shownField(*word));
    Text2->setPlainText(shownField(rsWords->Fields(QStringLiteral("meaning")).value_or(QString())));
    Text3->setPlainText(shownField(rsWords->Fields(QStringLiteral("sentence")).value_or(QString())));
    DirectSS1->Speak(Text1->text() + QLatin1Char(',') + Text2->toPlainText());
    announceShownWord();
}

void frmTWLF::announceShownWord() {
    // Screen readers voice changes only of the focused control, and a step
    // leaves the focus where it was (on ">", say). That control's
    // description carries the word, its meaning and its position, so the
    // change is heard; the control that carried the previous word drops it.
    QStringList parts{Text1->text()};
    if (!Text2->toPlainText().isEmpty()) parts << Text2->toPlainText();
    parts << Label9->text();
    QWidget* focused = focusWidget();
    if (announcedOn_ && announcedOn_ != focused) announcedOn_->setAccessibleDescription(QString());
    announcedOn_ = focused;
    if (focused) focused->setAccessibleDescription(parts.join(QStringLiteral(". ")));
}

void frmTWLF::textClean() {
    Text1->setText(QString());
    Text2->clear();
    Text3->clear();
}

void frmTWLF::sizePositionLabel() {
    // The label grows and shrinks with its text from its fixed left edge.
    Label9->resize(Label9->sizeHint());
}

// ---------------------------------------------------------------------------
// Stepping. A closed selection (after a search) is reopened first by every
// step, so that no step acts on nothing.

void frmTWLF::reopenIfClosed() {
    skip([&] {
        if (rsWords->State() == 0) OpenDefaultRecordset();
    });
    Label9->setVisible(true);
}

void frmTWLF::cmdNext_Click() {
    reopenIfClosed();
    skip([&] { rsWords->MoveNext(); });
    ++recordPos;
    if (holds([&] { return rsWords->Eof(); })) {
        skip([&] { rsWords->MovePrevious(); });
        --recordPos;
    }
    skip([&] { textUpdate(); });
}

void frmTWLF::cmdPrevious_Click() {
    reopenIfClosed();
    skip([&] { rsWords->MovePrevious(); });
    --recordPos;
    if (holds([&] { return rsWords->Bof(); })) {
        skip([&] { rsWords->MoveNext(); });
        ++recordPos;
    }
    skip([&] { textUpdate(); });
}

void frmTWLF::Command5_Click() {
    reopenIfClosed();
    skip([&] { rsWords->MoveFirst(); });
    recordPos = 1;
    skip([&] { textUpdate(); });
}

void frmTWLF::Command4_Click() {
    reopenIfClosed();
    skip([&] { rsWords->MoveLast(); });
    skip([&] {
        const qint32 count = rsWords->RecordCount();
        if (count > 32767) throw std::overflow_error("the row count does not fit the position");
        recordPos = static_cast<qint16>(count);
    });
    skip([&] { textUpdate(); });
}

void frmTWLF::Timer1_Timer() {
    // While a message box or the About box of this window is open the tick
    // waits for it to close; it is then performed once.
    if (modalDepth_ > 0) {
        tickDeferred_ = true;
        return;
    }
    cmdNext_Click();
}

template <class F>
void frmTWLF::modal(F&& f) {
    struct Depth {
        frmTWLF* w;
        explicit Depth(frmTWLF* window) : w(window) { ++w->modalDepth_; }
        ~Depth() {
            if (--w->modalDepth_ == 0 && w->tickDeferred_) {
                w->tickDeferred_ = false;
                // After the handler that opened the box has finished.
                w->deferredTick_->start();
            }
        }
    } depth(this);
    std::forward<F>(f)();
}

void frmTWLF::performDeferredTick() {
    if (!unloaded_) Timer1_Timer();
}

QMessageBox::StandardButton frmTWLF::ask(QMessageBox::Icon icon, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) {
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    modal([&] { answer = messageBox_(icon, kMessageTitle, text, buttons, defaultButton); });
    return answer;
}

// ---------------------------------------------------------------------------
// Selectors

void frmTWLF::applyWordList() {
    const store::IdRange range = store::wordListRange(cmbWL->currentIndex());
    firstID = range.firstID;
    lastID = range.lastID;
    skip([&] { RunQuery(); });
}

void frmTWLF::applyScrollMode() {
    if (cmbOM->currentText() == QLatin1String("Auto Scroll")) {
        writeSelectorText(cmbInterval, QStringLiteral("Slow"));
        enable(Timer1);
        cmbInterval->setEnabled(true);
    } else {
        writeSelectorText(cmbInterval, QString());
        Timer1->stop();
        cmbInterval->setEnabled(false);
    }
}

void frmTWLF::applyPace(int slowInterval) {
    const QString pace = cmbInterval->currentText();
    qint32 speed = 180;
    int interval = 6500;
    if (pace == QLatin1String("Slow")) {
        speed = 150;
        interval = slowInterval;
    } else if (pace == QLatin1String("Medium")) {
        speed = 170;
        interval = 8000;
    }
    skip([&] { DirectSS1->Speed(speed); });
    Timer1->setInterval(interval);
}

void frmTWLF::applyDictation() {
    DirectSS1->SpeechEnabled(cmbDictation->currentText() == QLatin1String("Off") ? 0 : 65535);
}

void frmTWLF::cmbWL_Click() { applyWordList(); }
void frmTWLF::cmbWL_KeyDown(qint16, qint16) { applyWordList(); }
void frmTWLF::cmbDifficultyLevel_Click() {
    skip([&] { RunQuery(); });
}
void frmTWLF::cmbDifficultyLevel_KeyDown(qint16, qint16) {
    skip([&] { RunQuery(); });
}
void frmTWLF::cmbOM_Click() { applyScrollMode(); }
void frmTWLF::cmbOM_KeyDown(qint16, qint16) { applyScrollMode(); }
void frmTWLF::cmbInterval_Click() { applyPace(12000); }
void frmTWLF::cmbInterval_KeyDown(qint16, qint16) { applyPace(10000); }
void frmTWLF::cmbDictation_Click() { applyDictation(); }
void frmTWLF::cmbDictation_KeyDown(qint16, qint16) { applyDictation(); }

// ---------------------------------------------------------------------------
// Options panel

void frmTWLF::setOuterWidth(int twips) {
    // Only the width changes; the window keeps its left edge and height.
    setFixedWidth(forms::px(twips - D::kFrameWidth));
}

void frmTWLF::showAgain() {
    show();
    // While a box of this window is open it keeps the focus.
    if (modalDepth_ == 0) {
        raise();
        activateWindow();
    }
}

void frmTWLF::showPanelToggle(bool open) {
    // The caption points the way the panel will go; screen readers, which
    // read "<<" as nothing useful, get the same as words.
    Command1->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Command1->setAccessibleName(open ? QStringLiteral("Hide options") : QStringLiteral("Show options"));
}

void frmTWLF::Command1_Click() {
    if (optionsOpen) {
        optionsOpen = false;
        setOuterWidth(D::kFoldedOuterWidth);
        showPanelToggle(false);
        Timer2->stop();
    } else {
        optionsOpen = true;
        setOuterWidth(D::kFullOuterWidth);
        showPanelToggle(true);
        enable(Timer2);
    }
    showAgain();
}

void frmTWLF::Timer2_Timer() {
    if (!optionsOpen) return;
    optionsOpen = false;
    setOuterWidth(D::kFoldedOuterWidth);
    showPanelToggle(false);
    showAgain();
}

// ---------------------------------------------------------------------------
// Search

void frmTWLF::cmdSea_Click() {
    Label9->hide();
    if (rsWords->State() == 1) rsWords->Close();
    // The rows whose word is exactly the search text, in table order: the
    // same rows, in the same order, that a walk over the whole table meets.
    const QString text = txtSearch->text();
    const store::Query query = store::wordSearchQuery(text);
    rsWords->Open(query.source, *cnWords, store::adOpenStatic, store::adLockReadOnly, -1, query.params);
    bool found = false;
    if (rsWords->RecordCount() > 0) rsWords->MoveFirst();
    while (!rsWords->Eof()) {
        const store::Recordset::Value word = rsWords->Fields(QStringLiteral("word"));
        if (word && *word == txtSearch->text()) {
            textUpdate();
            found = true;
        }
        rsWords->MoveNext();
    }
    if (!found) {
        textClean();
        ask(QMessageBox::Critical,
            QStringLiteral("Sorry '") + txtSearch->text() + QStringLiteral("' is not found in Tarnwick Wordloft"),
            QMessageBox::Ok, QMessageBox::Ok);
    }
    rsWords->Close();
    repaint();
}

// ---------------------------------------------------------------------------
// About and leaving

void frmTWLF::Command2_Click() {
    modal([&] { Q_EMIT aboutRequested(); });
}

void frmTWLF::Command3_Click() { close(); }

void frmTWLF::reject() { Command3_Click(); }

void frmTWLF::setVisible(bool visible) {
    // On showing, the dialog hands the focus to the word box as if by Tab,
    // which would select the word and hide its colours; the window opens
    // with the focus in the word box and nothing selected.
    const bool opening = visible && isHidden();
    QDialog::setVisible(visible);
    if (opening) Text1->deselect();
}

void frmTWLF::Form_QueryUnload(qint16& Cancel, qint16 UnloadMode) {
    Q_UNUSED(UnloadMode);
    const auto answer = ask(QMessageBox::Critical, QStringLiteral("Do you really want to quit?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        Cancel = -1;
        return;
    }
    if (rsWords->State() == 1) rsWords->Close();
    cnWords->Close();
    Q_EMIT backdropUnloadRequested();
}

void frmTWLF::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    // One request, one question: a request that comes while the question is
    // open is the same request.
    if (asking_) {
        event->ignore();
        return;
    }
    asking_ = true;
    qint16 cancel = 0;
    bool failed = true;
    forms::guarded([&] {
        Form_QueryUnload(cancel, event->spontaneous() ? 0 : 1);
        failed = false;
    });
    asking_ = false;
    if (failed || cancel != 0) {
        event->ignore();
        return;
    }
    unloaded_ = true;
    Timer1->stop();
    Timer2->stop();
    event->accept();
}

}  // namespace study
