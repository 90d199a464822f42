// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvanel {

// A names text (lines ended by CR LF, Windows-1252) with a sparse index of where lines start,
// so that any line is found quickly without an offset per line: 8 bytes per 64 lines.
class NamesText {
public:
    NamesText() = default;
    explicit NamesText(std::string text); // indexes the whole text: do this off the window thread

    bool empty() const { return lineCount_ == 0; }
    std::int64_t lineCount() const { return lineCount_; }
    const std::string& bytes() const { return text_; }

    // Memory a names text of that many bytes and lines takes, index included.
    static std::uint64_t BytesFor(std::uint64_t textBytes, std::int64_t lines)
    {
        const auto index = static_cast<std::uint64_t>(lines / kLinesPerCheckpoint + 1) * sizeof(std::size_t);
        return textBytes > UINT64_MAX - index ? UINT64_MAX : textBytes + index; // saturates
    }

    // The line without its CR LF; an empty view past the end.
    std::string_view line(std::int64_t index) const;

private:
    static constexpr std::int64_t kLinesPerCheckpoint = 64;
    std::string text_;
    std::vector<std::size_t> checkpoints_; // offset of every 64th line
    std::int64_t lineCount_ = 0;
};

} // namespace korvanel
