#pragma once

// The study window as it was designed: the window itself and every control
// with its place and size in twips, its font, colours, tab order and texts.
// forms::build makes the window from these rows and nothing else places a
// control.

#include "forms/Design.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace study {

// The study window's controls, named as designed; filled by forms::build.
struct frmTWLFControls {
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
    QLabel* Label2 = nullptr;  // caption of cmbWL
    QComboBox* cmbWL = nullptr;
    QLabel* Label3 = nullptr;  // caption of cmbOM
    QComboBox* cmbOM = nullptr;
    QLabel* Label4 = nullptr;  // caption of cmbInterval
    QComboBox* cmbInterval = nullptr;
    QLabel* Label5 = nullptr;  // caption of cmbDictation
    QComboBox* cmbDictation = nullptr;
    QPushButton* cmdSea = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* Command2 = nullptr;  // "About"
    QPushButton* Command3 = nullptr;  // "Exit"
    QLabel* Label6 = nullptr;         // program name and version
    QLabel* Label7 = nullptr;         // the size of the dictionary
    QLabel* Label8 = nullptr;         // contact address
};

namespace design_frmTWLF {

// The outer widths of the window, the frame's 45 twips left and right
// included: with the options panel open, and folded.
inline constexpr int kFrameWidth = 90;
inline constexpr int kFullOuterWidth = 12900;
inline constexpr int kFoldedOuterWidth = 8625;
// The selector captions end here, 105 left of the selectors.
inline constexpr int kCaptionRight = 10440 - 105;

const forms::Form<frmTWLFControls>& form();

}  // namespace design_frmTWLF
}  // namespace study
