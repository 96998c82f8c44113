// The designs of the three windows around the study window: sizes, places,
// texts, colours, tab order, pictures; where the windows appear on the
// screen, and what window lists show of the splash.

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "ResourcePaths.h"
#include "ShellHarness.h"
#include "forms/Controls.h"
#include "shell/frmAbout.h"
#include "shell/frmBack.h"
#include "shell/frmSplash.h"
#include "support/FakeSpeech.h"
#include "support/FileBytes.h"
#include "support/Twips.h"

using namespace shell;
using shelltest::Harness;
using testsupport::px;

class TestDesign : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aboutLayout();
    void splashAndBackdropDesign();
    void pictures();
    void windowsStayOnTheScreen();
    void splashIsUntitledInWindowLists();
};

void TestDesign::aboutLayout() {
    // Built under a dark desktop theme: the grey buttons keep black text.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    QApplication::setPalette(dark);
    frmAbout about(SysInfoPlatform{});
    QApplication::setPalette(before);
    for (QPushButton* b : {about.cmdOK, about.cmdSysInfo}) {
        QCOMPARE(b->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 0));
        QCOMPARE(b->palette().color(QPalette::Inactive, QPalette::ButtonText), QColor(0, 0, 0));
    }
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tarnwick Wordloft 0.7 Alpha"));
    QCOMPARE(about.size(), QSize(px(5685), px(5325)));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!about.windowIcon().isNull());
    QCOMPARE(about.windowIcon().availableSizes(), QIcon(QLatin1String(resources::kIcon)).availableSizes());
    QVERIFY(about.windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(about.windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(about.cmdOK->isDefault());

    struct Expected {
        QWidget* control;
        QString text;
        QRect twips;
    };
    const Expected controls[] = {
        {about.lblTitle, "Tarnwick Wordloft", {840, 240, 3885, 240}},
        {about.lblVersion, "Version 0.7.1 Alpha", {840, 600, 3885, 225}},
        {about.lblDescription,
         "I am pleased to announce the Alpha version of Tarnwick Wordloft. Tarnwick is targeting both our Audio "
         "and Visual memory. Your feedback is most welcome. Please feel free to write me.",
         {840, 960, 4155, 1770}},
        {about.Text1, {}, {840, 2520, 4215, 1095}},
        {about.lblDisclaimer, "", {120, 4200, 3615, 945}},
        {about.cmdOK, "OK", {3840, 4200, 1260, 345}},
        {about.cmdSysInfo, "&System Info...", {3840, 4680, 1245, 345}},
        {about.Image1, {}, {0, 0, 6285, 5415}},
    };
    for (const Expected& e : controls) {
        const QRect t = e.twips;
        QCOMPARE(e.control->geometry(), QRect(px(t.x()), px(t.y()), px(t.width()), px(t.height())));
        if (auto* label = qobject_cast<QLabel*>(e.control); label && label != about.Image1) {
            QCOMPARE(label->text(), e.text);
            QVERIFY(!label->autoFillBackground());  // the picture shows around the letters
            QVERIFY(label->wordWrap());
            QVERIFY(label->font().bold());
        }
        if (auto* button = qobject_cast<QPushButton*>(e.control)) QCOMPARE(button->text(), e.text);
    }
    const QString contact = about.Text1->toPlainText();
    QVERIFY(contact.contains(QStringLiteral("wordloft@tarnwick.example")));
    QVERIFY(
        contact.contains(QStringLiteral("WordNet 3.0 Copyright 2006 by Princeton University. All rights reserved.")));
    QVERIFY(!about.Text1->isReadOnly());
    QCOMPARE(about.Text1->palette().color(QPalette::Base), QColor(147, 52, 6));
    QCOMPARE(about.Line1->geometry().top() + 1, px(4080));
    QCOMPARE(about.Line1->height(), 2);
    QCOMPARE(about.Line1->palette().color(QPalette::Window), QColor(Qt::white));

    // Tab: OK, System Info, the contact lines; the labels never.
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(QApplication::focusWidget(), about.cmdOK);
    const QWidget* expected[] = {about.cmdSysInfo, about.Text1, about.cmdOK};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Beneath everything: the picture is the lowest of the controls.
    QCOMPARE(about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0), about.Image1);
}

void TestDesign::splashAndBackdropDesign() {
    frmSplash splash(std::make_unique<FakeSpeech>());
    QCOMPARE(splash.size(), QSize(px(9570), px(4665)));
    QCOMPARE(splash.minimumSize(), splash.maximumSize());
    QCOMPARE(splash.Picture1->geometry(), QRect(0, 0, px(9615), px(4695)));
    QVERIFY(splash.windowFlags() & Qt::CustomizeWindowHint);  // no title bar, no control box
    QVERIFY(!(splash.windowFlags() & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint)));
    QVERIFY(splash.windowTitle().isEmpty());
    QVERIFY(splash.windowIcon().isNull());                   // no title bar, no taskbar button: nothing shows an icon
    QVERIFY(!splash.Timer1->isActive());                     // runs from Form_Load
    QCOMPARE(splash.Timer1->timerType(), Qt::PreciseTimer);  // 4500 ms, not up to 5 % off

    frmBack backdrop;
    QCOMPARE(backdrop.windowTitle(), QStringLiteral("Form1"));
    QVERIFY(backdrop.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(backdrop.autoFillBackground());
    QCOMPARE(backdrop.palette().color(QPalette::Window), QColor(24, 83, 135));
    QCOMPARE(backdrop.children().size(), 0);
    QVERIFY(backdrop.windowIcon().isNull());
}

void TestDesign::pictures() {
    QVERIFY(resources::Available());
    QImageReader splash(QLatin1String(resources::kSplashPicture));
    QCOMPARE(splash.format(), QByteArray("jpeg"));
    QCOMPARE(splash.size(), QSize(640, 322));
    QImageReader about(QLatin1String(resources::kAboutPicture));
    QCOMPARE(about.format(), QByteArray("jpeg"));
    QCOMPARE(about.size(), QSize(227, 185));
    QImageReader icon(QLatin1String(resources::kIcon));
    QCOMPARE(icon.format(), QByteArray("ico"));
    QCOMPARE(icon.imageCount(), 2);
    QList<QSize> sizes;
    do {
        sizes << icon.read().size();
    } while (icon.jumpToNextImage());
    QCOMPARE(sizes, (QList<QSize>{QSize(32, 32), QSize(16, 16)}));

    // Frame markers: SOF2 for a progressive JPEG, SOF0 for a baseline one.
    const QByteArray splashBytes = fixture::readBytes(QLatin1String(resources::kSplashPicture));
    const QByteArray aboutBytes = fixture::readBytes(QLatin1String(resources::kAboutPicture));
    QVERIFY(!splashBytes.isEmpty());
    QVERIFY(!aboutBytes.isEmpty());
    const QByteArray sof0("\xFF\xC0", 2), sof2("\xFF\xC2", 2);
    QVERIFY(splashBytes.contains(sof2));
    QVERIFY(!splashBytes.contains(sof0));
    QVERIFY(aboutBytes.contains(sof0));
    QVERIFY(!aboutBytes.contains(sof2));
}

// Each centred window lies in the middle of the screen's available area, and
// one larger than the area (the study window at scale 2 or on a small screen)
// keeps its top left corner on the screen.
void TestDesign::windowsStayOnTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A window is centred before its frame is known; the frame added on
    // showing may leave it a few pixels off the middle.
    constexpr int kFrameSlack = 8;
    Harness h;
    frmSplash* splash = h.forms->showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    const QRect splashFrame = splash->frameGeometry();
    QVERIFY(h.handOver());
    frmAbout about(SysInfoPlatform{});
    const std::pair<QString, QRect> frames[] = {
        {QStringLiteral("splash"), splashFrame},
        {QStringLiteral("study window"), h.forms->studyWindow()->frameGeometry()},
        {QStringLiteral("About box"), about.frameGeometry()}};
    for (const auto& [name, frame] : frames) {
        const QByteArray what = (name + QStringLiteral(" %1,%2 %3x%4 on %5x%6")
                                            .arg(frame.x())
                                            .arg(frame.y())
                                            .arg(frame.width())
                                            .arg(frame.height())
                                            .arg(area.width())
                                            .arg(area.height()))
                                    .toUtf8();
        QVERIFY2(area.contains(frame.topLeft()), what.constData());
        if (frame.width() <= area.width())
            QVERIFY2(qAbs((frame.left() - area.left()) - (area.right() - frame.right())) <= kFrameSlack,
                     what.constData());
        else QVERIFY2(frame.left() == area.left(), what.constData());
        if (frame.height() <= area.height())
            QVERIFY2(qAbs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= kFrameSlack,
                     what.constData());
        else QVERIFY2(frame.top() == area.top(), what.constData());
    }
}

// Window lists show the splash with its empty title, not the program's name
// that Qt gives an untitled window. Needs an X display: ctest runs it under
// xvfb-run.
void TestDesign::splashIsUntitledInWindowLists() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display");
    Harness h;
    frmSplash* splash = h.forms->showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(splash->windowTitle(), QString());
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(splash->winId()),
                                          QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
    QVERIFY(xprop.waitForFinished(10000));
    const QString names = QString::fromUtf8(xprop.readAllStandardOutput());
    // xprop writes "WM_NAME(STRING) = " and nothing more for an empty name.
    const QStringList lines = names.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) {
        QVERIFY2(line.contains(QStringLiteral("_NAME(")), qPrintable(names));
        const QString value = line.section(QStringLiteral(" = "), 1).trimmed();
        QVERIFY2(value.isEmpty() || value == QLatin1String("\"\""), qPrintable(names));
    }
}

QTEST_MAIN(TestDesign)
#include "tst_shell_design.moc"
