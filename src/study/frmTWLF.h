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

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace study {

// The study window: shows one word of the current word list at a time,
// speaks it, steps through the list, and holds the options panel with the
// selectors, the search and the About and Exit buttons.
class frmTWLF : public QDialog {  // QDialog gives the default and cancel buttons
    Q_OBJECT
public:
    // Builds the designed controls only; no database access. `speech` must
    // not be null.
    explicit frmTWLF(std::unique_ptr<speech::Speech> speech, QWidget* parent = nullptr);
    ~frmTWLF() override;

    // The folder that holds the word database; by default the program's own.
    void setDataFolder(const QString& folder);
    const QString& dataFolder() const { return dataFolder_; }
    // Form_Load shows the backdrop; the quit Yes unloads it. The study window
    // is still running when `unload` returns: it must not delete the window
    // (keep the window parentless or delete the backdrop with deleteLater).
    void setBackdropHooks(std::function<void()> show, std::function<void()> unload);
    // Command2_Click shows the About box (modally) through this.
    void setAboutHook(std::function<void()> showAbout);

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

    // Controls, named as designed.
    QLineEdit* Text1 = nullptr;       // the word
    QPlainTextEdit* Text2 = nullptr;  // its meaning
    QPlainTextEdit* Text3 = nullptr;  // its example sentence
    QLabel* Label9 = nullptr;         // position in the list, "1 to 40"; hidden after a search
    QPushButton* Command5 = nullptr;  // "--<": first word of the list
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* Command4 = nullptr;  // ">--": last word of the list
    QPushButton* Command1 = nullptr;  // "<<" / ">>": opens and folds the options panel
    QFrame* Line1 = nullptr;          // vertical rule between the word pane and the options panel
    QFrame* Line3 = nullptr;          // horizontal rule under the word pane
    QLabel* Label1 = nullptr;         // caption of cmbDifficultyLevel
    QComboBox* cmbDifficultyLevel = nullptr;
    QLabel* Label2 = nullptr;         // caption of cmbWL
    QComboBox* cmbWL = nullptr;
    QLabel* Label3 = nullptr;         // caption of cmbOM
    QComboBox* cmbOM = nullptr;
    QLabel* Label4 = nullptr;         // caption of cmbInterval
    QComboBox* cmbInterval = nullptr;
    QLabel* Label5 = nullptr;         // caption of cmbDictation
    QComboBox* cmbDictation = nullptr;
    QPushButton* cmdSea = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* Command2 = nullptr;  // "About"
    QPushButton* Command3 = nullptr;  // "Exit"
    QLabel* Label6 = nullptr;         // program name and version
    QLabel* Label7 = nullptr;         // the size of the dictionary
    QLabel* Label8 = nullptr;         // contact address
    QTimer* Timer1 = nullptr;         // automatic stepping at the chosen pace
    QTimer* Timer2 = nullptr;         // folds the options panel again after a while
    std::unique_ptr<speech::Speech> DirectSS1;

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
    std::function<void()> showBackdrop_;
    std::function<void()> unloadBackdrop_;
    std::function<void()> showAbout_;
    MessageBoxHook messageBox_;
    QPointer<QWidget> announcedOn_;
    int modalDepth_ = 0;
    bool tickDeferred_ = false;
    bool asking_ = false;
    bool unloaded_ = false;
};

}  // namespace study
