// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeldOut.h"

#include "engine/AlphabetLetters.h"
#include "engine/NameEngine.h"

#include <algorithm>
#include <sstream>

namespace korvanel::bench {

// Turns names into the forms a held-out comparison needs. CutInHalves shuffles a list and drops
// names for which ShapeOf is empty; StyleOf then learns from one half, while the other is
// respelled for the alphabet. ShapeOf and Triples both work on letter indices, not bytes, so a
// letter of several bytes counts once.
std::string ShapeOf(const std::string& word, TAlphabet alphabet)
{
    const auto letters = CutIntoLetters(word, alphabet);
    if (!letters || letters->size() < 2 || letters->size() > static_cast<std::size_t>(kSlotCount))
        return {};
    const auto vowels = LetterTable(alphabet, lcVowel).size();
    std::string shape;
    // Vowels hold the lowest letter indices: with five vowels, 4 is V and 5 is C.
    for (const std::uint8_t letter : *letters)
        shape += letter < vowels ? 'V' : 'C';
    return shape;
}

std::vector<std::string> NameLines(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.size() - 1)); // less the CR
    return names;
}

Halves CutInHalves(std::vector<TExampleName> names, TAlphabet alphabet, std::mt19937_64& random)
{
    std::shuffle(names.begin(), names.end(), random);
    Halves halves;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (ShapeOf(names[i].word, alphabet).empty())
            continue;
        // The index counts skipped names too, so the halves may differ in size.
        if (i % 2 == 0)
            halves.learned.push_back(names[i]);
        else
            halves.unseen.push_back(SpelledFor(names[i].word, alphabet));
    }
    return halves;
}

std::shared_ptr<const TNameStyle> StyleOf(
    const std::vector<TExampleName>& learned, const std::vector<TExampleName>& contrast, TDrawSharpness sharpness)
{
    std::vector<std::string> words;
    for (const TExampleName& name : learned)
        words.push_back(name.word);
    // The same words go in twice: as examples to learn from and as names to leave out.
    return std::make_shared<const TNameStyle>(learned, words, contrast, nullptr, sharpness);
}

std::vector<Triple> Triples(const std::string& word, TAlphabet alphabet)
{
    const auto letters = CutIntoLetters(word, alphabet);
    if (!letters)
        return {};
    const int boundary = static_cast<int>(AlphabetLetters(alphabet).size());
    std::vector<int> row { boundary };
    row.insert(row.end(), letters->begin(), letters->end());
    row.push_back(boundary);
    std::vector<Triple> triples;
    // A word of n letters gives n triples: letters 4, 0 with boundary 30 give {30,4,0} and
    // {4,0,30}.
    for (std::size_t i = 0; i + 2 < row.size(); ++i)
        triples.push_back({ row[i], row[i + 1], row[i + 2] });
    return triples;
}

} // namespace korvanel::bench
