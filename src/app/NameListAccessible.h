// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

#include <cstdint>

namespace korvanel {

class NameListView;

// Offsets as assistive technology counts them: a list past 2^31 characters is read up to there.
int AccessibleOffset(std::int64_t offset);

// The name list as assistive technology sees it: read-only text, asked about a piece at a
// time (a character, a name, a row, the caret, the selection), so that no question builds a
// string of the whole list unless it asks for all of it.
class NameListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NameListAccessible(NameListView* view);

    // Makes Qt use this interface for every name list; once is enough.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

private:
    NameListView* view() const;
    // The piece of text that holds the offset, as [start, end).
    std::pair<int, int> segmentAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
};

} // namespace korvanel
