// SPDX-License-Identifier: GPL-3.0-or-later
// What the measuring tools that learn a style from half of a list share: the shape of a name, the
// cut of a list into a learned and a held-out half, the style of the learned half, and the letter
// triples that tell whether a name could come from the held-out half.
#pragma once

#include "engine/NameStyle.h"

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace korvanel::bench {

// The vowels and consonants of a name as the alphabet cuts it, "CVCV"; empty when it cannot or
// the name is shorter than two letters or longer than a pattern.
std::string ShapeOf(const std::string& word, TAlphabet alphabet);

// The names of a text the engine made, one a line, each line ended by CR LF.
std::vector<std::string> NameLines(const std::string& text);

struct Halves {
    std::vector<TExampleName> learned; // folded, as the list gives them
    std::vector<std::string> unseen; // spelled for the alphabet
};

// A list cut into two halves at random, leaving out names without a shape under the alphabet. A
// name's half depends only on the shuffle, so the cuts of one shuffle under both alphabets agree.
Halves CutInHalves(std::vector<TExampleName> names, TAlphabet alphabet, std::mt19937_64& random);

// A style of the learned half that, like the built-in ones, never gives one of its names; for one
// sex, set against the other sex's learned half as the built-in ones are; drawn as sharply as the
// built-in style it stands for.
std::shared_ptr<const TNameStyle> StyleOf(const std::vector<TExampleName>& learned,
    const std::vector<TExampleName>& contrast = {}, TDrawSharpness sharpness = {});

// Runs of three letters of a word, as AlphabetLetters indices, the start and the end counting as
// the letter past the last; none when the alphabet cannot cut the word.
using Triple = std::array<int, 3>;
std::vector<Triple> Triples(const std::string& word, TAlphabet alphabet);

} // namespace korvanel::bench
