// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NameRules.h"

#include "engine/AlphabetLetters.h"
#include "engine/LetterPositions.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace korvanel {

namespace detail {

namespace {

// Turns a job's begins and ends texts into fixed letters at the two ends of its pattern. Each text
// is cut into letters of the alphabet, lined up with the positions and checked for length, vowel
// or consonant class and agreement with the other text. Checking a job, counting its rows and
// spelling its positions share this one path, so they agree on what fits: the first reports the
// problem, the last throws on it.
TLetterClass ClassOfLetter(TAlphabet alphabet, std::uint8_t letter)
{
    // Relies on the vowels holding the lowest letter indices of the alphabet.
    return letter < LetterTable(alphabet, lcVowel).size() ? lcVowel : lcConsonant;
}

// A rule text cut into letters of the alphabet, in either case; nothing when a character is not
// one, and then *bad is that character.
std::optional<std::vector<std::uint8_t>> CutRuleText(std::string_view text, TAlphabet alphabet, std::string* bad)
{
    std::string upper;
    for (const char c : text) {
        char letter = c;
        if (c >= 'a' && c <= 'z')
            letter = static_cast<char>(c - 'a' + 'A');
        else if (c == kSmallEDiaeresis)
            letter = kCapitalEDiaeresis;
        // Tested after raising to upper case, but the character reported is the one typed.
        if (!((letter >= 'A' && letter <= 'Z') || letter == kCapitalEDiaeresis)
            || (alphabet == abIllyrian && letter == 'W')) {
            *bad = std::string(1, c);
            return std::nullopt;
        }
        upper += letter;
    }
    return CutIntoLetters(upper, alphabet);
}

} // namespace

// Narrows the positions that the begins and ends texts fix to their one letter.
TRuleProblem FixRuleLetters(const TGenerationJob& job, std::vector<Position>& positions)
{
    TRuleProblem problem;
    const auto& all = AlphabetLetters(job.alphabet);
    // The letter index each position is fixed to, or -1 while it is free.
    std::vector<int> fixed(positions.size(), -1);
    for (const bool inEnds : { false, true }) {
        const std::string& text = inEnds ? job.rules.ends : job.rules.begins;
        if (text.empty())
            continue;
        problem.inEnds = inEnds;
        const auto letters = CutRuleText(text, job.alphabet, &problem.letter);
        if (!letters) {
            problem.kind = TRuleProblem::rpNotALetter;
            return problem;
        }
        if (letters->size() > positions.size()) {
            problem.kind = TRuleProblem::rpTooLong;
            problem.letters = static_cast<int>(positions.size());
            return problem;
        }
        // An ends text lines up with the last positions: two letters on six positions start at 4.
        const std::size_t offset = inEnds ? positions.size() - letters->size() : 0;
        for (std::size_t i = 0; i < letters->size(); ++i) {
            const std::uint8_t letter = (*letters)[i];
            const Position& p = positions[offset + i];
            problem.slot = p.slot + 1;
            problem.letter = all[letter];
            problem.slotClass = p.letterClass;
            if (ClassOfLetter(job.alphabet, letter) != p.letterClass) {
                problem.kind = TRuleProblem::rpWrongClass;
                return problem;
            }
            // The texts may overlap if they agree there: on four positions, MAR and RA share the R
            // at index 2.
            if (fixed[offset + i] >= 0 && fixed[offset + i] != letter) {
                problem.kind = TRuleProblem::rpConflict;
                return problem;
            }
            fixed[offset + i] = letter;
        }
    }
    // Narrowed only once both texts have passed, so a problem leaves the positions as they were.
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (fixed[i] >= 0)
            positions[i].letters = { static_cast<std::uint8_t>(fixed[i]) };
    return {};
}

// The job's letter positions with the bytes of their letters, the begins and ends texts applied.
// Throws std::invalid_argument when they cannot be.
std::vector<Position> SpelledPositions(const TGenerationJob& job)
{
    std::vector<Position> positions = LetterPositions(job);
    if (FixRuleLetters(job, positions).kind != TRuleProblem::rpNone)
        throw std::invalid_argument("the begins or ends text does not fit the pattern");
    const auto& all = AlphabetLetters(job.alphabet);
    for (Position& p : positions)
        for (const std::uint8_t letter : p.letters) {
            // Filled in the order of p.letters, as a drawn index picks from spelled. Zeroed first,
            // since a one-byte letter may still be copied as two bytes.
            Letter spelled {};
            spelled.size = static_cast<std::uint8_t>(all[letter].size());
            std::memcpy(spelled.bytes, all[letter].data(), spelled.size);
            p.spelled.push_back(spelled);
        }
    return positions;
}

} // namespace detail

TRuleProblem CheckRules(const TGenerationJob& job)
{
    std::vector<detail::Position> positions = detail::LetterPositions(job);
    return detail::FixRuleLetters(job, positions);
}

std::uint64_t LetterRows(const TGenerationJob& job)
{
    std::vector<detail::Position> positions = detail::LetterPositions(job);
    // The result is not looked at: texts that do not fit narrow nothing, and the whole pattern's
    // rows are counted.
    detail::FixRuleLetters(job, positions);
    return detail::LetterRowCount(positions);
}

} // namespace korvanel
