// SPDX-License-Identifier: GPL-3.0-or-later
// Learned styles and rules: reading example lists, the letter model, generation conditioned on
// the pattern, and what a run leaves out.
#include "Names.h"
#include "engine/AlphabetLetters.h"
#include "engine/ConditionedModel.h"
#include "engine/JobLimits.h"
#include "engine/LetterModel.h"
#include "engine/LetterRuns.h"
#include "engine/NameGenerator.h"
#include "engine/NameRules.h"
#include "engine/NameSet.h"
#include "engine/NameStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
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

// The built-in lists: a name, a tab and how many people bear it. Common names count for more, by
// one for each tenfold; a line without a count counts as one person; names split from one line,
// or met twice, add up.
TEST(ReadWeightedNames, WeighsNamesByThePeopleWhoBearThem)
{
    const std::vector<TExampleName> names = ReadWeightedNames("Zo\xC3\xAB\t1000\nAna\nJean-Pierre\t10\nJean\t100\n");
    ASSERT_EQ(names.size(), 4u);
    const std::pair<const char*, double> expected[]
        = { { "ZO\xCB", 4 }, { "ANA", 1 }, { "JEAN", 2 + 3 }, { "PIERRE", 2 } };
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].word, expected[i].first);
        EXPECT_DOUBLE_EQ(names[i].weight, expected[i].second) << expected[i].first;
    }
}

// Every built-in style has women's and men's names; a style of one sex learns from its own list
// and still never gives a name of either. Its voice is a language tag as BCP 47 writes one: two or
// three small letters, then a country in capitals.
TEST(BuiltInStyle, WomensAndMensNamesAndAVoice)
{
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const auto style = static_cast<TBuiltInStyle>(s);
        SCOPED_TRACE(BuiltInStyleName(style));
        const auto either = BuiltInStyle(style);
        for (const TNameSex sex : { nsFemale, nsMale }) {
            EXPECT_FALSE(ReadWeightedNames(BuiltInNames(style, sex)).empty());
            EXPECT_EQ(BuiltInStyle(style, sex)->words(), either->words());
            EXPECT_NE(BuiltInStyle(style, sex), either);
        }
        const std::string_view voice = BuiltInStyleVoice(style);
        const std::size_t dash = voice.find('-');
        const auto all = [](std::string_view part, char from, char to) {
            return std::all_of(part.begin(), part.end(), [=](char c) { return c >= from && c <= to; });
        };
        EXPECT_TRUE((dash == 2 || dash == 3) && all(voice.substr(0, dash), 'a', 'z') && voice.size() == dash + 3
            && all(voice.substr(dash + 1), 'A', 'Z'))
            << voice;
    }
}

// A style's file, as the web page hands it in: its three lists when it is that style's whole file;
// nothing when it is another style's, cut short, run on, or its sizes cannot be read.
TEST(BuiltInStyle, ReadsOnlyTheStylesWholeFile)
{
    const std::string female = "Ana\t5\nMarie\t2\n";
    const std::string male = "John\t3\n";
    const std::string words = "house\n";
    const std::string lists = female + male + words;
    const auto sizes = [](std::size_t a, std::size_t b, std::size_t c) {
        return std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(c) + '\n';
    };
    const std::string english = "KORVANEL STYLE english\n";

    // The lists read are views into the file, which must outlive them.
    const std::string whole = english + sizes(female.size(), male.size(), words.size()) + lists;
    const auto read = ReadBuiltInStyleFile(bsEnglish, whole);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->female, female);
    EXPECT_EQ(read->male, male);
    EXPECT_EQ(read->commonWords, words);
    const std::string withoutWords = english + sizes(female.size(), male.size(), 0) + female + male;
    const auto noWords = ReadBuiltInStyleFile(bsEnglish, withoutWords);
    ASSERT_TRUE(noWords);
    EXPECT_EQ(noWords->commonWords, "");

    const std::string bad[] = {
        "",
        "KORVANEL STYLE french\n" + sizes(female.size(), male.size(), words.size()) + lists,
        english + sizes(female.size(), male.size(), words.size()) + lists.substr(1),
        english + sizes(female.size(), male.size(), words.size()) + lists + "x",
        english + sizes(female.size(), male.size(), words.size() - 1) + lists,
        english + std::to_string(female.size()) + ' ' + std::to_string(male.size() + words.size()) + '\n' + lists,
        english + sizes(female.size(), male.size(), words.size()) + "1\n" + lists, // a fourth list
        english + std::to_string(female.size()) + "  " + std::to_string(male.size()) + ' '
            + std::to_string(words.size()) + '\n' + lists,
        english + sizes(female.size(), male.size(), words.size()), // the sizes line only
        english + std::to_string(female.size()) + ' ' + std::to_string(male.size()) + ' '
            + std::to_string(words.size()), // no end to the sizes line
        english + "18446744073709551615 " + std::to_string(female.size() + male.size() + 1) + ' '
            + std::to_string(words.size()) + '\n' + lists, // sizes that wrap round to the right sum
        english + "-1 0 0\n" + lists,
    };
    for (const std::string& file : bad)
        EXPECT_FALSE(ReadBuiltInStyleFile(bsEnglish, file)) << file;

    // Where the lists are compiled in, a file handed in changes nothing, though it is still checked.
    const std::string_view compiledIn = BuiltInNames(bsEnglish, nsFemale);
    EXPECT_TRUE(HasBuiltInLists(bsEnglish));
    EXPECT_FALSE(HandInBuiltInLists(bsEnglish, bad[1]));
    EXPECT_TRUE(HandInBuiltInLists(bsEnglish, english + sizes(female.size(), male.size(), words.size()) + lists));
    EXPECT_EQ(BuiltInNames(bsEnglish, nsFemale), compiledIn);
}

// The built-in word lists are the files beside the styles' lists, where a language has them, and
// empty where it has none yet (a file added later is embedded by the next build); each line of
// them is one word as the engine folds it already.
TEST(BuiltInStyle, WordListsAreTheFilesWhereThereAreAny)
{
    static constexpr std::string_view kLanguages[] = {
#define KORVANEL_BUILT_IN_STYLE(style, name, language, voice) #language,
#include "engine/styles/BuiltInStyles.def"
#undef KORVANEL_BUILT_IN_STYLE
    };
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const auto style = static_cast<TBuiltInStyle>(s);
        const std::pair<const char*, std::string_view> lists[]
            = { { "-words.txt", BuiltInCommonWords(style) }, { "-offensive.txt", BuiltInOffensiveWords(style) } };
        for (const auto& [suffix, text] : lists) {
            const std::string file = std::string(KORVANEL_STYLES_FOLDER "/").append(kLanguages[s]) + suffix;
            SCOPED_TRACE(file);
            std::ifstream in(file, std::ios::binary);
            ASSERT_EQ(text, std::string(std::istreambuf_iterator<char>(in), {}));
            if (text.empty())
                continue;
            ASSERT_EQ(text.back(), '\n');
            std::size_t lines = 0;
            for (std::size_t at = 0; at < text.size(); ++lines) {
                const std::size_t end = text.find('\n', at);
                const std::string_view line = text.substr(at, end - at);
                ASSERT_EQ(ReadNameList(line).words.size(), 1u) << line;
                at = end + 1;
            }
            EXPECT_EQ(ReadWordList(text).size(), lines);
        }
    }
    // The languages the styles have always had keep their lists.
    for (const TBuiltInStyle style : { bsAlbanian, bsEnglish, bsFrench })
        EXPECT_TRUE(!BuiltInCommonWords(style).empty() && !BuiltInOffensiveWords(style).empty())
            << BuiltInStyleName(style);
}

// A model set against other names leans toward what sets its own apart, and stays a model: every
// row still sums to one.
TEST(LetterModel, SetAgainstOtherNamesLeansAwayFromThem)
{
    const std::vector<TExampleName> women = { { "MARIA" }, { "LINA" }, { "NINA" }, { "DIANA" }, { "ANNA" } };
    const std::vector<TExampleName> men = { { "MARIO" }, { "LINO" }, { "NINO" }, { "DARIO" }, { "ANDO" } };
    const auto letter = [](const char* text) { return static_cast<int>(CutIntoLetters(text, abStandard)->front()); };
    const auto before = *CutIntoLetters("MARI", abStandard);
    const struct {
        const std::vector<TExampleName>& own;
        const std::vector<TExampleName>& other;
        const char* more;
        const char* less;
    } cases[] = { { women, men, "A", "O" }, { men, women, "O", "A" } };
    for (const auto& c : cases) {
        const TLetterModel alone(abStandard, c.own, {});
        const TLetterModel set(abStandard, c.own, {}, &c.other);
        EXPECT_GT(set.Probability(before, letter(c.more)), alone.Probability(before, letter(c.more))) << c.more;
        EXPECT_LT(set.Probability(before, letter(c.less)), alone.Probability(before, letter(c.less))) << c.less;
        for (std::size_t state = 0; state < set.stateCount(); ++state) {
            const float* row = set.row(static_cast<int>(state));
            EXPECT_NEAR(std::accumulate(row, row + set.letterCount() + 1, 0.0), 1.0, 1e-5) << state;
        }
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

namespace {

// Every name of a small pattern by enumeration, with the chance a run gives it: the product of each
// letter's chance after the letters before it and the end's, each taken to `power`, over the sum for
// all names of the pattern, damped where that is high, and weighed again without the examples.
// Under Illyrian two rows may spell one name. With `begins`, letters of the Standard alphabet, the
// names begin so. `mostShare` is set to the largest share one name keeps.
std::map<std::string, double> ChancesAtPower(const TNameStyle& style, TAlphabet alphabet, std::string_view slots,
    std::string_view begins, double power, double& mostShare)
{
    const TLetterModel& model = style.Model(alphabet);
    const auto& letters = AlphabetLetters(alphabet);
    const auto vowels = static_cast<std::uint8_t>(LetterTable(alphabet, lcVowel).size());
    // A list of one's own never gives its names, nor an offensive word of any language.
    std::set<std::string> examples(model.examples().begin(), model.examples().end());
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        for (const std::string& word : ReadWordList(BuiltInOffensiveWords(static_cast<TBuiltInStyle>(s))))
            examples.insert(SpelledFor(word, alphabet));
    std::map<std::string, double> chance;
    double total = 0;
    std::vector<std::uint8_t> row;
    auto walk = [&](auto& self, double p) -> void {
        if (row.size() == slots.size()) {
            p *= std::pow(model.Probability(row, model.letterCount()), power);
            std::string name;
            for (const std::uint8_t letter : row)
                name += letters[letter];
            chance[name] += p;
            total += p;
            return;
        }
        const bool vowel = slots[row.size()] == 'V';
        for (auto letter = vowel ? std::uint8_t { 0 } : vowels; letter < (vowel ? vowels : letters.size()); ++letter) {
            if (row.size() < begins.size() && letters[letter] != std::string(1, begins[row.size()]))
                continue;
            const double next = std::pow(model.Probability(row, letter), power);
            row.push_back(letter);
            self(self, p * next);
            row.pop_back();
        }
    };
    walk(walk, 1.0);
    // The cap on the likeliest names, over the names a run gives: the examples are left out with
    // all their chance.
    double left = 1;
    for (const auto& [name, p] : chance)
        if (examples.count(name))
            left -= p / total;
    left = std::max(left, detail::kLikelyFrom);
    std::vector<double> likeliest;
    for (const auto& [name, p] : chance)
        if (!examples.count(name))
            likeliest.push_back(p / total / left);
    std::sort(likeliest.begin(), likeliest.end(), std::greater<>());
    const double cap = detail::CapFor(likeliest) * left;
    double kept = 0;
    double most = 0;
    for (auto it = chance.begin(); it != chance.end();) {
        if (examples.count(it->first)) {
            it = chance.erase(it);
            continue;
        }
        it->second = std::min(it->second / total, cap);
        kept += it->second;
        most = std::max(most, it->second);
        ++it;
    }
    for (auto& [name, p] : chance)
        p /= kept;
    mostShare = most / kept;
    return chance;
}

// The chances a run gives the names of a small pattern, drawn as sharply as `sharpness` says for
// its length; a long pattern whose sharper draws leave one name more than kMostShareSharp of them
// is drawn at the usual power.
std::map<std::string, double> ExactChances(const TNameStyle& style, TAlphabet alphabet, std::string_view slots,
    std::string_view begins = {}, TDrawSharpness sharpness = {})
{
    double mostShare = 0;
    auto chance = ChancesAtPower(style, alphabet, slots, begins, sharpness.For(slots.size()), mostShare);
    if (mostShare > detail::kMostShareSharp && sharpness.For(slots.size()) != sharpness.usual)
        chance = ChancesAtPower(style, alphabet, slots, begins, sharpness.usual, mostShare);
    return chance;
}

// Chi-square of names counted against their chances, over the names expected at least 20 times,
// the rest pooled; true when below a bound about five standard deviations above its mean.
::testing::AssertionResult ComeUpAsOften(
    const std::map<std::string, double>& chance, const std::map<std::string, std::int64_t>& seen, std::int64_t draws)
{
    double chiSquare = 0;
    int cells = 0;
    double pooledExpected = 0;
    std::int64_t pooledSeen = 0;
    for (const auto& [name, p] : chance) {
        const double expected = static_cast<double>(draws) * p;
        const std::int64_t got = seen.count(name) ? seen.at(name) : 0;
        if (expected < 20) {
            pooledExpected += expected;
            pooledSeen += got;
            continue;
        }
        chiSquare += (got - expected) * (got - expected) / expected;
        ++cells;
    }
    if (pooledExpected > 0) {
        chiSquare += (pooledSeen - pooledExpected) * (pooledSeen - pooledExpected) / pooledExpected;
        ++cells;
    }
    for (const auto& [name, count] : seen)
        if (!chance.count(name))
            return ::testing::AssertionFailure() << name << " is an example or no name of the pattern";
    const double bound = cells + 5 * std::sqrt(2.0 * cells);
    if (chiSquare < bound)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "chi-square " << chiSquare << " over " << cells << " cells";
}

} // namespace

// The draws follow the model conditioned on the whole pattern; four letters reach past the
// model's context, so its states are cut as they should be. A long name, its first letters fixed
// so that the names are few enough to count, is drawn as sharply as a long name is, unless that
// crowds its draws onto a few names; a style drawn more sharply than most (as French names are) is
// drawn so. With so few examples, most of these patterns' draws would be examples or capped names,
// which are then taken out of the draws rather than thrown back. Names full of two-byte letters
// under Illyrian are drawn several side by side and spelled two letters at a time.
TEST(LearnedStyle, DrawsEachNameAsOftenAsTheModelConditionedOnThePatternSays)
{
    const auto plain = StyleOf(kExamples);
    const auto twoByte = StyleOf("Shpend\nDhurata\nLlazar\nGjergj\nXhevat\nZhaneta\nThanas\nRrok\nNjomza\nLlesh\n"
                                 "Xhemile\nShaqe\nGjyla\nDhimitra\nThoma\nRrahman\n");
    const std::vector<std::string> words = ReadNameList(kExamples).words;
    std::vector<TExampleName> learned;
    for (const std::string& word : words)
        learned.push_back({ word, 1 });
    // Leaving out the offensive words a list of one's own leaves out, as the chances worked out do.
    const auto styleAt = [&](TDrawSharpness sharpness) {
        return std::make_shared<const TNameStyle>(learned, words, std::vector<TExampleName> {},
            std::shared_ptr<const detail::AvoidedWords>(plain, plain->avoided()), sharpness);
    };
    const auto sharper = styleAt({ 1.5, 2 });
    // So sharp that a long pattern's draws crowd onto a few names, which is then drawn at 1.5.
    const auto crowding = styleAt({ 1.5, 8 });
    const struct {
        TAlphabet alphabet;
        const char* slots;
        const char* begins;
        std::shared_ptr<const TNameStyle> style;
        TDrawSharpness sharpness;
    } cases[] = {
        { abStandard, "VCV", "", plain, {} },
        { abStandard, "CVCV", "", plain, {} },
        { abIllyrian, "VCV", "", plain, {} },
        { abIllyrian, "CVCV", "", plain, {} },
        { abStandard, "CVCCVCVC", "MARTA", plain, {} },
        { abStandard, "CVCV", "", sharper, { 1.5, 2 } },
        { abStandard, "CVCCVCVC", "MARTA", sharper, { 1.5, 2 } },
        { abStandard, "CVCCVCVC", "MARTA", crowding, { 1.5, 8 } },
        // MARTA takes nearly all of this pattern's chance, and the other names are all under the
        // line the likeliest are looked for above.
        { abStandard, "CVCCV", "MART", plain, {} },
        { abIllyrian, "CVC", "", twoByte, {} },
        { abIllyrian, "CVCV", "", twoByte, {} },
    };
    for (const auto& c : cases) {
        const auto& style = c.style;
        const std::map<std::string, double> chance = ExactChances(*style, c.alphabet, c.slots, c.begins, c.sharpness);
        constexpr std::int64_t kDraws = 400'000;
        TGenerationJob job = JobOf(c.alphabet, c.slots, kDraws);
        job.style = style;
        job.rules.begins = c.begins;
        SeedRandom(17);
        std::map<std::string, std::int64_t> seen;
        for (const std::string& name : NameLines(GenerateNames(job)))
            ++seen[name];
        EXPECT_TRUE(ComeUpAsOften(chance, seen, kDraws)) << "alphabet " << c.alphabet << ", " << c.slots;
    }
}

// No name twice draws without replacement: each run gives every name once, and the first name of
// a run comes up as often as the conditioned model says.
TEST(LearnedStyle, NoNameTwiceDrawsWithoutReplacement)
{
    const auto style = StyleOf(kExamples);
    for (const TAlphabet alphabet : { abStandard, abIllyrian }) {
        const char* slots = "VC";
        const std::map<std::string, double> chance = ExactChances(*style, alphabet, slots);
        TGenerationJob job = JobOf(alphabet, slots, 0);
        job.style = style;
        job.rules.unique = true;
        SeedRandom(5);
        std::map<std::string, std::int64_t> first;
        constexpr std::int64_t kRuns = 20'000;
        for (std::int64_t run = 0; run < kRuns; ++run) {
            NameGenerator generator(job);
            std::string text;
            ASSERT_EQ(generator.maxDistinct(), chance.size());
            ASSERT_EQ(generator.Generate(1, text), TRunEnd::Finished);
            ++first[NameLines(text).at(0)];
            if (run % 1000 == 0) {
                ASSERT_EQ(generator.Generate(static_cast<std::int64_t>(chance.size()) - 1, text), TRunEnd::Finished);
                const std::vector<std::string> names = NameLines(text);
                ASSERT_EQ(std::set<std::string>(names.begin(), names.end()).size(), chance.size());
                EXPECT_EQ(generator.Generate(1, text), TRunEnd::Exhausted);
            }
        }
        EXPECT_TRUE(ComeUpAsOften(chance, first, kRuns)) << "alphabet " << alphabet;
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

namespace {

// Every name a style gives for a pattern, drawn with no name twice until none is left, and the
// number the generator says the pattern makes.
std::pair<std::set<std::string>, std::uint64_t> EveryName(
    std::shared_ptr<const TNameStyle> style, TAlphabet alphabet, std::string_view slots)
{
    TGenerationJob job = JobOf(alphabet, slots, 0);
    job.style = std::move(style);
    job.rules.unique = true;
    NameGenerator generator(job);
    std::string text;
    EXPECT_EQ(generator.Generate(static_cast<std::int64_t>(generator.maxDistinct()), text), TRunEnd::Finished);
    const std::vector<std::string> names = NameLines(text);
    return { std::set<std::string>(names.begin(), names.end()), generator.maxDistinct() };
}

// The words of the texts the pattern can spell, each once.
std::set<std::string> SpellableWords(
    const std::vector<std::string_view>& texts, TAlphabet alphabet, std::string_view slots)
{
    std::set<std::string> words;
    for (const std::string_view text : texts)
        for (const std::string& word : ReadNameList(text).words)
            if (std::string spelled = SpelledFor(word, alphabet); Spells(spelled, alphabet, slots))
                words.insert(std::move(spelled));
    return words;
}

} // namespace

// A built-in style never gives a common or an offensive word of its language, whatever its model
// makes of it, nor a name of its lists that is a word too; each is left out of the names a pattern
// makes once.
TEST(BuiltInStyle, NeverGivesAWordOfItsLanguage)
{
    const struct {
        TBuiltInStyle style;
        TAlphabet alphabet;
        const char* slots;
        std::vector<std::string> words; // common or offensive
        const char* nameAndWord;
    } cases[] = {
        { bsEnglish, abStandard, "VCVC", { "OMEN", "ARID" }, "OPAL" },
        { bsFrench, abStandard, "CVCVV", { "CARIE", "FIGUE", "NIQUE" }, "MARIE" },
        { bsAlbanian, abIllyrian, "CVC", { "DUK", "MUT", "KAR" }, "LUM" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        const std::string female(BuiltInNames(c.style, nsFemale));
        const std::string male(BuiltInNames(c.style, nsMale));
        const std::set<std::string> names = SpellableWords({ female, male }, c.alphabet, c.slots);
        ASSERT_TRUE(names.count(c.nameAndWord));
        const std::set<std::string> left = SpellableWords(
            { female, male, BuiltInCommonWords(c.style), BuiltInOffensiveWords(c.style) }, c.alphabet, c.slots);
        ASSERT_TRUE(left.count(c.nameAndWord));
        const auto [given, most] = EveryName(BuiltInStyle(c.style), c.alphabet, c.slots);
        for (const std::string& word : c.words) {
            ASSERT_TRUE(left.count(word)) << word << " is on no list";
            EXPECT_FALSE(given.count(word)) << word;
        }
        EXPECT_FALSE(given.count(c.nameAndWord));
        // The pattern's names are the rows its runs allow less the names and words left out, as no
        // two of these patterns' rows spell one name; the front ends check counts by the same figure.
        TGenerationJob job = JobOf(c.alphabet, c.slots, 0);
        EXPECT_LE(most, LetterRows(job) - left.size());
        job.style = BuiltInStyle(c.style);
        job.rules.unique = true;
        EXPECT_EQ(most, DistinctNames(job));
        EXPECT_EQ(given.size(), most);
    }
}

// The chance of a set of names, as the cap counts the examples a run leaves out, is that of every
// row the tables draw that spells one: under Illyrian L+LL and LL+L both spell ALLLA.
TEST(LearnedStyle, ChanceOfNamesIsThatOfEveryRowThatSpellsOne)
{
    const auto style = StyleOf(kExamples);
    const TLetterModel& model = style->Model(abIllyrian);
    TGenerationJob job = JobOf(abIllyrian, "VCCV", 1);
    job.style = style;
    std::vector<detail::Position> positions = detail::SpelledPositions(job);
    detail::ConditionOnPattern(model, detail::LayRuns(model.runs(), positions), positions, false);
    std::map<std::string, double> chance;
    std::map<std::string, int> rows;
    detail::VisitLikelyRows(positions, 1e-300, [&](const std::uint8_t* letters, double p) {
        std::string name;
        for (std::size_t k = 0; k < positions.size(); ++k)
            name.append(positions[k].spelled[letters[k]].bytes, positions[k].spelled[letters[k]].size);
        chance[name] += p;
        ++rows[name];
    });
    ASSERT_EQ(rows["ALLLA"], 2);
    ASSERT_GT(chance["ALLLLA"], 0);
    ASSERT_GT(chance["ANN\xCB"], 0);
    std::vector<std::string_view> every;
    for (const auto& [name, p] : chance)
        every.push_back(name);
    const struct {
        std::vector<std::string_view> names; // sorted
        double chance;
    } cases[] = {
        { every, 1.0 },
        { { "ALLLA" }, chance["ALLLA"] },
        { { "ALLLA", "ANNA", "ARTA" }, chance["ALLLA"] + chance["ANNA"] + chance["ARTA"] },
        // Too short, LL+LL, too long, a longer name, and the pattern's name that both are prefixes of.
        { { "ALA", "ALLLLA", "ALLLLLA", "ANN\xCB", "ANN\xCBS" }, chance["ALLLLA"] + chance["ANN\xCB"] },
        { {}, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(detail::ChanceOfNames(positions, c.names), c.chance, 1e-12) << c.names.size();
}

// No name takes much more than the cap's share of a pattern's draws, in every built-in style, on
// short shapes whose names and words hold most of the chance. French names of MARIA's shape gave
// FELIE 3.5% of them while the cap counted only the words likely enough to be looked at: the many
// words under that line held most of what was left.
TEST(BuiltInStyle, NoNameTakesMoreThanItsShareOfAPatternsDraws)
{
    constexpr std::int64_t kDraws = 50'000;
    constexpr double kMostShareSeen = 0.03;
    const char* const shapes[] = { "CVCVV", "CVVC", "CVV", "VCV", "VCCV", "CVCC" };
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const auto style = static_cast<TBuiltInStyle>(s);
        for (const char* slots : shapes) {
            SCOPED_TRACE(std::string(BuiltInStyleName(style)) + " " + slots);
            SeedRandom(static_cast<std::uint64_t>(s) + 1);
            TGenerationJob job = JobOf(abStandard, slots, kDraws);
            job.style = BuiltInStyle(style);
            std::map<std::string, std::int64_t> seen;
            std::int64_t most = 0;
            for (const std::string& name : NameLines(GenerateNames(job)))
                most = std::max(most, ++seen[name]);
            EXPECT_LE(static_cast<double>(most), kMostShareSeen * kDraws);
        }
    }
}

// The same on the crowded shapes of women's or men's names, where the run's chance is left to a
// handful of names: the rest is spread too thin for them (English men's names of ALEKSANDRA's
// shape, twelve names 7% each when they counted alike), the examples hold all but a thousandth
// of it (English men's of CHRISTOPHER's under Illyrian), the names that make up the rest lie
// deeper than a run with no name twice looks (English women's CCCV), or a name just under the
// line was looked at but not capped (Finnish women's CVVCV under Illyrian). A pattern of a
// handful of names draws them alike: Italian women's CCCV gave CHRA 99.7% of the draws. A pattern
// of a few dozen draws them nearly alike.
TEST(BuiltInStyle, NoNameTakesMoreThanItsShareOfACrowdedPatternsDraws)
{
    constexpr std::int64_t kDraws = 50'000;
    const struct {
        TBuiltInStyle style;
        TNameSex sex;
        TAlphabet alphabet;
        const char* slots;
        double most; // the largest share of the draws one name may take
        const char* begins = "";
        const char* ends = "";
    } cases[] = {
        { bsEnglish, nsMale, abStandard, "VCVCCVCCCV", 0.03 }, // the rest too thin
        { bsEnglish, nsMale, abIllyrian, "CCCVCCVCCVC", 0.03 }, // a thousandth left
        { bsEnglish, nsFemale, abStandard, "CCCV", 0.03 }, // the rest deep down
        { bsFinnish, nsFemale, abIllyrian, "CVVCV", 0.03 }, // just under the line
        { bsItalian, nsFemale, abStandard, "CCCV", 0.26 }, // CHRA, CHRE, CHRI and CHRY alike
        // Begins and ends leave the run a millionth of the chance or less: ELIZABELL took 99% of
        // the draws, CHRYSTOPHE all but a handful.
        { bsEnglish, nsFemale, abStandard, "VCVCVCVCC", 0.03, "ELIZAB" }, // ELIZABETH's shape
        { bsGerman, nsFemale, abStandard, "CCCVCCVCV", 0.03, "", "TINA" }, // CHRISTINA's
        { bsFrench, nsMale, abStandard, "CCCVCCVCCV", 0.04, "", "TOPHE" }, // 47 names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(BuiltInStyleName(c.style)) + " " + c.slots + " " + c.begins + " " + c.ends);
        SeedRandom(7);
        TGenerationJob job = JobOf(c.alphabet, c.slots, kDraws);
        job.style = BuiltInStyle(c.style, c.sex);
        job.rules.begins = c.begins;
        job.rules.ends = c.ends;
        std::map<std::string, std::int64_t> seen;
        std::int64_t most = 0;
        for (const std::string& name : NameLines(GenerateNames(job)))
            most = std::max(most, ++seen[name]);
        EXPECT_LE(static_cast<double>(most), c.most * kDraws);
    }
}

// A list of one's own learns no words of a language, but leaves out the offensive words of every
// built-in style's.
TEST(LearnedStyle, OwnListNeverGivesAnOffensiveWord)
{
    const auto style = StyleOf("Cal\nCol\nCil\nMat\nMit\nKir\nKor\nFag\nTut\n");
    const auto [given, most] = EveryName(style, abStandard, "CVC");
    for (const char* word : { "CUL", "MUT", "KAR", "FAG", "CUM" })
        EXPECT_FALSE(given.count(word)) << word;
    EXPECT_TRUE(given.count("CAT") && given.count("DOG")); // common words are names here
    std::vector<std::string_view> lists = { "Cal\nCol\nCil\nMat\nMit\nKir\nKor\nFag\nTut\n" };
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        lists.push_back(BuiltInOffensiveWords(static_cast<TBuiltInStyle>(s)));
    EXPECT_EQ(most, 20u * 6 * 20 - SpellableWords(lists, abStandard, "CVC").size());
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
    // A list of one's own never gives an offensive word of any language either: those of the shape
    // count out of a learned run's names like the examples.
    std::set<std::string> offensive;
    const auto vowels = LetterTable(abStandard, lcVowel).size();
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        for (const std::string& word : ReadWordList(BuiltInOffensiveWords(static_cast<TBuiltInStyle>(s)))) {
            const auto letters = CutIntoLetters(word, abStandard);
            if (letters && letters->size() == 3 && (*letters)[0] < vowels && (*letters)[1] >= vowels
                && (*letters)[2] < vowels)
                offensive.insert(word);
        }
    for (const bool learned : { false, true }) {
        const std::int64_t left = 6 * 20 * 6 - 2 - (learned ? static_cast<std::int64_t>(offensive.size()) : 0);
        TGenerationJob job = JobOf(abStandard, "VCV", left); // every VCV name but the two (and those words)
        if (learned)
            job.style = StyleOf("Xyz\n"); // its example cannot be a VCV name
        job.rules.excluded = excluded;
        job.rules.unique = true;
        NameGenerator generator(job);
        ASSERT_EQ(generator.maxDistinct(), learned ? 720u - offensive.size() : 720u);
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
