// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NameListView.h"

#include "app/CodePage.h"
#include "app/DescribedMenuItem.h"
#include "app/NameListAccessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace korvanel {

namespace {

// Shows a read-only list of names, wrapped to the width, with a caret, a selection, copying and a
// request to hear names. The text is a shared constant NamesText; anchor_ and caret_ are places in
// it, as a line and a column, and the selection is what lies between them. NameRows, made afresh
// when needed, turns places into wrapped rows and back. Keys, mouse and assistive technology
// mostly meet in selectPositions, which stores both ends, scrolls, restarts the caret's blinking
// and announces the change. The scroll bar counts names, not rows or pixels.
constexpr int kMargin = 4;
// In milliseconds: 20 scroll steps a second while the mouse is held outside the view.
constexpr int kAutoScrollInterval = 50;
// Assistive technology hears of new or removed names with the text of the first of them only,
// whole names up to more than a screenful: the event carries its text, which Qt's bridge sends
// over the accessibility bus on the window thread, and megabytes of names held the window up for
// a tenth of a second to tell what no screen reader reads out. Every name can still be read
// through the text interface.
constexpr std::int64_t kAnnouncedCharacters = 2048;

bool IsHearKey(const QKeyEvent* event)
{
    // Compares the key together with its modifiers, so Ctrl+Shift+H is not taken for Ctrl+H.
    return QKeySequence(event->keyCombination()) == NameListView::HearKey();
}

} // namespace

NameListView::NameListView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that never comes and goes keeps the width, and so the wrapping, steady.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    updateScrollRange();
    NameListAccessible::install();
}

NameListView::~NameListView() = default;

void NameListView::setNames(std::shared_ptr<const NamesText> names)
{
    // Both this and the removal event need the old list, so they come before names_ and the
    // positions change.
    const bool hadSelection = hasSelection();
    announceText(false);
    names_ = std::move(names);
    // The old positions may lie past the end of the new list, so they must not outlive the old
    // one. A drag under way ends for the same reason.
    anchor_ = caret_ = {};
    wantedX_ = -1;
    selecting_ = false;
    autoScrollTimer_.stop();
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    restartBlinking();
    announceText(true);
    // The positions were set without selectPositions, so the caret's move to 0 is told here, and
    // the loss of a selection only if there was one.
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent caret(this, 0);
        QAccessible::updateAccessibility(&caret);
        if (hadSelection) {
            QAccessibleTextSelectionEvent selection(this, 0, 0);
            QAccessible::updateAccessibility(&selection);
        }
    }
}

// The event carries the first names' text, made into a string only when assistive technology
// listens.
void NameListView::announceText(bool inserted)
{
    if (!QAccessible::isActive() || isEmpty())
        return;
    // If character 2048 falls in a name that runs from 2040 to 2052, the text ends at 2040.
    std::int64_t end = names_->characterCount();
    if (end > kAnnouncedCharacters)
        end = names_->lineSpanAt(kAnnouncedCharacters).start; // whole names only
    const QString announced = text(0, end);
    if (inserted) {
        QAccessibleTextInsertEvent event(this, 0, announced);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextRemoveEvent event(this, 0, announced);
        QAccessible::updateAccessibility(&event);
    }
}

void NameListView::announceCaret(Position oldAnchor, Position oldCaret)
{
    if (!QAccessible::isActive())
        return;
    // The caret event is sent only if the caret itself moved, not when just the anchor did.
    if (caret_ != oldCaret) {
        QAccessibleTextCursorEvent event(this, AccessibleOffset(characterOffset(caret_)));
        QAccessible::updateAccessibility(&event);
    }
    // Ordered pairs are compared, so exchanging anchor and caret over the same text is no change
    // of selection.
    const auto before = std::minmax(oldAnchor, oldCaret);
    const auto after = std::minmax(anchor_, caret_);
    // A bare caret move also changes the pair but selects nothing before or after, so it sends no
    // selection event. Dropping a selection does send one, with equal ends.
    if (before != after && (oldAnchor != oldCaret || hasSelection())) {
        QAccessibleTextSelectionEvent event(
            this, AccessibleOffset(characterOffset(after.first)), AccessibleOffset(characterOffset(after.second)));
        QAccessible::updateAccessibility(&event);
    }
}

void NameListView::clear()
{
    setNames(nullptr);
}

bool NameListView::isEmpty() const
{
    return !names_ || names_->empty();
}

QString NameListView::selectedText() const
{
    if (!hasSelection())
        return {};
    const auto [from, to] = std::minmax(anchor_, caret_);
    // A column is a byte of the line, as the code page has one byte for each character, so the
    // selection is one slice of the bytes and is converted in one go.
    const std::size_t begin = byteOffset(from);
    QString text = FromCp1252(std::string_view(names_->bytes()).substr(begin, byteOffset(to) - begin));
    // A line break stored as \r\n is thus copied as \n.
    text.remove(u'\r');
    return text;
}

void NameListView::selectAll()
{
    if (isEmpty())
        return;
    // Does not go through selectPositions, which would scroll to the caret: the view stays where
    // it is although the caret goes to the end.
    const Position oldAnchor = std::exchange(anchor_, Position {});
    const Position oldCaret = std::exchange(caret_, rows().end());
    wantedX_ = -1;
    restartBlinking();
    announceCaret(oldAnchor, oldCaret);
}

void NameListView::copy() const
{
    // Without a selection the clipboard keeps what it had.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void NameListView::setMenuTexts(const QString& copy, const QString& selectAll, const QString& hear)
{
    copyText_ = copy;
    selectAllText_ = selectAll;
    hearText_ = hear;
}

QKeySequence NameListView::HearKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_H);
}

void NameListView::setHearCheck(std::function<QString()> whyNot)
{
    hearCheck_ = std::move(whyNot);
}

// A selection that ends at the start of a line does not take that line.
QStringList NameListView::namesToHear() const
{
    if (isEmpty())
        return {};
    // Without a selection both ends are the caret, so the name at the caret is the one heard.
    const auto [from, to] = std::minmax(anchor_, caret_);
    // Lines count from 0, and both ends are held to the last one, so names_->line below is not
    // asked for a line that is not there.
    const std::int64_t last = names_->lineCount() - 1;
    const std::int64_t first = std::min(from.line, last);
    std::int64_t end = to.line;
    if (hasSelection() && to.column == 0 && to.line > from.line)
        --end;
    end = std::min(end, last);
    QStringList heard;
    // The limit counts names taken, so blank lines do not use it up, and a selection of the whole
    // list stops early.
    for (std::int64_t line = first; line <= end && heard.size() < kMaxHeard; ++line) {
        const QString name = FromCp1252(names_->line(line)).trimmed();
        if (!name.isEmpty())
            heard << name;
    }
    return heard;
}

void NameListView::hear()
{
    // The key comes here without passing the menu's greyed-out item, so the check is asked again.
    // A text from it is the reason why not; an empty one means go ahead.
    if (isEmpty() || (hearCheck_ && !hearCheck_().isEmpty()))
        return;
    if (const QStringList heard = namesToHear(); !heard.isEmpty())
        emit hearRequested(heard);
}

int NameListView::visualRows(std::int64_t line) const
{
    return rows().rowsOf(line);
}

NameRows NameListView::rows() const
{
    // The margin is taken off on both sides of each direction, so names wrap within the space that
    // paintEvent leaves them.
    const QSize margins(2 * kMargin, 2 * kMargin);
    // Made from the present font and size at each call, so there is no stored layout to go stale.
    // It is given a plain pointer to the names, so do not keep one across setNames.
    return NameRows(names_.get(), font(), viewport()->size() - margins);
}

std::int64_t NameListView::characterOffset(Position position) const
{
    return names_ ? names_->lineSpan(position.line).start + position.column : 0;
}

NameListView::Position NameListView::positionOf(std::int64_t offset) const
{
    if (!names_)
        return {};
    // An offset on the line break is put at the end of its name: for 5 letters starting at 10,
    // offset 15 gives column 5. The clamp also holds a stray offset within the line found.
    const NamesText::LineSpan span = names_->lineSpanAt(offset);
    const auto length = static_cast<std::int64_t>(span.text.size());
    return { span.index, std::clamp(offset, span.start, span.start + length) - span.start };
}

std::int64_t NameListView::characterCount() const
{
    return names_ ? names_->characterCount() : 0;
}

std::int64_t NameListView::caretOffset() const
{
    return characterOffset(caret_);
}

std::int64_t NameListView::anchorOffset() const
{
    return characterOffset(anchor_);
}

void NameListView::select(std::int64_t anchor, std::int64_t caret)
{
    if (isEmpty())
        return;
    // A place set from outside starts a new column for the Up and Down keys.
    wantedX_ = -1;
    selectPositions(positionOf(anchor), positionOf(caret));
}

QString NameListView::text(std::int64_t from, std::int64_t to) const
{
    return names_ ? FromCp1252(names_->characters(from, to)) : QString();
}

std::pair<std::int64_t, std::int64_t> NameListView::rowAt(std::int64_t offset) const
{
    if (isEmpty())
        return { 0, 0 };
    // rowColumns counts from the start of the name, so span.start is added to make offsets in the
    // whole text.
    const NamesText::LineSpan span = names_->lineSpanAt(offset);
    const auto [start, end] = rows().rowColumns(positionOf(offset));
    // The last row of a name takes its line break.
    if (end >= static_cast<std::int64_t>(span.text.size()))
        return { span.start + start, span.end() };
    return { span.start + start, span.start + end };
}

QRect NameListView::characterRect(std::int64_t offset) const
{
    if (isEmpty())
        return {};
    const Position at = positionOf(offset);
    // Names above the first one shown have no place in the viewport.
    if (at.line < firstLine())
        return {};
    const NameRows rows = this->rows();
    const int height = rows.rowHeight();
    // A row shows, if only in part, when it starts above the bottom of the viewport.
    const int shownRows = (viewport()->height() - kMargin + height - 1) / height;
    // With rows of 16 pixels in a viewport 100 high, shownRows is (100 - 4 + 15) / 16 = 6: the
    // sixth row starts at 84 and shows in part, while a seventh would start at 100.
    const int above = rows.rowsBetween(firstLine(), at.line, shownRows);
    if (above >= shownRows)
        return {};
    const int top = kMargin + above * height;
    QTextLayout layout;
    rows.layOut(layout, at.line);
    const int column = static_cast<int>(at.column);
    // A wrapped name has several rows; this is the one that holds the column, and its y is added
    // to the top of the name below.
    const QTextLine row = layout.lineForTextPosition(column);
    if (!row.isValid())
        return {};
    const qreal left = row.cursorToX(column);
    // A line break has no glyph; it takes a space's width, as a selected one shows.
    const qreal right = at.column < rows.lineLength(at.line) ? row.cursorToX(column, QTextLine::Trailing)
                                                             : left + fontMetrics().horizontalAdvance(u' ');
    // Rounded outwards to whole pixels, so that the rectangle covers all of the character.
    const QRect rect = QRectF(QPointF(kMargin + left, top + row.y()), QPointF(kMargin + right, top + row.y() + height))
                           .toAlignedRect();
    // The name may start in view while this row of it has wrapped to below the bottom edge.
    return rect.top() < viewport()->height() ? rect : QRect();
}

std::int64_t NameListView::offsetAt(QPoint point) const
{
    return isEmpty() ? 0 : characterOffset(positionAt(point));
}

void NameListView::scrollToOffset(std::int64_t offset)
{
    if (!isEmpty())
        ensureVisible(positionOf(offset));
}

std::size_t NameListView::byteOffset(Position position) const
{
    // A place past the last line stands for the end of the text, and names_ has no such line to
    // ask for. Callers make sure that names_ is set.
    if (position.line >= names_->lineCount())
        return names_->bytes().size();
    // The line is a view into the same buffer as bytes(), so the difference of the two pointers is
    // where the line starts in it.
    return static_cast<std::size_t>(names_->line(position.line).data() - names_->bytes().data() + position.column);
}

std::int64_t NameListView::firstLine() const
{
    // The value is the index of the name at the top, so scrolling starts at a whole name and not
    // at one of its wrapped rows.
    return verticalScrollBar()->value();
}

NameListView::Position NameListView::positionAt(QPoint point) const
{
    if (isEmpty())
        return {};
    const NameRows rows = this->rows();
    // A point above or below the view counts as its top or bottom edge, which lets a drag outside
    // it go on selecting.
    const int y = std::clamp(point.y(), 0, viewport()->height() - 1);
    // With rows of 16 pixels, y = 40 gives (40 - 4) / 16 = 2, the third row shown.
    return rows.positionAt(firstLine(), std::max(0, y - kMargin) / rows.rowHeight(), point.x() - kMargin);
}

NameListView::Position NameListView::movedBy(const NameRows& rows, Move move) const
{
    const Position at = caret_;
    // -1 means that no x is remembered; it must not reach the row moves as a position.
    const qreal x = std::max<qreal>(wantedX_, 0);
    switch (move) {
    case Move::PreviousChar:
        // From column 0 the caret goes to the end of the name before, so a line break takes one
        // key press. At the very start of the list it stays.
        if (at.column > 0)
            return { at.line, at.column - 1 };
        return at.line > 0 ? Position { at.line - 1, rows.lineLength(at.line - 1) } : at;
    case Move::NextChar:
        if (at.column < rows.lineLength(at.line))
            return { at.line, at.column + 1 };
        return at.line + 1 < rows.lineCount() ? Position { at.line + 1, 0 } : at;
    case Move::PreviousRow:
        return rows.rowsAway(at, -1, x);
    case Move::NextRow:
        return rows.rowsAway(at, 1, x);
    case Move::PreviousPage:
        // The page is counted in rows, not names, so a wrapped name takes as many steps as it has
        // rows.
        return rows.rowsAway(at, -rows.viewRows(), x);
    case Move::NextPage:
        return rows.rowsAway(at, rows.viewRows(), x);
    case Move::RowStart:
        // The row is the wrapped one, so in a name of several rows Home and End stop at the edges
        // of the row and not of the name.
        return { at.line, rows.rowColumns(at).first };
    case Move::RowEnd:
        return { at.line, rows.rowColumns(at).second };
    case Move::Start:
        return {};
    case Move::End:
        return rows.end();
    }
    return at;
}

void NameListView::moveCaret(Position position, bool extend)
{
    // Extending keeps the anchor and moves the caret alone; otherwise both meet at the new place
    // and the selection ends.
    selectPositions(extend ? anchor_ : position, position);
}

void NameListView::selectPositions(Position anchor, Position caret)
{
    // The old ends are kept for announceCaret, which compares them with the new ones, so it must
    // be called after both are stored.
    const Position oldAnchor = std::exchange(anchor_, anchor);
    const Position oldCaret = std::exchange(caret_, caret);
    ensureCaretVisible();
    restartBlinking();
    announceCaret(oldAnchor, oldCaret);
}

void NameListView::ensureVisible(Position position)
{
    if (isEmpty())
        return;
    const NameRows rows = this->rows();
    // A negative row means above the view, and then the name itself becomes the first one shown.
    // One at or past viewRows() is brought to the last row: with 20 rows, to row 19. In between,
    // nothing scrolls.
    const int row = rows.rowInView(firstLine(), position);
    if (row < 0)
        verticalScrollBar()->setValue(static_cast<int>(position.line));
    else if (row >= rows.viewRows())
        verticalScrollBar()->setValue(static_cast<int>(rows.firstLineShowingAtRow(position, rows.viewRows() - 1)));
}

// Only the last page of lines is laid out.
void NameListView::updateScrollRange()
{
    const NameRows rows = this->rows();
    QScrollBar* bar = verticalScrollBar();
    // The bar works in int, so a longer list is held to INT_MAX. Its end is the last name that may
    // stand at the top, not the last name of the list.
    bar->setRange(0, static_cast<int>(std::min<std::int64_t>(rows.lastFirstLine(), INT_MAX)));
    bar->setSingleStep(1);
    bar->setPageStep(rows.viewRows());
    viewport()->update();
}

void NameListView::restartBlinking()
{
    // The caret is shown at once, so that it stays visible while it moves and does not vanish in
    // the dark half of a blink.
    caretShown_ = hasFocus() && !isEmpty();
    // The flash time covers a whole blink, on and off, so the timer takes half: 1000 gives a
    // change every 500 milliseconds. With 0 or less the caret stays lit.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (caretShown_ && flashTime > 0)
        blinkTimer_.start(flashTime / 2, this);
    else
        blinkTimer_.stop();
    viewport()->update();
}

void NameListView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (isEmpty())
        return;
    const QPalette& colors = palette();
    painter.setPen(colors.text().color());
    QTextCharFormat selected;
    selected.setBackground(colors.highlight());
    selected.setForeground(colors.highlightedText());
    // Ordered ends, so the drawing need not care which way the user selected.
    const auto [from, to] = std::minmax(anchor_, caret_);
    const NameRows rows = this->rows();
    const int height = rows.rowHeight();

    QTextLayout layout;
    int top = kMargin;
    // Starts at the scroll bar's name and stops at the bottom edge, so only names in view are laid
    // out, however long the list is.
    for (std::int64_t line = firstLine(); line < rows.lineCount() && top < viewport()->height(); ++line) {
        rows.layOut(layout, line);
        const QPointF origin(kMargin, top);
        QList<QTextLayout::FormatRange> selections;
        if (from != to && line >= from.line && line <= to.line) {
            const std::int64_t start = line == from.line ? from.column : 0;
            const std::int64_t end = line == to.line ? to.column : rows.lineLength(line);
            if (end > start)
                selections.append({ static_cast<int>(start), static_cast<int>(end - start), selected });
        }
        layout.draw(&painter, origin, selections);
        // A selected line break shows as a space's width, so that selected empty lines show.
        if (from != to && line >= from.line && line < to.line) {
            // The gap follows the last wrapped row, where the break is. The selection's last line
            // has none, as its break lies outside the selection.
            const QTextLine lastRow = layout.lineAt(layout.lineCount() - 1);
            const QRectF gap(origin.x() + lastRow.naturalTextWidth(), origin.y() + lastRow.y(),
                fontMetrics().horizontalAdvance(u' '), height);
            painter.fillRect(gap, colors.highlight());
        }
        if (caretShown_ && line == caret_.line)
            layout.drawCursor(&painter, origin, static_cast<int>(caret_.column));
        // A layout without rows still counts as one, so that top keeps growing and the next name
        // is not drawn over this one.
        top += std::max(1, layout.lineCount()) * height;
    }
}

void NameListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps the names differently and a new height changes the page, so the end of the
    // scroll range moves with both.
    updateScrollRange();
}

void NameListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The font sets the height of the rows and where names wrap, so the range is worked out again.
    if (event->type() == QEvent::FontChange)
        updateScrollRange();
}

// The platform's own keys for moving and selecting, so that they feel like any other text.
bool NameListView::keyMove(const QKeyEvent* event, Move* move, bool* extend)
{
    using Key = QKeySequence;
    // Each move stands twice, once plain and once for selecting. A StandardKey may stand for
    // several key combinations on a platform, and matches() tries them.
    static const struct {
        Key::StandardKey key;
        Move move;
        bool extend;
    } bindings[] = {
        { Key::MoveToPreviousChar, Move::PreviousChar, false },
        { Key::SelectPreviousChar, Move::PreviousChar, true },
        { Key::MoveToNextChar, Move::NextChar, false },
        { Key::SelectNextChar, Move::NextChar, true },
        { Key::MoveToPreviousLine, Move::PreviousRow, false },
        { Key::SelectPreviousLine, Move::PreviousRow, true },
        { Key::MoveToNextLine, Move::NextRow, false },
        { Key::SelectNextLine, Move::NextRow, true },
        { Key::MoveToPreviousPage, Move::PreviousPage, false },
        { Key::SelectPreviousPage, Move::PreviousPage, true },
        { Key::MoveToNextPage, Move::NextPage, false },
        { Key::SelectNextPage, Move::NextPage, true },
        { Key::MoveToStartOfLine, Move::RowStart, false },
        { Key::SelectStartOfLine, Move::RowStart, true },
        { Key::MoveToEndOfLine, Move::RowEnd, false },
        { Key::SelectEndOfLine, Move::RowEnd, true },
        { Key::MoveToStartOfDocument, Move::Start, false },
        { Key::SelectStartOfDocument, Move::Start, true },
        { Key::MoveToEndOfDocument, Move::End, false },
        { Key::SelectEndOfDocument, Move::End, true },
    };
    for (const auto& binding : bindings) {
        if (event->matches(binding.key)) {
            *move = binding.move;
            *extend = binding.extend;
            return true;
        }
    }
    // Here move and extend have not been written, so callers may read them only after true.
    return false;
}

bool NameListView::event(QEvent* event)
{
    // Claim our keys before the window's shortcuts, such as a Copy action on Ctrl+C, take them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        Move move;
        bool extend;
        // These tests must stay the same as those in keyPressEvent: a key claimed here and not
        // handled there would do nothing in the list and not reach the window's shortcut either.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) || IsHearKey(key)
            || keyMove(key, &move, &extend)) {
            // Accepting the override makes Qt send the key as an ordinary press, which then comes
            // to keyPressEvent.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Enter, Return and every key that is not ours are ignored rather than swallowed, so that
// they reach the window, which may give them a meaning.
void NameListView::keyPressEvent(QKeyEvent* event)
{
    Move move;
    bool extend;
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (IsHearKey(event)) {
        hear();
    } else if (keyMove(event, &move, &extend)) {
        // An empty list takes the key without doing anything.
        if (isEmpty())
            return;
        const bool vertical = move == Move::PreviousRow || move == Move::NextRow || move == Move::PreviousPage
            || move == Move::NextPage;
        const NameRows rows = this->rows();
        // The x is taken at the first vertical move and kept for those that follow. From x = 120
        // through a name only 40 wide, the caret is back at 120 on the next long one.
        if (vertical && wantedX_ < 0)
            wantedX_ = rows.xOf(caret_);
        // A page move keeps the caret on the row of the view it was on.
        const int caretRow = std::clamp(rows.rowInView(firstLine(), caret_), 0, rows.viewRows() - 1);
        // Worked out from the caret as it is now, after caretRow was measured and before anything
        // scrolls.
        const Position to = movedBy(rows, move);
        // Scrolls before the caret moves, so that moveCaret finds the new place in view and does
        // not scroll to another row.
        if (move == Move::PreviousPage || move == Move::NextPage)
            verticalScrollBar()->setValue(static_cast<int>(rows.firstLineShowingAtRow(to, caretRow)));
        moveCaret(to, extend);
        // Any sideways move gives up the remembered x, and the next vertical one takes a new one.
        if (!vertical)
            wantedX_ = -1;
    } else {
        event->ignore();
    }
}

void NameListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || isEmpty())
        return;
    // Kept for the scroll timer, whose event carries no mouse position.
    lastMousePos_ = event->position().toPoint();
    wantedX_ = -1;
    selecting_ = true;
    // With Shift the old anchor stays and the selection reaches to the mouse. Without it both ends
    // are put here, and a drag then extends from this point.
    moveCaret(positionAt(lastMousePos_), event->modifiers().testFlag(Qt::ShiftModifier));
}

void NameListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    lastMousePos_ = event->position().toPoint();
    // Only the height is tested, so leaving the view sideways does not scroll. A timer already
    // running is left alone, since starting it again at each mouse move would put off its next
    // step.
    if (viewport()->rect().contains(QPoint(0, lastMousePos_.y())))
        autoScrollTimer_.stop();
    else if (!autoScrollTimer_.isActive())
        autoScrollTimer_.start(kAutoScrollInterval, this);
    moveCaret(positionAt(lastMousePos_), true);
}

void NameListView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a drag begun here, such as the one after a double click, is passed over.
    if (event->button() != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    autoScrollTimer_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Some platforms, such as X11, have a second clipboard for selected text. It is filled when
    // the button is let go, not at each move, so a large selection is converted once.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// A double click selects the whole name under the mouse.
void NameListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || isEmpty())
        return;
    const std::int64_t line = positionAt(event->position().toPoint()).line;
    // Ends the drag, so that a small movement before the button is let go does not change the
    // selected name.
    selecting_ = false;
    autoScrollTimer_.stop();
    wantedX_ = -1;
    // The caret goes to the end of the name and the line break is left out, so a copy is the bare
    // name.
    selectPositions({ line, 0 }, { line, rows().lineLength(line) });
}

void NameListView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(copyText_);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    connect(copyAction, &QAction::triggered, this, &NameListView::copy);
    menu.addSeparator();
    QAction* selectAllAction = menu.addAction(selectAllText_);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(!isEmpty());
    connect(selectAllAction, &QAction::triggered, this, &NameListView::selectAll);
    menu.addSeparator();
    QAction* hearAction = menu.addAction(hearText_);
    hearAction->setObjectName(QStringLiteral("DegjoEmnin1"));
    hearAction->setShortcut(HearKey());
    // The reason is asked for each time the menu opens, as it may have changed. An empty list asks
    // for none and just greys the item.
    const QString whyNot = hearCheck_ && !isEmpty() ? hearCheck_() : QString();
    hearAction->setEnabled(!isEmpty() && whyNot.isEmpty());
    // Shown on the greyed-out item, and on the window's status line where there is one.
    hearAction->setToolTip(whyNot);
    hearAction->setStatusTip(whyNot);
    DescribeToScreenReaders(hearAction);
    menu.setToolTipsVisible(true);
    connect(hearAction, &QAction::triggered, this, &NameListView::hear);
    // Waits until the menu closes, which is why the menu can live on the stack.
    menu.exec(event->globalPos());
}

void NameListView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Gaining the focus lights the caret and starts the timer; losing it does the opposite through
    // the same call, which reads hasFocus().
    restartBlinking();
}

void NameListView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    restartBlinking();
}

void NameListView::timerEvent(QTimerEvent* event)
{
    // Both timers arrive here and are told apart by their ids; any other belongs to the base
    // class.
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update();
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        // The mouse is held above or below the view while selecting: keep the text coming.
        const bool up = lastMousePos_.y() < 0;
        // One step is one name, and the bar stops by itself at either end of its range.
        verticalScrollBar()->triggerAction(
            up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        // A mouse held still sends no move events, so the selection is extended here to the row
        // that has come to the edge.
        moveCaret(positionAt(lastMousePos_), true);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void NameListView::scrollContentsBy(int, int)
{
    // The distances given are in names, which differ in height once wrapped, so the pixels cannot
    // simply be shifted and the whole viewport is drawn again.
    viewport()->update();
}

} // namespace korvanel
