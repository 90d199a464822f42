// SPDX-License-Identifier: GPL-3.0-or-later
// Where command-line UTF-8 meets the engine's Windows-1252 bytes, one byte per character.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvanel::cli {

// One Windows-1252 byte per code point; a code point the code page lacks becomes '?', which is no
// letter. Nothing when the text is not well-formed UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

struct Utf8Bytes {
    char bytes[3];
    std::uint8_t size;
};

// The UTF-8 form of every Windows-1252 byte; the five bytes the code page leaves unassigned map
// to the C1 controls of the same number.
const std::array<Utf8Bytes, 256>& Cp1252ToUtf8Table();

} // namespace korvanel::cli
