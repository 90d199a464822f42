// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvanel {

// A names text (lines ended by CR LF, Windows-1252) with a sparse index of where lines start,
// so that any line is found quickly without an offset per line: 16 bytes per 64 lines.
//
// Besides bytes it counts characters as the text reads with "\n" between lines: each byte of
// a line is one character and each line break, CR LF or LF alone, is one.
class NamesText {
public:
    // A line with its place in characters.
    struct LineSpan {
        std::int64_t index = 0;
        std::int64_t start = 0; // character offset of its first character
        std::string_view text; // without its line break
        bool broken = false; // a line break follows, one character after text
        std::int64_t end() const { return start + static_cast<std::int64_t>(text.size()) + (broken ? 1 : 0); }
    };

    class Builder;

    NamesText() = default;
    explicit NamesText(std::string text); // indexes the whole text: do this off the window thread

    bool empty() const { return lineCount_ == 0; }
    std::int64_t lineCount() const { return lineCount_; }
    std::int64_t characterCount() const { return characterCount_; }
    const std::string& bytes() const { return text_; }

    // Memory a names text of that many bytes and lines takes, index included.
    static std::uint64_t BytesFor(std::uint64_t textBytes, std::int64_t lines)
    {
        const auto index = static_cast<std::uint64_t>(lines / kLinesPerCheckpoint + 1) * sizeof(Checkpoint);
        return textBytes > UINT64_MAX - index ? UINT64_MAX : textBytes + index; // saturates
    }

    // The line without its CR LF; an empty view past the end.
    std::string_view line(std::int64_t index) const;

    // Line index, clamped to 0 ... lineCount(); lineCount() is the empty line after the last
    // line break, which starts at characterCount().
    LineSpan lineSpan(std::int64_t index) const;
    // The line holding the character at offset, its line break included; offset is clamped to
    // 0 ... characterCount(). The offset after a final line break is on the empty line after it.
    LineSpan lineSpanAt(std::int64_t offset) const;
    // The characters from one offset up to another, each line break as "\n"; offsets are clamped.
    std::string characters(std::int64_t from, std::int64_t to) const;

private:
    struct Checkpoint {
        std::size_t byte;
        std::int64_t character;
    };
    static constexpr std::int64_t kLinesPerCheckpoint = 64;

    // How far indexing has read a text that may still grow.
    struct Scan {
        std::size_t at = 0;
        std::uint64_t newlines = 0;
        std::uint64_t pairs = 0; // line breaks that are CR LF: two bytes, one character
        std::uint64_t nextCheckpoint = kLinesPerCheckpoint; // line ends after which a checkpoint starts
        std::uint64_t crBefore = 0; // the top bit of the byte before the next word, when it is a CR
    };
    void IndexWords(Scan& scan);
    void LineEnd(Scan& scan, std::size_t at, bool afterCr);

    LineSpan spanAtByte(std::int64_t index, std::size_t byte, std::int64_t character) const;
    LineSpan nextSpan(const LineSpan& span) const;

    std::string text_;
    std::vector<Checkpoint> checkpoints_; // where every 64th line starts
    std::int64_t lineCount_ = 0;
    std::int64_t characterCount_ = 0;
};

// A names text indexed while it grows, so that little is left to index when it is complete: a
// run stopped early hands its names over at once, however many there are.
class NamesText::Builder {
public:
    Builder() { names_.checkpoints_.push_back({ 0, 0 }); }

    // Append to it, and nothing else.
    std::string& text() { return names_.text_; }
    // Indexes what was appended since the last call.
    void IndexNew();
    NamesText Finish() &&;

private:
    NamesText names_;
    Scan scan_;
};

} // namespace korvanel
