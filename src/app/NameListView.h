// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/NameRows.h"
#include "engine/NamesText.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace korvanel {

// The read-only list of created names. It paints only the lines in view, straight from the
// names text, so that millions of names cost no more than their bytes. The vertical scroll
// bar counts lines: its value is the first line in view.
//
// Enter, Return and Escape are ignored, so that they reach the window.
class NameListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit NameListView(QWidget* parent = nullptr);
    ~NameListView() override;

    void setNames(std::shared_ptr<const NamesText> names);
    void clear();
    bool isEmpty() const;
    const std::shared_ptr<const NamesText>& names() const { return names_; }

    bool hasSelection() const { return anchor_ != caret_; }
    // The selected names with "\n" between lines; builds a string as large as the selection.
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // The context menu's texts, with their "&" marks: English until the owner gives its language's.
    void setMenuTexts(const QString& copy, const QString& selectAll, const QString& hear);

    // "Hear the Name" (Ctrl+H): the name at the caret or, with a selection, each name it touches,
    // the first kMaxHeard of them, go to whoever listens to hearRequested. The owner tells why
    // names cannot be heard now, an empty text when they can; until it does, they can.
    static constexpr int kMaxHeard = 20;
    static QKeySequence HearKey();
    void setHearCheck(std::function<QString()> whyNot);
    QStringList namesToHear() const;
    void hear();

    // How many rows of the view the line takes once wrapped at the view's width.
    int visualRows(std::int64_t line) const;

    // The text as it reads, in character offsets (see NamesText): every name followed by "\n".
    // Assistive technology asks about it a piece at a time.
    std::int64_t characterCount() const;
    std::int64_t caretOffset() const;
    std::int64_t anchorOffset() const;
    // Selects from anchor to caret and brings the caret into view; equal offsets select nothing.
    void select(std::int64_t anchor, std::int64_t caret);
    QString text(std::int64_t from, std::int64_t to) const;
    // The row of the view holding the offset: from its first character to where the next row
    // starts, so the last row of a name takes its line break.
    std::pair<std::int64_t, std::int64_t> rowAt(std::int64_t offset) const;
    // Where the character at the offset is drawn in the viewport; empty when it is out of view.
    QRect characterRect(std::int64_t offset) const;
    // The offset nearest to a point of the viewport.
    std::int64_t offsetAt(QPoint point) const;
    void scrollToOffset(std::int64_t offset);

signals:
    void hearRequested(const QStringList& names);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    using Position = NameRows::Position;
    enum class Move {
        PreviousChar,
        NextChar,
        PreviousRow,
        NextRow,
        PreviousPage,
        NextPage,
        RowStart,
        RowEnd,
        Start,
        End
    };

    // The names as the view lays them out now, at its width and font.
    NameRows rows() const;
    std::size_t byteOffset(Position position) const;
    std::int64_t characterOffset(Position position) const;
    Position positionOf(std::int64_t offset) const;
    std::int64_t firstLine() const;

    static bool keyMove(const QKeyEvent* event, Move* move, bool* extend);
    Position positionAt(QPoint point) const;
    Position movedBy(const NameRows& rows, Move move) const;
    void moveCaret(Position position, bool extend);
    void selectPositions(Position anchor, Position caret);
    void ensureVisible(Position position);
    void ensureCaretVisible() { ensureVisible(caret_); }
    void announceCaret(Position oldAnchor, Position oldCaret);
    void announceText(bool inserted);
    void updateScrollRange();
    void restartBlinking();

    std::shared_ptr<const NamesText> names_;
    Position anchor_;
    Position caret_;
    qreal wantedX_ = -1; // where vertical moves try to keep the caret; < 0 until set
    bool caretShown_ = false;
    bool selecting_ = false;
    QPoint lastMousePos_;
    QBasicTimer blinkTimer_;
    QBasicTimer autoScrollTimer_;
    QString copyText_ = QStringLiteral("&Copy");
    QString selectAllText_ = QStringLiteral("Select &All");
    QString hearText_ = QStringLiteral("&Hear the Name");
    std::function<QString()> hearCheck_;
};

} // namespace korvanel
