// SPDX-License-Identifier: GPL-3.0-or-later
// How much learned names sound like a language: learns from one half of an example list and
// checks 20,000 names against the other half, which the model never saw. A name passes when every
// run of three letters in it, the start and the end of the name counting as letters, occurs in
// some name of that half. Prints the share of passing names, letters at random beside learned,
// and how many learned names are real names of the unseen half. For scale, the real names of the
// pattern in the learned half are checked against the unseen half the same way.
//
//   style_quality [LIST...]   lists of names, UTF-8, one a line (default: the built-in lists)
#include "engine/AlphabetLetters.h"
#include "engine/NameGenerator.h"
#include "engine/NameStyle.h"
#include "engine/NamesText.h"
#include "files/NameListFile.h"
#include "harness/HeldOut.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace korvanel;
using namespace korvanel::bench;

namespace {

constexpr std::int64_t kNames = 20'000;
constexpr std::uint64_t kSeed = 2026;

struct Pattern {
    const char* model;
    const char* slots;
};
constexpr Pattern kPatterns[] = { { "MARIA", "CVCVV" }, { "KRISTINA", "CCVCCVCV" } };

// The word as the alphabet spells it (Ë is E under Standard); empty when it cannot.
std::string Spelled(const std::string& word, TAlphabet alphabet)
{
    const auto letters = CutIntoLetters(word, alphabet);
    std::string spelled;
    for (const std::uint8_t letter : letters.value_or(std::vector<std::uint8_t> {}))
        spelled += AlphabetLetters(alphabet)[letter];
    return spelled;
}

void Measure(const char* title, const std::vector<std::string>& words)
{
    std::vector<std::string> shuffled = words;
    std::mt19937_64 random(kSeed);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::size_t half = shuffled.size() / 2;
    const std::vector<std::string> learned(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(half));
    const std::vector<std::string> unseen(shuffled.begin() + static_cast<std::ptrdiff_t>(half), shuffled.end());
    const auto style = std::make_shared<const TNameStyle>(learned);

    std::printf(
        "%s: %zu names, learned from %zu, checked against %zu\n", title, words.size(), learned.size(), unseen.size());
    for (TAlphabet alphabet : { abStandard, abIllyrian }) {
        std::set<Triple> known;
        std::set<std::string> real;
        for (const std::string& word : unseen) {
            for (const Triple& t : Triples(word, alphabet))
                known.insert(t);
            real.insert(Spelled(word, alphabet));
        }
        auto passes = [&known, alphabet](const std::string& name) {
            const auto triples = Triples(name, alphabet);
            return std::all_of(triples.begin(), triples.end(), [&](const Triple& t) { return known.count(t); });
        };
        for (const Pattern& pattern : kPatterns) {
            std::printf(
                "  %-8s %-8s %-9s", alphabet == abIllyrian ? "illyrian" : "standard", pattern.model, pattern.slots);
            for (const bool useStyle : { false, true }) {
                TGenerationJob job = JobFor(alphabet, NormalizeSlots(*SlotsFromText(pattern.slots)), kNames);
                if (useStyle)
                    job.style = style;
                SeedRandom(kSeed);
                std::string text;
                NameGenerator(job).Generate(kNames, text);
                const NamesText names(std::move(text));
                int passing = 0;
                int realNames = 0;
                for (std::int64_t i = 0; i < names.lineCount(); ++i) {
                    const std::string name(names.line(i));
                    passing += passes(name) ? 1 : 0;
                    realNames += real.count(name) ? 1 : 0;
                }
                std::printf("  %s %5.1f%%", useStyle ? "learned" : "random", 100.0 * passing / kNames);
                if (useStyle)
                    std::printf("  real names %4.1f%%", 100.0 * realNames / kNames);
            }
            // For scale: the learned half's own names of the pattern, checked the same way.
            int fitting = 0;
            int fittingPass = 0;
            for (const std::string& word : learned)
                if (ShapeOf(word, alphabet) == pattern.slots) {
                    ++fitting;
                    fittingPass += passes(Spelled(word, alphabet)) ? 1 : 0;
                }
            std::printf("  real %5.1f%% of %d\n", fitting ? 100.0 * fittingPass / fitting : 0.0, fitting);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            const TNameList list = ReadNameListFile(argv[i]);
            if (list.error != TNameListError::None) {
                std::fprintf(stderr, "style_quality: cannot use %s\n", argv[i]);
                return 1;
            }
            Measure(argv[i], list.words);
        }
        return 0;
    }
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const auto style = static_cast<TBuiltInStyle>(s);
        Measure(std::string(BuiltInStyleName(style)).c_str(), BuiltInStyle(style)->words());
    }
    return 0;
}
