// SPDX-License-Identifier: GPL-3.0-or-later
// The letter positions of a job's pattern, the engine's own: which letters each may take, their
// bytes, and what the names they spell are. Shared by the rules, the conditioned model and the draws.
#pragma once

#include "engine/NameEngine.h"
#include "engine/NameSet.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvanel {

class TNameStyle;

namespace detail {

inline constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

inline std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > kSaturated / b ? kSaturated : a * b;
}

struct Letter {
    char bytes[2];
    std::uint8_t size;
};

// One column of a Walker alias table, with the way on: a draw that lands in column j keeps letter
// j when the rest of its bits fall below the threshold and takes the alias otherwise. Each outcome
// holds all that follows from it, the letter's index at its position in the low bits and the next
// position's table row above, so that the only work between two letters is one load.
struct AliasEntry {
    std::uint32_t threshold;
    std::uint32_t outcome[2]; // kept, alias

    // The outcome that the rest of a draw's bits, a 32-bit fraction, picks. Both are loaded and one
    // selected, with no branch: the pick is random and would be mispredicted often.
    std::uint32_t Pick(std::uint32_t fraction) const
    {
        const std::uint32_t kept = outcome[0];
        const std::uint32_t alias = outcome[1];
        return fraction < threshold ? kept : alias;
    }
};
static_assert(sizeof(AliasEntry) == 12);

inline constexpr int kLetterBits = 6;
inline constexpr std::uint32_t kLetterMask = (1u << kLetterBits) - 1;

// The table row of the next position that an outcome leads to, and the index of its letter.
inline std::uint32_t OutcomeRow(std::uint32_t outcome)
{
    return outcome >> kLetterBits;
}
inline std::uint32_t OutcomeLetter(std::uint32_t outcome)
{
    return outcome & kLetterMask;
}

// An allocator whose vectors leave the elements a resize adds uninitialised: a position's
// tables are megabytes, each written whole right after it is sized.
template <class T> class UninitialisedAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept { }
    template <class U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args> void construct(U* at, Args&&... args)
    {
        std::construct_at(at, std::forward<Args>(args)...);
    }
};

// A position's letters are at most the consonants of an alphabet; an outcome holds their index.
inline constexpr std::size_t kMostLetters = kLetterMask + 1;

// A letter position of the pattern: the letters it may take and how one is drawn.
struct Position {
    int slot = 0; // counted from 0
    TLetterClass letterClass = lcNone;
    std::vector<std::uint8_t> letters; // AlphabetLetters indices
    std::vector<Letter> spelled; // their bytes, in the same order
    // Learned style: one alias table per state that can stand before this position (the model's
    // state and how far into its run the name is), the index of the state after each entry's
    // letter among those before the next position, and, with no name twice, each entry's chance
    // and the letter rows through it that the style's runs allow.
    std::vector<AliasEntry, UninitialisedAllocator<AliasEntry>> table;
    std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> next;
    std::vector<double> chances;
    std::vector<std::uint64_t> rowsVia;
};

// The job's letter positions, a position a slot of a class; every letter of its class at each.
std::vector<Position> LetterPositions(const TGenerationJob& job);

// The letter rows of the positions: the product of their letters. Saturates.
std::uint64_t LetterRowCount(const std::vector<Position>& positions);
// Whether the positions can spell the name, by any way of cutting it into their letters.
bool CanSpell(std::string_view name, const std::vector<Position>& positions);
struct RunLayers;
// The style's examples and the words it avoids that the positions of the alphabet can spell with
// runs the layers allow: those a run must leave out. names, if given, gets each of them once, as
// the style holds it.
NameSet SpellableExamples(const TNameStyle& style, TAlphabet alphabet, const std::vector<Position>& positions,
    const RunLayers& runs, std::vector<std::string_view>* names = nullptr);
// The different names the positions spell. Saturates.
std::uint64_t DistinctSpellings(const std::vector<Position>& positions);

} // namespace detail

} // namespace korvanel
