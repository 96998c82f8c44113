#include "forms/Builder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include "forms/Controls.h"
#include "forms/ReadOnlyTextAccessible.h"

namespace forms {
namespace {

void setColour(QWidget* w, QPalette::ColorRole role, const Colour& c) {
    if (c.none()) return;
    QPalette pal = w->palette();
    pal.setColor(role, colourOf(c));
    w->setPalette(pal);
}

bool isLabel(Kind kind) { return kind == Kind::Label || kind == Kind::AutoLabel || kind == Kind::RightLabel; }

// Labels, lines and images never take the focus, whatever their tab index.
bool takesFocus(Kind kind) { return !isLabel(kind) && kind != Kind::Line && kind != Kind::Image; }

QWidget* makeControl(QWidget* window, const Control& c) {
    const QString text = QString::fromLatin1(c.text ? c.text : "");
    switch (c.kind) {
    case Kind::LineEdit: {
        auto* edit = new QLineEdit(window);
        // Before anything can ask the box for its accessible interface.
        if (c.flags & ReadOnly) useReadOnlyTextAccessible(edit);
        edit->setReadOnly((c.flags & ReadOnly) != 0);
        if (c.flags & Centred) edit->setAlignment(Qt::AlignCenter);
        edit->setText(text);
        setColour(edit, QPalette::Text, c.fore);
        setColour(edit, QPalette::Base, c.back);
        return edit;
    }
    case Kind::MultiLine: {
        auto* box = new QPlainTextEdit(window);
        if (c.flags & ReadOnly) useReadOnlyTextAccessible(box);
        box->setReadOnly((c.flags & ReadOnly) != 0);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setTabChangesFocus(true);
        box->setFocusPolicy(Qt::StrongFocus);
        box->setPlainText(text);
        setColour(box, QPalette::Text, c.fore);
        setColour(box, QPalette::Base, c.back);
        return box;
    }
    case Kind::Label:
    case Kind::AutoLabel:
    case Kind::RightLabel: {
        // No background of its own: what lies beneath shows around the letters.
        auto* label = new QLabel(text, window);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(c.kind == Kind::RightLabel ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap((c.flags & Wrap) != 0);
        setColour(label, QPalette::WindowText, c.fore);
        return label;
    }
    case Kind::Button: {
        auto* button = new QPushButton(text, window);
        button->setAutoDefault(true);
        button->setDefault((c.flags & DefaultButton) != 0);
        setColour(button, QPalette::Button, c.back);
        if (!c.back.none() && c.fore.none()) setDesignedTextColours(button);
        return button;
    }
    case Kind::Combo: {
        auto* combo = new QComboBox(window);
        combo->setEditable(true);
        // The learner may type into the field, but typing neither adds an
        // entry nor completes one: only a choice from the list chooses.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        // Nor does finishing an edit: the toolkit would otherwise choose
        // an entry matching the typed text when the field loses the focus.
        QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
        for (const Item& item : c.items) combo->addItem(QString::fromLatin1(item.text), item.data);
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
        combo->setEnabled(!(c.flags & Disabled));
        setColour(combo, QPalette::Base, c.back);
        setColour(combo, QPalette::Button, c.back);
        // The drop-down list takes the selector's colours.
        if (c.fore.none()) setDesignedTextColours(combo);
        // Screen readers meet the field inside the selector; it is named
        // by its caption (a label relation as well, through a buddy).
        if (c.accessibleName) combo->lineEdit()->setAccessibleName(QString::fromLatin1(c.accessibleName));
        return combo;
    }
    case Kind::Line: {
        auto* line = new QFrame(window);
        line->setFrameShape(QFrame::NoFrame);
        line->setAutoFillBackground(true);
        setColour(line, QPalette::Window, c.fore);
        return line;
    }
    // Pictures are read past Qt's pixmap cache: one loaded by its file name
    // stays there (the splash's is 0.8 MB) long after its window has gone.
    case Kind::Picture: {
        auto* box = new PictureBox(window);
        box->setPicture(QPixmap::fromImage(QImage(text)));
        return box;
    }
    case Kind::Image: {
        auto* image = new QLabel(window);
        image->setPixmap(QPixmap::fromImage(QImage(text)));
        image->setScaledContents(true);
        return image;
    }
    }
    return nullptr;
}

void place(QWidget* w, const Control& c) {
    switch (c.kind) {
    case Kind::Line: {
        // Along its length from its start; across it, its pen centred on the
        // coordinate.
        const int pen = (c.flags & Pen2) ? 2 : 1;
        const int across = pen / 2;
        if (c.height == 0) w->setGeometry(px(c.left), px(c.top) - across, std::max(1, px(c.width)), pen);
        else w->setGeometry(px(c.left) - across, px(c.top), pen, std::max(1, px(c.height)));
        break;
    }
    case Kind::RightLabel: {
        // Sized to its text; labels that share a right edge keep it whatever
        // the width of the substitute font.
        const int right = px(c.left + c.width);
        const int width = w->sizeHint().width();
        w->setGeometry(right - width, px(c.top), width, px(c.height));
        break;
    }
    default: w->setGeometry(rect(c.left, c.top, c.width, c.height));
    }
}

}  // namespace

void applyWindow(QWidget* window, const Window& design) {
    window->setObjectName(QString::fromLatin1(design.name));
    window->setWindowTitle(QString::fromLatin1(design.title));
    // The title bar, the taskbar and the window switcher show the program's
    // icon.
    if (design.icon) window->setWindowIcon(QIcon(QLatin1String(design.icon)));
    if (design.face) window->setFont(font(QString::fromLatin1(design.face), design.points, design.bold));
    if (!design.background.none()) {
        setColour(window, QPalette::Window, design.background);
        window->setAutoFillBackground(true);
    }
    const QSize client(px(design.clientWidth), px(design.clientHeight));
    if (design.flags & FixedSize) window->setFixedSize(client);
    else window->resize(client);
}

void detail::build(QWidget* window, void* controls, const Window& design, std::span<const Control> rows) {
    applyWindow(window, design);

    // The controls are drawn in the colours of their design, not in the
    // desktop theme's, so they all get one style that honours the palette.
    QStyle* style = nullptr;
    if (design.flags & DesignedColours) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style) {
            style->setParent(window);
            window->setStyle(style);
        }
    }

    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const Control& c : rows) {
        QWidget* w = makeControl(window, c);
        w->setObjectName(QString::fromLatin1(c.name));
        if (style && c.kind != Kind::Line) w->setStyle(style);
        if (c.face) w->setFont(font(QString::fromLatin1(c.face), c.points, c.bold));
        if (c.toolTip) w->setToolTip(QString::fromLatin1(c.toolTip));
        if (c.accessibleName) w->setAccessibleName(QString::fromLatin1(c.accessibleName));
        place(w, c);
        if (c.tabIndex >= 0 && takesFocus(c.kind)) tabOrder.emplace_back(c.tabIndex, w);
        c.slot.store(controls, w);
    }

    std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    if (!tabOrder.empty()) tabOrder.front().second->setFocus();
}

}  // namespace forms
