/*
 * Builds the About dialog from its designed rows, then wires its OK and System Info buttons. The
 * System Info button makes StartSysInfo look up the system-information tool through the registry
 * held in platform_, check the file and start it. platform_ also supplies the file check and the
 * program start, and it is filled in once in the constructor, with do-nothing defaults for any
 * part the caller left out. Any lookup, check or start that fails ends in one message box.
 */
#include "shell/frmAbout.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "forms/Builder.h"
#include "shell/WindowSystem.h"

namespace shell {

namespace {

// The first key's PATH value names the tool itself; the second key's MSINFO value names only a
// folder, to which kMsinfoExe is appended.
const QString kMsinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kMsinfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kMsinfoExe = QStringLiteral("\\MSINFO32.EXE");
// Bytes asked for per registry value, each read later as one Latin-1 character.
constexpr int kValueBufferSize = 1024;

}  // namespace

// ---------------------------------------------------------------- platform

SysInfoPlatform SysInfoPlatform::host() {
    SysInfoPlatform p;
#ifdef Q_OS_WIN
    p.registry = std::make_shared<WindowsRegistry>();
#else
    p.registry = std::make_shared<HostRegistry>();
#endif
    // Gives the file name only for an existing plain file; StartSysInfo treats the empty text as
    // "not there".
    p.fileLookup = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() ? info.fileName() : QString();
    };
    p.startProgram = [](const QString& path) {
        // The registry texts are one byte per character in the system's
        // encoding; give the file system back the same bytes.
        const QString program = QFile::decodeName(path.toLatin1());
        if (program.isEmpty()) return false;
        return QProcess::startDetached(program, {});
    };
    return p;
}

QString formatHexText(const QString& text) {
    // For example, "&hFF" gives "255", while "&h", "&hZZ" or nine digits come back unchanged.
    if (!text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) return text;
    const QString digits = text.mid(2);
    if (digits.isEmpty() || digits.size() > 8) return text;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? QString::number(value) : text;
}

// ---------------------------------------------------------------- the box

QString frmAbout::applicationTitle() { return QStringLiteral("Tarnwick Wordloft 0.7 Alph"); }

frmAbout::frmAbout(SysInfoPlatform platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      platform_(std::move(platform)) {
    // Whatever the caller left out finds nothing and starts nothing.
    if (!platform_.registry) platform_.registry = std::make_shared<MemoryRegistry>();
    if (!platform_.fileLookup) platform_.fileLookup = [](const QString&) { return QString(); };
    if (!platform_.startProgram) platform_.startProgram = [](const QString&) { return false; };
    forms::build(this, static_cast<frmAboutControls&>(*this), design_frmAbout::form());
    setSizeGripEnabled(false);
    // Enter presses OK as the default button; reject() makes Esc press it too.
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    skipTaskbar(this);
    centreOnScreen(this);
}

frmAbout::~frmAbout() = default;

void frmAbout::cmdOK_Click() { done(QDialog::Accepted); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

// Esc and the close box thus reach cmdOK_Click, so the dialog ends with Accepted rather than
// Rejected.
void frmAbout::reject() { cmdOK->click(); }

void frmAbout::showUnavailable() {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(),
                    QStringLiteral("System Information Is Unavailable At This Time"), QMessageBox::Ok, this);
    box.exec();
}

void frmAbout::StartSysInfo() {
    bool started = false;
    try {
        QString sysInfoPath;
        bool found = GetKeyValue(kHkeyLocalMachine, kMsinfoKey, QStringLiteral("PATH"), sysInfoPath);
        // The folder key is tried only when the first key gave nothing, and its path counts only
        // if the file check finds MSINFO32.EXE there.
        if (!found && GetKeyValue(kHkeyLocalMachine, kMsinfoLocationKey, QStringLiteral("MSINFO"), sysInfoPath)) {
            if (!platform_.fileLookup(sysInfoPath + kMsinfoExe).isEmpty()) {
                sysInfoPath += kMsinfoExe;
                found = true;
            }
        }
        // The short-circuit means startProgram runs only with a path that was found.
        started = found && platform_.startProgram(sysInfoPath);
    } catch (...) {
        // A RegistryValueError from GetKeyValue on an empty value also lands here.
        started = false;  // every failure here gets the one message below
    }
    if (!started) showUnavailable();
}

bool frmAbout::GetKeyValue(RegKey rootKey, const QString& keyPath, const QString& valueName, QString& valueText) {
    Registry& registry = *platform_.registry;

    // The key is closed on every way out, the failure thrown included.
    struct openKey {
        Registry& registry;
        RegKey handle = 0;
        bool open = false;
        ~openKey() {
            if (open) registry.closeKey(handle);
        }
    } key{registry};

    if (registry.openKey(rootKey, keyPath.toLatin1(), 0, kKeyAccessAboutBox, key.handle) != kErrorSuccess) {
        valueText.clear();
        return false;
    }
    // Set only after a successful open, so the destructor never closes a handle that was not
    // opened.
    key.open = true;

    QByteArray buffer(kValueBufferSize, '\0');
    std::uint32_t length = kValueBufferSize;
    std::uint32_t type = 0;
    if (registry.queryValue(key.handle, valueName.toLatin1(), type, buffer.data(), length) != kErrorSuccess) {
        valueText.clear();
        return false;
    }

    // The whole buffer is converted, so the reported length can be checked against it; a length
    // over 1024 or of zero throws.
    const QString text = QString::fromLatin1(buffer.constData(), buffer.size());
    const int n = static_cast<int>(length);
    if (n <= 0 || n > text.size()) {
        throw RegistryValueError("The registry value \"" + valueName.toStdString() + "\" of \"" +
                                 keyPath.toStdString() + "\" is empty.");
    }
    // For example, REG_SZ bytes "abc\0" with length 4 keep "abc"; with length 3 and no final zero,
    // all three are kept.
    const QString kept = text.at(n - 1).unicode() == 0 ? text.left(n - 1) : text.left(n);

    if (type == kRegSz) {
        valueText = kept;
    } else if (type == kRegDword) {
        QString digits;
        for (qsizetype i = kept.size() - 1; i >= 0; --i) digits += QString::number(kept.at(i).unicode(), 16).toUpper();
        valueText = formatHexText(QStringLiteral("&h") + digits);
    }
    return true;
}

}  // namespace shell
