// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of learned names at hard shapes. Each built-in style (either sex) learns from half of its
// lists, cut as name_judge cuts them, and makes names of a few long or crowded shapes; the names
// are counted for what a reader would stumble on, beside the held-out real names of the same shape
// (of the same length where none has that shape):
//   - a run of consonants or of vowels that no learned name has at that place (at the start, at
//     the end, inside, or as the whole name), letters as the alphabet cuts them;
//   - one letter three times in a row;
//   - a common word of the style's language, and an offensive word;
//   - every run of three letters, the start and the end counting, found in the held-out half (the
//     real names beside it are then the learned half's, which the check did not see);
// and the largest share of the draws that one name takes, which should stay under 3%.
//
//   name_faults [--names N] [--seed N] [--only STYLE]... [--words LANGUAGE=FILE] [--offensive LANGUAGE=FILE]
//       --only: measure these built-in styles only (all by default)
//       word lists, UTF-8, one word a line; by default src/engine/styles/LANGUAGE-words.txt and
//       LANGUAGE-offensive.txt, and for English and French the system's dictionaries where the
//       first is missing. A style without a list has no figure in that column.
#include "engine/AlphabetLetters.h"
#include "engine/NameGenerator.h"
#include "engine/NameStyle.h"
#include "harness/HeldOut.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace korvanel;
using namespace korvanel::bench;

namespace {

constexpr double kTopShareLimit = 3.0; // percent of a pattern's draws
// The top name's share is measured on at least this many draws: on 2,000, a name that takes 2% of
// the draws takes 3% of them one pattern in a few hundred, and the largest of a pattern's many
// capped names strays that far far more often.
constexpr std::int64_t kTopShareDraws = 50'000;

// The model names whose shapes are measured, and two alternations as long as a pattern goes.
constexpr const char* kModels[] = { "ALEKSANDRA", "KRISTINA", "CHRISTOPHER", "XHULJETA", "FRANCOISE" };
constexpr const char* kAlternations[] = { "CVCVCVCVCVCV", "VCVCVCVCVCVCV" };

// A word list as the names are folded, or nothing with the reason.
struct WordList {
    std::set<std::string> words; // folded, Windows-1252
    std::string source; // the files, or why there is none
    bool found = false;
};

std::optional<std::string> ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines of a dictionary that begin with a small letter: the others are mostly names.
std::string LowercaseEntries(const std::string& text)
{
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
        const auto second = line.size() < 2 ? 0 : static_cast<unsigned char>(line[1]);
        const bool capital = (first >= 'A' && first <= 'Z') || (first == 0xC3 && second >= 0x80 && second <= 0x9E);
        if (!capital)
            kept += line + '\n';
    }
    return kept;
}

// Reads the first of the files that exists; a file given on the command line must exist.
WordList ReadWords(const std::vector<std::string>& paths, bool dictionaries)
{
    WordList list;
    std::string text;
    for (const std::string& path : paths) {
        const auto found = ReadText(path);
        if (!found)
            continue;
        text += dictionaries ? LowercaseEntries(*found) : *found;
        list.source += (list.source.empty() ? "" : " + ") + path;
    }
    if (list.source.empty())
        return list;
    const TNameList read = ReadNameList(text);
    if (read.error == TNameListError::NotUtf8) {
        std::fprintf(stderr, "name_faults: %s is not UTF-8 text\n", list.source.c_str());
        std::exit(1);
    }
    list.words.insert(read.words.begin(), read.words.end());
    list.found = true;
    return list;
}

struct WordSources {
    std::map<std::string, std::string> words; // language -> file given
    std::map<std::string, std::string> offensive;
};

WordList CommonWords(const WordSources& given, const std::string& language)
{
    if (const auto path = given.words.find(language); path != given.words.end())
        return ReadWords({ path->second }, false);
    const std::string own = std::string(KORVANEL_STYLES_DIR) + "/" + language + "-words.txt";
    if (std::filesystem::exists(own))
        return ReadWords({ own }, false);
    std::vector<std::string> dictionaries;
    if (language == "english")
        dictionaries = { "/usr/share/dict/american-english", "/usr/share/dict/british-english" };
    else if (language == "french")
        dictionaries = { "/usr/share/dict/french" };
    WordList list = ReadWords(dictionaries, true);
    if (!list.found)
        list.source = "none (no " + own + ")";
    return list;
}

WordList OffensiveWords(const WordSources& given, const std::string& language)
{
    if (const auto path = given.offensive.find(language); path != given.offensive.end())
        return ReadWords({ path->second }, false);
    const std::string own = std::string(KORVANEL_STYLES_DIR) + "/" + language + "-offensive.txt";
    WordList list = ReadWords({ own }, false);
    if (!list.found)
        list.source = "none (no " + own + ")";
    return list;
}

// Where a run of one letter class stands in a name.
enum class Place : char { Start = 's', End = 'e', Inside = 'i', Whole = 'w' };
using PlacedRun = std::pair<Place, std::string>;

// The maximal runs of vowels and of consonants of a word, spelled letter by letter.
std::vector<PlacedRun> RunsOf(const std::string& word, TAlphabet alphabet)
{
    const auto letters = CutIntoLetters(word, alphabet);
    if (!letters)
        return {};
    const std::size_t vowels = LetterTable(alphabet, lcVowel).size();
    const auto& spelling = AlphabetLetters(alphabet);
    std::vector<PlacedRun> runs;
    for (std::size_t begin = 0; begin < letters->size();) {
        const bool vowel = (*letters)[begin] < vowels;
        std::size_t end = begin;
        std::string run;
        while (end < letters->size() && ((*letters)[end] < vowels) == vowel)
            run += spelling[(*letters)[end++]];
        const bool atStart = begin == 0;
        const bool atEnd = end == letters->size();
        const Place place = atStart && atEnd ? Place::Whole
            : atStart                        ? Place::Start
            : atEnd                          ? Place::End
                                             : Place::Inside;
        runs.emplace_back(place, std::move(run));
        begin = end;
    }
    return runs;
}

bool HasTripledLetter(const std::string& word, TAlphabet alphabet)
{
    const auto letters = CutIntoLetters(word, alphabet);
    for (std::size_t i = 0; letters && i + 2 < letters->size(); ++i)
        if ((*letters)[i] == (*letters)[i + 1] && (*letters)[i] == (*letters)[i + 2])
            return true;
    return false;
}

// A run of a shape: where it stands, its class ('V' or 'C') and its length.
using ShapeRun = std::tuple<Place, char, std::size_t>;

std::vector<ShapeRun> ShapeRuns(const std::string& shape)
{
    std::vector<ShapeRun> runs;
    for (std::size_t begin = 0; begin < shape.size();) {
        std::size_t end = begin;
        while (end < shape.size() && shape[end] == shape[begin])
            ++end;
        const bool atStart = begin == 0;
        const bool atEnd = end == shape.size();
        const Place place = atStart && atEnd ? Place::Whole
            : atStart                        ? Place::Start
            : atEnd                          ? Place::End
                                             : Place::Inside;
        runs.emplace_back(place, shape[begin], end - begin);
        begin = end;
    }
    return runs;
}

// Names counted for each fault; shares are of `names`.
struct Counts {
    std::size_t names = 0;
    std::size_t newRun = 0;
    std::size_t tripled = 0;
    std::size_t word = 0;
    std::size_t offensive = 0;
    std::size_t triplesSeen = 0;

    Counts& operator+=(const Counts& other)
    {
        names += other.names;
        newRun += other.newRun;
        tripled += other.tripled;
        word += other.word;
        offensive += other.offensive;
        triplesSeen += other.triplesSeen;
        return *this;
    }
};

// What one style under one alphabet knows: the learned half's runs, the held-out half's triples
// and the words of its language, spelled for the alphabet.
class Checks {
public:
    Checks(TAlphabet alphabet, const Halves& halves, const WordList& words, const WordList& offensive)
        : alphabet_(alphabet)
        , hasWords_(words.found)
        , hasOffensive_(offensive.found)
    {
        for (const TExampleName& name : halves.learned)
            for (PlacedRun& run : RunsOf(name.word, alphabet))
                runs_.insert(std::move(run));
        for (const TExampleName& name : halves.learned)
            for (const ShapeRun& run : ShapeRuns(ShapeOf(name.word, alphabet)))
                shapeRuns_.insert(run);
        for (const std::string& name : halves.unseen)
            for (const Triple& triple : Triples(name, alphabet))
                triples_.insert(triple);
        for (const std::string& word : words.words)
            words_.insert(SpelledFor(word, alphabet));
        for (const std::string& word : offensive.words)
            offensive_.insert(SpelledFor(word, alphabet));
    }
    // Whether every run of the shape is one the learned names have, of that class, length and
    // place: where one is not, the pattern leaves no choice, and its names hold the nearest runs.
    bool Allows(const std::string& shape) const
    {
        const auto runs = ShapeRuns(shape);
        return std::all_of(
            runs.begin(), runs.end(), [this](const ShapeRun& run) { return shapeRuns_.count(run) != 0; });
    }
    bool hasWords() const { return hasWords_; }
    bool hasOffensive() const { return hasOffensive_; }

    void Count(const std::string& name, Counts& counts) const
    {
        const auto runs = RunsOf(name, alphabet_);
        const auto triples = Triples(name, alphabet_);
        counts.names += 1;
        counts.newRun
            += std::any_of(runs.begin(), runs.end(), [this](const PlacedRun& run) { return runs_.count(run) == 0; });
        counts.tripled += HasTripledLetter(name, alphabet_);
        counts.word += words_.count(name);
        counts.offensive += offensive_.count(name);
        counts.triplesSeen += std::all_of(
            triples.begin(), triples.end(), [this](const Triple& triple) { return triples_.count(triple) != 0; });
    }

private:
    TAlphabet alphabet_;
    bool hasWords_;
    bool hasOffensive_;
    std::set<PlacedRun> runs_;
    std::set<ShapeRun> shapeRuns_;
    std::set<Triple> triples_;
    std::set<std::string> words_;
    std::set<std::string> offensive_;
};

// Real names of a shape, or of its length when none has it.
struct RealNames {
    std::vector<std::string> names;
    bool byLength = false;
};

RealNames OfShape(const std::vector<std::string>& names, const std::string& shape, TAlphabet alphabet)
{
    RealNames real;
    for (const std::string& name : names)
        if (ShapeOf(name, alphabet) == shape)
            real.names.push_back(name);
    if (!real.names.empty())
        return real;
    real.byLength = true;
    for (const std::string& name : names)
        if (ShapeOf(name, alphabet).size() == shape.size())
            real.names.push_back(name);
    return real;
}

// One row of the table: the made names of a shape, the held-out real names beside them, the learned
// half's real names for the triples, and the draws the commonest made name took.
struct Row {
    std::string models;
    std::string shape;
    Counts made;
    Counts heldOut;
    Counts learned;
    bool heldOutByLength = false;
    bool learnedByLength = false;
    double topShare = 0; // percent
    bool forced = false; // a run of the shape is one no learned name has there
};

std::string Share(std::size_t count, std::size_t of)
{
    if (of == 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * static_cast<double>(count) / static_cast<double>(of));
    return text;
}

std::string Number(std::size_t n, bool byLength = false)
{
    return std::to_string(n) + (byLength ? " (len)" : "");
}

using Table = std::vector<std::vector<std::string>>;

void AddRow(Table& table, const std::string& style, const std::string& alphabet, const Row& row, const Checks& checks)
{
    const auto made = [&row](std::size_t Counts::*field) { return Share(row.made.*field, row.made.names); };
    const auto real = [&row](std::size_t Counts::*field) { return Share(row.heldOut.*field, row.heldOut.names); };
    char top[32];
    std::snprintf(top, sizeof top, "%.2f%s", row.topShare, row.topShare > kTopShareLimit ? " !" : "");
    table.push_back({ style, alphabet, row.models, row.shape, Number(row.made.names),
        Number(row.heldOut.names, row.heldOutByLength), made(&Counts::newRun) + (row.forced ? " (no choice)" : ""),
        real(&Counts::newRun), made(&Counts::tripled), real(&Counts::tripled),
        checks.hasWords() ? made(&Counts::word) : "n/a", checks.hasWords() ? real(&Counts::word) : "n/a",
        checks.hasOffensive() ? made(&Counts::offensive) : "n/a",
        checks.hasOffensive() ? real(&Counts::offensive) : "n/a", top, made(&Counts::triplesSeen),
        Share(row.learned.triplesSeen, row.learned.names), Number(row.learned.names, row.learnedByLength) });
}

void PrintTable(const Table& table)
{
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const auto& row : table)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    const auto print = [&widths](const std::vector<std::string>& row) {
        std::printf("|");
        for (std::size_t c = 0; c < row.size(); ++c)
            std::printf(" %*s |", static_cast<int>(widths[c]), row[c].c_str());
        std::printf("\n");
    };
    print(table.front());
    std::printf("|");
    for (const std::size_t width : widths)
        std::printf("%s|", std::string(width + 2, '-').c_str());
    std::printf("\n");
    for (std::size_t r = 1; r < table.size(); ++r)
        print(table[r]);
}

// The shapes to measure under an alphabet, model names of one shape on one row.
std::vector<std::pair<std::string, std::string>> Shapes(TAlphabet alphabet)
{
    std::vector<std::pair<std::string, std::string>> shapes; // models, shape
    for (const char* model : kModels) {
        const std::string shape = ShapeOf(model, alphabet);
        const auto same = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.second == shape; });
        if (same != shapes.end())
            same->first += std::string(", ") + model;
        else
            shapes.emplace_back(model, shape);
    }
    for (const char* alternation : kAlternations)
        shapes.emplace_back(std::to_string(std::strlen(alternation)) + " alternating", alternation);
    return shapes;
}

bool LanguageOption(const char* text, std::map<std::string, std::string>& into)
{
    const char* equals = std::strchr(text, '=');
    if (equals == nullptr)
        return false;
    into[std::string(text, equals)] = equals + 1;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::int64_t count = 2000;
    std::uint64_t seed = 2026;
    WordSources sources;
    std::vector<std::string> only; // the built-in styles to measure; all when empty
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--names") == 0 && hasValue)
            count = std::max<std::int64_t>(1, std::atoll(argv[++i]));
        else if (std::strcmp(argv[i], "--seed") == 0 && hasValue)
            seed = std::stoull(argv[++i]);
        else if (std::strcmp(argv[i], "--words") == 0 && hasValue && LanguageOption(argv[i + 1], sources.words))
            ++i;
        else if (std::strcmp(argv[i], "--offensive") == 0 && hasValue && LanguageOption(argv[i + 1], sources.offensive))
            ++i;
        else if (std::strcmp(argv[i], "--only") == 0 && hasValue)
            only.emplace_back(argv[++i]);
        else {
            std::fprintf(stderr,
                "usage: name_faults [--names N] [--seed N] [--only STYLE]... [--words LANGUAGE=FILE] "
                "[--offensive LANGUAGE=FILE]\n");
            return 2;
        }
    }
    for (const auto* given : { &sources.words, &sources.offensive })
        for (const auto& [language, path] : *given)
            if (!std::filesystem::exists(path)) {
                std::fprintf(stderr, "name_faults: no file %s for %s\n", path.c_str(), language.c_str());
                return 1;
            }

    std::printf("%lld names a shape, seed %llu; each style learned from half of its lists (either sex)\n",
        static_cast<long long>(count), static_cast<unsigned long long>(seed));
    Table table { { "style", "alphabet", "models", "shape", "made", "held out", "new run %", "real", "3 in a row %",
        "real", "word %", "real", "offensive %", "real", "top name %", "triples seen %", "real", "learned" } };
    std::vector<std::string> overLimit;
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const auto style = static_cast<TBuiltInStyle>(s);
        const std::string language(BuiltInStyleName(style));
        if (!only.empty() && std::find(only.begin(), only.end(), language) == only.end())
            continue;
        const WordList words = CommonWords(sources, language);
        const WordList offensive = OffensiveWords(sources, language);
        std::printf("%s: common words %s%s; offensive words %s%s\n", language.c_str(), words.source.c_str(),
            words.found ? (" (" + std::to_string(words.words.size()) + ")").c_str() : "", offensive.source.c_str(),
            offensive.found ? (" (" + std::to_string(offensive.words.size()) + ")").c_str() : "");
        const std::vector<TExampleName> either = EitherSex(
            ReadWeightedNames(BuiltInNames(style, nsFemale)), ReadWeightedNames(BuiltInNames(style, nsMale)));
        for (const TAlphabet alphabet : { abStandard, abIllyrian }) {
            if (alphabet == abIllyrian && style != bsAlbanian)
                continue;
            const std::string alphabetName = alphabet == abIllyrian ? "illyrian" : "standard";
            std::mt19937_64 random(seed);
            const Halves halves = CutInHalves(either, alphabet, random);
            const auto learnedStyle = StyleOf(halves.learned, {}, BuiltInDrawSharpness(style));
            std::vector<std::string> learned;
            for (const TExampleName& name : halves.learned)
                learned.push_back(SpelledFor(name.word, alphabet));
            const Checks checks(alphabet, halves, words, offensive);
            Row total { "all shapes", "", {}, {}, {}, false, false, 0 };
            Row chosen { "shapes with a choice", "", {}, {}, {}, false, false, 0 };
            for (const auto& [models, shape] : Shapes(alphabet)) {
                Row row { models, shape, {}, {}, {}, false, false, 0 };
                TGenerationJob job = JobFor(alphabet, NormalizeSlots(*SlotsFromText(shape)), count);
                job.style = learnedStyle;
                SeedRandom(seed);
                std::map<std::string, std::size_t> draws;
                for (const std::string& name : NameLines(GenerateNames(job))) {
                    checks.Count(name, row.made);
                    ++draws[name];
                }
                if (count < kTopShareDraws) {
                    job.count = kTopShareDraws;
                    draws.clear();
                    for (const std::string& name : NameLines(GenerateNames(job)))
                        ++draws[name];
                }
                std::size_t top = 0;
                std::size_t drawn = 0;
                for (const auto& [name, times] : draws) {
                    top = std::max(top, times);
                    drawn += times;
                }
                row.topShare = 100.0 * static_cast<double>(top) / static_cast<double>(drawn);
                const RealNames heldOut = OfShape(halves.unseen, shape, alphabet);
                for (const std::string& name : heldOut.names)
                    checks.Count(name, row.heldOut);
                row.heldOutByLength = heldOut.byLength;
                const RealNames learnedOfShape = OfShape(learned, shape, alphabet);
                for (const std::string& name : learnedOfShape.names)
                    checks.Count(name, row.learned);
                row.learnedByLength = learnedOfShape.byLength;
                row.forced = !checks.Allows(shape);
                if (row.topShare > kTopShareLimit)
                    overLimit.push_back(language + " " + alphabetName + " " + shape);
                AddRow(table, language, alphabetName, row, checks);
                total.made += row.made;
                total.heldOut += row.heldOut;
                total.learned += row.learned;
                total.topShare = std::max(total.topShare, row.topShare);
                if (!row.forced) {
                    chosen.made += row.made;
                    chosen.heldOut += row.heldOut;
                    chosen.learned += row.learned;
                    chosen.topShare = std::max(chosen.topShare, row.topShare);
                }
            }
            AddRow(table, language, alphabetName, total, checks);
            AddRow(table, language, alphabetName, chosen, checks);
        }
    }
    PrintTable(table);
    std::printf(
        "new run: a run of vowels or of consonants that no learned name has at that place, \"(no choice)\" where\n"
        "a run of the shape itself (its class, length and place) is one no learned name has; real: the held-out\n"
        "names of the shape, \"(len)\" where none has it and those of its length stand in. Triples seen: every\n"
        "run of three letters, the start and end counting, is in a held-out name; real: the learned half's\n"
        "names of the shape, which that check did not see. Top name: the largest share of the draws one name\n"
        "took, of %lld draws or more; \"!\" over %.0f%%.\n",
        static_cast<long long>(kTopShareDraws), kTopShareLimit);
    if (overLimit.empty())
        std::printf("top name: none took more than %.0f%% of its pattern's draws\n", kTopShareLimit);
    for (const std::string& over : overLimit)
        std::printf("top name: over %.0f%% of the draws in %s\n", kTopShareLimit, over.c_str());
    return 0;
}
