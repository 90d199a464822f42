// SPDX-License-Identifier: GPL-3.0-or-later
// The letters of the alphabets as the letter model and the pattern's positions count them: one
// row of an alphabet's letters, and words cut into them.
#pragma once

#include "engine/NameEngine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanel {

// The letters of an alphabet in one row: its vowels, then its consonants, in table order. A
// letter's index in this row is how the letter model knows it.
const std::vector<std::string>& AlphabetLetters(TAlphabet alphabet);

// A word of an example list cut into the letters of an alphabet: under Illyrian the seven digraphs
// are one letter each and Ë is a letter; under Standard Ë counts as E. Nothing when the word holds
// a letter the alphabet lacks (W under Illyrian). The word is in the folded form of ReadNameList.
std::optional<std::vector<std::uint8_t>> CutIntoLetters(std::string_view word, TAlphabet alphabet);

// A folded word as an alphabet spells it: under Standard Ë is E.
std::string SpelledFor(std::string_view word, TAlphabet alphabet);

} // namespace korvanel
