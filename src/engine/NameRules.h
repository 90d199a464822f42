// SPDX-License-Identifier: GPL-3.0-or-later
// The begins and ends rules of a job: which letters they fix, and why a text cannot be kept.
#pragma once

#include "engine/NameEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvanel {

// Why a job's begins or ends text cannot be kept. Slots count from 1, as the window numbers them.
struct TRuleProblem {
    enum TKind {
        rpNone,
        rpNotALetter, // the text holds a character that is no letter of the alphabet
        rpTooLong, // the text has more letters than the pattern
        rpWrongClass, // a letter of the text is not of the class of its slot
        rpConflict, // the begins and ends texts ask for different letters in one slot
    };
    TKind kind = rpNone;
    bool inEnds = false; // the ends text, else the begins text
    int slot = 0;
    std::string letter; // the letter or character in question, Windows-1252
    TLetterClass slotClass = lcNone;
    int letters = 0; // the pattern's letters, for rpTooLong
};

TRuleProblem CheckRules(const TGenerationJob& job);

// The pattern's letter rows: how many ways there are to fill its positions, those the begins and
// ends texts fix counting once. Under Illyrian two rows can spell the same name (L+LL and LL+L
// both spell LLL), so the different names can be fewer. Saturates.
std::uint64_t LetterRows(const TGenerationJob& job);

// The engine's own: the rules applied to the pattern's letter positions.
namespace detail {

struct Position; // LetterPositions.h

// Narrows the positions that the begins and ends texts fix to their one letter; changes nothing
// and says why when the texts do not fit.
TRuleProblem FixRuleLetters(const TGenerationJob& job, std::vector<Position>& positions);
// The job's letter positions with the bytes of their letters, the begins and ends texts applied.
// Throws std::invalid_argument when they cannot be.
std::vector<Position> SpelledPositions(const TGenerationJob& job);

} // namespace detail

} // namespace korvanel
