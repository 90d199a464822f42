// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NamesText.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace korvanel {

namespace {

struct LineBounds {
    std::size_t textEnd; // where the line's text ends, before a CR LF or LF
    std::size_t next; // where the next line starts, or the text's size
    bool broken; // a line feed ends it
};

// The line at offset; a last line may lack a line break, and a CR right before the break or
// at the very end belongs to no line.
LineBounds BoundsAt(const std::string& text, std::size_t offset)
{
    const void* newline = std::memchr(text.data() + offset, '\n', text.size() - offset);
    const std::size_t end
        = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) : text.size();
    const std::size_t textEnd = end > offset && text[end - 1] == '\r' ? end - 1 : end;
    return { textEnd, newline ? end + 1 : text.size(), newline != nullptr };
}

} // namespace

NamesText::NamesText(std::string text)
{
    Builder builder;
    builder.text() = std::move(text);
    *this = std::move(builder).Finish();
}

// Line ends are counted eight bytes at a time, which makes indexing several times faster than a
// search per line. Only whole words are read here: the text may still grow.
void NamesText::IndexWords(Scan& scan)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    // The top bit of each byte of the word that equals the byte, and no other bit.
    auto bytesEqual = [](std::uint64_t word, unsigned char byte) {
        const std::uint64_t x = word ^ (kOnes * byte);
        return ~(((x & kLow7) + kLow7) | x | kLow7);
    };
    // Summing the flags by a multiplication; std::popcount is a library call on baseline x86-64.
    auto flagCount = [](std::uint64_t flags) { return ((flags >> 7) * kOnes) >> 56; };

    const char* data = text_.data();
    const std::size_t size = text_.size();
    for (; scan.at + 8 <= size; scan.at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + scan.at, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        std::uint64_t ends = bytesEqual(word, '\n');
        const std::uint64_t crs = bytesEqual(word, '\r');
        const std::uint64_t afterCr = ends & ((crs << 8) | (scan.crBefore >> 56));
        scan.crBefore = crs & (std::uint64_t { 0x80 } << 56);
        const std::uint64_t count = flagCount(ends);
        if (scan.newlines + count >= scan.nextCheckpoint) {
            for (; ends != 0; ends &= ends - 1) {
                const std::uint64_t bit = ends & (~ends + 1);
                LineEnd(scan, scan.at + static_cast<std::size_t>(std::countr_zero(ends)) / 8, (afterCr & bit) != 0);
            }
        } else {
            scan.newlines += count;
            scan.pairs += flagCount(afterCr);
        }
    }
}

void NamesText::LineEnd(Scan& scan, std::size_t at, bool afterCr)
{
    scan.pairs += afterCr ? 1 : 0;
    if (++scan.newlines == scan.nextCheckpoint) {
        checkpoints_.push_back({ at + 1, static_cast<std::int64_t>(at + 1 - scan.pairs) });
        scan.nextCheckpoint += kLinesPerCheckpoint;
    }
}

void NamesText::Builder::IndexNew()
{
    names_.IndexWords(scan_);
}

NamesText NamesText::Builder::Finish() &&
{
    IndexNew();
    const std::string& text = names_.text_;
    const std::size_t size = text.size();
    for (; scan_.at < size; ++scan_.at)
        if (text[scan_.at] == '\n')
            names_.LineEnd(scan_, scan_.at, scan_.at > 0 && text[scan_.at - 1] == '\r');
    auto& checkpoints = names_.checkpoints_;
    if (size == 0)
        checkpoints.clear();
    else if (checkpoints.back().byte >= size)
        checkpoints.pop_back(); // after a final line break no line starts
    names_.lineCount_ = static_cast<std::int64_t>(scan_.newlines) + (size > 0 && text[size - 1] != '\n' ? 1 : 0);
    // A CR at the very end belongs to no line.
    const bool strayCr = size > 0 && text[size - 1] == '\r';
    names_.characterCount_ = static_cast<std::int64_t>(size - scan_.pairs) - (strayCr ? 1 : 0);
    return std::move(names_);
}

NamesText::LineSpan NamesText::spanAtByte(std::int64_t index, std::size_t byte, std::int64_t character) const
{
    if (byte >= text_.size())
        return { index, character, std::string_view(text_).substr(text_.size()), false };
    const LineBounds bounds = BoundsAt(text_, byte);
    return { index, character, std::string_view(text_).substr(byte, bounds.textEnd - byte), bounds.broken };
}

NamesText::LineSpan NamesText::nextSpan(const LineSpan& span) const
{
    if (!span.broken)
        return { lineCount_, characterCount_, std::string_view(text_).substr(text_.size()), false };
    std::size_t byte = static_cast<std::size_t>(span.text.data() - text_.data()) + span.text.size();
    byte += text_[byte] == '\r' ? 2 : 1;
    return spanAtByte(span.index + 1, byte, span.end());
}

std::string_view NamesText::line(std::int64_t index) const
{
    if (index < 0 || index >= lineCount_)
        return {};
    return lineSpan(index).text;
}

NamesText::LineSpan NamesText::lineSpan(std::int64_t index) const
{
    index = std::clamp<std::int64_t>(index, 0, lineCount_);
    if (index == lineCount_)
        return { lineCount_, characterCount_, std::string_view(text_).substr(text_.size()), false };
    const Checkpoint& checkpoint = checkpoints_[static_cast<std::size_t>(index / kLinesPerCheckpoint)];
    LineSpan span = spanAtByte(index - index % kLinesPerCheckpoint, checkpoint.byte, checkpoint.character);
    while (span.index < index)
        span = nextSpan(span);
    return span;
}

NamesText::LineSpan NamesText::lineSpanAt(std::int64_t offset) const
{
    if (empty())
        return lineSpan(0);
    offset = std::clamp<std::int64_t>(offset, 0, characterCount_);
    // The last checkpoint at or before the offset; the line is at most 63 lines further on.
    const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
        [](std::int64_t value, const Checkpoint& checkpoint) { return value < checkpoint.character; });
    const auto checkpoint = after - 1;
    LineSpan span = spanAtByte(
        (checkpoint - checkpoints_.begin()) * kLinesPerCheckpoint, checkpoint->byte, checkpoint->character);
    while (span.broken && offset >= span.end())
        span = nextSpan(span);
    return span;
}

std::string NamesText::characters(std::int64_t from, std::int64_t to) const
{
    from = std::clamp<std::int64_t>(from, 0, characterCount_);
    to = std::clamp<std::int64_t>(to, 0, characterCount_);
    std::string out;
    if (from >= to)
        return out;
    out.reserve(static_cast<std::size_t>(to - from));
    LineSpan span = lineSpanAt(from);
    std::int64_t at = from;
    while (at < to) {
        const auto length = static_cast<std::int64_t>(span.text.size());
        const std::int64_t column = at - span.start;
        if (column < length) {
            const std::int64_t take = std::min(length, to - span.start) - column;
            out.append(span.text.substr(static_cast<std::size_t>(column), static_cast<std::size_t>(take)));
            at += take;
        }
        if (at < to && span.broken && at == span.start + length) {
            out += '\n';
            ++at;
        }
        if (at < to)
            span = nextSpan(span);
    }
    return out;
}

} // namespace korvanel
