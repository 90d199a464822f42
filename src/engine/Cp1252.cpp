// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Cp1252.h"

namespace korvanel {

namespace {

// Converts text between Windows-1252 bytes, UTF-8 and UTF-16, one code point at a time. The two
// single-character mappings share one table for 0x80-0x9F, and the string conversions loop over
// them or over a UTF-8 table built from them. Characters the code page lacks turn into '?', so
// going to bytes can lose text, while ill-formed UTF-8 makes the whole conversion return nothing.
constexpr char kNoLetter = '?';

// Code points of bytes 0x80-0x9F, where Windows-1252 departs from Latin-1; 0 where unassigned.
// clang-format off
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// clang-format on

} // namespace

char32_t Cp1252ToCodePoint(unsigned char byte)
{
    // Without the test for 0, an unassigned byte such as 0x81 would come out as U+0000 instead of
    // U+0081.
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}

char Cp1252FromCodePoint(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // The index gives the byte: U+20AC stands at 0, so it becomes 0x80. The 0 entries never match,
    // as code point 0 has already returned above.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint)
            return static_cast<char>(0x80 + i);
    return kNoLetter;
}

unsigned char LowerCp1252(unsigned char byte)
{
    if (byte >= 'A' && byte <= 'Z')
        return static_cast<unsigned char>(byte + 32);
    // Capitals stand 32 below their small letters here too; 0xD7 would otherwise turn into the
    // division sign, 0xF7.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) // À..Þ, but not ×
        return static_cast<unsigned char>(byte + 32);
    switch (byte) {
    case 0x8A:
        return 0x9A; // Š
    case 0x8C:
        return 0x9C; // Œ
    case 0x8E:
        return 0x9E; // Ž
    case 0x9F:
        return 0xFF; // Ÿ
    default:
        return byte;
    }
}

// The caller must keep pos below text.size(), since the lead byte is read before any length check.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Lead bytes C0, C1 and F5-FF never start a well-formed sequence.
    const int trailing = lead >= 0xC2 && lead <= 0xDF ? 1
        : lead >= 0xE0 && lead <= 0xEF                ? 2
        : lead >= 0xF0 && lead <= 0xF4                ? 3
                                                      : 0;
    if (trailing == 0)
        return std::nullopt;
    // The least value that needs each number of trailing bytes: E0 80 80 decodes to 0, under
    // 0x800, and is refused as overlong.
    constexpr char32_t kSmallest[] = { 0, 0x80, 0x800, 0x10000 };
    const char32_t smallest = kSmallest[trailing];
    // Keeps the lead's payload bits, and each trailing byte then adds six: E2 82 AC gives 2, then
    // 0x82, then 0x20AC.
    char32_t codePoint = lead & (0x7F >> (trailing + 1));
    if (text.size() - pos <= static_cast<std::size_t>(trailing))
        return std::nullopt;
    for (int i = 1; i <= trailing; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    // Only a complete, valid sequence gets here, which is what leaves pos unmoved on failure.
    pos += static_cast<std::size_t>(trailing) + 1;
    return codePoint;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    // The loop has no step of its own: a successful decode moves pos on by at least one byte, and
    // a failed one returns.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto codePoint = DecodeUtf8(utf8, pos);
        if (!codePoint)
            return std::nullopt;
        bytes += Cp1252FromCodePoint(*codePoint);
    }
    return bytes;
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    const auto& table = Cp1252ToUtf8Table();
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char byte : bytes) {
        const Utf8Bytes& code = table[static_cast<unsigned char>(byte)];
        utf8.append(code.bytes, code.size);
    }
    return utf8;
}

std::string Utf16ToCp1252(std::u16string_view utf16)
{
    std::string bytes(utf16.size(), '\0');
    // A surrogate is swapped for U+FFFD, which the code page lacks, so a pair becomes two '?' and
    // the length stays the same.
    for (std::size_t i = 0; i < utf16.size(); ++i)
        bytes[i] = Cp1252FromCodePoint(utf16[i] >= 0xD800 && utf16[i] <= 0xDFFF ? char32_t { 0xFFFD } : utf16[i]);
    return bytes;
}

std::u16string Cp1252ToUtf16(std::string_view bytes)
{
    std::u16string utf16(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        utf16[i] = static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(bytes[i])));
    return utf16;
}

const std::array<Utf8Bytes, 256>& Cp1252ToUtf8Table()
{
    // Built on the first call and shared from then on. Three bytes are enough for each entry, as
    // the highest code point mapped is U+2122.
    static const std::array<Utf8Bytes, 256> table = [] {
        std::array<Utf8Bytes, 256> entries {};
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t c = Cp1252ToCodePoint(static_cast<unsigned char>(byte));
            Utf8Bytes& e = entries[static_cast<std::size_t>(byte)];
            if (c < 0x80) {
                e = { { static_cast<char>(c) }, 1 };
            } else if (c < 0x800) {
                e = { { static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)) }, 2 };
            } else {
                e = { { static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F)) },
                    3 };
            }
        }
        return entries;
    }();
    return table;
}

} // namespace korvanel
