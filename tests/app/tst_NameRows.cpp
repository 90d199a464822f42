// SPDX-License-Identifier: GPL-3.0-or-later
// How the names fall into the rows of a view, asked without a view: a monospaced font and
// widths counted in letters, so that each case says which letters stand on which row.
#include "ListFixture.h"
#include "TestMain.h"
#include "app/CodePage.h"
#include "app/NameRows.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

#include <algorithm>
#include <climits>
#include <memory>

using korvanel::FromCp1252;
using korvanel::NameRows;
using korvanel::NamesText;
using Position = NameRows::Position;

namespace {

// The letters run in order and none repeats, so the text of a row also tells its columns. The
// length leaves a short last row: ten letters wide gives 10 + 10 + 5, and 24 wide leaves a single
// letter over.
const QString kLong = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25 letters
// Four lines: three names and the empty line after the last break.
const NamesText kNames("ADAM\r\n" + kLong.toStdString() + "\r\nIDA\r\n");

} // namespace

namespace QTest {
// QCOMPARE calls this to print both positions when they differ. The specialization has to stand in
// namespace QTest, and the string comes from qstrdup because QTest frees it with delete[].
template <> char* toString(const Position& position)
{
    return qstrdup(qPrintable(QStringLiteral("(line %1, column %2)").arg(position.line).arg(position.column)));
}
} // namespace QTest

// The tests turn letters and rows into pixels with rows() and x(), and compare the answers with a
// data table. Ten letters wide, as in most tables, kNames falls into six rows: ADAM is row 0, the
// long name rows 1 to 3, IDA row 4 and the empty last line row 5. initTestCase() has to run first,
// because both helpers measure with advance_, which is zero until then.
class tst_NameRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void lines_data();
    void lines();
    void wrapsAtTheWidth_data();
    void wrapsAtTheWidth();
    void rowOfAPosition_data();
    void rowOfAPosition();
    void positionAtARow_data();
    void positionAtARow();
    void movesByRows_data();
    void movesByRows();
    void rowInView_data();
    void rowInView();
    void countsNoFurtherThanTheLimit_data();
    void countsNoFurtherThanTheLimit();
    void firstLineShowingAtRow_data();
    void firstLineShowingAtRow();
    void lastPage_data();
    void lastPage();
    void millionsOfNames();

private:
    // The names in a view so many letters wide and rows high.
    NameRows rows(int letters, int viewRows, const NamesText* names = &kNames) const;
    // The text of each row a view beginning at the first line shows.
    QStringList shown(const NameRows& rows, std::int64_t first, const NamesText& names = kNames) const;
    // One pixel right of the boundary, so that a fraction lost in rounding does not fall back into
    // the letter before. x(2) lies just after the second letter, which is column 2.
    qreal x(int letters) const { return letters * advance_ + 1; }

    QFont font_;
    qreal advance_ = 0;
};

void tst_NameRows::initTestCase()
{
    font_ = korvanel::test::ListFont();
    // QFontInfo tells of the font really in use, not the one asked for. With a proportional font,
    // multiplying letters by a single advance would be wrong and the later tests would fail for
    // that reason alone.
    QVERIFY(QFontInfo(font_).fixedPitch());
    advance_ = QFontMetricsF(font_).horizontalAdvance(u'M');
}

// The names go in as a pointer, which may be null as in the "no names" case, so a caller with its
// own text keeps it alive as long as the result is used. Zero letters still gives a width of half
// a letter.
NameRows tst_NameRows::rows(int letters, int viewRows, const NamesText* names) const
{
    // Half a letter to spare, so that the last letter fits whatever the rounding.
    const int width = qFloor((letters + 0.5) * advance_);
    // The height of a row is rounded up before it is multiplied, so that the fractions of many
    // rows do not add up to a lost one.
    return NameRows(names, font_, QSize(width, viewRows * qCeil(QFontMetricsF(font_).height())));
}

// Walks down the view from its top row, asking for the position at the left edge of each row and
// then for the columns of that row, so positionAt() and rowColumns() are tested together.
QStringList tst_NameRows::shown(const NameRows& rows, std::int64_t first, const NamesText& names) const
{
    QStringList texts;
    // INT_MAX as the limit counts the rows to the end of the text; the view may be shorter. For
    // kNames ten letters wide in a view of four rows this is min(6, 4) = 4.
    const int below = std::min(rows.rowsBetween(first, rows.lineCount(), INT_MAX), rows.viewRows());
    for (int row = 0; row < below; ++row) {
        const Position at = rows.positionAt(first, row, 0);
        const auto [start, end] = rows.rowColumns(at);
        // The columns are a half-open range, so their difference is the length that mid() wants.
        // Windows-1252 has one byte a letter, so a column means the same in the bytes and in the
        // QString.
        texts << FromCp1252(names.line(at.line)).mid(start, end - start);
    }
    return texts;
}

void tst_NameRows::lines_data()
{
    QTest::addColumn<std::shared_ptr<const NamesText>>("names");
    QTest::addColumn<int>("lines");
    QTest::addColumn<Position>("end");

    // A missing text and an empty one both have no lines at all, while a text that ends in a break
    // has an empty line after it.
    QTest::newRow("no names") << std::shared_ptr<const NamesText>() << 0 << Position {};
    QTest::newRow("empty text") << korvanel::test::Names("") << 0 << Position {};
    QTest::newRow("an empty line after the last break")
        << korvanel::test::Names("ADAM\r\nIDA\r\n") << 3 << Position { 2, 0 };
    // Column 3 is the place after the last letter of IDA, so the end of the text is a caret
    // position and not a letter.
    QTest::newRow("no last break") << korvanel::test::Names("ADAM\r\nIDA") << 2 << Position { 1, 3 };
    QTest::newRow("bare line feeds") << korvanel::test::Names("ADAM\nIDA\n") << 3 << Position { 2, 0 };
}

void tst_NameRows::lines()
{
    QFETCH(std::shared_ptr<const NamesText>, names);
    QFETCH(int, lines);
    QFETCH(Position, end);

    // The local variable hides the member function of the same name, hence this->. The shared
    // pointer fetched above keeps the text alive for the whole test.
    const NameRows rows = this->rows(10, 5, names.get());
    QCOMPARE(rows.lineCount(), std::int64_t { lines });
    // With no lines there is no last position to compare, and the table holds only a placeholder
    // there.
    if (lines > 0)
        QCOMPARE(rows.end(), end);
    // Outside the text there are no rows.
    QCOMPARE(rows.rowsOf(-1), 0);
    QCOMPARE(rows.rowsOf(lines), 0);
    // Three short names at most fit in five rows, so even the last page begins with the first
    // line; with no lines the answer is zero as well.
    QCOMPARE(rows.lastFirstLine(), std::int64_t { 0 });
}

void tst_NameRows::wrapsAtTheWidth_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("wide") << 30 << QStringList { "ADAM", kLong, "IDA", "" };
    QTest::newRow("as wide as the long name") << 25 << QStringList { "ADAM", kLong, "IDA", "" };
    QTest::newRow("a letter narrower") << 24 << QStringList { "ADAM", kLong.left(24), "Y", "IDA", "" };
    QTest::newRow("ten letters") << 10 << QStringList { "ADAM", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXY", "IDA", "" };
    // ADAM gives 2 rows, the long name 8 full rows and one letter, IDA fills its row exactly
    // without an empty one after it, and the last line adds one: 2 + 9 + 1 + 1 = 13.
    QTest::newRow("three letters") << 3
                                   << QStringList { "ADA", "M", "ABC", "DEF", "GHI", "JKL", "MNO", "PQR", "STU", "VWX",
                                          "Y", "IDA", "" };
    QStringList letterByLetter;
    for (const QString& name : { QStringLiteral("ADAM"), kLong, QStringLiteral("IDA") })
        for (QChar letter : name)
            letterByLetter << QString(letter);
    letterByLetter << "";
    // A row takes at least one letter even where none fits, otherwise wrapping would never get to
    // the end of a name. That makes 4 + 25 + 3 rows and the empty line, 33 in all.
    QTest::newRow("narrower than a letter") << 0 << letterByLetter;
}

void tst_NameRows::wrapsAtTheWidth()
{
    QFETCH(int, letters);
    QFETCH(QStringList, expected);

    // Fifty rows are more than the 33 of the longest case, so shown() is not cut off by the view.
    const NameRows rows = this->rows(letters, 50);
    QCOMPARE(shown(rows, 0), expected);
    int total = 0;
    for (std::int64_t line = 0; line < rows.lineCount(); ++line)
        total += rows.rowsOf(line);
    // Adding up rowsOf() line by line has to agree with the rows found by walking down the view.
    QCOMPARE(total, expected.size());
}

void tst_NameRows::rowOfAPosition_data()
{
    QTest::addColumn<Position>("position");
    // Counted from the first row of the position's own line, not from the top of a view: IDA and
    // the empty line would both be row 0.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<int>("lettersBefore"); // on its row, where the caret stands

    QTest::newRow("start of a name") << Position { 0, 0 } << 0 << "ADAM" << 0;
    QTest::newRow("end of a name") << Position { 0, 4 } << 0 << "ADAM" << 4;
    QTest::newRow("before the last letter of a row") << Position { 1, 9 } << 0 << "ABCDEFGHIJ" << 9;
    // Column 10 is the end of the first row and the start of the second at once; it counts as the
    // second, with the caret at the left edge.
    QTest::newRow("where a name wraps") << Position { 1, 10 } << 1 << "KLMNOPQRST" << 0;
    QTest::newRow("inside the second row") << Position { 1, 13 } << 1 << "KLMNOPQRST" << 3;
    // The end of a name has no next row to go to, so it stays on the last one: 25 is 2 x 10 + 5,
    // five letters along the third row.
    QTest::newRow("end of a wrapped name") << Position { 1, 25 } << 2 << "UVWXY" << 5;
    QTest::newRow("the empty last line") << Position { 3, 0 } << 0 << "" << 0;
}

void tst_NameRows::rowOfAPosition()
{
    QFETCH(Position, position);
    QFETCH(int, row);
    QFETCH(QString, rowText);
    QFETCH(int, lettersBefore);

    const NameRows rows = this->rows(10, 5);
    QCOMPARE(rows.rowOf(position), row);
    const auto [start, end] = rows.rowColumns(position);
    QCOMPARE(FromCp1252(kNames.line(position.line)).mid(start, end - start), rowText);
    // The place is compared to within a pixel, since the layout may round where the product does
    // not.
    QVERIFY2(qAbs(rows.xOf(position) - lettersBefore * advance_) < 1, qPrintable(QString::number(rows.xOf(position))));
}

void tst_NameRows::positionAtARow_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("letters"); // from the left of the row
    QTest::addColumn<Position>("expected");

    QTest::newRow("first row") << 0 << 0 << 2 << Position { 0, 2 };
    QTest::newRow("past the end of a name") << 0 << 0 << 8 << Position { 0, 4 };
    // Row 0 is ADAM, so row 2 of the view is the second row of the long name. It begins at column
    // 10, and three letters along gives 13.
    QTest::newRow("a wrapped name's second row") << 0 << 2 << 3 << Position { 1, 13 };
    QTest::newRow("the name after a wrapped one") << 0 << 4 << 1 << Position { 2, 1 };
    QTest::newRow("scrolled to the wrapped name") << 1 << 0 << 5 << Position { 1, 5 };
    QTest::newRow("scrolled past it") << 2 << 0 << 2 << Position { 2, 2 };
    QTest::newRow("the empty last line") << 0 << 5 << 3 << Position { 3, 0 };
    // There are only six rows, so row 9 gives the end of the text instead of a position that does
    // not exist.
    QTest::newRow("below the last line") << 0 << 9 << 3 << Position { 3, 0 };
}

void tst_NameRows::positionAtARow()
{
    QFETCH(int, first);
    QFETCH(int, row);
    QFETCH(int, letters);
    QFETCH(Position, expected);

    QCOMPARE(rows(10, 4).positionAt(first, row, x(letters)), expected);
}

void tst_NameRows::movesByRows_data()
{
    QTest::addColumn<Position>("from");
    QTest::addColumn<int>("by");
    // Given apart from the starting column, so that a move can aim at a place that the row it
    // starts from does not reach.
    QTest::addColumn<int>("letters"); // where the caret tries to stay
    QTest::addColumn<Position>("expected");

    QTest::newRow("down into a wrapped name") << Position { 0, 2 } << 1 << 2 << Position { 1, 2 };
    QTest::newRow("down within it") << Position { 1, 2 } << 1 << 2 << Position { 1, 12 };
    QTest::newRow("down past it") << Position { 0, 2 } << 4 << 2 << Position { 2, 2 };
    // Column 18 is eight letters along the second row. The next row, UVWXY, has only five, so the
    // caret stops at its end, 20 + 5.
    QTest::newRow("down to a shorter row") << Position { 1, 18 } << 1 << 8 << Position { 1, 25 };
    QTest::newRow("down past the end") << Position { 2, 1 } << 3 << 1 << Position { 3, 0 };
    QTest::newRow("up into a wrapped name's last row") << Position { 2, 1 } << -1 << 1 << Position { 1, 21 };
    QTest::newRow("up a page") << Position { 2, 2 } << -4 << 2 << Position { 0, 2 };
    // Row 2 less three lies above the text, and the answer is the very start: the wish to stay two
    // letters in is dropped.
    QTest::newRow("up past the start") << Position { 1, 12 } << -3 << 2 << Position { 0, 0 };
    // Moving by nothing still places the caret anew: the row begins at column 10, and five letters
    // along it is 15.
    QTest::newRow("no move") << Position { 1, 12 } << 0 << 5 << Position { 1, 15 };
}

void tst_NameRows::movesByRows()
{
    QFETCH(Position, from);
    QFETCH(int, by);
    QFETCH(int, letters);
    QFETCH(Position, expected);

    QCOMPARE(rows(10, 4).rowsAway(from, by, x(letters)), expected);
}

void tst_NameRows::rowInView_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<Position>("position");
    QTest::addColumn<QString>("expected");

    // A view of four rows ten letters wide: ADAM, then the long name on three rows.
    QTest::newRow("top row") << 0 << Position { 0, 0 } << "row 0";
    QTest::newRow("a wrapped name's second row") << 0 << Position { 1, 12 } << "row 2";
    QTest::newRow("the bottom row") << 0 << Position { 1, 25 } << "row 3";
    QTest::newRow("just below") << 0 << Position { 2, 0 } << "below";
    QTest::newRow("far below") << 0 << Position { 3, 0 } << "below";
    QTest::newRow("scrolled into view") << 1 << Position { 2, 3 } << "row 3";
    QTest::newRow("scrolled out of view") << 2 << Position { 1, 0 } << "above";
}

void tst_NameRows::rowInView()
{
    QFETCH(int, first);
    QFETCH(Position, position);
    QFETCH(QString, expected);

    const NameRows rows = this->rows(10, 4);
    const int row = rows.rowInView(first, position);
    // A position outside the view is told only by its side: a negative row is above it, and a row
    // not less than viewRows() is below it. The exact number is not checked there.
    const QString where = row < 0 ? "above" : row >= rows.viewRows() ? "below" : QStringLiteral("row %1").arg(row);
    QCOMPARE(where, expected);
}

void tst_NameRows::countsNoFurtherThanTheLimit_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expected");

    QTest::newRow("every row above the last line") << 0 << 3 << 100 << 5;
    QTest::newRow("from a later first line") << 2 << 3 << 100 << 1;
    QTest::newRow("none above the first line") << 3 << 3 << 100 << 0;
    // The limit is looked at between lines, so the result can exceed it: ADAM gives 1, which is
    // under 2, and the long name then adds its three rows, which makes 4.
    QTest::newRow("a line that passes the limit counts whole") << 0 << 3 << 2 << 4;
    QTest::newRow("the limit reached by the first line") << 0 << 3 << 1 << 1;
}

void tst_NameRows::countsNoFurtherThanTheLimit()
{
    QFETCH(int, first);
    QFETCH(int, line);
    QFETCH(int, limit);
    QFETCH(int, expected);

    QCOMPARE(rows(10, 4).rowsBetween(first, line, limit), expected);
}

void tst_NameRows::firstLineShowingAtRow_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("top"); // the name the view then begins with

    QTest::newRow("IDA at the top") << Position { 2, 0 } << 0 << "IDA";
    QTest::newRow("IDA below the wrapped name") << Position { 2, 0 } << 3 << kLong;
    QTest::newRow("IDA below both") << Position { 2, 0 } << 4 << "ADAM";
    // Beginning with the long name would put IDA on row 3, lower than the row asked for. The view
    // therefore begins with IDA itself, which ends up higher, on row 0.
    QTest::newRow("as near as whole lines allow") << Position { 2, 0 } << 2 << "IDA";
    QTest::newRow("nothing above the first name") << Position { 0, 2 } << 3 << "ADAM";
    // The position is on the third row of its name, so row 0 cannot be had with a whole name at
    // the top; it shows on row 2.
    QTest::newRow("a name is not cut at the top") << Position { 1, 25 } << 0 << kLong;
    // One row for ADAM and two of the long name stand above it, which is exactly the row 3 asked
    // for.
    QTest::newRow("a wrapped name's last row lower down") << Position { 1, 25 } << 3 << "ADAM";
}

void tst_NameRows::firstLineShowingAtRow()
{
    QFETCH(Position, position);
    QFETCH(int, row);
    QFETCH(QString, top);

    const std::int64_t first = rows(10, 6).firstLineShowingAtRow(position, row);
    QCOMPARE(FromCp1252(kNames.line(first)), top);
}

void tst_NameRows::lastPage_data()
{
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<int>("viewRows");
    QTest::addColumn<QStringList>("expected");

    const QByteArray names = QByteArray::fromStdString(kNames.bytes());
    const QStringList all { "ADAM", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXY", "IDA", "" };
    QTest::newRow("one row") << names << 1 << QStringList { "" };
    QTest::newRow("two rows") << names << 2 << QStringList { "IDA", "" };
    // From the bottom up the empty line and IDA take two rows, and the long name would make five.
    // A name that does not fit whole is left out, and the page stays shorter than the view.
    QTest::newRow("too few for the wrapped name") << names << 4 << QStringList { "IDA", "" };
    QTest::newRow("just enough for it") << names << 5 << all.mid(1);
    QTest::newRow("every row") << names << 6 << all;
    QTest::newRow("more rows than names") << names << 50 << all;
    const QByteArray wrappedLast = "ADAM\r\nIDA\r\n" + kLong.toLatin1();
    QTest::newRow("a wrapped last line") << wrappedLast << 4
                                         << QStringList { "IDA", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXY" };
    // The last line alone needs three rows and the view has two. The page still begins with that
    // line, so its end is not in view.
    QTest::newRow("a wrapped last line taller than the view")
        << wrappedLast << 2 << QStringList { "ABCDEFGHIJ", "KLMNOPQRST" };
}

void tst_NameRows::lastPage()
{
    QFETCH(QByteArray, names);
    QFETCH(int, viewRows);
    QFETCH(QStringList, expected);

    const NamesText text(names.toStdString());
    const NameRows rows = this->rows(10, viewRows, &text);
    QCOMPARE(shown(rows, rows.lastFirstLine(), text), expected);
}

// Only the last page is laid out, and a count from the top stops at the bottom of the view.
void tst_NameRows::millionsOfNames()
{
    const int count = 1'000'000;
    std::string text;
    text.reserve(count * 5);
    for (int i = 0; i < count; ++i)
        text += "IDA\r\n";
    const NamesText many(std::move(text));
    const NameRows rows = this->rows(10, 20, &many);
    // The last page: the last 19 names and the empty line after them.
    QCOMPARE(rows.lastFirstLine(), std::int64_t { count + 1 - 20 });
    // The names take one row each, so the count reaches the limit exactly, at 20, and does not
    // overshoot as it can with wrapped names.
    QCOMPARE(rows.rowsBetween(0, rows.lineCount(), rows.viewRows()), rows.viewRows());
    QVERIFY(rows.rowInView(0, { count - 1, 0 }) >= rows.viewRows());
    QCOMPARE(rows.firstLineShowingAtRow({ count - 1, 0 }, 19), std::int64_t { count - 20 });
}

KORVANEL_TEST_MAIN(tst_NameRows)
#include "tst_NameRows.moc"
