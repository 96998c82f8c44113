// The study window on a scaled screen (run by ctest at QT_SCALE_FACTOR 1,
// 1.5 and 2): the controls keep their designed places in logical pixels,
// every caption and text fits the control that shows it, no two controls
// overlap, and the window is drawn at the screen's full resolution.

#include <memory>
#include <span>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QtTest>

#include "forms/Fatal.h"
#include "study/frmTWLF.h"
#include "study/frmTWLFDesign.h"
#include "support/FakeSpeech.h"
#include "support/Twips.h"

namespace D = study::design_frmTWLF;
using forms::Kind;
using testsupport::px;

namespace {

std::span<const forms::Control> designedControls() { return D::form().controls; }

const forms::Control* findControl(const QString& name) {
    for (const forms::Control& c : designedControls())
        if (QLatin1String(c.name) == name) return &c;
    return nullptr;
}

// A caption with its access-key marks removed, as the control draws it.
QString shown(const QString& caption) {
    QString text = caption;
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString describe(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a push button draws its caption: its contents rectangle, less the
// button margin the style keeps around the text.
QRect buttonTextArea(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// Where a line edit draws its text: its contents less the two-pixel
// horizontal margin that QLineEdit keeps on either side.
QRect lineEditTextArea(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins m = edit->textMargins();
    return r.marginsRemoved(m).adjusted(2, 0, -2, 0);
}

}  // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<study::frmTWLF> w;
    QStringList messages;

    QWidget* control(const char* name) const {
        return w->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase() {
        forms::setFatalHandler([this](const QString& message) { messages << message; });
        w = std::make_unique<study::frmTWLF>(std::make_unique<FakeSpeech>());
        w->setMessageBoxHook([this](QMessageBox::Icon, const QString&, const QString& text,
                                    QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            messages << text;
            return QMessageBox::Ok;
        });
        // The built word database beside the test: the window as a learner
        // first sees it, with the first word of word list 1 and its position.
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QVERIFY(!w->Text1->text().isEmpty());
        QVERIFY(!w->Label9->text().isEmpty());
    }

    void cleanupTestCase() {
        w.reset();
        forms::setFatalHandler({});
    }

    // The scale ctest asks for is the one the window is drawn at, so that
    // the checks below really run on a scaled screen.
    void screenIsScaled() {
        bool ok = false;
        const double requested = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(&ok);
        QVERIFY(ok);
        QCOMPARE(w->devicePixelRatio(), requested);
        QCOMPARE(w->windowHandle()->devicePixelRatio(), requested);
    }

    // The whole window rendered: a backing store of the physical size, not
    // a blown-up logical-size picture.
    void drawnAtFullResolution() {
        const QPixmap picture = w->grab();
        QCOMPARE(picture.devicePixelRatio(), w->devicePixelRatio());
        QCOMPARE(picture.size(), (QSizeF(w->size()) * w->devicePixelRatio()).toSize());
        const QString dir = qEnvironmentVariable("WORDLOFT_HIDPI_SHOTS");
        if (!dir.isEmpty()) picture.save(dir + QStringLiteral("/frmTWLF@%1.png").arg(w->devicePixelRatio()));
    }

    // Logical geometry is the designed one at every scale: the window size
    // and each control's place, with the self-sizing labels anchored on
    // their designed edge.
    void geometry_data() {
        QTest::addColumn<QString>("name");
        for (const forms::Control& c : designedControls()) QTest::newRow(c.name) << QString::fromLatin1(c.name);
    }
    void geometry() {
        QFETCH(QString, name);
        QCOMPARE(w->size(), QSize(px(D::form().window->clientWidth), px(D::form().window->clientHeight)));
        const forms::Control* c = findControl(name);
        QVERIFY(c);
        QWidget* widget = control(c->name);
        QVERIFY2(widget, "no such control");
        const QRect g = widget->geometry();
        switch (c->kind) {
        case Kind::Line:
            QCOMPARE(g, QRect(px(c->left), px(c->top), std::max(1, px(c->width)), std::max(1, px(c->height))));
            break;
        case Kind::AutoLabel:
            QCOMPARE(g.topLeft(), QPoint(px(c->left), px(c->top)));
            QCOMPARE(g.size(), widget->sizeHint());
            break;
        case Kind::RightLabel:
            QCOMPARE(g.x() + g.width(), px(D::kCaptionRight));
            QCOMPARE(g.y(), px(c->top));
            QCOMPARE(g.height(), px(c->height));
            break;
        default: QCOMPARE(g, QRect(px(c->left), px(c->top), px(c->width), px(c->height)));
        }
    }

    // Every caption and text fits the area its control draws it in, at the
    // font metrics of this scale.
    void textFits_data() {
        QTest::addColumn<QString>("name");
        for (const forms::Control& c : designedControls()) {
            if (c.kind == Kind::Line || c.kind == Kind::MultiLine) continue;
            QTest::newRow(c.name) << QString::fromLatin1(c.name);
        }
    }
    void textFits() {
        QFETCH(QString, name);
        QWidget* widget = control(name.toLatin1().constData());
        QVERIFY(widget);
        const QFontMetrics fm = widget->fontMetrics();

        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QRect area = label->contentsRect();
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect needed = fm.boundingRect(area, flags, label->text());
            QVERIFY2(!label->text().isEmpty(), "the label shows no text");
            QVERIFY2(area.contains(needed),
                     qPrintable(
                         QStringLiteral("\"%1\" needs %2 in %3").arg(label->text(), describe(needed), describe(area))));
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const QString text = shown(button->text());
            const QRect area = buttonTextArea(button);
            const QSize needed(fm.horizontalAdvance(text), fm.height());
            QVERIFY2(needed.width() <= area.width() && needed.height() <= area.height(),
                     qPrintable(QStringLiteral("\"%1\" needs %2x%3 in %4")
                                    .arg(text)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(describe(area))));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The starting text and every entry that may be chosen into the
            // field.
            QStringList texts{combo->currentText()};
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
            const QRect area = lineEditTextArea(combo->lineEdit());
            QVERIFY2(fm.height() <= area.height(),
                     qPrintable(QStringLiteral("text height %1 in %2").arg(fm.height()).arg(describe(area))));
            for (const QString& text : texts) {
                QVERIFY2(fm.horizontalAdvance(text) <= area.width(), qPrintable(QStringLiteral("\"%1\" needs %2 in %3")
                                                                                    .arg(text)
                                                                                    .arg(fm.horizontalAdvance(text))
                                                                                    .arg(describe(area))));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const QRect area = lineEditTextArea(edit);
            QVERIFY2(fm.height() <= area.height(),
                     qPrintable(QStringLiteral("text height %1 in %2").arg(fm.height()).arg(describe(area))));
            QVERIFY2(fm.horizontalAdvance(edit->text()) <= area.width(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 in %3")
                                    .arg(edit->text())
                                    .arg(fm.horizontalAdvance(edit->text()))
                                    .arg(describe(area))));
        } else {
            QFAIL("a control kind this test does not know");
        }
    }

    // No two controls share a pixel; the two lines only meet.
    void noOverlap() {
        QList<QWidget*> controls;
        for (const forms::Control& c : designedControls()) {
            QWidget* widget = control(c.name);
            QVERIFY2(widget, c.name);
            controls << widget;
        }
        QStringList overlaps;
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QRect a = controls[i]->geometry();
                const QRect b = controls[j]->geometry();
                if (a.intersects(b))
                    overlaps << controls[i]->objectName() + describe(a) + QStringLiteral(" and ") +
                                    controls[j]->objectName() + describe(b);
            }
        }
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
        // Every control lies within the window, bar the dividing line, which
        // runs past the bottom edge by design.
        const QRect client = w->rect();
        for (QWidget* widget : controls) {
            if (widget == w->Line1) continue;
            QVERIFY2(client.contains(widget->geometry()), qPrintable(widget->objectName()));
        }
    }
};

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
