#pragma once

#include <functional>
#include <memory>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include "speech/Speech.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "study/frmTWLFDesign.h"

class QTimer;

namespace study {

// The study window: shows one word of the current word list at a time,
// speaks it, steps through the list, and holds the options panel with the
// selectors, the search and the About and Exit buttons. Its designed
// controls (Text1, cmdNext, ...) are the members of frmTWLFControls.
class frmTWLF : public QDialog,  // QDialog gives the default and cancel buttons
                public frmTWLFControls {
    Q_OBJECT
public:
    // Builds the designed controls only; no database access. `speech` must
    // not be null.
    explicit frmTWLF(std::unique_ptr<speech::Speech> speech, QWidget* parent = nullptr);
    ~frmTWLF() override;

    // The folder that holds the word database; by default the program's own.
    void setDataFolder(const QString& folder);
    const QString& dataFolder() const { return dataFolder_; }

    // Every message box of this window goes through this hook; the default
    // shows a modal QMessageBox and returns the button pressed.
    using MessageBoxHook = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton)>;
    void setMessageBoxHook(MessageBoxHook hook);

    // Load and window methods. Each lets its first failure (store::StoreError)
    // go to the caller; what was done before it stays done.
    void Form_Load();
    void OpenDefaultRecordset();
    void RunQuery();
    void textUpdate();
    void textClean();

    // Stepping: failing steps are skipped, nothing escapes.
    void cmdNext_Click();
    void cmdPrevious_Click();
    void Command5_Click();
    void Command4_Click();
    void Timer1_Timer();

    // Selectors: each runs one handler on its choice and on its key events.
    // The key handlers ignore the key code and the shift state.
    void cmbWL_Click();
    void cmbWL_KeyDown(qint16 KeyCode, qint16 Shift);
    void cmbDifficultyLevel_Click();
    void cmbDifficultyLevel_KeyDown(qint16 KeyCode, qint16 Shift);
    void cmbOM_Click();
    void cmbOM_KeyDown(qint16 KeyCode, qint16 Shift);
    void cmbInterval_Click();
    void cmbInterval_KeyDown(qint16 KeyCode, qint16 Shift);
    void cmbDictation_Click();
    void cmbDictation_KeyDown(qint16 KeyCode, qint16 Shift);

    // Options panel.
    void Command1_Click();
    void Timer2_Timer();

    // Search: lets a failure go to the caller.
    void cmdSea_Click();

    // About and leaving.
    void Command2_Click();
    void Command3_Click();
    // Asks whether to quit; on Yes closes the word database and the backdrop
    // and leaves Cancel alone, on No sets Cancel.
    void Form_QueryUnload(qint16& Cancel, qint16 UnloadMode);

    // Esc: the cancel button's press.
    void reject() override;
    void setVisible(bool visible) override;

    // Fields.
    std::unique_ptr<store::Connection> cnWords;
    std::unique_ptr<store::Recordset> rsWords;
    qint16 firstID = 0;
    qint16 lastID = 0;
    qint16 recordPos = 0;
    bool optionsOpen = false;

    // Controls without a place in the window (the others: frmTWLFControls).
    QTimer* Timer1 = nullptr;  // automatic stepping at the chosen pace
    QTimer* Timer2 = nullptr;  // folds the options panel again after a while
    std::unique_ptr<speech::Speech> DirectSS1;

Q_SIGNALS:
    // Form_Load's second step: the backdrop is to be shown.
    void backdropRequested();
    // Command2_Click: the About box is to be shown, modally; the window
    // counts it as one of its own boxes until the connected slot returns.
    void aboutRequested();
    // The quit question answered Yes: the backdrop is to be unloaded. The
    // study window is still running when the slot returns, so the slot must
    // not delete the study window (it may close the backdrop).
    void backdropUnloadRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void applyWordList();
    void applyScrollMode();
    void applyPace(int slowInterval);
    void applyDictation();
    void setOuterWidth(int twips);
    void showAgain();
    void showPanelToggle(bool open);
    void sizePositionLabel();
    void announceShownWord();
    void reopenIfClosed();
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton);
    template <class F>
    void modal(F&& f);
    void performDeferredTick();

    QString dataFolder_;
    MessageBoxHook messageBox_;
    QTimer* deferredTick_ = nullptr;
    QPointer<QWidget> announcedOn_;
    int modalDepth_ = 0;
    bool tickDeferred_ = false;
    bool asking_ = false;
    bool unloaded_ = false;
};

}  // namespace study
