// SPDX-License-Identifier: GPL-3.0-or-later
// The names text's lines and its character offsets, checked against a plain model: the text
// with every CR LF read as "\n" and a CR at the very end dropped.
#include "engine/NamesText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using korvanel::NamesText;

namespace {

// Builds the plain text the index is checked against, byte by byte: a CR is left out when an LF
// follows it or the text ends there, and copied otherwise. So "AD\r\r\n" becomes "AD\r\n", the
// first CR staying because another CR follows it. ExpectSameAsShown walks this result and puts the
// same questions to NamesText at each offset, for small texts, a long varied one and one indexed
// in pieces. FindsEveryLine does without the model and compares with the lines it joined itself.
std::string Shown(std::string text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crBeforeBreak = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n');
        if (!crBeforeBreak)
            shown += text[i];
    }
    return shown;
}

// Compares every line and every offset of the indexed text with the model.
void ExpectSameAsShown(const std::string& text, const NamesText& names)
{
    const std::string shown = Shown(text);
    const auto count = static_cast<std::int64_t>(shown.size());
    // The loop below indexes the model by offsets up to this count, so a mismatch ends the helper
    // here.
    ASSERT_EQ(names.characterCount(), count);
    EXPECT_EQ(names.characters(0, count), shown);

    std::int64_t line = 0;
    std::size_t lineStart = 0;
    for (std::int64_t offset = 0; offset <= count; ++offset) {
        if (offset > 0 && shown[offset - 1] == '\n') {
            ++line;
            lineStart = offset;
        }
        // Without a further break find() returns npos, the largest value, and min() turns it into
        // the end of the text.
        const std::size_t lineEnd = std::min(shown.find('\n', lineStart), shown.size());
        const NamesText::LineSpan span = names.lineSpanAt(offset);
        SCOPED_TRACE("offset " + std::to_string(offset));
        EXPECT_EQ(span.index, line);
        EXPECT_EQ(span.start, static_cast<std::int64_t>(lineStart));
        EXPECT_EQ(span.text, shown.substr(lineStart, lineEnd - lineStart));
        EXPECT_EQ(span.broken, lineEnd < shown.size());
        if (static_cast<std::size_t>(offset) == lineStart) {
            const NamesText::LineSpan byIndex = names.lineSpan(line);
            EXPECT_EQ(byIndex.start, span.start);
            EXPECT_EQ(byIndex.text, span.text);
            // The empty line after a final break has a span but is not counted, so line() is left
            // out for it.
            if (line < names.lineCount()) {
                EXPECT_EQ(names.line(line), span.text);
            }
        }
    }
}

} // namespace

// Every line found by its index, against a plain split, for texts whose line ends fall at every
// position within the eight-byte words the index reads and around its 64-line checkpoints.
TEST(NamesText, FindsEveryLine)
{
    std::mt19937 random(5);
    // Holds the generator by reference, so the rows of the table carry on one random sequence. The
    // letter changes from line to line, so an index that is off by one line shows up even where
    // lengths agree.
    auto lines = [&random](int count, int shortest, int longest) {
        std::vector<std::string> result;
        std::uniform_int_distribution<int> length(shortest, longest);
        for (int i = 0; i < count; ++i)
            result.push_back(std::string(static_cast<std::size_t>(length(random)), static_cast<char>('A' + i % 26)));
        return result;
    };
    const struct {
        const char* what;
        std::vector<std::string> lines;
        bool lastEnded;
    } cases[] = {
        { "empty", {}, true },
        { "one line", { "ADAM" }, true },
        { "one line without its end", { "ADAM" }, false },
        { "an empty line", { "" }, true },
        { "63 lines", lines(63, 2, 13), true },
        { "64 lines", lines(64, 2, 13), true },
        { "65 lines", lines(65, 2, 13), true },
        { "128 lines, last without its end", lines(128, 2, 13), false },
        { "lines of one to eight letters", lines(5000, 1, 8), true },
        { "Illyrian lengths", lines(20000, 2, 26), true },
        { "empty lines", lines(300, 0, 1), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        // The last line gets its CR LF only with lastEnded. That break is what tells one empty
        // line, "\r\n", from no lines at all, "".
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            text += c.lines[i] + (i + 1 < c.lines.size() || c.lastEnded ? "\r\n" : "");
        const NamesText names(text);
        ASSERT_EQ(names.lineCount(), static_cast<std::int64_t>(c.lines.size()));
        EXPECT_EQ(names.empty(), c.lines.empty());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            ASSERT_EQ(names.line(static_cast<std::int64_t>(i)), c.lines[i]) << "line " << i;
        EXPECT_EQ(names.line(-1), "");
        EXPECT_EQ(names.line(names.lineCount()), "");
    }
}

// ExpectSameAsShown uses lineCount() only as a guard, so the expected counts stand in this table
// and are compared separately.
TEST(NamesText, CharactersAndLinesOfSmallTexts)
{
    const struct {
        const char* what;
        std::string text;
        std::int64_t lines;
    } cases[] = {
        { "names with CR LF", "ADAM\r\n\xCBRA\r\n", 2 },
        { "line feeds alone", "ADAM\nIDA\n", 2 },
        { "no final line break", "ADAM\r\nID", 2 },
        { "a CR at the very end", "ADAM\r\nID\r", 2 },
        { "a CR inside a line stays", "AD\rAM\r\n", 1 },
        { "two CRs before the break", "AD\r\r\n", 1 },
        { "empty lines", "\r\n\r\nA\r\n", 3 },
        { "one letter", "A", 1 },
        { "empty", "", 0 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(NamesText(row.text).lineCount(), row.lines);
        ExpectSameAsShown(row.text, NamesText(row.text));
    }
}

// Lines of varied lengths and endings, across many checkpoints of the index.
std::string VariedLines()
{
    // Lengths repeat every 7 lines and a lone LF comes every 5, so within 35 lines each length
    // from 0 to 6 meets both endings. 700 lines pass ten full groups of 64.
    std::string text;
    for (int i = 0; i < 700; ++i)
        text += std::string(static_cast<std::size_t>(i % 7), 'A' + i % 26) + (i % 5 == 0 ? "\n" : "\r\n");
    return text;
}

TEST(NamesText, CharactersAndLinesAcrossTheIndex)
{
    const std::string text = VariedLines();
    ExpectSameAsShown(text, NamesText(text));
}

// Indexed in pieces while it grows, pieces that cut words, CR LF pairs and checkpoints anywhere:
// the same index as of the whole text.
TEST(NamesText, IndexedWhileItGrows)
{
    const std::string text = VariedLines();
    // Pieces of 1 part each CR from its LF, pieces of 8 keep to word boundaries, and 13 and 37
    // drift across them. Finish() is called on an rvalue, so each size starts with a builder of
    // its own.
    for (const std::size_t step : { 1, 3, 8, 13, 37, 64 }) {
        SCOPED_TRACE("pieces of " + std::to_string(step));
        NamesText::Builder builder;
        for (std::size_t at = 0; at < text.size(); at += step) {
            builder.text() += text.substr(at, step);
            builder.IndexNew();
        }
        ExpectSameAsShown(text, std::move(builder).Finish());
    }
    EXPECT_EQ(NamesText::Builder().Finish().lineCount(), 0);
}

TEST(NamesText, RangesOfCharacters)
{
    const std::string text = "ADAM\r\n\xCBRA\r\n\r\nIDA\r\n";
    const NamesText names(text);
    const std::string shown = Shown(text);
    const auto count = static_cast<std::int64_t>(shown.size());
    // The 18 bytes read as 14 characters, which makes 120 ranges, empty ones included; substr(14,
    // 0) is valid and gives "".
    for (std::int64_t from = 0; from <= count; ++from)
        for (std::int64_t to = from; to <= count; ++to)
            ASSERT_EQ(names.characters(from, to), shown.substr(from, to - from)) << from << ", " << to;
}

TEST(NamesText, OffsetsOutsideTheTextAreClamped)
{
    const NamesText names("ADAM\r\nIDA\r\n");
    EXPECT_EQ(names.characters(-5, 3), "ADA");
    EXPECT_EQ(names.characters(5, 100), "IDA\n");
    // Reversed bounds give an empty text.
    EXPECT_EQ(names.characters(4, 2), "");
    EXPECT_EQ(names.lineSpanAt(-1).index, 0);
    EXPECT_EQ(names.lineSpanAt(100).index, 2); // the empty line after the last break
    EXPECT_EQ(names.lineSpanAt(100).start, 9);
    EXPECT_EQ(names.lineSpan(-1).index, 0);
    // lineSpan() clamps an index that is too large to the last line, while line() answers the same
    // index with an empty text.
    EXPECT_EQ(names.lineSpan(7).start, 9);
    EXPECT_EQ(names.line(7), "");

    const NamesText none;
    EXPECT_EQ(none.characterCount(), 0);
    EXPECT_EQ(none.lineSpanAt(3).start, 0);
    EXPECT_EQ(none.characters(0, 3), "");
}
