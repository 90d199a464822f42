// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NameEngine.h"

#include <algorithm>
#include <limits>

namespace korvanel {

namespace {

// Turns a pattern of vowel and consonant slots, read from text or scanned from a model name, into
// the job that a generator runs. Slot values pass through NormalizeSlots, which cuts and measures
// them, and JobFor copies the resulting classes and length; MaxTextBytes then bounds the output
// from the job alone. The letter tables here serve the lists shown, the sizes and the callers of
// LetterTable alike. They are constant, so the functions share no changing state.
const std::vector<std::string> kStandardVowels { "A", "E", "I", "O", "U", "Y" };
const std::vector<std::string> kStandardConsonants { "B", "C", "D", "F", "G", "H", "J", "K", "L", "M", "N", "P", "Q",
    "R", "S", "T", "V", "W", "X", "Z" };
const std::vector<std::string> kIllyrianVowels { "A", "E", kCapitalEDiaeresisText, "I", "O", "U", "Y" };
const std::vector<std::string> kIllyrianConsonants { "B", "C", "D", "DH", "F", "G", "GJ", "H", "J", "K", "L", "LL", "M",
    "N", "P", "Q", "R", "RR", "S", "SH", "T", "TH", "V", "X", "Z", "ZH" };

std::string JoinWithSpaces(const std::vector<std::string>& letters)
{
    std::string text;
    for (const auto& letter : letters) {
        if (!text.empty())
            text += ' ';
        text += letter;
    }
    return text;
}

// Indexed by the lower-case byte, so callers must lower a letter first. Entries start as lcNone,
// which is what digits, punctuation and capitals keep.
constexpr std::array<TLetterClass, 256> MakeSingleLetterClasses()
{
    std::array<TLetterClass, 256> classes {};
    for (unsigned char c : std::string_view("aeiouy"))
        classes[c] = lcVowel;
    // Through unsigned char, since a plain char may be signed and a byte above 127 would then give
    // a negative index.
    classes[static_cast<unsigned char>(kSmallEDiaeresis)] = lcVowel;
    for (unsigned char c : std::string_view("bcdfghjklmnpqrstvxz"))
        classes[c] = lcConsonant;
    return classes;
}
constexpr auto kSingleLetterClasses = MakeSingleLetterClasses();

std::size_t MaxLetterBytes(TAlphabet alphabet, TLetterClass letterClass)
{
    std::size_t longest = 0;
    for (const auto& letter : LetterTable(alphabet, letterClass))
        longest = std::max(longest, letter.size());
    return longest;
}

} // namespace

bool IsIllyrianDigraph(char first, char second)
{
    // Second letters of the seven digraphs, keyed by the first: dh gj ll rr sh th zh.
    switch (LowerCp1252(static_cast<unsigned char>(first))) {
    case 'd':
    case 's':
    case 't':
    case 'z':
        return LowerCp1252(static_cast<unsigned char>(second)) == 'h';
    case 'g':
        return LowerCp1252(static_cast<unsigned char>(second)) == 'j';
    case 'l':
        return LowerCp1252(static_cast<unsigned char>(second)) == 'l';
    case 'r':
        return LowerCp1252(static_cast<unsigned char>(second)) == 'r';
    default:
        return false;
    }
}

// Returns a reference to a table that outlives the call. A class other than the two gets an empty
// list, so an lcNone position adds no letter and no bytes.
const std::vector<std::string>& LetterTable(TAlphabet alphabet, TLetterClass letterClass)
{
    static const std::vector<std::string> none;
    const bool illyrian = alphabet == abIllyrian;
    switch (letterClass) {
    case lcVowel:
        return illyrian ? kIllyrianVowels : kStandardVowels;
    case lcConsonant:
        return illyrian ? kIllyrianConsonants : kStandardConsonants;
    default:
        return none;
    }
}

const std::string& SlotListText(TAlphabet alphabet, TLetterClass letterClass)
{
    static const std::string texts[2][3] {
        { "", JoinWithSpaces(kStandardVowels), JoinWithSpaces(kStandardConsonants) },
        { "", JoinWithSpaces(kIllyrianVowels), JoinWithSpaces(kIllyrianConsonants) },
    };
    // Values such as -1, a list with no selection, are brought to column 0 so that they cannot
    // index outside the table.
    const int column = (letterClass == lcVowel || letterClass == lcConsonant) ? letterClass : lcNone;
    return texts[alphabet == abIllyrian ? 1 : 0][column];
}

// An empty text is lcNone too, which ArrangeFromModel relies on once it is past the model's end.
TLetterClass ClassifyLetter(std::string_view text)
{
    if (text.size() == 1)
        return kSingleLetterClasses[LowerCp1252(static_cast<unsigned char>(text[0]))];
    if (text.size() == 2 && IsIllyrianDigraph(text[0], text[1]))
        return lcConsonant;
    return lcNone;
}

TArrangeResult ArrangeFromModel(std::string_view model, TAlphabet alphabet)
{
    // The scan reads at most 19 units; a digraph beginning at the 19th character takes the 20th.
    constexpr std::size_t kLastStart = 19;
    TArrangeResult result;
    std::size_t p = 0; // zero-based here
    int slot = 0;
    // Goes on past the end of a short model, so that the slots left over are set to lcNone and
    // counted as reached. Thirteen characters holding six digraphs and a vowel make 7 units, and
    // the six empty steps from 13 to 18 bring the slots to 13. Seven digraphs alone make 7 units
    // and five empty steps, so reached is 12.
    while (p < kLastStart) {
        std::string_view unit = p < model.size() ? model.substr(p, 1) : std::string_view {};
        if (alphabet == abIllyrian && p + 1 < model.size() && IsIllyrianDigraph(model[p], model[p + 1]))
            unit = model.substr(p, 2);
        // Units after the last slot are still stepped over but stored nowhere.
        if (slot < kSlotCount) {
            result.classes[slot] = ClassifyLetter(unit);
            result.reached = slot + 1;
        }
        ++slot;
        p += unit.size() == 2 ? 2 : 1;
    }
    return result;
}

// Only lcNone cuts; a slot of -1 does not, and stays inside the pattern as a position without a
// letter. Values 1, -1, 2, 0, 1 become 1, -1, 2, 0, 0, with length 3 and the classes vowel, none,
// consonant.
TSlotPattern NormalizeSlots(const TSlotValues& slots)
{
    TSlotPattern pattern;
    pattern.values = slots;
    bool cut = false;
    for (int k = 0; k < kSlotCount; ++k) {
        if (cut)
            pattern.values[k] = lcNone;
        else if (pattern.values[k] == lcNone)
            cut = true;
    }
    for (int k = 0; k < kSlotCount; ++k) {
        const int value = pattern.values[k];
        if (value == lcVowel || value == lcConsonant) {
            pattern.length = k + 1;
            pattern.classes[k] = static_cast<TLetterClass>(value);
        }
    }
    return pattern;
}

// Style and rules keep their defaults, so the names are random and unrestricted until the caller
// sets them. The count is taken unchecked.
TGenerationJob JobFor(TAlphabet alphabet, const TSlotPattern& pattern, std::int64_t count)
{
    TGenerationJob job;
    job.alphabet = alphabet;
    job.classes = pattern.classes;
    job.length = pattern.length;
    job.count = count;
    return job;
}

// The '?' is for output only: SlotsFromText refuses it.
char SlotCode(int value)
{
    switch (value) {
    case lcNone:
        return '-';
    case lcVowel:
        return 'V';
    case lcConsonant:
        return 'C';
    default:
        return '?';
    }
}

std::string PatternText(const TSlotValues& values)
{
    std::string text;
    for (const int value : values)
        text += SlotCode(value);
    return text;
}

std::string PatternText(const TPositionClasses& classes, int length)
{
    std::string text;
    for (int k = 0; k < length && k < kSlotCount; ++k)
        text += SlotCode(classes[k]);
    return text;
}

std::optional<TSlotValues> SlotsFromText(std::string_view text, std::size_t* bad)
{
    TSlotValues values;
    values.fill(-1);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const unsigned char code = LowerCp1252(static_cast<unsigned char>(text[k]));
        // -2 marks a bad character, as -1 already means no selection.
        const int value = code == 'v' ? lcVowel : code == 'c' ? lcConsonant : code == '-' ? lcNone : -2;
        // The first fault from the left is the one reported; a text of valid codes that is too
        // long gives index 13. On success *bad is left untouched.
        if (value == -2 || k >= static_cast<std::size_t>(kSlotCount)) {
            if (bad)
                *bad = k;
            return std::nullopt;
        }
        values[k] = value;
    }
    return values;
}

// Two Illyrian consonants take at most 2 bytes each, so with the line end a name needs 6 and ten
// names 60.
std::uint64_t MaxTextBytes(const TGenerationJob& job)
{
    if (job.count <= 0)
        return 0;
    std::uint64_t perName = 2; // CR LF
    for (int k = 0; k < job.length && k < kSlotCount; ++k)
        perName += MaxLetterBytes(job.alphabet, job.classes[k]);
    const auto count = static_cast<std::uint64_t>(job.count);
    // Compared by division, as the product itself could wrap; perName is at least 2, so the
    // divisor is never zero.
    if (count > std::numeric_limits<std::uint64_t>::max() / perName)
        return std::numeric_limits<std::uint64_t>::max();
    return count * perName;
}

} // namespace korvanel
