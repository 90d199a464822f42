// SPDX-License-Identifier: GPL-3.0-or-later
// Words a learned style never gives besides its own names: the common words of its language and
// offensive words. Lists of tens of thousands of words, so a job must not look at each: they are
// spelled for an alphabet once and grouped by their shape, and a job reads the one group of its
// pattern's shape.
#pragma once

#include "engine/LetterPositions.h"
#include "engine/NameEngine.h"
#include "engine/NameSet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace korvanel::detail {

class AvoidedWords {
public:
    // Lists of UTF-8 text, one word a line, folded as ReadNameList folds; the texts must outlive
    // this (the built-in ones are compiled in). Nothing is read until an alphabet is asked for.
    explicit AvoidedWords(std::vector<std::string_view> lists);

    // Adds to `into` the words the positions can spell and `keep` allows.
    void AddSpellable(TAlphabet alphabet, const std::vector<Position>& positions, NameSet& into,
        const std::function<bool(std::string_view)>& keep) const;
    // Spells the words for the alphabet now, once: the first job of the alphabet otherwise does.
    void Prepare(TAlphabet alphabet) const { For(alphabet); }
    // How many different words the alphabet can spell, for tests.
    std::size_t Count(TAlphabet alphabet) const;

private:
    // The words of one shape and byte length: a word's shape is which of its bytes are vowels, and a
    // pattern can spell only the shapes its vowel and consonant positions make, a consonant being
    // one byte or two (DH, GJ, LL, RR, SH, TH, ZH). Words of one group sit side by side in
    // `bytes`, each the group's length long.
    struct Group {
        std::uint32_t key; // shape bits above, the byte length in the low 5
        std::uint32_t first; // offset in bytes
    };
    struct Spelled {
        std::vector<Group> groups; // by key, with an end marker
        std::string bytes;
        std::size_t count = 0;
    };
    const Spelled& For(TAlphabet alphabet) const;

    std::vector<std::string_view> lists_;
    mutable std::array<std::once_flag, 2> spelledOnce_;
    mutable std::array<Spelled, 2> spelled_;
};

} // namespace korvanel::detail
