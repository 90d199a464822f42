// SPDX-License-Identifier: GPL-3.0-or-later
// Learned styles and rules: reading example lists, the letter model, generation conditioned on
// the pattern, and what a run leaves out.
#include "NameGenerator.h"
#include "NameSet.h"
#include "NameStyle.h"
#include "Names.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace korvanel;
using korvanel::test::JobOf;
using korvanel::test::NameLines;
using korvanel::test::Spells;

namespace {

std::shared_ptr<const TNameStyle> StyleOf(std::string_view utf8)
{
    return std::make_shared<const TNameStyle>(ReadNameList(utf8).words);
}

const char kExamples[] = "Ana\nAnna\nAnita\nMarta\nMaria\nBesa\nBeni\nDrita\nArta\nArben\nTeuta\nAgron\n";

} // namespace

// ---- example lists ----------------------------------------------------------------------------

TEST(ReadNameList, FoldsSplitsAndSkips)
{
    const struct {
        const char* utf8;
        std::vector<std::string> words;
    } cases[] = {
        { "Ana\nAna\nana\n", { "ANA" } },
        { "Élodie\nFrançois\nZoë\n", { "ELODIE", "FRANCOIS", "ZO\xCB" } },
        { "Jean-Pierre\nMarie Claire\n", { "JEAN", "PIERRE", "MARIE", "CLAIRE" } },
        { "O'Brien\nD\xE2\x80\x99"
          "Arcy\n",
            { "OBRIEN", "DARCY" } },
        { "Ëndrit\r\nGjergj\r\n", { "\xCBNDRIT", "GJERGJ" } },
        { "Straße\nÆlfred\nŁukasz\n", { "STRASSE", "AELFRED", "LUKASZ" } },
        { "Иван\nA\nJo\n", { "JO" } }, // another script, and a single letter, are left out
        { "\xEF\xBB\xBFIlir\n", { "ILIR" } }, // a byte-order mark
        { "Ana2Bora\n", { "ANA", "BORA" } },
    };
    for (const auto& c : cases) {
        const TNameList list = ReadNameList(c.utf8);
        EXPECT_EQ(list.error, TNameListError::None) << c.utf8;
        EXPECT_EQ(list.words, c.words) << c.utf8;
    }
}

TEST(ReadNameList, BadLists)
{
    const struct {
        std::string bytes;
        TNameListError error;
        std::size_t line;
    } cases[] = {
        { "", TNameListError::NoUsableName, 0 },
        { "\n\n  \n-- 12 --\n", TNameListError::NoUsableName, 0 },
        { "Ana\nBesa\nDrit\xEB\n", TNameListError::NotUtf8, 3 }, // Windows-1252, not UTF-8
        { "Ana\n\xC3\n", TNameListError::NotUtf8, 2 }, // cut short
        { std::string("Ana\0Besa\n", 9), TNameListError::NotUtf8, 1 }, // binary
        { "\x7F"
          "ELF\x02\x01\x01",
            TNameListError::NotUtf8, 1 },
    };
    for (const auto& c : cases) {
        const TNameList list = ReadNameList(c.bytes);
        EXPECT_EQ(list.error, c.error) << c.bytes;
        EXPECT_EQ(list.line, c.line) << c.bytes;
        EXPECT_TRUE(list.words.empty()) << c.bytes;
    }
}

TEST(ReadNameList, Files)
{
    const korvanel::test::TempFolder folder;
    const auto good = folder / "good.txt";
    std::ofstream(good) << "Teuta\nAgron\n";
    EXPECT_EQ(ReadNameListFile(good.string()).words, (std::vector<std::string> { "TEUTA", "AGRON" }));

    const TNameList missing = ReadNameListFile("/nonexistent/names.txt");
    EXPECT_EQ(missing.error, TNameListError::CannotRead);
    EXPECT_FALSE(missing.reason.empty());
    EXPECT_EQ(ReadNameListFile(std::filesystem::temp_directory_path().string()).error, TNameListError::CannotRead);

    // One byte over the limit; sparse, so it costs no disk.
    const auto large = folder / "large.txt";
    std::ofstream(large).close();
    std::filesystem::resize_file(large, kMaxNameListBytes + 1);
    EXPECT_EQ(ReadNameListFile(large.string()).error, TNameListError::TooLarge);
    // No size to look at first: read up to the limit and no further.
    EXPECT_EQ(ReadNameListFile("/dev/zero").error, TNameListError::TooLarge);

    // Longer than one read (88 KB): every name arrives whole.
    const auto many = folder / "many.txt";
    std::string list;
    for (int n = 0; n < 26 * 26 * 26; ++n)
        list += { 'A', static_cast<char>('A' + n / 676 % 26), static_cast<char>('A' + n / 26 % 26),
            static_cast<char>('A' + n % 26), '\n' };
    std::ofstream(many, std::ios::binary) << list;
    const TNameList read = ReadNameListFile(many.string());
    ASSERT_EQ(read.words.size(), 26u * 26 * 26);
    EXPECT_EQ(read.words.back(), "AZZZ");
}

TEST(CutIntoLetters, DigraphsAreOneLetterUnderIllyrianOnly)
{
    const auto spell = [](std::string_view word, TAlphabet alphabet) {
        std::string cut;
        const auto letters = CutIntoLetters(word, alphabet);
        if (!letters)
            return std::string("(none)");
        for (const std::uint8_t letter : *letters)
            cut += (cut.empty() ? "" : ".") + AlphabetLetters(alphabet)[letter];
        return cut;
    };
    EXPECT_EQ(spell("SHPEND", abIllyrian), "SH.P.E.N.D");
    EXPECT_EQ(spell("SHPEND", abStandard), "S.H.P.E.N.D");
    EXPECT_EQ(spell("DHURATA", abIllyrian), "DH.U.R.A.T.A");
    EXPECT_EQ(spell("LLAZAR", abIllyrian), "LL.A.Z.A.R");
    EXPECT_EQ(spell("GJERGJ", abIllyrian), "GJ.E.R.GJ");
    EXPECT_EQ(spell("\xCBNDRIT", abIllyrian), "\xCB.N.D.R.I.T");
    EXPECT_EQ(spell("\xCBNDRIT", abStandard), "E.N.D.R.I.T");
    EXPECT_EQ(spell("EDWARD", abIllyrian), "(none)"); // no W in the Illyrian alphabet
    EXPECT_EQ(spell("EDWARD", abStandard), "E.D.W.A.R.D");
}

// ---- the conditioned sampler ------------------------------------------------------------------

// Every name of a small pattern has a chance the model gives it: the product of each letter's
// chance after the two before it and the end's, over the sum for all names of the pattern. The
// names drawn must come up that often, examples apart.
TEST(LearnedStyle, DrawsEachNameAsOftenAsTheModelConditionedOnThePatternSays)
{
    const auto style = StyleOf(kExamples);
    for (const TAlphabet alphabet : { abStandard, abIllyrian }) {
        const TLetterModel& model = style->Model(alphabet);
        const auto& letters = AlphabetLetters(alphabet);
        const int boundary = model.letterCount();
        const int vowels = static_cast<int>(LetterTable(alphabet, lcVowel).size());
        std::set<std::string> examples(model.examples().begin(), model.examples().end());

        // Exact chances of every VCV name, by enumeration.
        std::map<std::string, double> chance;
        double total = 0;
        for (int a = 0; a < vowels; ++a)
            for (int b = vowels; b < boundary; ++b)
                for (int c = 0; c < vowels; ++c) {
                    const std::string name = letters[a] + letters[b] + letters[c];
                    if (examples.count(name))
                        continue;
                    const double p = model.Probability(boundary, boundary, a) * model.Probability(boundary, a, b)
                        * model.Probability(a, b, c) * model.Probability(b, c, boundary);
                    chance[name] += p; // under Illyrian two rows may spell one name
                    total += p;
                }

        constexpr std::int64_t kDraws = 400'000;
        TGenerationJob job = JobOf(alphabet, "VCV", kDraws);
        job.style = style;
        SeedRandom(17);
        std::map<std::string, std::int64_t> seen;
        for (const std::string& name : NameLines(GenerateNames(job)))
            ++seen[name];

        // Chi-square over the names expected at least 20 times, the rest pooled.
        double chiSquare = 0;
        int cells = 0;
        double pooledExpected = 0;
        std::int64_t pooledSeen = 0;
        for (const auto& [name, p] : chance) {
            const double expected = kDraws * p / total;
            const std::int64_t got = seen.count(name) ? seen[name] : 0;
            if (expected < 20) {
                pooledExpected += expected;
                pooledSeen += got;
                continue;
            }
            chiSquare += (got - expected) * (got - expected) / expected;
            ++cells;
        }
        chiSquare += (pooledSeen - pooledExpected) * (pooledSeen - pooledExpected) / pooledExpected;
        ++cells;
        // Degrees of freedom cells - 1; a bound about five standard deviations above the mean.
        const double bound = cells + 5 * std::sqrt(2.0 * cells);
        EXPECT_LT(chiSquare, bound) << "alphabet " << alphabet << ", " << cells << " cells";
        for (const auto& [name, count] : seen)
            EXPECT_TRUE(chance.count(name)) << name << " is an example or no VCV name";
    }
}

TEST(LearnedStyle, KeepsTheClassOfEveryPosition)
{
    const auto style = BuiltInStyle(bsEnglish);
    for (const TAlphabet alphabet : { abStandard, abIllyrian })
        for (const char* slots : { "CCCCCCCCCCCCC", "VVVVV", "CV", "VCCVCCVVCVC", "CCVCCVCV" }) {
            TGenerationJob job = JobOf(alphabet, slots, 2000);
            job.style = style;
            for (const std::string& name : NameLines(GenerateNames(job)))
                ASSERT_TRUE(Spells(name, alphabet, slots)) << name << " for " << slots;
        }
}

TEST(LearnedStyle, NeverGivesAnExample)
{
    // Short examples of one shape, so that a good share of what the model favours is an example.
    const auto style = StyleOf("Ana\nAni\nEna\nEni\nIna\nOna\nUna\nAna\nEla\nAla\nIla\n");
    TGenerationJob job = JobOf(abStandard, "VCV", 50'000);
    job.style = style;
    const std::set<std::string> examples(
        style->Model(abStandard).examples().begin(), style->Model(abStandard).examples().end());
    std::int64_t names = 0;
    for (const std::string& name : NameLines(GenerateNames(job))) {
        ASSERT_FALSE(examples.count(name)) << name;
        ++names;
    }
    EXPECT_EQ(names, 50'000);
}

TEST(LearnedStyle, SameSeedSameNames)
{
    TGenerationJob job = JobOf(abIllyrian, "CVCCVC", 5000);
    job.style = BuiltInStyle(bsAlbanian);
    SeedRandom(99);
    const std::string first = GenerateNames(job);
    SeedRandom(99);
    EXPECT_EQ(GenerateNames(job), first);
    SeedRandom(100);
    EXPECT_NE(GenerateNames(job), first);
}

TEST(LearnedStyle, RunsSplitAnyWayGiveTheSameNames)
{
    TGenerationJob job = JobOf(abStandard, "CVCCV", 1000);
    job.style = BuiltInStyle(bsFrench);
    job.rules.unique = true;
    SeedRandom(9);
    std::string whole;
    NameGenerator(job).Generate(1000, whole);
    SeedRandom(9);
    NameGenerator generator(job);
    std::string pieces;
    for (const std::int64_t count : { 1, 2, 333, 7, 657 })
        generator.Generate(count, pieces);
    EXPECT_EQ(pieces, whole);
}

TEST(LearnedStyle, TooFewNewNamesEndsTheRun)
{
    // The rules leave one name, AB, and it is an example.
    TGenerationJob job = JobOf(abStandard, "VC", 5);
    job.style = StyleOf("Ab\nEd\n");
    job.rules.begins = "a";
    job.rules.ends = "b";
    NameGenerator generator(job);
    EXPECT_EQ(generator.maxDistinct(), 0u);
    std::string text;
    EXPECT_EQ(generator.Generate(5, text), TRunEnd::Exhausted);
    EXPECT_EQ(text, "");
    EXPECT_THROW(GenerateNames(job), std::runtime_error);
}

// ---- rules ------------------------------------------------------------------------------------

TEST(Rules, BeginsAndEndsFixTheirSlots)
{
    for (const bool learned : { false, true }) {
        TGenerationJob job = JobOf(abIllyrian, "CVCVC", 3000);
        if (learned)
            job.style = BuiltInStyle(bsAlbanian);
        job.rules.begins = "sha";
        job.rules.ends = "rr";
        for (const std::string& name : NameLines(GenerateNames(job))) {
            ASSERT_TRUE(name.starts_with("SHA") && name.ends_with("RR")) << name;
            ASSERT_TRUE(Spells(name, abIllyrian, "CVCVC")) << name;
        }
    }
}

TEST(Rules, TextsThatCannotFitAreRefusedNamingTheSlot)
{
    const struct {
        TAlphabet alphabet;
        const char* slots;
        const char* begins;
        const char* ends;
        TRuleProblem::TKind kind;
        bool inEnds;
        int slot;
        const char* letter;
    } cases[] = {
        { abStandard, "CVCV", "ba", "", TRuleProblem::rpNone, false, 0, "" },
        { abStandard, "CVCV", "a", "", TRuleProblem::rpWrongClass, false, 1, "A" },
        { abStandard, "CVCV", "", "ab", TRuleProblem::rpWrongClass, true, 3, "A" },
        { abStandard, "CVCV", "b1", "", TRuleProblem::rpNotALetter, false, 0, "1" },
        { abIllyrian, "CVCV", "wa", "", TRuleProblem::rpNotALetter, false, 0, "w" },
        { abStandard, "CV", "bab", "", TRuleProblem::rpTooLong, false, 0, "" },
        { abStandard, "CVC", "bat", "bar", TRuleProblem::rpConflict, true, 3, "R" },
        { abStandard, "CVC", "bat", "at", TRuleProblem::rpNone, false, 0, "" }, // they agree
        { abIllyrian, "CVC", "sha", "", TRuleProblem::rpNone, false, 0, "" }, // SH is one letter
        { abStandard, "CVC", "sha", "", TRuleProblem::rpWrongClass, false, 2, "H" }, // S, H are two
        { abStandard, "VCC", "", "c", TRuleProblem::rpNone, false, 0, "" },
    };
    for (const auto& c : cases) {
        TGenerationJob job = JobOf(c.alphabet, c.slots, 9);
        job.rules.begins = c.begins;
        job.rules.ends = c.ends;
        const TRuleProblem problem = CheckRules(job);
        const std::string row = std::string(c.slots) + " begins " + c.begins + " ends " + c.ends;
        EXPECT_EQ(problem.kind, c.kind) << row;
        if (c.kind == TRuleProblem::rpNone) {
            EXPECT_NO_THROW(NameGenerator { job }) << row;
            continue;
        }
        EXPECT_THROW(NameGenerator { job }, std::invalid_argument) << row;
        EXPECT_EQ(problem.inEnds, c.inEnds) << row;
        if (c.slot) {
            EXPECT_EQ(problem.slot, c.slot) << row;
        }
        if (*c.letter) {
            EXPECT_EQ(problem.letter, c.letter) << row;
        }
    }
}

TEST(Rules, ExcludedAndUniqueNames)
{
    auto excluded = std::make_shared<NameSet>();
    excluded->Insert("ABA");
    excluded->Insert("EBE");
    for (const bool learned : { false, true }) {
        TGenerationJob job = JobOf(abStandard, "VCV", 6 * 20 * 6 - 2); // every VCV name but the two
        if (learned)
            job.style = StyleOf("Xyz\n"); // its example cannot be a VCV name
        job.rules.excluded = excluded;
        job.rules.unique = true;
        NameGenerator generator(job);
        ASSERT_EQ(generator.maxDistinct(), 720u);
        std::string text;
        ASSERT_EQ(generator.Generate(job.count, text), TRunEnd::Finished);
        const std::vector<std::string> names = NameLines(text);
        const std::set<std::string> distinct(names.begin(), names.end());
        EXPECT_EQ(distinct.size(), names.size());
        EXPECT_FALSE(distinct.count("ABA") || distinct.count("EBE"));
        // Asking for one more than is left ends the run, with every name made kept.
        std::string more;
        EXPECT_EQ(generator.Generate(1, more), TRunEnd::Exhausted);
        EXPECT_EQ(more, "");
    }
}

TEST(Rules, UniqueHoldsAcrossCalls)
{
    TGenerationJob job = JobOf(abStandard, "CV", 0);
    job.rules.unique = true;
    NameGenerator generator(job);
    std::string text;
    for (int call = 0; call < 12; ++call)
        ASSERT_EQ(generator.Generate(10, text), TRunEnd::Finished);
    const std::vector<std::string> names = NameLines(text);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 120u);
    EXPECT_EQ(generator.made(), 120);
}

TEST(Rules, UniqueWithEvenDrawsGivesEveryNameOfAPattern)
{
    // Collecting the last of 1,728,000 names takes some 23 million repeated draws, none of them a
    // reason to give up while new names still come.
    TGenerationJob job = JobOf(abStandard, "CVCVCV", 0);
    job.rules.unique = true;
    NameGenerator generator(job);
    std::string text;
    ASSERT_EQ(generator.Generate(static_cast<std::int64_t>(LetterRows(job)), text), TRunEnd::Finished);
    EXPECT_EQ(generator.made(), 1'728'000);
}

TEST(Rules, UniqueWithEvenDrawsKeepsTheDrawsOrder)
{
    // Leaving repeats out changes nothing else: the names are those of a plain run, repeats dropped.
    TGenerationJob job = JobOf(abStandard, "VCVC", 3000);
    SeedRandom(3);
    const std::vector<std::string> plain = NameLines(GenerateNames(job));
    std::vector<std::string> expected;
    std::set<std::string> seen;
    for (const std::string& name : plain)
        if (seen.insert(name).second)
            expected.push_back(name);
    job.rules.unique = true;
    job.count = static_cast<std::int64_t>(expected.size());
    SeedRandom(3);
    EXPECT_EQ(NameLines(GenerateNames(job)), expected);
}
