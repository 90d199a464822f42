// SPDX-License-Identifier: GPL-3.0-or-later
// Styles: names that sound like a list of example names. The examples are read, folded to the
// letters of the alphabets and learned as a letter model: which letter follows the two before it,
// with the start and the end of a name counting as letters.
#pragma once

#include "NameEngine.h"
#include "NameSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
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

// How ReadNameList fails.
enum class TNameListError { None, CannotRead, TooLarge, NotUtf8, NoUsableName };

inline constexpr std::uint64_t kMaxNameListBytes = 64ull << 20;

// The words of a list of names, UTF-8 text with one name a line. Letters are folded to upper-case
// A to Z and Ë (É becomes E, Ç becomes C, ß becomes SS); spaces, hyphens and other separators
// split a line into words, apostrophes are skipped, and a word holding a letter of another script
// is left out. Words of fewer than two letters are left out, and each word is kept once.
struct TNameList {
    std::vector<std::string> words; // Windows-1252, in the order first met
    TNameListError error = TNameListError::None;
    std::size_t line = 0; // the first line that is not UTF-8 text
    std::string reason; // the system's words when the file cannot be read
};

TNameList ReadNameList(std::string_view utf8);
// A file that is over kMaxNameListBytes is not read.
TNameList ReadNameListFile(const std::string& path);

// A learned letter model of names under one alphabet. Letters are AlphabetLetters indices; the
// index letterCount() stands for the boundary: the start before a name and the end after it.
class TLetterModel {
public:
    TLetterModel(TAlphabet alphabet, const std::vector<std::string>& words);

    int letterCount() const { return letters_; }
    // The chance that `next` follows `before2` and `before1`; every letter and the end keep a
    // small chance in every context.
    double Probability(int before2, int before1, int next) const { return Row(before2, before1)[next]; }
    // The chances of every symbol after the two given, the end last.
    const double* Row(int before2, int before1) const
    {
        const auto symbols = static_cast<std::size_t>(letters_ + 1);
        return &probabilities_[(static_cast<std::size_t>(before2) * symbols + static_cast<std::size_t>(before1))
            * symbols];
    }
    // The examples as this alphabet spells them; a learned style never gives one of them.
    const std::vector<std::string>& examples() const { return examples_; }

private:
    int letters_;
    std::vector<double> probabilities_;
    std::vector<std::string> examples_;
};

// Names that sound like a list of examples. Its letter models are learned on first use, once an
// alphabet, and may be shared by runs on several threads.
class TNameStyle {
public:
    explicit TNameStyle(std::vector<std::string> words);

    const std::vector<std::string>& words() const { return words_; }
    const TLetterModel& Model(TAlphabet alphabet) const;

private:
    std::vector<std::string> words_;
    mutable std::array<std::once_flag, 2> learned_;
    mutable std::array<std::unique_ptr<TLetterModel>, 2> models_;
};

enum TBuiltInStyle { bsAlbanian, bsEnglish, bsFrench };

// The examples built into the program, as UTF-8 text with one name a line.
std::string_view BuiltInNames(TBuiltInStyle style);
// A style of the built-in examples, made once.
std::shared_ptr<const TNameStyle> BuiltInStyle(TBuiltInStyle style);

} // namespace korvanel
