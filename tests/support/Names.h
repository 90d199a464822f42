// SPDX-License-Identifier: GPL-3.0-or-later
// What tests of names share: a job from a pattern text, the lines of a names text, and whether a
// name fits a pattern.
#pragma once

#include "engine/NameEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvanel::test {

// The job of making count names of a pattern such as "CVCV".
inline TGenerationJob JobOf(TAlphabet alphabet, std::string_view slots, std::int64_t count)
{
    return JobFor(alphabet, NormalizeSlots(SlotsFromText(slots).value()), count);
}

// The names of a text whose lines end with CR LF; a last line without one is marked.
inline std::vector<std::string> NameLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(std::string(text.substr(start)) + "<no CR LF>");
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Whether some choice of the alphabet's letters, one per V or C of the pattern, spells the name.
// Backtracks, as Illyrian letters overlap (L and LL).
inline bool Spells(std::string_view name, TAlphabet alphabet, std::string_view pattern)
{
    if (pattern.empty())
        return name.empty();
    const TLetterClass c = pattern.front() == 'V' ? lcVowel : lcConsonant;
    for (const std::string& letter : LetterTable(alphabet, c))
        if (name.starts_with(letter) && Spells(name.substr(letter.size()), alphabet, pattern.substr(1)))
            return true;
    return false;
}

} // namespace korvanel::test
