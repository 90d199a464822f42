// SPDX-License-Identifier: GPL-3.0-or-later
// Korvanel name engine: alphabets, letter classes, model scan and name generation.
// All 8-bit text here is Windows-1252 (Cp1252.h), with Ë as kCapitalEDiaeresis.
#pragma once

#include "engine/Cp1252.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvanel {

inline constexpr int kSlotCount = 13;
// The count a run makes when none, or a smaller one, is given: the window raises a lower count to
// it, and the command line makes so many names by default.
inline constexpr int kDefaultCount = 9;

// Also the index of the entry in a slot list; a list with no selection reports -1, which is no class.
enum TLetterClass : int { lcNone = 0, lcVowel = 1, lcConsonant = 2 };

enum TAlphabet : int { abStandard = 0, abIllyrian = 1 };

using TSlotValues = std::array<int, kSlotCount>;
using TPositionClasses = std::array<TLetterClass, kSlotCount>;

struct TSlotPattern {
    TSlotValues values {}; // as the slot lists show them: -1 (no selection), 0, 1 or 2
    int length = 0; // L: number of the last slot holding a vowel or a consonant
    TPositionClasses classes {}; // classes of positions 1..L; lcNone where a slot had no selection
};

class TNameStyle;
class NameSet;

// What a run's names must keep besides their pattern; each rule is off when empty or false.
struct TNameRules {
    std::string begins; // letters of the alphabet the names begin with, Windows-1252
    std::string ends; // letters they end with
    std::shared_ptr<const NameSet> excluded; // names never to give
    bool unique = false; // no name twice in one run

    bool any() const { return !begins.empty() || !ends.empty() || excluded || unique; }
};

struct TGenerationJob {
    TAlphabet alphabet = abStandard;
    TPositionClasses classes {}; // positions 1..length; an lcNone position adds no letter
    int length = 0;
    std::int64_t count = 0; // N
    std::shared_ptr<const TNameStyle> style; // names like its examples; letters at random when empty
    TNameRules rules;
};

struct TArrangeResult {
    TPositionClasses classes {}; // slots 1..reached
    int reached = 0; // 13 for every model of up to 13 characters
};

// The letters of one class of an alphabet, in draw order ("A", "E", ... or "DH", "GJ", ...).
const std::vector<std::string>& LetterTable(TAlphabet alphabet, TLetterClass letterClass);

// The texts of slot-list entries 1 (vowels) and 2 (consonants); entry 0 is always empty.
const std::string& SlotListText(TAlphabet alphabet, TLetterClass letterClass);

// Whether the two characters, in either case, are one of the Illyrian letters DH GJ LL RR SH TH ZH.
bool IsIllyrianDigraph(char first, char second);

// Class of one letter or one Illyrian digraph, whatever the alphabet; anything else is lcNone.
TLetterClass ClassifyLetter(std::string_view text);

// Cuts a model name (one byte per character) into letters and classifies them slot by slot.
TArrangeResult ArrangeFromModel(std::string_view model, TAlphabet alphabet);

// Cuts the slots at the first empty one and finds the pattern length.
TSlotPattern NormalizeSlots(const TSlotValues& slots);

// The job of making count names of the pattern's shape.
TGenerationJob JobFor(TAlphabet alphabet, const TSlotPattern& pattern, std::int64_t count);

// A pattern as text, one character a slot: V vowel, C consonant, - empty, ? no selection.
char SlotCode(int value);
std::string PatternText(const TSlotValues& values);
std::string PatternText(const TPositionClasses& classes, int length);
// Slot values from a text of V, C and -, in either case; slots past the text have no selection.
// Nothing for a text longer than 13 or with another character, whose index then goes to *bad.
std::optional<TSlotValues> SlotsFromText(std::string_view text, std::size_t* bad = nullptr);

// Cheap, non-owning progress call: receives each name's index before the name is built and
// returns false to stop the run early. A default-constructed one never stops.
class TProgress {
public:
    TProgress() = default;
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TProgress>)
        TProgress(F& callable) // NOLINT(google-explicit-constructor): used like a function argument
        : object_(&callable)
        , call_([](void* object, std::int64_t index) { return static_cast<bool>((*static_cast<F*>(object))(index)); })
    {
    }
    bool operator()(std::int64_t index) const { return call_ == nullptr || call_(object_, index); }

private:
    void* object_ = nullptr;
    bool (*call_)(void*, std::int64_t) = nullptr;
};

// Upper bound of the bytes GenerateNames makes for the job (exact for the Standard alphabet);
// saturates instead of overflowing for absurd counts.
std::uint64_t MaxTextBytes(const TGenerationJob& job);

// Makes job.count names, each line ended by CR LF. A run stopped through the progress call
// returns the names finished so far. Throws std::bad_alloc when the text cannot be held, and
// std::runtime_error when the job's style and rules leave too few new names (NameGenerator tells
// that apart and keeps the names made).
std::string GenerateNames(const TGenerationJob& job, TProgress progress = {});

// The process-wide generator is seeded from a clock at start-up; this makes runs repeatable.
void SeedRandom(std::uint64_t seed);

} // namespace korvanel
