// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamesText.h"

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

NamesText::NamesText(std::string text)
    : text_(std::move(text))
{
    std::size_t offset = 0;
    while (offset < text_.size()) {
        if (lineCount_ % kLinesPerCheckpoint == 0)
            checkpoints_.push_back(offset);
        offset = NextLine(text_, offset);
        ++lineCount_;
    }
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
