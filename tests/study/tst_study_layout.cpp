// The study window as designed: every control's place, size, font, colours,
// texts, tooltips, accessible names and the tab order.

#include <cmath>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "ResourcePaths.h"
#include "StudyHarness.h"
#include "support/FixtureDb.h"
#include "support/Twips.h"

using harness::Harness;

namespace {

using testsupport::px;

// An invalid colour: a row that gives kNone for its text or background colour skips that check in
// controls, because fore.isValid() and back.isValid() are then false.
const QColor kNone;
// The grey expected behind every button and selector; the dark-theme test also requires it as the
// Base colour of each part of a selector.
const QColor kWorkspace(171, 171, 171);       // system colour 12
const QColor kInactiveBorder(212, 208, 200);  // system colour 11

// The colour roles that carry a control's text and background colours.
QPalette::ColorRole foreRole(QWidget* w) { return qobject_cast<QLabel*>(w) ? QPalette::WindowText : QPalette::Text; }
// Buttons paint their background in the Button role and the other controls in Base. Labels would
// fall to Base, but every label row gives kNone as its background, so that role is never compared
// for them.
QPalette::ColorRole backRole(QWidget* w) { return qobject_cast<QPushButton*>(w) ? QPalette::Button : QPalette::Base; }

// Returns the name of the widget that holds the keyboard focus. An editable selector hands the
// focus to its inner field, so a focused child of a QComboBox is reported under the combo's name.
// With no focus widget it returns "(none)", so a failed comparison still prints a readable value.
QString focusName() {
    QWidget* f = QApplication::focusWidget();
    if (!f) return QStringLiteral("(none)");
    if (qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
    return f->objectName();
}

}  // namespace

// Each slot builds its own Harness, so no window, timer or message-box answer carries over from
// one test to the next.
class StudyLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void window() {
        Harness h;
        study::frmTWLF* w = h.w.get();
        QCOMPARE(w->objectName(), QStringLiteral("frmTWLF"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Tarnwick Wordloft 0.7.1 Alpha"));
        // px turns the designed twip sizes into pixels, so every geometry check compares against
        // the same conversion that the window uses.
        QCOMPARE(w->size(), QSize(px(12810), px(8580)));
        // Equal minimum and maximum sizes mean the window cannot be resized. The options test
        // relies on this when it expects folding to change only the width.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0, 19, 87));
        QVERIFY(w->autoFillBackground());
        // QFontInfo reports the face that was actually resolved, not the family that was asked
        // for. The check therefore fails when the named face is not installed and a fallback is
        // used.
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(w->font().pixelSize(), 19);
        // The program icon with both its images.
        const QIcon icon = w->windowIcon();
        QVERIFY(!icon.isNull());
        // Reads every image stored in the icon resource in turn. jumpToNextImage returns false
        // after the last one, so the do/while loop checks the first image and then each further
        // image exactly once.
        QImageReader program(QLatin1String(resources::kIcon));
        do {
            const QImage image = program.read();
            // Each image's size must be one of the sizes the window icon offers; on failure the
            // message gives the image's width.
            QVERIFY2(icon.availableSizes().contains(image.size()), qPrintable(QString::number(image.width())));
            // Both sides are converted to ARGB32, so only the pixels are compared and a difference
            // in stored format cannot fail the check.
            QCOMPARE(icon.pixmap(image.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                     image.convertToFormat(QImage::Format_ARGB32));
        } while (program.jumpToNextImage());

        // The default and the cancel button.
        QVERIFY(w->cmdSea->isDefault());
        // Only cmdSea may be the default button, so Enter in a field presses the search button and
        // nothing else (see enterPressesTheDefaultButton).
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b != w->cmdSea) QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
        // The Alt shortcuts come from the ampersands in "&Search", "&About" and "E&xit", which the
        // controls rows compare as raw text.
        QCOMPARE(w->cmdSea->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
        QCOMPARE(w->Command2->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
        QCOMPARE(w->Command3->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));

        // The timers as designed.
        QVERIFY(!w->Timer1->isActive());
        // Timer1 already holds its designed 5000 ms but stays stopped until Auto Scroll is
        // applied. Timer2 runs from the start, and one of its ticks folds the options panel (see
        // the fold test).
        QCOMPARE(w->Timer1->interval(), 5000);
        QVERIFY(w->Timer2->isActive());
        QCOMPARE(w->Timer2->interval(), 50000);
        // Timers that keep their milliseconds (a default one may be 5 % off).
        QCOMPARE(w->Timer1->timerType(), Qt::PreciseTimer);
        QCOMPARE(w->Timer2->timerType(), Qt::PreciseTimer);
    }

    // One row per control: its place and size in twips, font, colours, tooltip and accessible
    // name. A width of 0 marks a caption that is sized to its text and is checked by its right
    // edge instead.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("fore");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("accessibleName");

        const QString serif = QStringLiteral("Liberation Serif");
        const QString sans = QStringLiteral("DejaVu Sans");
        const QString arial = QStringLiteral("Liberation Sans");
        // Each row is named after the control, and the same name is passed as data for findChild.
        auto add = [](const char* name, const char* text, QRect r, const QString& family, int pixels, bool bold,
                      QColor fore, QColor back, const char* tip, const char* accessible) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text) << r << family << pixels
                                << bold << fore << back << QString::fromLatin1(tip) << QString::fromLatin1(accessible);
        };
        // A text of "" for a text box means the box is expected empty before Form_Load, since
        // these tests never call it.
        add("Text1", "", {360, 360, 7935, 1260}, serif, 53, true, {64, 0, 0}, {24, 83, 135}, "", "Word");
        add("Text2", "", {360, 2280, 7935, 2400}, serif, 32, false, {224, 224, 224}, {0, 19, 87}, "", "Meaning");
        add("Text3", "", {360, 4920, 7935, 2640}, serif, 24, false, {192, 192, 192}, {0, 19, 87}, "",
            "Example sentence");
        add("Label9", "", {240, 8280, 45, 195}, sans, 11, false, {255, 255, 192}, kNone, "", "");
        add("Command5", "--<", {6120, 8085, 345, 360}, arial, 13, true, kNone, kWorkspace, "", "First word");
        add("cmdPrevious", "<", {6555, 8085, 345, 360}, sans, 13, true, kNone, kWorkspace, "", "Previous word");
        add("cmdNext", ">", {7005, 8085, 345, 360}, sans, 13, true, kNone, kWorkspace, "", "Next word");
        add("Command4", ">--", {7440, 8085, 345, 360}, arial, 13, true, kNone, kWorkspace, "", "Last word");
        add("Command1", "<<", {8040, 8160, 375, 315}, sans, 11, true, kNone, {64, 64, 64}, "Options...",
            "Hide options");

        // Each selector and the caption beside it share one tooltip and one accessible name. The
        // relation check in controls depends on the caption's name matching the selector's.
        const char* tipLevel = "You can select the level of Vocabulary";
        const char* tipList = "You can select any word list out of 71 wordlists here.";
        const char* tipMode = "You can select mode of scrolling it would be either Manual or Automatic.";
        const char* tipPace = "You can select the speed of Automatic Scrolling from here. "
                              "This option works only for Autoscroll mode.";
        const char* tipDictation = "You can cut on or off the Speech Dictation.";
        add("cmbDifficultyLevel", "ALL Levels", {10440, 1980, 2055, 315}, sans, 11, false, kNone, kWorkspace, tipLevel,
            "Vocabulary Level");
        add("cmbWL", "WordList 1", {10440, 2460, 2055, 315}, sans, 11, false, kNone, kWorkspace, tipList,
            "Select Word List");
        add("cmbOM", "Manual Scroll", {10440, 2940, 2055, 315}, sans, 11, false, kNone, kWorkspace, tipMode,
            "Scrolling Mode");
        add("cmbInterval", "", {10440, 3420, 2055, 315}, sans, 11, false, kNone, kWorkspace, tipPace, "Interval Speed");
        add("cmbDictation", "On", {10440, 3900, 2055, 315}, sans, 11, false, kNone, kWorkspace, tipDictation,
            "Speech Dictation");
        // The captions are sized to their text: only their right edge (105
        // left of the selectors), top and height are fixed; the designed
        // left edge is where the designed face ends them.
        add("Label1", "Vocabulary Level", {8655, 2040, 0, 195}, sans, 11, true, kInactiveBorder, kNone, tipLevel,
            "Vocabulary Level");
        // The designed left edges (8655, 8760, 8910, 8880, 8700) differ because each caption ends
        // at the same right edge while its text has a different width.
        add("Label2", "Select Word List", {8760, 2520, 0, 195}, sans, 11, true, kInactiveBorder, kNone, tipList,
            "Select Word List");
        add("Label3", "Scrolling Mode", {8910, 3000, 0, 195}, sans, 11, true, kInactiveBorder, kNone, tipMode,
            "Scrolling Mode");
        add("Label4", "Interval Speed", {8880, 3480, 0, 195}, sans, 11, true, kInactiveBorder, kNone, tipPace,
            "Interval Speed");
        add("Label5", "Speech Dictation", {8700, 3960, 0, 195}, sans, 11, true, kInactiveBorder, kNone, tipDictation,
            "Speech Dictation");

        // QPushButton::text keeps the ampersand that marks Alt+S, so the raw "&Search" is the
        // expected text.
        add("cmdSea", "&Search", {9000, 4920, 1215, 255}, sans, 11, true, kNone, kWorkspace, "...Search a word",
            "Search");
        add("txtSearch", "", {10440, 4860, 2055, 360}, sans, 13, true, {226, 245, 245}, {24, 83, 135}, "",
            "Search word");
        add("Command2", "&About", {9000, 5520, 1215, 255}, sans, 11, true, kNone, kWorkspace, "", "About");
        add("Command3", "E&xit", {10440, 5520, 2055, 255}, sans, 11, true, kNone, kWorkspace, "", "Exit");
        add("Label6", "Tarnwick Wordloft 0.7.1 Alpha", {9000, 6480, 3255, 735}, arial, 19, true, {192, 192, 192}, kNone,
            "", "Tarnwick Wordloft 0.7.1 Alpha");
        add("Label7", "Total 2854 words devided into 71 wordlists.", {9000, 7320, 3015, 495}, sans, 12, false,
            {192, 192, 255}, kNone, "", "Total 2854 words devided into 71 wordlists.");
        add("Label8", "wordloft@tarnwick.example", {9000, 8040, 2655, 255}, sans, 11, true, {192, 192, 192}, kNone, "",
            "wordloft@tarnwick.example");
    }
    // Runs once per controls_data row on a fresh window without Form_Load, so every value checked
    // is the one the window has as built.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, twips);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, fore);
        QFETCH(QColor, back);
        QFETCH(QString, toolTip);
        QFETCH(QString, accessibleName);

        Harness h;
        QWidget* w = h->findChild<QWidget*>(name);
        QVERIFY(w);
        // Every listed control must be a direct child of the window. The fold test's scan over
        // direct children only covers controls placed this way.
        QCOMPARE(w->parentWidget(), h.w.get());

        // Caption rows. Their right edge must sit 105 twips left of the selectors' left edge at
        // 10440. For Label1, x plus width must equal px(10335), and x must lie within 12 pixels of
        // px(8655).
        if (twips.width() == 0) {
            const int right = px(10440 - 105);
            QCOMPARE(w->x() + w->width(), right);
            QCOMPARE(w->y(), px(twips.y()));
            QCOMPARE(w->height(), px(twips.height()));
            QVERIFY(w->width() >= w->sizeHint().width());
            // The substitute face is metric-compatible enough that the
            // caption starts near its designed left edge.
            QVERIFY2(qAbs(w->x() - px(twips.x())) <= 12, qPrintable(QString::number(w->x())));
            // The caption must also stay right of the dividing line at 8520, so that it lies
            // within the part of the window that folding hides.
            QVERIFY(w->x() > px(8520));
        } else {
            // Each twip value is converted on its own rather than converting the right and bottom
            // edges, matching how the window is expected to place the control.
            QCOMPARE(w->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
        }

        const QFontInfo info(w->font());
        QCOMPARE(info.family(), family);
        QCOMPARE(info.pixelSize(), pixelSize);
        QCOMPARE(info.bold(), bold);

        // Colours are read from the Active group, the one shown while the window has the focus.
        // Rows holding kNone skip the check.
        if (fore.isValid()) QCOMPARE(w->palette().color(QPalette::Active, foreRole(w)), fore);
        if (back.isValid()) QCOMPARE(w->palette().color(QPalette::Active, backRole(w)), back);
        QCOMPARE(w->toolTip(), toolTip);

        // A selector's field is what takes the focus: it carries the name, and
        // the caption beside the selector is its label.
        auto* combo = qobject_cast<QComboBox*>(w);
        // For a selector, the interface of its edit field is queried, because the field takes the
        // focus and is what a screen reader announces.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo ? combo->lineEdit() : w);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), accessibleName);
        if (combo) {
            QStringList labels;
            // The combo's Label relations must name exactly one control, the caption beside it;
            // for example, cmbDifficultyLevel must be labelled by Label1, "Vocabulary Level".
            const auto relations = QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label);
            for (const auto& [other, relation] : relations) labels << other->text(QAccessible::Name);
            QCOMPARE(labels, QStringList{accessibleName});
        }

        // Only the branch matching the control's type runs; a text box of another type has its
        // text checked nowhere here.
        if (auto* b = qobject_cast<QPushButton*>(w)) QCOMPARE(b->text(), text);
        if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), text);
        if (auto* e = qobject_cast<QLineEdit*>(w)) QCOMPARE(e->text(), text);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QVERIFY(c->isEditable());
            QCOMPARE(c->currentText(), text);
            // The selector shows its designed text (for example "ALL Levels") as edit text while
            // no entry is chosen, even though an entry with that text exists.
            QCOMPARE(c->currentIndex(), -1);
        }
    }

    // Under a dark desktop theme the grey selectors, their drop-down lists
    // and the grey buttons keep the designed black text (not the theme's
    // light text on the designed grey), and the greyed pace selector keeps a
    // visible arrow.
    void darkThemeKeepsTheDesignedTextColours() {
        // The application palette is saved here and put back after the window is destroyed, so the
        // dark theme does not leak into later slots.
        const QPalette before = QApplication::palette();
        // A dark theme whose active text roles are white and whose disabled text roles are grey
        // (127, 127, 127). Without its own colours, the window would inherit these light texts on
        // its designed greys.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::Base, QColor(42, 42, 42));
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            dark.setColor(role, Qt::white);
            dark.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
        }
        QApplication::setPalette(dark);
        {
            Harness h;
            h->Form_Load();
            h->show();
            QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
            // The WCAG contrast ratio between two colours. Each sRGB channel is linearised, the
            // channels are weighted into a luminance, and the result is (lighter + 0.05) / (darker
            // + 0.05). Black on white gives 1.05 / 0.05 = 21.
            auto contrast = [](const QColor& a, const QColor& b) {
                auto lum = [](const QColor& c) {
                    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
                    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
                };
                const double la = lum(a), lb = lum(b);
                // For example, the theme's disabled grey (127, 127, 127) gives a luminance of
                // about 0.21. A disabled button grey equal to the workspace grey gives about 0.41.
                // Their ratio of about 1.7 would fail the 3.0 needed for the arrow.
                return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
            };
            const QColor black(0, 0, 0);
            // Checks the combo, its edit field and its drop-down list one by one, because each of
            // these widgets holds its own palette.
            for (QComboBox* c : h->findChildren<QComboBox*>()) {
                for (QWidget* part : {static_cast<QWidget*>(c), static_cast<QWidget*>(c->lineEdit()),
                                      static_cast<QWidget*>(c->view())}) {
                    const QPalette p = part->palette();
                    QVERIFY2(p.color(QPalette::Active, QPalette::Text) == black, qPrintable(c->objectName()));
                    QVERIFY2(p.color(QPalette::Inactive, QPalette::Text) == black, qPrintable(c->objectName()));
                    QCOMPARE(p.color(QPalette::Active, QPalette::Base), kWorkspace);
                }
                // The arrow of a greyed selector: 3:1 against its grey.
                for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText})
                    QVERIFY2(contrast(c->palette().color(QPalette::Disabled, role),
                                      c->palette().color(QPalette::Disabled, QPalette::Button)) >= 3.0,
                             qPrintable(c->objectName()));
            }
            // The buttons must keep black text in both the Active and the Inactive groups, so the
            // text stays unchanged when the window loses the focus.
            for (QPushButton* b : h->findChildren<QPushButton*>()) {
                QCOMPARE(b->palette().color(QPalette::Active, QPalette::ButtonText), black);
                QCOMPARE(b->palette().color(QPalette::Inactive, QPalette::ButtonText), black);
            }
            // After Form_Load the pace selector is disabled, so the Disabled-group contrast
            // checked above is the state the learner actually sees.
            QVERIFY(!h->cmbInterval->isEnabled());
        }
        QApplication::setPalette(before);
    }

    void wordBoxes() {
        Harness h;
        QVERIFY(h->Text1->isReadOnly());
        // Only the horizontal bits are compared, because the alignment may also carry a vertical
        // flag.
        QCOMPARE(h->Text1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        for (QPlainTextEdit* box : {h->Text2, h->Text3}) {
            QVERIFY(box->isReadOnly());
            QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            // The boxes wrap at their width and never scroll, so any text that overflows is simply
            // not visible.
            QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
        QVERIFY(!h->txtSearch->isReadOnly());
        QVERIFY(h->Label6->wordWrap());
        QVERIFY(h->Label7->wordWrap());
    }

    void lines() {
        Harness h;
        // The dividing line runs past the bottom of the client area; the two
        // lines meet at (8520, 8520).
        QCOMPARE(h->Line1->geometry(), QRect(px(8520), px(120), 1, px(8520)));
        // Line3 runs from the left edge to x = 8520, where Line1 stands, so it spans only the word
        // area. Both lines are one pixel thick.
        QCOMPARE(h->Line3->geometry(), QRect(0, px(8520), px(8520), 1));
        for (QFrame* line : {h->Line1, h->Line3}) {
            QVERIFY(line->autoFillBackground());
            QCOMPARE(line->palette().color(QPalette::Window), QColor(0, 0, 0));
        }
    }

    // The value each entry carries as item data: the level entries carry 0 to 3 and the other
    // entries carry 0. The word-list selector is empty here because Form_Load, which fills it, is
    // not called.
    void selectors_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<int>>("data");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("level") << "cmbDifficultyLevel" << QStringList{"Difficult", "Intermediate", "Easy", "ALL Levels"}
                               << QList<int>{0, 1, 2, 3} << true;
        QTest::newRow("word list") << "cmbWL" << QStringList{} << QList<int>{} << true;
        QTest::newRow("scroll mode") << "cmbOM" << QStringList{"Manual Scroll", "Auto Scroll"} << QList<int>{0, 0}
                                     << true;
        // The pace selector starts disabled; applying Auto Scroll enables it (see the scrollMode
        // test in the options tests).
        QTest::newRow("pace") << "cmbInterval" << QStringList{"Fast", "Medium", "Slow"} << QList<int>{0, 0, 0} << false;
        QTest::newRow("dictation") << "cmbDictation" << QStringList{"On", "Off"} << QList<int>{0, 0} << true;
    }
    void selectors() {
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        QFETCH(QList<int>, data);
        QFETCH(bool, enabled);
        Harness h;
        auto* c = h->findChild<QComboBox*>(name);
        QVERIFY(c);
        QStringList texts;
        QList<int> values;
        for (int i = 0; i < c->count(); ++i) {
            texts << c->itemText(i);
            values << c->itemData(i).toInt();
        }
        QCOMPARE(texts, entries);
        QCOMPARE(values, data);
        QCOMPARE(c->isEnabled(), enabled);
        // NoInsert keeps typed text from becoming an entry, and without a completer typing never
        // jumps to an entry. Together they keep currentIndex at -1 after typing, which the options
        // tests rely on.
        QCOMPARE(c->insertPolicy(), QComboBox::NoInsert);
        QVERIFY(!c->completer());
    }

    void tabOrder() {
        // A fixture folder holding forty numbered rows, whose first word is "w1", so the window
        // has words to show.
        fixture::Folder db(fixture::numberedRows(1, 40));
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        h->Form_Load();
        h->show();
        h->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.w.get()));
        QCOMPARE(focusName(), QStringLiteral("Text1"));
        // The word opens in its designed colours, not selected.
        QCOMPARE(h->Text1->text(), QStringLiteral("w1"));
        QCOMPARE(h->Text1->selectedText(), QString());
        QStringList order{focusName()};
        // Sixteen Tabs visit all sixteen focusable controls and return to Text1. The seventeenth
        // entry shows that the order wraps around. The order follows the tab chain, not the screen
        // layout: cmdNext comes before cmdPrevious.
        for (int i = 0; i < 16; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << focusName();
        }
        // The pace selector is disabled at start and is passed over.
        QCOMPARE(order, (QStringList{"Text1", "cmdNext", "cmdPrevious", "cmbDifficultyLevel", "cmbWL", "cmbOM",
                                     "cmbDictation", "txtSearch", "cmdSea", "Command2", "Command3", "Command1", "Text2",
                                     "Text3", "Command4", "Command5", "Text1"}));
    }

    // Label9 is designed 45 twips wide. Once it shows a position it must grow to its size hint
    // towards the right, with its top-left corner fixed.
    void positionLabelGrowsFromItsLeftEdge() {
        fixture::Folder db(fixture::numberedRows(1, 40));
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        QCOMPARE(h->Label9->geometry(), QRect(px(240), px(8280), px(45), px(195)));
        h->Form_Load();
        const QRect shown = h->Label9->geometry();
        QCOMPARE(shown.topLeft(), QPoint(px(240), px(8280)));
        QCOMPARE(shown.size(), h->Label9->sizeHint());
        QVERIFY(shown.width() > px(45));
        // Clear of the stepping buttons.
        QVERIFY(shown.right() < h->Command5->x());
        // Command4 jumps to the last of the forty rows, giving the longer text "40 to 40"; the
        // label is resized again and its corner stays put.
        h->Command4->click();
        QCOMPARE(h->Label9->text(), QStringLiteral("40 to 40"));
        QCOMPARE(h->Label9->size(), h->Label9->sizeHint());
        QCOMPARE(h->Label9->pos(), QPoint(px(240), px(8280)));
    }

    // Enter presses the search button from the search box, but a focused
    // button takes Enter for itself.
    void enterPressesTheDefaultButton() {
        fixture::Folder db(fixture::numberedRows(1, 40));
        QVERIFY(db.error().isEmpty());
        Harness h(db.path());
        int abouts = 0;
        QObject::connect(h.w.get(), &study::frmTWLF::aboutRequested, [&] { ++abouts; });
        h->Form_Load();
        h->show();
        h->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.w.get()));

        h->txtSearch->setFocus();
        h->txtSearch->setText(QStringLiteral("w7"));
        // Return in the search box presses the default button cmdSea, which finds and shows "w7".
        QTest::keyClick(h->txtSearch, Qt::Key_Return);
        QCOMPARE(h->Text1->text(), QStringLiteral("w7"));
        QCOMPARE(h->rsWords->State(), 0);

        // A focused button takes Return for itself: About is requested once, and no message box
        // opens.
        h->Command2->setFocus();
        QTest::keyClick(h->Command2, Qt::Key_Return);
        QCOMPARE(abouts, 1);
        QVERIFY(h.boxes.empty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in turn.
// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StudyLayoutTest)
#include "tst_study_layout.moc"
