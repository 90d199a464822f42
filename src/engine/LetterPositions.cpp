// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LetterPositions.h"

#include "engine/AlphabetLetters.h"
#include "engine/AvoidedWords.h"
#include "engine/LetterModel.h"
#include "engine/LetterRuns.h"
#include "engine/NameStyle.h"

#include <algorithm>
#include <map>

namespace korvanel::detail {

std::vector<Position> LetterPositions(const TGenerationJob& job)
{
    const auto& all = AlphabetLetters(job.alphabet);
    const auto vowels = static_cast<std::uint8_t>(LetterTable(job.alphabet, lcVowel).size());
    std::vector<Position> positions;
    for (int k = 0; k < job.length && k < kSlotCount; ++k) {
        const TLetterClass c = job.classes[k];
        if (c != lcVowel && c != lcConsonant)
            continue; // a position without a class adds no letter
        Position p;
        p.slot = k;
        p.letterClass = c;
        const std::uint8_t first = c == lcVowel ? 0 : vowels;
        const std::uint8_t end = c == lcVowel ? vowels : static_cast<std::uint8_t>(all.size());
        for (std::uint8_t i = first; i < end; ++i)
            p.letters.push_back(i);
        positions.push_back(std::move(p));
    }
    return positions;
}

std::uint64_t LetterRowCount(const std::vector<Position>& positions)
{
    std::uint64_t rows = 1;
    for (const Position& p : positions)
        rows = SaturatingMultiply(rows, p.letters.size());
    return rows;
}

// Whether the positions can spell the name: a two-byte letter and two one-byte letters may spell
// the same bytes (LL and L, L), so this follows every way of cutting the name.
bool CanSpell(std::string_view name, const std::vector<Position>& positions)
{
    // A name's byte offsets are bits of one word.
    if (name.size() >= static_cast<std::size_t>(std::numeric_limits<std::uint64_t>::digits))
        return false;
    std::uint64_t reachable = 1; // bit o: the first o bytes can be spelled so far
    for (const Position& p : positions) {
        std::uint64_t next = 0;
        for (std::size_t o = 0; o < name.size(); ++o) {
            if (!(reachable >> o & 1))
                continue;
            for (const Letter& letter : p.spelled)
                if (name[o] == letter.bytes[0]
                    && (letter.size == 1 || (o + 1 < name.size() && name[o + 1] == letter.bytes[1])))
                    next |= std::uint64_t { 1 } << (o + letter.size);
        }
        reachable = next;
        if (reachable == 0)
            return false;
    }
    return reachable >> name.size() & 1;
}

// The style's examples and the words it avoids that the positions can spell with the runs allowed:
// those a run must leave out.
NameSet SpellableExamples(const TNameStyle& style, TAlphabet alphabet, const std::vector<Position>& positions,
    const RunLayers& runs, std::vector<std::string_view>* names)
{
    NameSet examples;
    // A word may be an example too: each name is listed once, as the set first takes it.
    const auto allowed = [&](std::string_view name) {
        if (!AllowsName(runs, positions, name))
            return false;
        if (names && NameSet::Fits(name) && !examples.Contains(name))
            names->push_back(name);
        return true;
    };
    std::size_t shortest = 0;
    std::size_t longest = 0;
    for (const Position& p : positions) {
        std::size_t least = 2;
        std::size_t most = 0;
        for (const Letter& letter : p.spelled) {
            least = std::min<std::size_t>(least, letter.size);
            most = std::max<std::size_t>(most, letter.size);
        }
        shortest += least;
        longest += most;
    }
    for (const std::string& example : style.Model(alphabet).examples())
        if (example.size() >= shortest && example.size() <= longest && CanSpell(example, positions) && allowed(example))
            examples.Insert(example);
    if (const AvoidedWords* words = style.avoided())
        words->AddSpellable(alphabet, positions, examples, allowed);
    return examples;
}

// The different names the positions spell. Rows of one-byte letters each spell their own; with
// two-byte letters (L+LL and LL+L both spell LLL) the names are counted through the sets of ways a
// name's bytes so far can be cut, each set once: a subset construction over the bytes.
std::uint64_t DistinctSpellings(const std::vector<Position>& positions)
{
    std::uint64_t rows = 1;
    bool wide = false;
    for (const Position& p : positions) {
        rows = SaturatingMultiply(rows, p.letters.size());
        for (const Letter& letter : p.spelled)
            wide = wide || letter.size > 1;
    }
    if (!wide)
        return rows;
    // A way of cutting: the positions spelled, and the second byte still owed by a two-byte letter.
    using Cut = std::uint32_t; // position << 8 | owed byte
    using Cuts = std::vector<Cut>;
    std::map<Cuts, std::uint64_t> counted;
    const std::uint32_t last = static_cast<std::uint32_t>(positions.size());
    auto count = [&](auto& self, const Cuts& cuts) -> std::uint64_t {
        if (const auto found = counted.find(cuts); found != counted.end())
            return found->second;
        std::uint64_t names = 0;
        std::map<char, Cuts> after; // by the next byte
        for (const Cut cut : cuts) {
            const std::uint32_t p = cut >> 8;
            if (const char owed = static_cast<char>(cut & 0xFF); owed != 0) {
                after[owed].push_back((p + 1) << 8);
                continue;
            }
            if (p == last) {
                names = 1; // the name may end here
                continue;
            }
            for (const Letter& letter : positions[p].spelled)
                after[letter.bytes[0]].push_back(
                    letter.size > 1 ? p << 8 | static_cast<unsigned char>(letter.bytes[1]) : (p + 1) << 8);
        }
        for (auto& [byte, next] : after) {
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            const std::uint64_t more = self(self, next);
            names = names > kSaturated - more ? kSaturated : names + more;
        }
        counted.emplace(cuts, names);
        return names;
    };
    return count(count, Cuts { 0 });
}

} // namespace korvanel::detail
