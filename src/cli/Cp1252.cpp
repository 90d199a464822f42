// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cp1252.h"

namespace korvanel::cli {

namespace {

// Converts text between UTF-8 and Windows-1252. On the way in, Utf8ToCp1252 has DecodeOne check
// and read one code point after another and ByteOf turn it into a byte, so an ill-formed sequence
// fails the whole text while a character without a byte only becomes '?'. On the way out,
// Cp1252ToUtf8Table spells out all 256 bytes through CodePointOf, for callers to index by byte
// value. Both directions read kHighControls, which keeps them in agreement.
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

char32_t CodePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}

char ByteOf(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // U+20AC is found at index 0 and gives 0x80. The zeros of unassigned bytes cannot match, as
    // U+0000 has already returned; U+0081 is not found and gives '?', though CodePointOf maps byte
    // 0x81 to it.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint)
            return static_cast<char>(0x80 + i);
    return kNoLetter;
}

// Decodes one code point at text[pos], advancing pos; nothing for an ill-formed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> DecodeOne(std::string_view text, std::size_t& pos)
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
    constexpr char32_t kSmallest[] = { 0, 0x80, 0x800, 0x10000 };
    const char32_t smallest = kSmallest[trailing];
    // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 trailing bytes.
    // C3 8B starts as 3, then (3 << 6) | 0x0B gives 0xCB.
    char32_t codePoint = lead & (0x7F >> (trailing + 1));
    // The rest of the text counts the lead byte too, so it must be longer than trailing; this
    // keeps the loop's reads inside the text.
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
    pos += static_cast<std::size_t>(trailing) + 1;
    return codePoint;
}

} // namespace

std::optional<std::string> Utf8ToCp1252(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto codePoint = DecodeOne(utf8, pos);
        if (!codePoint)
            return std::nullopt;
        bytes += ByteOf(*codePoint);
    }
    return bytes;
}

const std::array<Utf8Bytes, 256>& Cp1252ToUtf8Table()
{
    static const std::array<Utf8Bytes, 256> table = [] {
        std::array<Utf8Bytes, 256> entries {};
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t c = CodePointOf(static_cast<unsigned char>(byte));
            Utf8Bytes& e = entries[static_cast<std::size_t>(byte)];
            if (c < 0x80) {
                e = { { static_cast<char>(c) }, 1 };
            } else if (c < 0x800) {
                e = { { static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)) }, 2 };
            } else {
                // Three bytes are enough: the highest code point in kHighControls is 0x2122.
                // 0x20AC becomes E2 82 AC.
                e = { { static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F)) },
                    3 };
            }
        }
        return entries;
    }();
    return table;
}

} // namespace korvanel::cli
