// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of vowels and of consonants that a style's names have, and where: a learned name may
// only hold runs its examples hold at the same place, so that a pattern's long or unusual shapes
// do not push the letter model into runs no name of the language has.
#pragma once

#include "engine/NameEngine.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace korvanel {

// Where a run stands: it begins the name, ends it, is the whole name, or neither.
enum class TRunPlace { Start, Inside, End, Whole };
inline constexpr int kRunPlaces = 4;

// A maximal run of letters of one class, as indices into AlphabetLetters.
using TLetterRun = std::string; // a byte a letter

class TLetterRuns {
public:
    explicit TLetterRuns(TAlphabet alphabet);

    // Adds the runs of a name, its letters as AlphabetLetters indices.
    void AddName(std::span<const std::uint8_t> letters);

    bool IsVowel(std::uint8_t letter) const { return letter < vowels_; }
    // The names added.
    std::size_t names() const { return names_; }
    // The runs met at a place with that many letters, each once.
    const std::vector<TLetterRun>& Runs(TRunPlace place, std::size_t length) const;
    // Every run of that length, wherever it stood, each once.
    const std::vector<TLetterRun>& AnyPlace(std::size_t length) const { return anyPlace_[Clamp(length)]; }
    // Whether a run holds the letter `second` right after `first`.
    bool Follows(std::uint8_t first, std::uint8_t second) const
    {
        return pairs_[static_cast<std::size_t>(first) * kLetters + second];
    }

private:
    static constexpr std::size_t kLetters = 64;
    static std::size_t Clamp(std::size_t length) { return length <= kSlotCount ? length : 0; }

    std::uint8_t vowels_;
    std::size_t names_ = 0;
    std::array<std::array<std::vector<TLetterRun>, kSlotCount + 1>, kRunPlaces> runs_;
    std::array<std::vector<TLetterRun>, kSlotCount + 1> anyPlace_;
    std::array<std::unordered_set<TLetterRun>, kRunPlaces> seen_;
    std::unordered_set<TLetterRun> seenAnywhere_;
    std::vector<bool> pairs_;
};

namespace detail {

struct Position;

// The runs a pattern's names may hold, as a layered automaton: for each position, the nodes that
// can stand before it within its run, and for each node and letter of the position the node after
// it among those before the next position (0 after a run's last letter), or kNoNode where the
// letter would make a run the style's names lack.
inline constexpr std::int32_t kNoNode = -1;
struct RunLayers {
    std::vector<std::uint32_t> nodes; // by position
    std::vector<std::vector<std::int32_t>> next; // by position: nodes x letters
};

// The runs each run of the positions may be, as near the style's as the pattern allows.
RunLayers LayRuns(const TLetterRuns& runs, const std::vector<Position>& positions);
// The letter rows the runs allow. Saturates.
std::uint64_t AllowedRows(const RunLayers& layers, const std::vector<Position>& positions);
// Whether the positions can spell the name, by some way of cutting it, with runs the layers allow.
bool AllowsName(const RunLayers& layers, const std::vector<Position>& positions, std::string_view name);

} // namespace detail

} // namespace korvanel
