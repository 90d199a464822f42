// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/NamesText.h"

#include <QFont>
#include <QSize>

#include <compare>
#include <cstdint>
#include <utility>

class QTextLayout;

namespace korvanel {

// How the names fall into rows: every line of a names text laid out at a width and font,
// wrapped where it is too long, each row as high as the next. Only the lines asked about are
// laid out, so that a view of millions of names costs no more than a page of them.
//
// A view shows the rows of the lines from a first line down; it holds viewRows() whole rows.
class NameRows {
public:
    // A place between two characters: a column in UTF-16 units, which are the line's bytes.
    struct Position {
        std::int64_t line = 0;
        std::int64_t column = 0;
        auto operator<=>(const Position&) const = default;
    };

    // The names (none is an empty list) in an area: its width wraps them, its height holds
    // the view's rows, one at least.
    NameRows(const NamesText* names, const QFont& font, QSize area);

    int rowHeight() const { return rowHeight_; }
    int viewRows() const { return viewRows_; }

    // The text ends with a line break, so like any text editor the list has an empty last line
    // after it: that is where the caret goes at the end.
    std::int64_t lineCount() const;
    std::int64_t lineLength(std::int64_t line) const;
    Position end() const { return { lineCount() - 1, lineLength(lineCount() - 1) }; }

    void layOut(QTextLayout& layout, std::int64_t line) const;
    // How many rows the line takes; none outside the text.
    int rowsOf(std::int64_t line) const;
    // The row of its line that the position is on, from 0.
    int rowOf(Position position) const;
    // Where a caret at the position stands, from the left of the text.
    qreal xOf(Position position) const;
    // The columns of the position's row: where it starts, and where the next row starts or,
    // on the last row, where the line ends.
    std::pair<int, int> rowColumns(Position position) const;
    // The position that many rows further down (up when negative), nearest to x; running off
    // either end gives the start or the end of the text.
    Position rowsAway(Position from, int rows, qreal x) const;

    // The position nearest to x on a row of the view that begins at the first line; below the
    // last line, on its last row.
    Position positionAt(std::int64_t first, int row, qreal x) const;
    // The rows of the lines from the first down to the line, that one left out. Counting stops
    // once it reaches the limit, so that a line far below costs no more than a view of rows.
    int rowsBetween(std::int64_t first, std::int64_t line, int limit) const;
    // The row of the view that begins at the first line which shows the position: negative
    // above the view, viewRows() or more below it.
    int rowInView(std::int64_t first, Position position) const;
    // The first line to show so that the position is on the given row of the view, or as near
    // as scrolling by whole lines allows.
    std::int64_t firstLineShowingAtRow(Position position, int row) const;
    // The last page: the largest first line, from which the rest of the text just fills the view.
    std::int64_t lastFirstLine() const;

private:
    // The first line to show so that the rows above the line are no more than rowsAbove.
    std::int64_t firstLineWithin(std::int64_t line, int rowsAbove) const;

    const NamesText* names_;
    QFont font_;
    qreal width_;
    int rowHeight_;
    int viewRows_;
};

} // namespace korvanel
