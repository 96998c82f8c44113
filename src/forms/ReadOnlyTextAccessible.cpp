/*
 * Gives marked line edits and plain text edits an accessible text interface of their own. Marking
 * a box installs a factory once, and Qt then builds a ReadOnlyTextAccessible for each marked box.
 * Every text query runs through itemAt, which resolves the caret and end offsets and asks a plain
 * text edit's layout for the lines it shows. Other queries go to textItemAt, which splits the text
 * with QTextBoundaryFinder into sorted item starts and picks the span around the offset. The
 * before and after queries step out from that span's edges, while selection, caret and geometry
 * are read from and written to whichever of the two widget classes the box is.
 */
#include "forms/ReadOnlyTextAccessible.h"

#include <algorithm>
#include <vector>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>

namespace forms {
namespace {

constexpr const char* kMarker = "wordloftReadOnlyText";

// Returning nullptr for anything unmarked lets Qt fall back to its other factories and its own
// interfaces.
QAccessibleInterface* readOnlyTextFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !object->property(kMarker).toBool()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // line() and plain() handle only these two classes, so a marked widget of any other class
    // keeps Qt's interface.
    if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QPlainTextEdit*>(widget)) return nullptr;
    return new ReadOnlyTextAccessible(widget);
}

// The positions at which items of `type` start, with 0 and the text length
// among them, in order. QTextBoundaryFinder ends at the text's end, so this
// walk ends too.
std::vector<int> itemStarts(const QString& text, QTextBoundaryFinder::BoundaryType type) {
    std::vector<int> starts{0};
    QTextBoundaryFinder finder(type, text);
    finder.toStart();
    // The counter caps the walk at length + 1 steps even if the finder never reports the end.
    for (int i = 0; i <= text.size(); ++i) {
        const qsizetype next = finder.toNextBoundary();
        // A result of -1 means no further boundary, so the walk stops there.
        if (next < 0 || next > text.size()) break;
        // A word starts at a boundary that begins a word; the spaces and
        // punctuation after it belong to it, as a screen reader's "word
        // start" reading expects. Characters and sentences start at every
        // boundary.
        if (type != QTextBoundaryFinder::Word || finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
            starts.push_back(int(next));
        if (next == text.size()) break;
    }
    // The length is appended and the list sorted and deduplicated, so the walk's boundary at the
    // end appears once and the last item always has an end.
    starts.push_back(int(text.size()));
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// With starts {0, 4, 7}, offset 5 finds 7 as the first start above it and gives {4, 7}; an offset
// of 7 or more finds none and gives the empty span {7, 7}.
TextSpan spanAmong(const std::vector<int>& starts, int offset) {
    // The last start at or before offset, and the next one.
    auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    if (after == starts.end()) return {starts.back(), starts.back()};
    return {*(after - 1), *after};
}

}  // namespace

void useReadOnlyTextAccessible(QWidget* box) {
    // The static's initialiser runs only once, so however many boxes are marked, the factory is
    // installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(readOnlyTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
    box->setProperty(kMarker, true);
}

TextSpan textItemAt(const QString& text, int offset, QAccessible::TextBoundaryType type) {
    const int length = int(text.size());
    // An offset outside the text gives the default span {-1, -1}, which the callers treat as no
    // item.
    if (offset < 0 || offset > length) return {};
    // An empty text has no items, so every boundary type gets the empty span at 0.
    if (length == 0) return {0, 0};
    switch (type) {
    case QAccessible::CharBoundary: {
        // At the end of the text there is no character to read, so the span is empty there and
        // does not fall back to the last one.
        if (offset == length) return {length, length};
        return spanAmong(itemStarts(text, QTextBoundaryFinder::Grapheme), offset);
    }
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        // For "one two", word starts are {0, 4, 7}: offset 2 gives "one " with its trailing space,
        // and offset 7 probes 6 and gives "two".
        const auto starts = itemStarts(
            text, type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence);
        // At the end of the text: the item that ends there.
        return spanAmong(starts, offset == length ? length - 1 : offset);
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary: {
        // The paragraph with its newline; at the end, the last one.
        const int probe = offset == length ? length - 1 : offset;
        // The zero case is needed because lastIndexOf with a start of -1 would search from the end
        // of the string. For "ab\ncd", probe 4 finds the newline at 2, so the paragraph starts at
        // 3.
        const int start = probe == 0 ? 0 : int(text.lastIndexOf(QLatin1Char('\n'), probe - 1)) + 1;
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), probe);
        // With no newline after the probe the paragraph runs to the end, so "ab\ncd" gives {3, 5}
        // at offset 4 and {0, 3} at offset 1.
        return {start, newline < 0 ? length : int(newline) + 1};
    }
    case QAccessible::NoBoundary: return {0, length};
    }
    // Reached only by a boundary type the switch does not name; it then gives the whole text.
    return {0, length};
}

// The interface always reports the editable-text role, whichever of the two classes the box is.
ReadOnlyTextAccessible::ReadOnlyTextAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

QLineEdit* ReadOnlyTextAccessible::line() const { return qobject_cast<QLineEdit*>(widget()); }
QPlainTextEdit* ReadOnlyTextAccessible::plain() const { return qobject_cast<QPlainTextEdit*>(widget()); }

// A widget of neither class reads as empty, so every offset query on it sees a zero-length text.
QString ReadOnlyTextAccessible::content() const {
    if (QLineEdit* l = line()) return l->text();
    if (QPlainTextEdit* p = plain()) return p->toPlainText();
    return QString();
}

QAccessible::Role ReadOnlyTextAccessible::role() const { return QAccessible::EditableText; }

QAccessible::State ReadOnlyTextAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.selectableText = true;
    // Only the plain text edit is multi-line; a line edit reports a single line.
    s.multiLine = plain() != nullptr;
    return s;
}

QString ReadOnlyTextAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return content();
    return QAccessibleWidget::text(t);
}

void* ReadOnlyTextAccessible::interface_cast(QAccessible::InterfaceType t) {
    // Handing out this object as the text interface makes screen readers call the methods below
    // instead of Qt's own.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void ReadOnlyTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Only selection 0 exists; any other index reports the empty span 0 to 0.
    if (selectionIndex != 0) return;
    if (QLineEdit* l = line()) {
        // Without a selection, QLineEdit's selectionStart is -1, so this check keeps both offsets
        // at 0.
        if (!l->hasSelectedText()) return;
        *startOffset = l->selectionStart();
        *endOffset = l->selectionEnd();
    } else if (QPlainTextEdit* p = plain()) {
        const QTextCursor c = p->textCursor();
        *startOffset = c.selectionStart();
        *endOffset = c.selectionEnd();
    }
}

int ReadOnlyTextAccessible::selectionCount() const {
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    // Start equal to end means nothing is selected, so the count is 0 or 1.
    return start == end ? 0 : 1;
}

// Only one selection is possible, so adding one replaces any current selection.
void ReadOnlyTextAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void ReadOnlyTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    if (QLineEdit* l = line()) {
        l->deselect();
    } else if (QPlainTextEdit* p = plain()) {
        QTextCursor c = p->textCursor();
        c.clearSelection();
        p->setTextCursor(c);
    }
}

void ReadOnlyTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const int length = characterCount();
    // The offsets are clamped to the text, so out-of-range requests select up to an edge and never
    // fail.
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, 0, length);
    if (QLineEdit* l = line()) {
        // QLineEdit takes a start and a length, not two offsets.
        l->setSelection(startOffset, endOffset - startOffset);
    } else if (QPlainTextEdit* p = plain()) {
        QTextCursor c = p->textCursor();
        c.setPosition(startOffset);
        // Moving to the end while keeping the anchor selects the range from startOffset to
        // endOffset.
        c.setPosition(endOffset, QTextCursor::KeepAnchor);
        p->setTextCursor(c);
    }
}

int ReadOnlyTextAccessible::cursorPosition() const {
    if (QLineEdit* l = line()) return l->cursorPosition();
    if (QPlainTextEdit* p = plain()) return p->textCursor().position();
    return 0;
}

void ReadOnlyTextAccessible::setCursorPosition(int position) {
    position = std::clamp(position, 0, characterCount());
    if (QLineEdit* l = line()) {
        l->setCursorPosition(position);
    } else if (QPlainTextEdit* p = plain()) {
        QTextCursor c = p->textCursor();
        c.setPosition(position);
        p->setTextCursor(c);
    }
}

QString ReadOnlyTextAccessible::text(int startOffset, int endOffset) const {
    const QString all = content();
    // An end of -1 or past the text means the end of the text. The start is clamped into [0, end],
    // so the length passed to mid is never negative.
    if (endOffset < 0 || endOffset > all.size()) endOffset = int(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int ReadOnlyTextAccessible::characterCount() const { return int(content().size()); }

TextSpan ReadOnlyTextAccessible::itemAt(int offset, QAccessible::TextBoundaryType type) const {
    const QString all = content();
    if (offset == -2) offset = cursorPosition();  // by convention: the caret
    if (offset == -1) offset = int(all.size());   // by convention: the end
    if (offset < 0 || offset > all.size()) return {};
    QPlainTextEdit* p = plain();
    // A plain text edit wraps its paragraphs, so its lines come from the layout. A line edit, an
    // empty text or a missing layout gets paragraphs from textItemAt.
    if (type == QAccessible::LineBoundary && p && !all.isEmpty()) {
        // The line as the box shows it, wrapped at its width.
        const int probe = offset == all.size() ? offset - 1 : offset;
        const QTextBlock block = p->document()->findBlock(probe);
        const QTextLayout* layout = block.layout();
        if (block.isValid() && layout && layout->lineCount() > 0) {
            const QTextLine shown = layout->lineForTextPosition(probe - block.position());
            if (shown.isValid()) {
                const int start = block.position() + shown.textStart();
                int end = start + shown.textLength();
                // The last shown line of a block takes the block's newline, unless it ends the
                // text. With the blocks "ab" and "cd", the first line spans 0 to 3.
                if (shown.lineNumber() == layout->lineCount() - 1 && end < all.size()) ++end;  // its newline
                return {start, std::min(end, int(all.size()))};
            }
        }
    }
    return textItemAt(all, offset, type);
}

QString ReadOnlyTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const {
    const TextSpan span = itemAt(offset, boundaryType);
    *startOffset = span.start;
    *endOffset = span.end;
    // No item at the offset: both offsets are left at -1 and the text is empty.
    if (span.start < 0) return QString();
    return text(span.start, span.end);
}

QString ReadOnlyTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const {
    const TextSpan here = itemAt(offset, boundaryType);
    if (here.start < 0) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    // The first item has nothing before it, so the span collapses to the empty span at 0.
    if (here.start == 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    // The character just before this item lies in the previous item, so asking there returns that
    // item.
    return textAtOffset(here.start - 1, boundaryType, startOffset, endOffset);
}

QString ReadOnlyTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    const TextSpan here = itemAt(offset, boundaryType);
    const int length = characterCount();
    if (here.start < 0) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    // The last item has nothing after it, so the span becomes empty at the text's length.
    if (here.end >= length) {
        *startOffset = *endOffset = length;
        return QString();
    }
    // The offset where this item ends is the start of the next item.
    return textAtOffset(here.end, boundaryType, startOffset, endOffset);
}

QRect ReadOnlyTextAccessible::characterRect(int offset) const {
    const QString all = content();
    if (offset < 0 || offset > all.size()) return {};
    if (QPlainTextEdit* p = plain()) {
        QTextCursor c(p->document());
        c.setPosition(offset);
        QRect r = p->cursorRect(c);
        const QFontMetrics metrics(p->font());
        // The caret rectangle is only as wide as the caret, so its width is replaced by the
        // character's advance, or 1 at the end of the text; the rectangle is then moved into
        // screen coordinates through the viewport.
        r.setWidth(offset < all.size() ? metrics.horizontalAdvance(all.at(offset)) : 1);
        return r.translated(p->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    if (QLineEdit* l = line()) {
        // The box shows its one line whole: find where the text begins from
        // its alignment and measure the characters before the offset.
        const QFontMetrics metrics(l->font());
        const QMargins margins = l->textMargins();
        const QRect inner = l->contentsRect().marginsRemoved(margins).adjusted(2, 0, -2, 0);
        const int width = metrics.horizontalAdvance(all);
        int left = inner.left();
        const Qt::Alignment h = l->alignment() & Qt::AlignHorizontal_Mask;
        // Centred text starts half the unused width in from the left, and right-aligned text ends
        // at the inner right edge; any other alignment keeps the inner left edge.
        if (h & Qt::AlignHCenter) left += (inner.width() - width) / 2;
        else if (h & Qt::AlignRight) left = inner.right() - width;
        const int x = left + metrics.horizontalAdvance(all.left(offset));
        const int w = offset < all.size() ? metrics.horizontalAdvance(all.at(offset)) : 1;
        // The line is centred vertically in the inner rectangle, and the rectangle is returned in
        // screen coordinates.
        const int y = inner.top() + (inner.height() - metrics.height()) / 2;
        return QRect(l->mapToGlobal(QPoint(x, y)), QSize(w, metrics.height()));
    }
    return {};
}

int ReadOnlyTextAccessible::offsetAtPoint(const QPoint& point) const {
    if (QPlainTextEdit* p = plain()) {
        const QPoint local = p->viewport()->mapFromGlobal(point);
        // A point outside the visible area gives -1 rather than the nearest offset.
        if (!p->viewport()->rect().contains(local)) return -1;
        return p->cursorForPosition(local).position();
    }
    if (QLineEdit* l = line()) {
        const QPoint local = l->mapFromGlobal(point);
        if (!l->rect().contains(local)) return -1;
        // For a line edit, the point is converted to the box's own coordinates before asking for
        // the cursor position at it.
        return l->cursorPositionAt(local);
    }
    return -1;
}

void ReadOnlyTextAccessible::scrollToSubstring(int, int) {
    // The boxes show their whole text and do not scroll.
}

QString ReadOnlyTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One run without attributes of its own covers the whole text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

}  // namespace forms
