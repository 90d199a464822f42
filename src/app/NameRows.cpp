// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NameRows.h"

#include "app/CodePage.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace korvanel {

// Every row gets the same height, so that positions are plain multiples of it.
NameRows::NameRows(const NamesText* names, const QFont& font, QSize area)
    : names_(names)
    , font_(font)
    , width_(std::max(1, area.width()))
    , rowHeight_(std::max(1, qCeil(QFontMetricsF(font).height())))
    , viewRows_(std::max(1, area.height() / rowHeight_))
{
}

std::int64_t NameRows::lineCount() const
{
    if (!names_ || names_->empty())
        return 0;
    // Only a closing line break adds a line: where the text counts 2 lines, the result is 3 after
    // a final '\n' and 2 otherwise.
    return names_->lineCount() + (names_->bytes().ends_with('\n') ? 1 : 0);
}

std::int64_t NameRows::lineLength(std::int64_t line) const
{
    return names_ ? static_cast<std::int64_t>(names_->line(line).size()) : 0;
}

void NameRows::layOut(QTextLayout& layout, std::int64_t line) const
{
    layout.setText(names_ ? FromCp1252(names_->line(line)) : QString());
    layout.setFont(font_);
    QTextOption option;
    // Breaks between words where it can, and inside a word only when that word alone is wider than
    // the view.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        // The width decides how much text this row takes, so it must be set before the next
        // createLine, which goes on from where this row stops.
        textLine.setLineWidth(width_);
        textLine.setPosition(QPointF(0, row * rowHeight_));
    }
    layout.endLayout();
}

int NameRows::rowsOf(std::int64_t line) const
{
    if (line < 0 || line >= lineCount())
        return 0;
    QTextLayout layout;
    layOut(layout, line);
    // At least one row for a line of the text, so that sums of rows grow with each line walked.
    return std::max(1, layout.lineCount());
}

int NameRows::rowOf(Position position) const
{
    QTextLayout layout;
    layOut(layout, position.line);
    const QTextLine row = layout.lineForTextPosition(static_cast<int>(position.column));
    return row.isValid() ? row.lineNumber() : 0;
}

qreal NameRows::xOf(Position position) const
{
    QTextLayout layout;
    layOut(layout, position.line);
    const int column = static_cast<int>(position.column);
    const QTextLine row = layout.lineForTextPosition(column);
    return row.isValid() ? row.cursorToX(column) : 0;
}

std::pair<int, int> NameRows::rowColumns(Position position) const
{
    QTextLayout layout;
    layOut(layout, position.line);
    const QTextLine row = layout.lineForTextPosition(static_cast<int>(position.column));
    if (!row.isValid())
        return { 0, static_cast<int>(lineLength(position.line)) };
    // Rows of 10 and 5 characters give { 0, 10 } at column 9 but { 10, 15 } at column 10: the
    // column where a row begins belongs to that row.
    return { row.textStart(), row.textStart() + row.textLength() };
}

// Steps row by row rather than line by line, so that wrapped names are walked through too.
NameRows::Position NameRows::rowsAway(Position from, int rows, qreal x) const
{
    QTextLayout layout;
    layOut(layout, from.line);
    std::int64_t line = from.line;
    const QTextLine start = layout.lineForTextPosition(static_cast<int>(from.column));
    int row = start.isValid() ? start.lineNumber() : 0;
    for (; rows > 0; --rows) {
        if (row + 1 < layout.lineCount()) {
            ++row;
        } else if (line + 1 < lineCount()) {
            // Line and layout change together, because the final lookup reads the row from
            // whatever line was laid out last.
            layOut(layout, ++line);
            row = 0;
        } else {
            return end();
        }
    }
    for (; rows < 0; ++rows) {
        if (row > 0) {
            --row;
        } else if (line > 0) {
            layOut(layout, --line);
            row = std::max(0, layout.lineCount() - 1);
        } else {
            return {};
        }
    }
    return { line, layout.lineAt(row).xToCursor(x) };
}

NameRows::Position NameRows::positionAt(std::int64_t first, int row, qreal x) const
{
    QTextLayout layout;
    for (std::int64_t line = first; line < lineCount(); ++line) {
        layOut(layout, line);
        const int rows = std::max(1, layout.lineCount());
        if (row < rows || line == lineCount() - 1)
            return { line, layout.lineAt(std::clamp(row, 0, rows - 1)).xToCursor(x) };
        row -= rows;
    }
    return end();
}

int NameRows::rowsBetween(std::int64_t first, std::int64_t line, int limit) const
{
    int rows = 0;
    // The limit is checked before a line is added, so the result can pass it: lines of 8 and 5
    // rows under a limit of 10 give 13.
    for (std::int64_t above = first; above < line && rows < limit; ++above)
        rows += rowsOf(above);
    return rows;
}

int NameRows::rowInView(std::int64_t first, Position position) const
{
    if (position.line < first)
        return -1;
    return rowsBetween(first, position.line, viewRows_) + rowOf(position);
}

std::int64_t NameRows::firstLineShowingAtRow(Position position, int row) const
{
    // To put a position on row 2 of its line at view row 5, 3 rows may show above that line. A
    // negative difference leaves the line itself first.
    return firstLineWithin(position.line, row - rowOf(position));
}

std::int64_t NameRows::lastFirstLine() const
{
    const std::int64_t last = lineCount() - 1;
    if (last <= 0)
        return 0;
    return firstLineWithin(last, viewRows_ - rowsOf(last));
}

std::int64_t NameRows::firstLineWithin(std::int64_t line, int rowsAbove) const
{
    // With 5 rows allowed and lines of 2 rows above, two lines fit and the third, needing 2 where
    // 1 is left, stops the walk.
    while (line > 0) {
        const int rows = rowsOf(line - 1);
        if (rows > rowsAbove)
            break;
        rowsAbove -= rows;
        --line;
    }
    return line;
}

} // namespace korvanel
