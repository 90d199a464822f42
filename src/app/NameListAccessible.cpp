// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NameListAccessible.h"

#include "app/CodePage.h"
#include "app/NameListView.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>

namespace korvanel {

namespace {

// Answers assistive technology's questions about a name list by passing them to the view that
// shows it. Qt calls the factory for a widget, which makes one interface object for the view; that
// object keeps no text or selection of its own and reads the view's state at each call. Offsets go
// out through AccessibleOffset, since the view counts in 64 bits and Qt's interface in int.
// Questions about text near an offset go through segmentAt, which finds the piece, and then text,
// which converts just that piece.
QAccessibleInterface* CreateNameListAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String(NameListView::staticMetaObject.className()))
        if (auto* view = qobject_cast<NameListView*>(object))
            return new NameListAccessible(view);
    return nullptr;
}

} // namespace

int AccessibleOffset(std::int64_t offset)
{
    // An offset of 3,000,000,000 comes out as 2,147,483,647 and a negative one as 0; a plain cast
    // could turn the first into a negative number.
    return static_cast<int>(std::clamp<std::int64_t>(offset, 0, INT_MAX));
}

NameListAccessible::NameListAccessible(NameListView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

void NameListAccessible::install()
{
    // Installed on the first call; later views call this too and change nothing.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(CreateNameListAccessible);
        return true;
    }();
}

NameListView* NameListAccessible::view() const
{
    return static_cast<NameListView*>(widget());
}

void* NameListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is a second base class at its own address within the object. The cast
    // must come before the pointer becomes void*, or Qt would read the wrong part of the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State NameListAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void NameListAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // With no selection, or an index other than 0, both offsets stay 0.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    // The anchor lies after the caret when the user selected backwards: anchor 9 and caret 4 are
    // reported as 4 to 9.
    const std::int64_t anchor = view()->anchorOffset();
    const std::int64_t caret = view()->caretOffset();
    *startOffset = AccessibleOffset(std::min(anchor, caret));
    *endOffset = AccessibleOffset(std::max(anchor, caret));
}

int NameListAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

// The list has one selection at most: a new one takes its place.
void NameListAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void NameListAccessible::removeSelection(int selectionIndex)
{
    // Both ends go to the caret, so the selection ends and the caret keeps its place.
    if (selectionIndex == 0)
        view()->select(view()->caretOffset(), view()->caretOffset());
}

void NameListAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the caret, so the caret is left at endOffset.
    if (selectionIndex == 0)
        view()->select(startOffset, endOffset);
}

int NameListAccessible::cursorPosition() const
{
    return AccessibleOffset(view()->caretOffset());
}

void NameListAccessible::setCursorPosition(int position)
{
    view()->select(position, position);
}

QString NameListAccessible::text(int startOffset, int endOffset) const
{
    return view()->text(startOffset, endOffset);
}

int NameListAccessible::characterCount() const
{
    return AccessibleOffset(view()->characterCount());
}

// Lines are the rows of the view, as the Up and Down keys walk them; sentences and paragraphs
// are whole names. Each takes the line break after it, as Qt's own text controls do.
std::pair<int, int> NameListAccessible::segmentAt(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    const int count = characterCount();
    const auto segment
        = [](std::int64_t from, std::int64_t to) { return std::pair(AccessibleOffset(from), AccessibleOffset(to)); };
    // Must come before the cases below: an empty view may have no names object at all, and they
    // use names() without a check.
    if (count == 0)
        return { 0, 0 };
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        // At the very end of the text this gives an empty piece, [count, count).
        return { offset, std::min(offset + 1, count) };
    case QAccessible::LineBoundary: {
        const auto [from, to] = view()->rowAt(offset);
        return segment(from, to);
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary: {
        const NamesText::LineSpan line = view()->names()->lineSpanAt(offset);
        return segment(line.start, line.end());
    }
    case QAccessible::WordBoundary: {
        // Word boundaries are looked for within one name, so a long list costs no more than the
        // name at the offset.
        const NamesText::LineSpan line = view()->names()->lineSpanAt(offset);
        const auto column = static_cast<int>(offset - line.start);
        const auto length = static_cast<int>(line.text.size());
        // Past the last letter there is only the line break, a piece of its own: for a name of 5
        // letters starting at 10, offset 15 gives [15, 16). A last name with no break gives an
        // empty piece.
        if (column >= length)
            return { offset, std::min(offset + (line.broken ? 1 : 0), count) };
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, FromCp1252(line.text));
        words.setPosition(column);
        // In "Ana Hoxha" column 5 is inside the second word, so the start is 4 and the end 9. A
        // column already on a boundary is its own start.
        const qsizetype start = words.isAtBoundary() ? column : words.toPreviousBoundary();
        // Looking backwards has moved the finder, so it is put back before looking forwards.
        words.setPosition(column);
        const qsizetype end = words.toNextBoundary();
        // The finder works in columns of the name, so the name's start is added; -1 means that it
        // found no boundary, and the name's own edge is used.
        return segment(line.start + std::max<qsizetype>(start, 0), line.start + (end < 0 ? length : end));
    }
    case QAccessible::NoBoundary:
        break;
    }
    return { 0, count };
}

QString NameListAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    // An offset equal to the count is valid, as the caret can stand after the last character. The
    // offsets stay -1 for one out of range.
    if (offset < 0 || offset > characterCount())
        return {};
    std::tie(*startOffset, *endOffset) = segmentAt(offset, boundaryType);
    return text(*startOffset, *endOffset);
}

QString NameListAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount() || boundaryType == QAccessible::NoBoundary)
        return {};
    // Pieces of one kind adjoin, so the character just before this piece belongs to the one
    // wanted.
    const int start = segmentAt(offset, boundaryType).first;
    if (start <= 0)
        return {};
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString NameListAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    if (offset < 0 || offset > count || boundaryType == QAccessible::NoBoundary)
        return {};
    // The end is exclusive, so it is also the first offset of the next piece.
    const int end = segmentAt(offset, boundaryType).second;
    if (end >= count)
        return {};
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

QRect NameListAccessible::characterRect(int offset) const
{
    // The view answers in viewport coordinates and Qt wants screen ones. An empty rectangle means
    // that the character is not in view, and it is passed on unmapped.
    const QRect rect = view()->characterRect(offset);
    if (rect.isEmpty())
        return {};
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int NameListAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // Checked first because the view's own offsetAt would answer with the nearest row for a point
    // above or below it.
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return AccessibleOffset(view()->offsetAt(local));
}

void NameListAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    view()->scrollToOffset(endIndex);
    view()->scrollToOffset(startIndex); // the start wins where both do not fit
}

// Every name looks the same: one run of the list's own font.
QString NameListAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount())
        return {};
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace korvanel
