// The About box's registry reader and its start of the system-information
// tool, against an in-memory registry with byte-exact values.

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "ModalAnswer.h"
#include "shell/Registry.h"
#include "shell/frmAbout.h"

using namespace shell;

namespace {

// Tests the About box's registry reader GetKeyValue and its StartSysInfo against an in-memory
// registry, then the host registry and host program starter used off Windows. Rig builds a
// SysInfoPlatform whose file look-up and starter lambdas record each call into its Outcome, and
// runStartSysInfo answers any message box StartSysInfo shows, so each data row can compare the
// exact look-ups, starts and message. The host tests change PATH and the current folder, and put
// both back before comparing.
const QByteArray kMsinfo = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// The key whose MSINFO value names a folder; StartSysInfo joins it with "\MSINFO32.EXE", so
// "C:\Sys" becomes "C:\Sys\MSINFO32.EXE".
const QByteArray kLocation = "SOFTWARE\\Microsoft\\Shared Tools Location";

// Each int is cut to one char, so rows can hold zero bytes and bytes above 0x7F that a string
// literal would end at or need escaping; {2, 1, 0, 0} gives four bytes.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

// What StartSysInfo did: the files it looked up, the programs it started, and
// the message box it showed, if any.
struct Outcome {
    QStringList lookups;
    QStringList starts;
    bool messageShown = false;
    QString messageText;
    QString messageTitle;
    // Left empty unless a box is shown, so it is only compared when messageShown is true.
    QMessageBox::StandardButtons messageButtons;
    QMessageBox::Icon messageIcon = QMessageBox::NoIcon;
};

// The lambdas from platform() capture this, so a Rig must outlive every frmAbout built from its
// platform.
struct Rig {
    std::shared_ptr<MemoryRegistry> registry = std::make_shared<MemoryRegistry>();
    QStringList existingFiles;      // for the file look-up
    QStringList startablePrograms;  // the starter succeeds for these only
    Outcome outcome;

    SysInfoPlatform platform() {
        SysInfoPlatform p;
        p.registry = registry;
        // Records every path asked for in order; a listed path answers with its last backslash
        // section, so "C:\Sys\MSINFO32.EXE" gives "MSINFO32.EXE", and anything else gives the
        // empty string.
        p.fileLookup = [this](const QString& path) {
            outcome.lookups << path;
            return existingFiles.contains(path) ? path.section(QLatin1Char('\\'), -1) : QString();
        };
        // Every path is recorded, refused or not, so a failed start still appears in starts.
        p.startProgram = [this](const QString& path) {
            outcome.starts << path;
            return startablePrograms.contains(path);
        };
        return p;
    }

    // Runs StartSysInfo and answers its message box, if one comes.
    void runStartSysInfo(frmAbout& box) {
        // Copies the text, title, buttons and icon while the box exists, then clicks Ok so the
        // modal loop ends and StartSysInfo can return.
        shelltest::ModalAnswer answer([this](QWidget* modal) {
            auto* message = qobject_cast<QMessageBox*>(modal);
            if (!message) return;
            outcome.messageShown = true;
            outcome.messageText = message->text();
            outcome.messageTitle = message->windowTitle();
            outcome.messageButtons = message->standardButtons();
            outcome.messageIcon = message->icon();
            message->button(QMessageBox::Ok)->click();
        });
        // Called only after the answer is set up, so a box shown during it is met by the handler.
        box.StartSysInfo();
    }
};

}  // namespace

class TestSysInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void getKeyValue_data();
    void getKeyValue();
    void getKeyValueZeroLengthGoesToCaller();
    void startSysInfo_data();
    void startSysInfo();
    void hostRegistryAnswersOnlyThePath();
    void hostStarterUsesNoShell();
    void hostViewSkipsRelativeSearchFolders_data();
    void hostViewSkipsRelativeSearchFolders();
};

void TestSysInfo::getKeyValue_data() {
    QTest::addColumn<bool>("present");  // the value exists
    QTest::addColumn<int>("refusal");   // non-zero: opening the key fails with it
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("text");  // valueText afterwards; it holds "before" on entry

    // 22 bytes are the 21 characters and their closing zero, which the reader drops.
    QTest::newRow("REG_SZ with its zero")
        << true << 0 << uint(kRegSz) << QByteArray("C:\\Tools\\msinfo32.exe", 22) << true << "C:\\Tools\\msinfo32.exe";
    // With no closing zero the last byte is kept: only a final zero byte is dropped.
    QTest::newRow("REG_SZ without a zero keeps its last character")
        << true << 0 << uint(kRegSz) << QByteArray("C:\\Tools\\x.exe") << true << "C:\\Tools\\x.exe";
    QTest::newRow("REG_SZ one byte, not zero") << true << 0 << uint(kRegSz) << QByteArray("x") << true << "x";
    QTest::newRow("REG_SZ only a zero") << true << 0 << uint(kRegSz) << bytesOf({0}) << true << "";
    // Each byte becomes one character, so 0xC3 0xA9 give two characters rather than being joined
    // as UTF-8.
    QTest::newRow("REG_SZ bytes read one character each")
        << true << 0 << uint(kRegSz) << bytesOf({'/', 0xC3, 0xA9, 0}) << true << QString::fromLatin1("/\xC3\xA9");
    // n = 4, the fourth character is zero: 02 01 00 remain, read from the
    // last: "0", "1", "2". "&h012" is then formatted as the number it is.
    QTest::newRow("REG_DWORD 02 01 00 00") << true << 0 << uint(kRegDword) << bytesOf({2, 1, 0, 0}) << true << "18";
    // None of the five bytes is zero, so all stay; read from the last they give 50 40 30 20 10,
    // and "&h5040302010" has ten digits, too many to be formatted as a number.
    QTest::newRow("REG_DWORD of more than eight digits stays text")
        << true << 0 << uint(kRegDword) << bytesOf({0x10, 0x20, 0x30, 0x40, 0x50}) << true << "&h5040302010";
    // Types other than REG_SZ and REG_DWORD still return true but write nothing into the text.
    QTest::newRow("REG_EXPAND_SZ leaves the text as it was")
        << true << 0 << uint(kRegExpandSz) << QByteArray("%SystemRoot%\\msinfo32.exe", 26) << true << "before";
    QTest::newRow("REG_MULTI_SZ leaves the text as it was")
        << true << 0 << uint(kRegMultiSz) << QByteArray("a\0b\0\0", 5) << true << "before";
    QTest::newRow("1024 bytes fit") << true << 0 << uint(kRegSz) << QByteArray(1024, 'p') << true
                                    << QString(1024, QLatin1Char('p'));
    // One byte past 1024 fails like a missing value, and the text is emptied rather than left as
    // "before".
    QTest::newRow("1025 bytes count as missing") << true << 0 << uint(kRegSz) << QByteArray(1025, 'p') << false << "";
    QTest::newRow("missing value") << false << 0 << uint(kRegSz) << QByteArray() << false << "";
    QTest::newRow("refused open") << true << int(kErrorAccessDenied) << uint(kRegSz)
                                  << QByteArray("C:\\msinfo32.exe", 16) << false << "";
}

void TestSysInfo::getKeyValue() {
    QFETCH(bool, present);
    QFETCH(int, refusal);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, result);
    QFETCH(QString, text);

    Rig rig;
    // When the value is absent the key is still created with another value, so the read fails on
    // the value, not on the key.
    if (present) rig.registry->setValue(kHkeyLocalMachine, kMsinfo, "PATH", type, data);
    else rig.registry->setValue(kHkeyLocalMachine, kMsinfo, "OTHER", kRegSz, "y");
    if (refusal) rig.registry->refuseOpen(kHkeyLocalMachine, kMsinfo, refusal);
    frmAbout box(rig.platform());

    QString valueText = QStringLiteral("before");
    const QString keyPath = QString::fromLatin1(kMsinfo);
    const QString valueName = QStringLiteral("PATH");
    // keyPath and valueName are compared afterwards, so GetKeyValue must leave its key and value
    // arguments unchanged.
    QCOMPARE(box.GetKeyValue(kHkeyLocalMachine, keyPath, valueName, valueText), result);
    QCOMPARE(valueText, text);
    QCOMPARE(keyPath, QString::fromLatin1(kMsinfo));
    QCOMPARE(valueName, QStringLiteral("PATH"));
    // Opened with options 0 and read and write rights, and never left open.
    QCOMPARE(rig.registry->log().value(0), "open " + kMsinfo + " options 0 access 0x2003F");
    // Holds on every row, failures included: each opened key is closed again.
    QCOMPARE(rig.registry->openHandleCount(), 0);
}

// A zero-length value is not answered with false: GetKeyValue throws RegistryValueError, and the
// handle count shows the key was closed before the exception left.
void TestSysInfo::getKeyValueZeroLengthGoesToCaller() {
    Rig rig;
    rig.registry->setValue(kHkeyLocalMachine, kMsinfo, "PATH", kRegSz, QByteArray());
    frmAbout box(rig.platform());
    QString valueText = QStringLiteral("before");
    QVERIFY_THROWS_EXCEPTION(RegistryValueError,
                             box.GetKeyValue(kHkeyLocalMachine, QString::fromLatin1(kMsinfo), "PATH", valueText));
    QCOMPARE(rig.registry->openHandleCount(), 0);
}

void TestSysInfo::startSysInfo_data() {
    QTest::addColumn<QByteArray>("pathValue");  // REG_SZ bytes of PATH; null: absent
    QTest::addColumn<uint>("pathType");
    QTest::addColumn<QByteArray>("folderValue");  // REG_SZ bytes of MSINFO; null: absent
    QTest::addColumn<bool>("refuseOpens");
    QTest::addColumn<QStringList>("existingFiles");
    QTest::addColumn<QStringList>("startable");
    QTest::addColumn<QStringList>("lookups");
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<bool>("message");

    const QString tool = QStringLiteral("C:\\Tools\\msinfo32.exe");
    const QString folderTool = QStringLiteral("C:\\Sys\\MSINFO32.EXE");
    // The registry holds the path with its closing zero, as REG_SZ data does.
    const QByteArray toolSz = tool.toLatin1() + '\0';

    // A readable PATH value is started at once, with no look-up, and the folder value is never
    // consulted.
    QTest::newRow("PATH is started without a file test")
        << toolSz << uint(kRegSz) << QByteArray("C:\\Sys") << false << QStringList() << QStringList{tool}
        << QStringList() << QStringList{tool} << false;
    QTest::newRow("PATH naming no program") << toolSz << uint(kRegSz) << QByteArray() << false << QStringList()
                                            << QStringList() << QStringList() << QStringList{tool} << true;
    // The folder's 7 bytes are "C:\Sys" and its zero; the start gets the full built path, not the
    // look-up's answer, so the look-up only tests that the file exists.
    QTest::newRow("no PATH, MSINFO folder holding the program")
        << QByteArray() << uint(kRegSz) << QByteArray("C:\\Sys", 7) << false << QStringList{folderTool}
        << QStringList{folderTool} << QStringList{folderTool} << QStringList{folderTool} << false;
    // The look-up answers empty, so nothing is started and the box is shown.
    QTest::newRow("no PATH, MSINFO folder without the program")
        << QByteArray() << uint(kRegSz) << QByteArray("C:\\Sys", 7) << false << QStringList() << QStringList{folderTool}
        << QStringList{folderTool} << QStringList() << true;
    QTest::newRow("neither value") << QByteArray() << uint(kRegSz) << QByteArray() << false << QStringList()
                                   << QStringList() << QStringList() << QStringList() << true;
    // With both opens refused, neither value is read, so the listed file and starters are never
    // reached.
    QTest::newRow("both values, opens refused")
        << toolSz << uint(kRegSz) << QByteArray("C:\\Sys", 7) << true << QStringList{folderTool}
        << QStringList{tool, folderTool} << QStringList() << QStringList() << true;
    // The reader returns true but leaves StartSysInfo's text empty, so the empty path is what gets
    // started; the starter refuses it and the box follows.
    QTest::newRow("PATH of type REG_EXPAND_SZ starts the empty path")
        << toolSz << uint(kRegExpandSz) << QByteArray() << false << QStringList() << QStringList{tool} << QStringList()
        << QStringList{QString()} << true;
    // A non-null but zero-length PATH makes GetKeyValue throw; StartSysInfo then shows the box
    // without trying the MSINFO folder, even though the tool is there.
    QTest::newRow("PATH of zero length") << QByteArray("") << uint(kRegSz) << QByteArray("C:\\Sys", 7) << false
                                         << QStringList{folderTool} << QStringList{folderTool} << QStringList()
                                         << QStringList() << true;
}

void TestSysInfo::startSysInfo() {
    QFETCH(QByteArray, pathValue);
    QFETCH(uint, pathType);
    QFETCH(QByteArray, folderValue);
    QFETCH(bool, refuseOpens);
    QFETCH(QStringList, existingFiles);
    QFETCH(QStringList, startable);
    QFETCH(QStringList, lookups);
    QFETCH(QStringList, starts);
    QFETCH(bool, message);

    Rig rig;
    // An unrelated value in each key makes both keys exist, so an absent PATH or MSINFO is a
    // missing value, not a missing key.
    rig.registry->setValue(kHkeyLocalMachine, kMsinfo, "Other", kRegSz, "x");
    rig.registry->setValue(kHkeyLocalMachine, kLocation, "Other", kRegSz, "x");
    if (!pathValue.isNull()) rig.registry->setValue(kHkeyLocalMachine, kMsinfo, "PATH", pathType, pathValue);
    if (!folderValue.isNull()) rig.registry->setValue(kHkeyLocalMachine, kLocation, "MSINFO", kRegSz, folderValue);
    if (refuseOpens) {
        rig.registry->refuseOpen(kHkeyLocalMachine, kMsinfo, kErrorAccessDenied);
        rig.registry->refuseOpen(kHkeyLocalMachine, kLocation, kErrorAccessDenied);
    }
    rig.existingFiles = existingFiles;
    rig.startablePrograms = startable;

    frmAbout box(rig.platform());
    box.show();
    rig.runStartSysInfo(box);

    QCOMPARE(rig.outcome.lookups, lookups);
    QCOMPARE(rig.outcome.starts, starts);
    QCOMPARE(rig.outcome.messageShown, message);
    if (message) {
        QCOMPARE(rig.outcome.messageText, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(rig.outcome.messageTitle, QStringLiteral("Tarnwick Wordloft 0.7 Alph"));
        QCOMPARE(rig.outcome.messageButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(rig.outcome.messageIcon, QMessageBox::NoIcon);
    }
    // Checked whether or not the message came.
    QVERIFY(box.isVisible());  // the About box stays open either way
    QCOMPARE(rig.registry->openHandleCount(), 0);
}

// HostRegistry is given a finder for installed tool names and answers only PATH under kMsinfo in
// HKEY_LOCAL_MACHINE; every other key, value or root fails and empties the text.
void TestSysInfo::hostRegistryAnswersOnlyThePath() {
    QStringList installed;
    auto registry = std::make_shared<HostRegistry>([&installed](const QString& name) {
        return installed.contains(name) ? QStringLiteral("/opt/sys tools/") + name : QString();
    });
    SysInfoPlatform platform;
    platform.registry = registry;
    frmAbout box(platform);
    const QString msinfo = QString::fromLatin1(kMsinfo);

    QString text = QStringLiteral("before");
    QVERIFY(!box.GetKeyValue(kHkeyLocalMachine, msinfo, "PATH", text));  // nothing installed
    QCOMPARE(text, QString());

    // The finder captured installed by reference, so changing the list changes the next answers.
    installed = QStringList{QStringLiteral("gnome-system-monitor"), QStringLiteral("hardinfo")};
    QVERIFY(box.GetKeyValue(kHkeyLocalMachine, msinfo, "PATH", text));
    QCOMPARE(text, QStringLiteral("/opt/sys tools/hardinfo"));  // the preferred one, path as found

    text = QStringLiteral("before");
    QVERIFY(!box.GetKeyValue(kHkeyLocalMachine, msinfo, "Version", text));
    QVERIFY(!box.GetKeyValue(kHkeyLocalMachine, QString::fromLatin1(kLocation), "MSINFO", text));
    // Any root other than kHkeyLocalMachine is refused.
    QVERIFY(!box.GetKeyValue(kHkeyLocalMachine + 1, msinfo, "PATH", text));
    QCOMPARE(text, QString());
}

// The tool's path goes to the system as one program name: shell syntax in it
// names no program, so nothing starts (a shell would have run it).
void TestSysInfo::hostStarterUsesNoShell() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto start = SysInfoPlatform::host().startProgram;

    // An empty name and a path to no file both fail to start.
    QVERIFY(!start(QString()));
    QVERIFY(!start(dir.filePath(QStringLiteral("missing-program"))));
    QVERIFY(!start(QStringLiteral("true; true")));
    QVERIFY(!start(QStringLiteral("/bin/sh -c true")));
    // Depends on /bin/true being present on the machine running the test.
    QVERIFY(start(QStringLiteral("/bin/true")));
}

void TestSysInfo::hostViewSkipsRelativeSearchFolders_data() {
    // "%T" is an absolute folder holding the tool, "%E" an absolute folder
    // without it; the current folder and its "bin" hold the tool as well.
    QTest::addColumn<QString>("searchPath");
    QTest::addColumn<QString>("started");  // "%T/hardinfo2", or nothing

    // Every row's search path sends nothing to the tools folder except the last two, so these
    // expect no start and the message.
    QTest::newRow("dot first") << ".:%E"
                               << "";
    QTest::newRow("relative folder") << "bin:%E"
                                     << "";
    QTest::newRow("empty entry between colons") << "%E::%E"
                                                << "";
    QTest::newRow("empty entry first") << ":%E"
                                       << "";
    QTest::newRow("empty entry last") << "%E:"
                                      << "";
    QTest::newRow("dot only") << "."
                              << "";
    QTest::newRow("nothing but empty entries") << "::"
                                               << "";
    // The dot and "bin" would find the copies in the current folder, but are skipped, so the tool
    // is found in the absolute folder after them.
    QTest::newRow("dot before the absolute folder that holds it") << ".:bin:%T"
                                                                  << "%T/hardinfo2";
    QTest::newRow("absolute folder") << "%E:%T"
                                     << "%T/hardinfo2";
}

// Off Windows the tool is looked up on PATH. A relative or empty entry names
// whatever folder the program was started from, so a program called like a
// system-information tool there is never the one started: only absolute
// folders are searched.
void TestSysInfo::hostViewSkipsRelativeSearchFolders() {
    QFETCH(QString, searchPath);
    QFETCH(QString, started);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    // "cwd" holds copies of the tool in itself and its "bin", so a search that took relative
    // entries would find them.
    for (const char* folder : {"cwd/bin", "tools", "empty"}) QVERIFY(root.mkpath(QLatin1String(folder)));
    for (const char* tool : {"cwd/hardinfo2", "cwd/bin/hardinfo2", "tools/hardinfo2"}) {
        QFile file(root.filePath(QLatin1String(tool)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Owner-executable, so each copy counts as a program for the search.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString tools = root.filePath(QStringLiteral("tools"));
    const QString empty = root.filePath(QStringLiteral("empty"));
    // The placeholders become absolute paths inside the temporary folder, so "%E:%T" names the
    // empty folder and then the tools folder.
    searchPath.replace(QLatin1String("%T"), tools).replace(QLatin1String("%E"), empty);
    started.replace(QLatin1String("%T"), tools);

    // PATH and the current folder are saved here and restored after the block, as they are shared
    // by the whole process.
    const QByteArray savedPath = qgetenv("PATH");
    const QString savedFolder = QDir::currentPath();
    // Relative and empty entries now name "cwd", which holds the copies.
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("cwd"))));
    qputenv("PATH", searchPath.toLocal8Bit());

    QStringList starts;
    bool messageShown = false;
    {
        SysInfoPlatform platform = SysInfoPlatform::host();
        platform.registry = std::make_shared<HostRegistry>();  // its own search, as in the program
        // Records and reports success without running anything, so the message can only come from
        // no tool being found.
        platform.startProgram = [&starts](const QString& path) {
            starts << path;
            return true;
        };
        frmAbout box(platform);
        box.show();
        shelltest::ModalAnswer answer([&messageShown](QWidget* modal) {
            if (auto* message = qobject_cast<QMessageBox*>(modal)) {
                messageShown = true;
                message->button(QMessageBox::Ok)->click();
            }
        });
        box.StartSysInfo();
    }
    qputenv("PATH", savedPath);
    QVERIFY(QDir::setCurrent(savedFolder));

    // Only the copy in the absolute tools folder may ever be started.
    QCOMPARE(starts, started.isEmpty() ? QStringList() : QStringList{started});
    QCOMPARE(messageShown, started.isEmpty());
}

QTEST_MAIN(TestSysInfo)
#include "tst_shell_sysinfo.moc"
