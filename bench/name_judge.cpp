// SPDX-License-Identifier: GPL-3.0-or-later
// Whether learned names can be told from real ones. A list is cut into two halves at random; the
// style learns from one, and for each real name of the other it makes a name of the same shape
// (the same vowels and consonants in the same places). A judge, naive Bayes over letter runs of one
// to three letters with the start and end of a name, learns on four fifths of the real and the made
// names which is which and guesses the last fifth, five times over: the share it gets right is
// printed (50% means it cannot tell them apart), beside letters at random and beside the real
// names of the learned half. A list holds each name once, so the names it is judged against are
// made with no name twice: a name drawn twice, once in the fifth guessed and once among those
// learned, would be told by its copy, which says how often names repeat rather than how they
// sound. What the judge gets right against names drawn as a run draws them, repeats and all, is
// printed beside it, and the share of different names among those. A list is cut several times
// (--cuts, default 6) and the means printed: one cut of a small list swings by a few points.
//
// For the built-in styles the women's and men's lists are cut the same way and each judged so
// against names of its sex (set against the other sex's learned half, as the program's are). A
// second judge, learned on half of the unseen names, tells women's from men's names: 20,000 names
// of each sex on each of a few shapes are judged beside the real names of those shapes it did not
// learn from, pooled over the cuts.
//
// With --style, the names of each list are judged against names of a built-in style as the program
// makes them, learned from all of its list: for lists of names the style's lists do not hold.
//
//   name_judge [--illyrian] [--seed N] [--cuts N] [--only STYLE]... [--style STYLE [--sex female|male]] [LIST...]
//       --only: judge these built-in styles only (all by default)
//       LIST: names, UTF-8, one a line, optionally with a tab and a count (default: the built-ins)
#include "engine/AlphabetLetters.h"
#include "engine/NameGenerator.h"
#include "engine/NameStyle.h"
#include "harness/HeldOut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

using namespace korvanel;
using namespace korvanel::bench;

namespace {

TAlphabet gAlphabet = abStandard;
std::uint64_t gSeed = 2026;

// Names of the shapes given, as many of each as given, from a style or at random; with distinct,
// no name twice.
std::vector<std::string> MadeLike(
    const std::vector<std::string>& real, std::shared_ptr<const TNameStyle> style, bool distinct = false)
{
    std::map<std::string, std::int64_t> shapes;
    for (const std::string& name : real)
        ++shapes[ShapeOf(name, gAlphabet)];
    std::vector<std::string> made;
    for (const auto& [shape, count] : shapes) {
        TGenerationJob job = JobFor(gAlphabet, NormalizeSlots(*SlotsFromText(shape)), count);
        job.style = style;
        job.rules.unique = distinct;
        std::string text;
        NameGenerator(job).Generate(count, text);
        for (std::string& name : NameLines(text))
            made.push_back(std::move(name));
    }
    return made;
}

// Naive Bayes over the runs of one to three letters of a name, its start and end included.
class Judge {
public:
    void Learn(const std::string& name, int side)
    {
        for (const std::string& run : Runs(name)) {
            auto& counts = counts_[run];
            counts[static_cast<std::size_t>(side)] += 1;
            totals_[static_cast<std::size_t>(side)] += 1;
        }
        names_[static_cast<std::size_t>(side)] += 1;
    }
    int Guess(const std::string& name) const
    {
        const double kinds = static_cast<double>(counts_.size()) + 1;
        double score[2];
        for (int side = 0; side < 2; ++side) {
            const auto s = static_cast<std::size_t>(side);
            score[s] = std::log(names_[s] + 1);
            for (const std::string& run : Runs(name)) {
                const auto found = counts_.find(run);
                const double count = found == counts_.end() ? 0 : found->second[s];
                score[s] += std::log((count + kSmoothing) / (totals_[s] + kSmoothing * kinds));
            }
        }
        return score[1] > score[0] ? 1 : 0;
    }

private:
    static constexpr double kSmoothing = 0.5;
    static std::vector<std::string> Runs(const std::string& name)
    {
        const std::string marked = "^" + name + "$";
        std::vector<std::string> runs;
        for (std::size_t length = 1; length <= 3; ++length)
            for (std::size_t i = 0; i + length <= marked.size(); ++i)
                runs.push_back(marked.substr(i, length));
        return runs;
    }
    std::unordered_map<std::string, std::array<double, 2>> counts_;
    double totals_[2] = {};
    double names_[2] = {};
};

// The share of names the judge places right, learning on four fifths and guessing the fifth left,
// each fifth in turn.
double TellApart(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    std::vector<std::pair<std::string, int>> all;
    for (const std::string& name : first)
        all.emplace_back(name, 0);
    for (const std::string& name : second)
        all.emplace_back(name, 1);
    std::mt19937_64 random(gSeed);
    std::shuffle(all.begin(), all.end(), random);
    std::size_t right = 0;
    for (std::size_t fold = 0; fold < 5; ++fold) {
        Judge judge;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (i % 5 != fold)
                judge.Learn(all[i].first, all[i].second);
        for (std::size_t i = fold; i < all.size(); i += 5)
            right += judge.Guess(all[i].first) == all[i].second ? 1 : 0;
    }
    return 100.0 * static_cast<double>(right) / static_cast<double>(all.size());
}

double DifferentShare(const std::vector<std::string>& names)
{
    return 100.0 * static_cast<double>(std::set<std::string>(names.begin(), names.end()).size())
        / static_cast<double>(std::max<std::size_t>(names.size(), 1));
}

// Names the program's own style never learned from, against that style's names of their shapes.
void JudgeAgainst(const char* title, const std::vector<TExampleName>& names, TBuiltInStyle style, TNameSex sex)
{
    std::vector<std::string> real;
    for (const TExampleName& name : names)
        if (!ShapeOf(name.word, gAlphabet).empty())
            real.push_back(SpelledFor(name.word, gAlphabet));
    const std::vector<std::string> learned = MadeLike(real, BuiltInStyle(style, sex), true);
    const std::vector<std::string> repeating = MadeLike(real, BuiltInStyle(style, sex));
    const std::vector<std::string> random = MadeLike(real, nullptr);
    std::printf("%s: %zu real names; told apart from the style's names %.1f%% (with repeats %.1f%%), from letters "
                "at random %.1f%%; different names with repeats %.1f%% (real %.1f%%)\n",
        title, real.size(), TellApart(real, learned), TellApart(real, repeating), TellApart(real, random),
        DifferentShare(repeating), DifferentShare(real));
}

// What one cut of a list shows; summed over cuts, then printed as means.
struct ListFigures {
    double unseen = 0;
    double learned = 0;
    double repeating = 0;
    double random = 0;
    double otherHalf = 0;
    double madeDifferent = 0;
    double realDifferent = 0;
    int cuts = 0;
};

void JudgeList(const Halves& halves, ListFigures& figures, std::shared_ptr<const TNameStyle> style = nullptr,
    TDrawSharpness sharpness = {})
{
    if (!style)
        style = StyleOf(halves.learned, {}, sharpness);
    const std::vector<std::string> learned = MadeLike(halves.unseen, style, true);
    const std::vector<std::string> repeating = MadeLike(halves.unseen, style);
    const std::vector<std::string> random = MadeLike(halves.unseen, nullptr);
    std::vector<std::string> otherHalf;
    for (const TExampleName& name : halves.learned)
        otherHalf.push_back(SpelledFor(name.word, gAlphabet));
    figures.unseen += static_cast<double>(halves.unseen.size());
    figures.learned += TellApart(halves.unseen, learned);
    figures.repeating += TellApart(halves.unseen, repeating);
    figures.random += TellApart(halves.unseen, random);
    figures.otherHalf += TellApart(halves.unseen, otherHalf);
    figures.madeDifferent += DifferentShare(repeating);
    figures.realDifferent += DifferentShare(halves.unseen);
    figures.cuts += 1;
}

void PrintList(const char* title, const ListFigures& figures)
{
    const double cuts = figures.cuts;
    std::printf("%s: %.0f real names; told apart from learned names %.1f%% (with repeats %.1f%%), from letters at "
                "random %.1f%%, from the other half %.1f%%; different names with repeats %.1f%% (real %.1f%%)\n",
        title, figures.unseen / cuts, figures.learned / cuts, figures.repeating / cuts, figures.random / cuts,
        figures.otherHalf / cuts, figures.madeDifferent / cuts, figures.realDifferent / cuts);
}

std::vector<TExampleName> Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return ReadWeightedNames(text.str());
}

std::vector<std::string> OfShape(const std::vector<std::string>& names, const std::string& shape)
{
    std::vector<std::string> kept;
    for (const std::string& name : names)
        if (ShapeOf(name, gAlphabet) == shape)
            kept.push_back(name);
    return kept;
}

// For one shape and sex: made names judged of their sex and ending in A, E or Ë (shares, summed
// over cuts), and real names of that shape judged of their sex (counts, pooled over cuts: a cut
// holds few real names of one shape).
struct SexFigures {
    double madeRight = 0;
    double madeVowelEnd = 0;
    std::size_t realRight = 0;
    std::size_t real = 0;
};

// Women's names judged women's, men's judged men's, by a judge learned on half of the unseen names.
void JudgeSexes(const Halves& female, const Halves& male, const std::vector<std::string>& models,
    std::vector<std::array<SexFigures, 2>>& figures, ListFigures (&lists)[2], TDrawSharpness sharpness)
{
    Judge judge;
    std::vector<std::string> realNames[2];
    for (const auto* halves : { &female, &male }) {
        const int side = halves == &female ? 0 : 1;
        for (std::size_t i = 0; i < halves->unseen.size(); ++i) {
            if (i % 2 == 0)
                judge.Learn(halves->unseen[i], side);
            else
                realNames[side].push_back(halves->unseen[i]);
        }
    }
    const std::shared_ptr<const TNameStyle> styles[2] = {
        StyleOf(female.learned, male.learned, sharpness),
        StyleOf(male.learned, female.learned, sharpness),
    };
    JudgeList(female, lists[0], styles[0]);
    JudgeList(male, lists[1], styles[1]);
    for (std::size_t m = 0; m < models.size(); ++m) {
        const std::string shape = ShapeOf(models[m], gAlphabet);
        for (int side = 0; side < 2; ++side) {
            const auto s = static_cast<std::size_t>(side);
            SexFigures& sums = figures[m][s];
            TGenerationJob job = JobFor(gAlphabet, NormalizeSlots(*SlotsFromText(shape)), 20'000);
            job.style = styles[s];
            std::size_t right = 0;
            std::size_t vowelEnd = 0;
            const std::vector<std::string> made = NameLines(GenerateNames(job));
            for (const std::string& name : made) {
                right += judge.Guess(name) == side ? 1 : 0;
                const char lastByte = name.back();
                vowelEnd += lastByte == 'A' || lastByte == 'E' || lastByte == '\xCB' ? 1 : 0;
            }
            sums.madeRight += 100.0 * static_cast<double>(right) / static_cast<double>(made.size());
            sums.madeVowelEnd += 100.0 * static_cast<double>(vowelEnd) / static_cast<double>(made.size());
            for (const std::string& name : OfShape(realNames[s], shape)) {
                sums.realRight += judge.Guess(name) == side ? 1 : 0;
                sums.real += 1;
            }
        }
    }
}

void PrintSexes(const char* title, const std::vector<std::string>& models,
    const std::vector<std::array<SexFigures, 2>>& figures, int cuts)
{
    for (std::size_t m = 0; m < models.size(); ++m) {
        std::printf("%s %s (%s):", title, models[m].c_str(), ShapeOf(models[m], gAlphabet).c_str());
        for (std::size_t s = 0; s < 2; ++s) {
            const SexFigures& sums = figures[m][s];
            std::printf(" %s judged so %.1f%% (real: ", s == 0 ? "women's" : "men's", sums.madeRight / cuts);
            if (sums.real == 0)
                std::printf("none");
            else
                std::printf("%.1f%% of %zu",
                    100.0 * static_cast<double>(sums.realRight) / static_cast<double>(sums.real), sums.real);
            std::printf("), ending in A, E or %s %.1f%%;", "\xC3\x8B", sums.madeVowelEnd / cuts);
        }
        std::printf("\n");
    }
}

std::optional<TBuiltInStyle> StyleNamed(const std::string& name)
{
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        if (BuiltInStyleName(static_cast<TBuiltInStyle>(s)) == name)
            return static_cast<TBuiltInStyle>(s);
    return std::nullopt;
}

// The shapes whose names are judged of their sex, as model names. For the first styles, a shape
// ending in a vowel and one ending in a consonant that both sexes' lists hold names of, and the
// shape where learned names once came out of the wrong sex; for the others, the shapes ending in a
// vowel and in a consonant that both lists hold most names of, each named by its commonest name.
std::vector<std::string> SexModels(
    const std::string& style, const std::vector<TExampleName>& female, const std::vector<TExampleName>& male)
{
    if (style == "albanian")
        return { "TEUTA", "ARBEN" };
    if (style == "english")
        return { "MARIA", "ROBERT", "ADAM" };
    if (style == "french")
        return { "MAXIME", "ROBIN", "ANTOINE" };
    struct Shape {
        std::size_t names[2] = { 0, 0 };
        std::string model;
        double modelWeight = -1;
    };
    std::map<std::string, Shape> shapes;
    for (const auto* list : { &female, &male })
        for (const TExampleName& name : *list) {
            Shape& shape = shapes[ShapeOf(name.word, gAlphabet)];
            ++shape.names[list == &female ? 0 : 1];
            if (name.weight > shape.modelWeight) {
                shape.model = name.word;
                shape.modelWeight = name.weight;
            }
        }
    std::vector<std::string> models;
    for (const char end : { 'V', 'C' }) {
        const Shape* best = nullptr;
        std::size_t bestNames = 0;
        for (const auto& [slots, shape] : shapes)
            if (!slots.empty() && slots.back() == end && std::min(shape.names[0], shape.names[1]) > bestNames) {
                best = &shape;
                bestNames = std::min(shape.names[0], shape.names[1]);
            }
        if (best != nullptr)
            models.push_back(best->model);
    }
    return models;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> lists;
    std::optional<TBuiltInStyle> against;
    TNameSex sex = nsEither;
    int cuts = 6;
    std::vector<std::string> only; // the built-in styles to judge; all when empty
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--illyrian") == 0)
            gAlphabet = abIllyrian;
        else if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc) {
            const std::string name = argv[++i];
            against = StyleNamed(name);
            if (!against) {
                std::fprintf(stderr, "name_judge: no built-in style %s\n", name.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--sex") == 0 && i + 1 < argc)
            sex = std::strcmp(argv[++i], "female") == 0 ? nsFemale : nsMale;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only.emplace_back(argv[++i]);
            if (!StyleNamed(only.back())) {
                std::fprintf(stderr, "name_judge: no built-in style %s\n", only.back().c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--cuts") == 0 && i + 1 < argc)
            cuts = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            gSeed = std::stoull(argv[++i]);
        else
            lists.emplace_back(argv[i]);
    }
    SeedRandom(gSeed);
    std::mt19937_64 random(gSeed);
    if (!lists.empty()) {
        for (const std::string& path : lists) {
            const std::vector<TExampleName> names = Read(path);
            if (names.empty()) {
                std::fprintf(stderr, "name_judge: no names in %s\n", path.c_str());
                return 1;
            }
            if (against)
                JudgeAgainst(path.c_str(), names, *against, sex);
            else {
                ListFigures figures;
                for (int cut = 0; cut < cuts; ++cut)
                    JudgeList(CutInHalves(names, gAlphabet, random), figures);
                PrintList(path.c_str(), figures);
            }
        }
        return 0;
    }
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const auto style = static_cast<TBuiltInStyle>(s);
        const std::string title(BuiltInStyleName(style));
        if (!only.empty() && std::find(only.begin(), only.end(), title) == only.end())
            continue;
        const std::vector<TExampleName> female = ReadWeightedNames(BuiltInNames(style, nsFemale));
        const std::vector<TExampleName> male = ReadWeightedNames(BuiltInNames(style, nsMale));
        const std::vector<std::string> sexModels = SexModels(title, female, male);
        // Cut as one list: cut apart, a name on both lists could be on both sides of a cut, or
        // twice among the unseen names.
        const std::vector<TExampleName> either = EitherSex(female, male);
        ListFigures list;
        ListFigures sexLists[2];
        std::vector<std::array<SexFigures, 2>> sexes(sexModels.size());
        for (int cut = 0; cut < cuts; ++cut) {
            JudgeList(CutInHalves(either, gAlphabet, random), list, nullptr, BuiltInDrawSharpness(style));
            JudgeSexes(CutInHalves(female, gAlphabet, random), CutInHalves(male, gAlphabet, random), sexModels, sexes,
                sexLists, BuiltInDrawSharpness(style));
        }
        PrintList(title.c_str(), list);
        PrintList((title + " women's").c_str(), sexLists[0]);
        PrintList((title + " men's").c_str(), sexLists[1]);
        PrintSexes(title.c_str(), sexModels, sexes, cuts);
    }
    return 0;
}
