// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AlphabetLetters.h"

#include <array>

namespace korvanel {

namespace {

// The index in AlphabetLetters of every one- or two-byte letter, keyed by its bytes.
struct LetterIndex {
    std::array<std::array<std::int16_t, 256>, 256> pairs {}; // [first][second], -1 for none
    // The same for one-byte letters, by their byte, with -1 for none.
    std::array<std::int16_t, 256> singles {};
    explicit LetterIndex(TAlphabet alphabet)
    {
        // Zero is the index of the first letter, so the zeroed tables must be filled with -1
        // before letters are entered.
        for (auto& row : pairs)
            row.fill(-1);
        singles.fill(-1);
        const auto& letters = AlphabetLetters(alphabet);
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const auto& letter = letters[i];
            if (letter.size() == 1)
                singles[static_cast<unsigned char>(letter[0])] = static_cast<std::int16_t>(i);
            else
                pairs[static_cast<unsigned char>(letter[0])][static_cast<unsigned char>(letter[1])]
                    = static_cast<std::int16_t>(i);
        }
    }
};

// Both tables are built on the first call, whichever alphabet it asks for. Static locals are
// initialized once even with several threads, and the references last as long as the program.
const LetterIndex& IndexOf(TAlphabet alphabet)
{
    static const LetterIndex standard(abStandard);
    static const LetterIndex illyrian(abIllyrian);
    return alphabet == abIllyrian ? illyrian : standard;
}

} // namespace

std::string SpelledFor(std::string_view word, TAlphabet alphabet)
{
    std::string spelled(word);
    // Illyrian has Ë as a letter of its own, so only Standard rewrites it; one byte replaces one
    // byte and the length stays.
    if (alphabet == abStandard)
        for (char& c : spelled)
            if (c == kCapitalEDiaeresis)
                c = 'E';
    return spelled;
}

const std::vector<std::string>& AlphabetLetters(TAlphabet alphabet)
{
    static const auto row = [](TAlphabet a) {
        // The vowels are copied because the consonants are appended to them.
        std::vector<std::string> letters = LetterTable(a, lcVowel);
        const auto& consonants = LetterTable(a, lcConsonant);
        letters.insert(letters.end(), consonants.begin(), consonants.end());
        return letters;
    };
    static const std::vector<std::string> standard = row(abStandard);
    static const std::vector<std::string> illyrian = row(abIllyrian);
    return alphabet == abIllyrian ? illyrian : standard;
}

std::optional<std::vector<std::uint8_t>> CutIntoLetters(std::string_view word, TAlphabet alphabet)
{
    const LetterIndex& index = IndexOf(alphabet);
    std::vector<std::uint8_t> letters;
    // A letter takes at least one byte, so the byte count is enough room.
    letters.reserve(word.size());
    for (std::size_t i = 0; i < word.size();) {
        char c = word[i];
        if (alphabet == abStandard && c == kCapitalEDiaeresis)
            c = 'E';
        // Pairs are tried before single bytes, so SHA is cut into SH and A. The length test keeps
        // the last byte from reading past the end.
        if (alphabet == abIllyrian && i + 1 < word.size() && IsIllyrianDigraph(c, word[i + 1])) {
            // The entry is used unchecked: each pair IsIllyrianDigraph accepts must be in the
            // table, or -1 would turn into 255.
            letters.push_back(static_cast<std::uint8_t>(
                index.pairs[static_cast<unsigned char>(c)][static_cast<unsigned char>(word[i + 1])]));
            i += 2;
            continue;
        }
        const std::int16_t letter = index.singles[static_cast<unsigned char>(c)];
        // One unknown letter rejects the whole word, while an empty word gives an empty row.
        if (letter < 0)
            return std::nullopt;
        letters.push_back(static_cast<std::uint8_t>(letter));
        ++i;
    }
    return letters;
}

} // namespace korvanel
