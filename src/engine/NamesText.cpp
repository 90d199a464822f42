// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamesText.h"

#include <bit>
#include <cstring>

namespace korvanel {

namespace {

// Length of the line at offset, without its terminator; a last line may lack one.
std::size_t LineLength(const std::string& text, std::size_t offset)
{
    const void* newline = std::memchr(text.data() + offset, '\n', text.size() - offset);
    std::size_t end = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) : text.size();
    if (end > offset && text[end - 1] == '\r')
        --end;
    return end - offset;
}

std::size_t NextLine(const std::string& text, std::size_t offset)
{
    const void* newline = std::memchr(text.data() + offset, '\n', text.size() - offset);
    return newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1 : text.size();
}

} // namespace

// Line ends are counted eight bytes at a time, which makes indexing several times faster than a
// search per line; it runs between the end of a run and the names appearing.
NamesText::NamesText(std::string text)
    : text_(std::move(text))
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kNewlines = 0x0A0A0A0A0A0A0A0AULL;
    const char* data = text_.data();
    const std::size_t size = text_.size();
    std::uint64_t newlines = 0;
    std::uint64_t nextCheckpoint = 0; // the number of line ends after which a checkpoint starts
    auto lineEnd = [&](std::size_t at) {
        if (++newlines == nextCheckpoint && at + 1 < size) {
            checkpoints_.push_back(at + 1);
            nextCheckpoint += kLinesPerCheckpoint;
        }
    };
    if (size > 0) {
        checkpoints_.push_back(0);
        nextCheckpoint = kLinesPerCheckpoint;
    }
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        // The top bit of each byte that is a line end, and no other bit.
        const std::uint64_t x = word ^ kNewlines;
        std::uint64_t ends = ~(((x & kLow7) + kLow7) | x | kLow7);
        // Summing the flags by a multiplication; std::popcount is a library call on baseline x86-64.
        const std::uint64_t count = ((ends >> 7) * 0x0101010101010101ULL) >> 56;
        if (newlines + count >= nextCheckpoint) {
            for (; ends != 0; ends &= ends - 1)
                lineEnd(at + static_cast<std::size_t>(std::countr_zero(ends)) / 8);
        } else {
            newlines += count;
        }
    }
    for (; at < size; ++at)
        if (data[at] == '\n')
            lineEnd(at);
    lineCount_ = static_cast<std::int64_t>(newlines) + (size > 0 && data[size - 1] != '\n' ? 1 : 0);
}

std::string_view NamesText::line(std::int64_t index) const
{
    if (index < 0 || index >= lineCount_)
        return {};
    std::size_t offset = checkpoints_[static_cast<std::size_t>(index / kLinesPerCheckpoint)];
    for (std::int64_t i = index % kLinesPerCheckpoint; i > 0; --i)
        offset = NextLine(text_, offset);
    return std::string_view(text_).substr(offset, LineLength(text_, offset));
}

} // namespace korvanel
