#pragma once

// The About box as it was designed (twips); forms::build makes it from
// these rows.

#include "forms/Design.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {

// The About box's controls, named as designed; filled by forms::build.
struct frmAboutControls {
    QLabel* Image1 = nullptr;  // the About picture, stretched beneath everything
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QFrame* Line1 = nullptr;          // white rule above the disclaimer and the buttons
    QPlainTextEdit* Text1 = nullptr;  // the maker's contact lines; the learner may type into it
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};

namespace design_frmAbout {

const forms::Form<frmAboutControls>& form();

}  // namespace design_frmAbout
}  // namespace shell
