#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include <QDialog>
#include <QString>

#include "shell/Registry.h"
#include "shell/frmAboutDesign.h"

namespace shell {

// What the About box reaches outside the program to start the
// system-information tool.
struct SysInfoPlatform {
    std::shared_ptr<Registry> registry;
    // The name of the file at `path` when it is an existing plain file,
    // otherwise the empty text.
    std::function<QString(const QString& path)> fileLookup;
    // Starts the program at `path` directly (no shell, no arguments) as a
    // normal window; false when it cannot be started.
    std::function<bool(const QString& path)> startProgram;

    // The host's: the registry (or, off Windows, the read-only view of it),
    // the file system and a detached process.
    static SysInfoPlatform host();
};

// A registry value that cannot be turned into text (a zero length).
class RegistryValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The About box: title, version, description, contact lines and picture, and
// a button that starts the system-information tool. Its designed controls
// (cmdOK, Text1, ...) are the members of frmAboutControls.
class frmAbout : public QDialog, public frmAboutControls {
    Q_OBJECT
public:
    explicit frmAbout(SysInfoPlatform platform, QWidget* parent = nullptr);
    ~frmAbout() override;

    void cmdOK_Click();
    void cmdSysInfo_Click();

    // Finds the system-information tool through the registry and starts it;
    // every failure ends in the message "System Information Is Unavailable
    // At This Time".
    void StartSysInfo();

    // Reads one registry value as text into `valueText`. A failed open or
    // query gives false and the empty text. Otherwise the value's bytes are
    // read one character each, up to the length returned, less a final zero.
    // REG_SZ gives that text; REG_DWORD gives "&h" followed by the
    // hexadecimal codes of the kept characters from the last to the first,
    // which is then read as a hexadecimal number and written in decimal
    // when it is one of at most eight digits (02 01 00 00 gives "&h012",
    // so "18"), else left as the text; any other type leaves `valueText`
    // as it was. All three give true. A value of zero length throws
    // RegistryValueError.
    bool GetKeyValue(RegKey rootKey, const QString& keyPath, const QString& valueName, QString& valueText);

    // Esc and the close box press OK.
    void reject() override;

    // The application title, which message boxes without a title of their
    // own carry.
    static QString applicationTitle();

private:
    void showUnavailable();

    SysInfoPlatform platform_;
};

// "&h" followed by hexadecimal digits, formatted as a plain value would be:
// at most eight digits are read as an unsigned number and written in
// decimal; anything else is returned unchanged.
QString formatHexText(const QString& text);

}  // namespace shell
