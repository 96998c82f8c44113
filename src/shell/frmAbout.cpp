#include "shell/frmAbout.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include "ResourcePaths.h"
#include "shell/WindowSystem.h"
#include "study/Design.h"

namespace shell {

namespace {

// The About box as designed: places and sizes in twips.
namespace layout {

constexpr int kClientWidth = 5685;
constexpr int kClientHeight = 5325;

struct Colour {
    int r = -1, g = -1, b = -1, system = -1;
};
constexpr Colour rgb(int r, int g, int b) { return {r, g, b, -1}; }
constexpr Colour sys(int index) { return {-1, -1, -1, index}; }

struct Place {
    int left, top, width, height;
};

struct Text {
    const char* text;
    Place place;
    Colour fore;
};

const char* const kFace = "Verdana";  // 8.25 pt bold: labels and the contact lines
constexpr double kPoints = 8.25;
const char* const kButtonFace = "MS Sans Serif";  // 8.25 pt regular

constexpr Text kTitle{"Tarnwick Wordloft", {840, 240, 3885, 240}, rgb(0, 0, 0)};
constexpr Text kVersion{"Version 0.7.1 Alpha", {840, 600, 3885, 225}, sys(18)};
constexpr Text kDescription{
    "I am pleased to announce the Alpha version of Tarnwick Wordloft. Tarnwick is targeting both our Audio and "
    "Visual memory. Your feedback is most welcome. Please feel free to write me.",
    {840, 960, 4155, 1770},
    rgb(0, 0, 0)};
constexpr Text kDisclaimer{"", {120, 4200, 3615, 945}, rgb(0, 0, 0)};

// The maker's contact lines, and the notice that the word data asks for.
constexpr Text kContact{"Tarnwick Wordloft project\n"
                        "wordloft@tarnwick.example\n"
                        "WordNet 3.0 Copyright 2006 by Princeton University. All rights reserved.",
                        {840, 2520, 4215, 1095},
                        sys(8)};
constexpr Colour kContactBack = rgb(147, 52, 6);

constexpr Text kOK{"OK", {3840, 4200, 1260, 345}, {}};
constexpr Text kSysInfo{"&System Info...", {3840, 4680, 1245, 345}, {}};
constexpr Colour kButtonBack = sys(12);

constexpr Place kImage1{0, 0, 6285, 5415};  // larger than the window, beneath everything

// Line1: white, 2 pixels wide, from x = 0 to x = 5640 at y = 4080.
constexpr int kLineX1 = 0, kLineX2 = 5640, kLineY = 4080, kLinePixels = 2;

}  // namespace layout

QColor ColourOf(const layout::Colour& c) {
    return c.system >= 0 ? design::systemColour(c.system) : QColor(c.r, c.g, c.b);
}

QRect RectOf(const layout::Place& p) { return design::rect(p.left, p.top, p.width, p.height); }

void SetColour(QWidget* w, QPalette::ColorRole role, const layout::Colour& c) {
    QPalette pal = w->palette();
    pal.setColor(role, ColourOf(c));
    w->setPalette(pal);
}

const QString kMsinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kMsinfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kMsinfoExe = QStringLiteral("\\MSINFO32.EXE");
constexpr int kValueBufferSize = 1024;

}  // namespace

// ---------------------------------------------------------------- platform

SysInfoPlatform SysInfoPlatform::Host() {
    SysInfoPlatform p;
#ifdef Q_OS_WIN
    p.registry = std::make_shared<WindowsRegistry>();
#else
    p.registry = std::make_shared<HostRegistry>();
#endif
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

QString FormatHexText(const QString& text) {
    if (!text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) return text;
    const QString digits = text.mid(2);
    if (digits.isEmpty() || digits.size() > 8) return text;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? QString::number(value) : text;
}

// ---------------------------------------------------------------- the box

QString frmAbout::ApplicationTitle() { return QStringLiteral("Tarnwick Wordloft 0.7 Alph"); }

frmAbout::frmAbout(SysInfoPlatform platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      platform_(std::move(platform)) {
    // Whatever the caller left out finds nothing and starts nothing.
    if (!platform_.registry) platform_.registry = std::make_shared<MemoryRegistry>();
    if (!platform_.fileLookup) platform_.fileLookup = [](const QString&) { return QString(); };
    if (!platform_.startProgram) platform_.startProgram = [](const QString&) { return false; };
    buildControls();
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    SkipTaskbar(this);
    CentreOnScreen(this);
}

frmAbout::~frmAbout() = default;

void frmAbout::buildControls() {
    namespace L = layout;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tarnwick Wordloft 0.7 Alpha"));
    setWindowIcon(QIcon(QLatin1String(resources::kIcon)));
    setFixedSize(design::px(L::kClientWidth), design::px(L::kClientHeight));
    setSizeGripEnabled(false);

    // Drawn in the colours of the design rather than the desktop theme's.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        style->setParent(this);
        setStyle(style);
    }
    const QFont textFont = design::font(QString::fromLatin1(L::kFace), L::kPoints, true);
    const QFont buttonFont = design::font(QString::fromLatin1(L::kButtonFace), L::kPoints, false);

    // Stacking follows creation: the picture at the bottom, then the labels
    // and the line, then the text box and the buttons on top.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Past Qt's pixmap cache, which would keep the picture after the box has gone.
    Image1->setPixmap(QPixmap::fromImage(QImage(QLatin1String(resources::kAboutPicture))));
    Image1->setScaledContents(true);
    Image1->setGeometry(RectOf(L::kImage1));

    auto label = [&](const char* name, const L::Text& t) {
        auto* l = new QLabel(QString::fromLatin1(t.text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setFont(textFont);
        l->setGeometry(RectOf(t.place));
        SetColour(l, QPalette::WindowText, t.fore);
        return l;  // no background of its own: the picture shows through
    };
    lblTitle = label("lblTitle", L::kTitle);
    lblVersion = label("lblVersion", L::kVersion);
    lblDescription = label("lblDescription", L::kDescription);
    lblDisclaimer = label("lblDisclaimer", L::kDisclaimer);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameStyle(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    SetColour(Line1, QPalette::Window, L::rgb(255, 255, 255));
    Line1->setGeometry(design::px(L::kLineX1), design::px(L::kLineY) - L::kLinePixels / 2,
                       design::px(L::kLineX2) - design::px(L::kLineX1) + 1, L::kLinePixels);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlainText(QString::fromLatin1(L::kContact.text));
    Text1->setFont(textFont);
    Text1->setGeometry(RectOf(L::kContact.place));
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setTabChangesFocus(true);
    SetColour(Text1, QPalette::Text, L::kContact.fore);
    SetColour(Text1, QPalette::Base, L::kContactBack);

    auto button = [&](const char* name, const L::Text& t) {
        auto* b = new QPushButton(QString::fromLatin1(t.text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(buttonFont);
        b->setGeometry(RectOf(t.place));
        SetColour(b, QPalette::Button, L::kButtonBack);
        design::setDesignedTextColours(b);
        return b;
    };
    cmdOK = button("cmdOK", L::kOK);
    cmdSysInfo = button("cmdSysInfo", L::kSysInfo);
    cmdOK->setDefault(true);  // Enter presses it; reject() makes Esc press it too
    cmdOK->setAutoDefault(true);
    cmdSysInfo->setAutoDefault(true);

    // Tab goes OK, System Info, the contact lines; OK has the focus first.
    setTabOrder(cmdOK, cmdSysInfo);
    setTabOrder(cmdSysInfo, Text1);
    cmdOK->setFocus();
}

void frmAbout::cmdOK_Click() { done(QDialog::Accepted); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::reject() { cmdOK->click(); }

void frmAbout::ShowUnavailable() {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                    QStringLiteral("System Information Is Unavailable At This Time"), QMessageBox::Ok, this);
    box.exec();
}

void frmAbout::StartSysInfo() {
    bool started = false;
    try {
        QString sysInfoPath;
        bool found = GetKeyValue(kHkeyLocalMachine, kMsinfoKey, QStringLiteral("PATH"), sysInfoPath);
        if (!found &&
            GetKeyValue(kHkeyLocalMachine, kMsinfoLocationKey, QStringLiteral("MSINFO"), sysInfoPath)) {
            if (!platform_.fileLookup(sysInfoPath + kMsinfoExe).isEmpty()) {
                sysInfoPath += kMsinfoExe;
                found = true;
            }
        }
        started = found && platform_.startProgram(sysInfoPath);
    } catch (...) {
        started = false;  // every failure here gets the one message below
    }
    if (!started) ShowUnavailable();
}

bool frmAbout::GetKeyValue(RegKey rootKey, const QString& keyPath, const QString& valueName, QString& valueText) {
    Registry& registry = *platform_.registry;

    // The key is closed on every way out, the failure thrown included.
    struct OpenKey {
        Registry& registry;
        RegKey handle = 0;
        bool open = false;
        ~OpenKey() {
            if (open) registry.CloseKey(handle);
        }
    } key{registry};

    if (registry.OpenKey(rootKey, keyPath.toLatin1(), 0, kKeyAccessAboutBox, key.handle) != kErrorSuccess) {
        valueText.clear();
        return false;
    }
    key.open = true;

    QByteArray buffer(kValueBufferSize, '\0');
    std::uint32_t length = kValueBufferSize;
    std::uint32_t type = 0;
    if (registry.QueryValue(key.handle, valueName.toLatin1(), type, buffer.data(), length) != kErrorSuccess) {
        valueText.clear();
        return false;
    }

    const QString text = QString::fromLatin1(buffer.constData(), buffer.size());
    const int n = static_cast<int>(length);
    if (n <= 0 || n > text.size()) {
        throw RegistryValueError("The registry value \"" + valueName.toStdString() + "\" of \"" +
                                 keyPath.toStdString() + "\" is empty.");
    }
    const QString kept = text.at(n - 1).unicode() == 0 ? text.left(n - 1) : text.left(n);

    if (type == kRegSz) {
        valueText = kept;
    } else if (type == kRegDword) {
        QString digits;
        for (int i = kept.size() - 1; i >= 0; --i) digits += QString::number(kept.at(i).unicode(), 16).toUpper();
        valueText = FormatHexText(QStringLiteral("&h") + digits);
    }
    return true;
}

}  // namespace shell
