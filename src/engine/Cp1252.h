// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252, the engine's 8-bit text, and its meeting points with UTF-8 and UTF-16.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvanel {

// The one letter beyond A to Z that the alphabets know: Ë, a vowel of the Illyrian alphabet.
inline constexpr char kCapitalEDiaeresis = static_cast<char>(0xCB);
inline constexpr char kSmallEDiaeresis = static_cast<char>(0xEB);
inline constexpr char kCapitalEDiaeresisText[] = { kCapitalEDiaeresis, '\0' };

// The byte of a code point; one the code page lacks becomes '?', which is no letter.
char Cp1252FromCodePoint(char32_t codePoint);
// The code point of a byte; the five bytes the code page leaves unassigned map to the C1 controls
// of the same number.
char32_t Cp1252ToCodePoint(unsigned char byte);

// Windows-1252 lower-casing, the same under every user locale.
unsigned char LowerCp1252(unsigned char byte);

// Decodes one code point at text[pos] and moves pos past it; nothing for an ill-formed sequence
// (overlong forms, surrogates and values past U+10FFFF included), and then pos stays.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// One byte per code point; nothing when the text is not well-formed UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);

// One byte per UTF-16 unit (a surrogate has no byte), and back.
std::string Utf16ToCp1252(std::u16string_view utf16);
std::u16string Cp1252ToUtf16(std::string_view bytes);

struct Utf8Bytes {
    char bytes[3];
    std::uint8_t size;
};

// The UTF-8 form of every byte, for converting a large text block by block.
const std::array<Utf8Bytes, 256>& Cp1252ToUtf8Table();

} // namespace korvanel
