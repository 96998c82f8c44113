#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace forms {

// What a screen reader reads of the study window's read-only word boxes.
// Qt's own text interface for line edits and plain text edits can spin for
// ever when asked for the word or the sentence at the end of the text (the
// usual place of the caret), which freezes the whole program; these boxes
// get an interface of their own whose every text query ends.

// Marks `box` (a QLineEdit or a QPlainTextEdit) as a read-only word box and
// installs the interface factory once. Call it before anything asks for the
// box's accessible interface.
void useReadOnlyTextAccessible(QWidget* box);

// The span [start, end) of the text item of `type` that holds `offset`
// (0 <= offset <= text length). At the end of a non-empty text it is the
// last item, so that the word or sentence before the caret is read. Lines
// are the text's paragraphs here; the interface asks the box for the lines
// it shows.
struct TextSpan {
    int start = -1;
    int end = -1;
};
TextSpan textItemAt(const QString& text, int offset, QAccessible::TextBoundaryType type);

class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyTextAccessible(QWidget* box);

    // QAccessibleInterface
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QLineEdit* line() const;
    QPlainTextEdit* plain() const;
    QString content() const;
    TextSpan itemAt(int offset, QAccessible::TextBoundaryType type) const;
};

}  // namespace forms
