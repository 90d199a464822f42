// SPDX-License-Identifier: GPL-3.0-or-later
// The letter model's chances on lists of a few names, against values worked out by hand from
// interpolated modified Kneser-Ney, and the formulas the draws put on them: the contrast with
// another list, the sharpening, and the damping of a pattern's likeliest names.
#include "engine/AlphabetLetters.h"
#include "engine/ConditionedModel.h"
#include "engine/LetterModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

using namespace korvanel;

namespace {

std::vector<std::uint8_t> Letters(const char* text)
{
    return *CutIntoLetters(text, abStandard);
}

// A letter, or the end for "".
int Symbol(const TLetterModel& model, const char* text)
{
    return *text ? static_cast<int>(Letters(text).front()) : model.letterCount();
}

int StateAfter(const TLetterModel& model, const char* before)
{
    int state = TLetterModel::kStartState;
    for (const std::uint8_t letter : Letters(before))
        state = model.next(state, letter);
    return state;
}

const std::vector<TExampleName> kPlain = { { "ANA" }, { "ANN" } };
// Scaled to average one: ANA counts 3/2, ANN 1/2.
const std::vector<TExampleName> kWeighted = { { "ANA", 3 }, { "ANN", 1 } };
// First letters D once, E twice, F three times, G four times: the counts of counts of the start's
// row are 1, 1, 1, 1, so its discounts come from them. So do the empty contexts': n1 = 5 (D E F G
// first, I second), n2 = 1 (U second, after F and G), n3 = 1 (O second), n4 = 2 (A second, and
// the end third, each after four letters).
const std::vector<TExampleName> kCountsOfCounts
    = { { "DA" }, { "EA" }, { "EO" }, { "FA" }, { "FO" }, { "FU" }, { "GA" }, { "GO" }, { "GU" }, { "GI" } };

} // namespace

// One model of up to five letters before, learning apart at the first five places: the hand-worked
// chances below are of it, and the mixtures of parts are checked against their parts.
constexpr TLetterModelPart kOneModel[] = { { 5, 6, 1 } };

// Each chance is (c - D + B p') / T: c the symbol's count in its context, D the discount for that
// count, B what the discounts of the row take together, T the row's total, p' the chance in the
// context one letter shorter, and 1/27 (26 letters and the end) below the empty context. "^" is
// the start of a name and @n the place of the symbol that follows. Contexts that hold the start
// count names; the others count a symbol once for each different letter met before the context
// and it. Where a kind of context has no count of one, two, three or four, D is 1/2, 1 or 3/2 for
// a count of one, two, three or more; ANA and ANN's lists are all such.
TEST(LetterModel, ChancesWorkedOutByHand)
{
    const struct {
        const std::vector<TExampleName>& names;
        const char* before;
        const char* symbol; // "" for the end
        double chance;
    } cases[] = {
        // @1: (1/2 + 1/2 * 1/27) / 1 = 14/27, then ^@1 counts A twice: (2 - 1 + 1 * 14/27) / 2.
        { kPlain, "", "A", 41.0 / 54 },
        // Unseen after the start: 1 * (1/2 * 1/27) / 2.
        { kPlain, "", "E", 1.0 / 108 },
        // N@2 14/27, A@2 (1/2 + 1/2 * 14/27) = 41/54, ^A@2 N twice: (1 + 1 * 41/54) / 2.
        { kPlain, "A", "N", 95.0 / 108 },
        // @3 A and N once each: (1/2 + 1 * 1/27) / 2 = 29/108; N@3 (1/2 + 29/108) / 2 = 83/216;
        // AN@3 (1/2 + 83/216) / 2 = 191/432; ^AN@3 (1/2 + 191/432) / 2.
        { kPlain, "AN", "A", 407.0 / 864 },
        { kPlain, "AN", "N", 407.0 / 864 },
        // Each of the four rows halves what the one below gives: 1/27 * (1/2)^4.
        { kPlain, "AN", "E", 1.0 / 432 },
        // End@4 after A and after N: (2 - 1 + 1/27) / 2 = 14/27; A@4 (1/2 + 1/2 * 14/27) = 41/54;
        // NA@4 95/108; ANA@4 203/216; ^ANA@4 (1/2 + 1/2 * 203/216).
        { kPlain, "ANA", "", 419.0 / 432 },
        { kPlain, "ANA", "A", 1.0 / 54 / 16 }, // unseen: @4's 1/54, halved four times
        // N and NA first: no name has them there, so NA at @4 lends nothing. @3 gives it as above:
        // (0 + 1 * 1/27) / 2.
        { kPlain, "NA", "", 1.0 / 54 },
        // ^AN@3 counts A 3/2 (D = 1, count not below 3/2) and N 1/2 (D = 1/2, all of it), B = 3/2,
        // T = 2; AN@3 counts each once whatever the weights: 191/432 as above.
        // A: (1/2 + 3/2 * 191/432) / 2, N: (0 + 3/2 * 191/432) / 2.
        { kWeighted, "AN", "A", 1005.0 / 1728 },
        { kWeighted, "AN", "N", 573.0 / 1728 },
        { kWeighted, "AN", "E", 3.0 / 2 * 1.0 / 216 / 2 }, // B p' / T, AN@3 giving 1/216
        // ^ANA@4 counts the end 3/2: (1/2 + 1 * 203/216) / (3/2).
        { kWeighted, "ANA", "", 311.0 / 324 },
        // ^ANN@4 counts it 1/2, all discounted: only ANN@4's 203/216 is left.
        { kWeighted, "ANN", "", 203.0 / 216 },
        // The empty contexts' discounts: y = 5 / (5 + 2 * 1) = 5/7, D1 = 1 - 2y * 1/5 = 5/7;
        // D2 = 2 - 3y * 1/1 and D3 = 3 - 4y * 2/1 fall below 0.05 and are held there.
        // @1 counts D E F G once: (1 - 5/7 + 20/7 * 1/27) / 4 = 37/378.
        // The start's: y = 1/3, D1 = 1 - 2y = 1/3, D2 = 2 - 3y = 1, D3 = 3 - 4y = 5/3; B = 14/3,
        // T = 10, and 14/3 * 37/378 = 37/81.
        { kCountsOfCounts, "", "D", (1 - 1.0 / 3 + 37.0 / 81) / 10 },
        { kCountsOfCounts, "", "E", (2 - 1 + 37.0 / 81) / 10 },
        { kCountsOfCounts, "", "F", (3 - 5.0 / 3 + 37.0 / 81) / 10 },
        { kCountsOfCounts, "", "G", (4 - 5.0 / 3 + 37.0 / 81) / 10 },
        // Unseen: 14/3 * (20/7 * 1/27 / 4) / 10.
        { kCountsOfCounts, "", "A", 1.0 / 81 },
        // Z first is unseen, so @2: A after four letters (D3 = 0.05), O after three (0.05), U after
        // two (D2 = 0.05), I after one (5/7); B = 3 * 0.05 + 5/7, T = 10.
        { kCountsOfCounts, "Z", "A", (4 - 0.05 + (0.15 + 5.0 / 7) / 27) / 10 },
        { kCountsOfCounts, "Z", "I", (1 - 5.0 / 7 + (0.15 + 5.0 / 7) / 27) / 10 },
    };
    for (const auto& c : cases) {
        const TLetterModel model(abStandard, c.names, {}, nullptr, kOneModel);
        const int symbol = Symbol(model, c.symbol);
        std::string what;
        for (const TExampleName& name : c.names)
            what += name.word + (name.weight != 1 ? "*" + std::to_string(name.weight) : "") + " ";
        what += std::string("| ") + c.before + " then " + (*c.symbol ? c.symbol : "the end");
        EXPECT_NEAR(model.Probability(Letters(c.before), symbol), c.chance, 1e-6) << what;
        const int state = StateAfter(model, c.before);
        EXPECT_NEAR(model.drawRow(state)[symbol], std::pow(c.chance, TLetterModel::kSharpness), 1e-6) << what;
        EXPECT_NEAR(model.drawRow(state, TLetterModel::kLongName - 1)[symbol],
            std::pow(c.chance, TLetterModel::kSharpness), 1e-6)
            << what;
        EXPECT_NEAR(model.drawRow(state, TLetterModel::kLongName)[symbol],
            std::pow(c.chance, TLetterModel::kLongSharpness), 1e-6)
            << what;
    }
}

// A mixture's chance after any letters is its parts' chances after them, weighed, each part learned
// as a model of its own: its state follows every part's context, a longer one of one part beside a
// shorter one of another (JOSEPHINE's contexts run four letters deep in the first part, three in
// the second; by the sixth place the first learns all later places together, the second not yet).
TEST(LetterModel, MixtureGivesItsPartsChancesWeighed)
{
    const std::vector<TExampleName> names
        = { { "JOSEPHINE" }, { "JOSEPH" }, { "JOSE", 2 }, { "PHINEAS" }, { "SEPHORA" }, { "INES" }, { "NINA" } };
    constexpr TLetterModelPart kParts[] = { { 4, 3, 3 }, { 3, 6, 1 }, { 1, 2, 0.5 } };
    const TLetterModel mixed(abStandard, names, {}, nullptr, kParts);
    std::vector<TLetterModel> alone;
    for (const TLetterModelPart& part : kParts)
        alone.emplace_back(abStandard, names, std::vector<std::string> {}, nullptr, std::span(&part, 1));
    for (const char* before :
        { "", "J", "JOS", "JOSEPH", "JOSEPHIN", "JOSEPHINE", "PHINE", "NINES", "XQZ", "SEPHINA" }) {
        for (int x = 0; x <= mixed.letterCount(); ++x) {
            double chance = 0;
            for (std::size_t i = 0; i < alone.size(); ++i)
                chance += kParts[i].weight / 4.5 * alone[i].Probability(Letters(before), x);
            EXPECT_NEAR(mixed.Probability(Letters(before), x), chance, 1e-6) << before << " then " << x;
        }
    }
    // Each part's contexts are among the tuples.
    for (const TLetterModel& part : alone)
        EXPECT_GE(mixed.stateCount(), part.stateCount());
}

TEST(LetterModel, PartsOutOfRange)
{
    const struct {
        std::vector<TLetterModelPart> parts;
        bool fine;
    } cases[] = {
        { {}, false },
        { { { 0, 3, 1 } }, false },
        { { { 9, 3, 1 } }, false },
        { { { 8, 3, 1 } }, true },
        { { { 4, 0, 1 } }, false },
        { { { 4, 1, 1 } }, true },
        { { { 4, 3, 0 } }, false },
        { { { 4, 3, 1 }, { 3, 6, -1 } }, false },
    };
    for (const auto& c : cases) {
        const auto learn = [&] { return TLetterModel(abStandard, kPlain, {}, nullptr, c.parts).stateCount(); };
        if (c.fine)
            EXPECT_GT(learn(), 0u) << c.parts.size();
        else
            EXPECT_THROW(learn(), std::invalid_argument) << c.parts.size();
    }
}

// A draw weighs each chance by the power it is given, that of a long name from kLongName letters on
// and that of the longest from kLongestName: whole sixteenths of a power are worked out from
// roots, other powers otherwise, and both must agree with std::pow. A power under 1 would favour
// the model's tail, and is refused.
TEST(LetterModel, DrawsAtTheSharpnessItIsGiven)
{
    const struct {
        TDrawSharpness sharpness;
        bool fine;
    } cases[] = {
        { {}, true },
        { { 1.4375, 2, 1.5625 }, true },
        { { 1, 2, 1.125 }, true },
        { { 1.25, 1.5, 2 }, true }, // eighths
        { { 1.3, 2.2, 1.7 }, true }, // not sixteenths
        { { 1.25, 2, 1.3 }, true }, // only the longest not sixteenths
        { { 0.9, 1.375, 1.375 }, false },
        { { 1.25, std::numeric_limits<double>::quiet_NaN(), 1.375 }, false },
        { { 1.25, 2, 0.5 }, false },
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.sharpness.usual) + "/" + std::to_string(c.sharpness.longNames) + "/"
            + std::to_string(c.sharpness.longest);
        const auto learn
            = [&] { return TLetterModel(abStandard, kCountsOfCounts, {}, nullptr, TLetterModel::kParts, c.sharpness); };
        if (!c.fine) {
            EXPECT_THROW(learn(), std::invalid_argument) << what;
            continue;
        }
        const TLetterModel model = learn();
        for (const char* before : { "", "F", "GO" }) {
            const auto letters = Letters(before);
            const int state = StateAfter(model, before);
            for (int symbol = 0; symbol <= model.letterCount(); ++symbol) {
                const double chance = model.Probability(letters, symbol);
                for (const std::size_t length : { TLetterModel::kLongName - 1, TLetterModel::kLongName,
                         TDrawSharpness::kLongestName - 1, TDrawSharpness::kLongestName }) {
                    const double power = length < TLetterModel::kLongName ? c.sharpness.usual
                        : length < TDrawSharpness::kLongestName           ? c.sharpness.longNames
                                                                          : c.sharpness.longest;
                    EXPECT_NEAR(model.drawRow(state, length)[symbol] / std::pow(chance, power), 1, 1e-5)
                        << what << ": " << before << " then " << symbol << " in " << length;
                }
            }
        }
    }
}

// Each chance weighed by (2 own / (own + other)) to the power kContrastPower, then the row made
// whole again: after AN, A and N are ANA and ANN's, I and O the other list's.
TEST(LetterModel, SetAgainstOtherNamesWeighsEachChanceByItsShareOfBoth)
{
    const std::vector<TExampleName> others = { { "ANI" }, { "ANO" } };
    const TLetterModel own(abStandard, kPlain, {});
    const TLetterModel other(abStandard, others, {});
    const TLetterModel set(abStandard, kPlain, {}, &others);
    const auto before = Letters("AN");

    std::vector<double> weighed;
    double sum = 0;
    for (int x = 0; x <= own.letterCount(); ++x) {
        const double mine = own.Probability(before, x);
        const double theirs = other.Probability(before, x);
        sum += weighed.emplace_back(mine * std::pow(2 * mine / (mine + theirs), TLetterModel::kContrastPower));
    }
    for (int x = 0; x <= own.letterCount(); ++x)
        EXPECT_NEAR(set.Probability(before, x), weighed[static_cast<std::size_t>(x)] / sum, 1e-6) << x;
    EXPECT_GT(set.Probability(before, Symbol(set, "A")), own.Probability(before, Symbol(own, "A")));
    EXPECT_LT(set.Probability(before, Symbol(set, "I")), own.Probability(before, Symbol(own, "I")));
}

// A draw set against other names weighs a name's end by min(1, 2 own / (own + other)) to the power
// kEndLeanPower (sharpened as the chances are, more so in a long name), own and other the shares of each list's names
// that end in the same two letters, each pair's count given 1/52 more and the total 13 (26 letters). ANA, ENA and INE
// against ONE, UNE and ANE: NE is 1 of 3 here and 3 of 3 there, so (1 + 1/52) / 16 against (3 + 1/52) / 16, which lean
// 53/105; NA is mostly here, and is left as it is. ENE, not a name of either, ends as the names in NE do; letters are
// never weighed so.
TEST(LetterModel, SetAgainstOtherNamesShunsTheirEndings)
{
    const std::vector<TExampleName> own = { { "ANA" }, { "ENA" }, { "INE" } };
    const std::vector<TExampleName> others = { { "ONE" }, { "UNE" }, { "ANE" } };
    const TLetterModel set(abStandard, own, {}, &others);
    const struct {
        const char* before;
        double lean;
    } cases[] = { { "INE", 53.0 / 105 }, { "ENE", 53.0 / 105 }, { "ANA", 1 } };
    for (const auto& c : cases)
        for (const std::size_t length : { std::size_t { 3 }, TLetterModel::kLongName, TDrawSharpness::kLongestName }) {
            const double power = TDrawSharpness {}.For(length);
            const auto before = Letters(c.before);
            const float* drawn = set.drawRow(StateAfter(set, c.before), length);
            const double end = std::pow(set.Probability(before, set.letterCount()), power);
            EXPECT_NEAR(drawn[set.letterCount()], end * std::pow(c.lean, TLetterModel::kEndLeanPower * power), 1e-6)
                << c.before << " in " << length;
            for (const char* letter : { "A", "N" })
                EXPECT_NEAR(
                    drawn[Symbol(set, letter)], std::pow(set.Probability(before, Symbol(set, letter)), power), 1e-6)
                    << c.before << " then " << letter << " in " << length;
        }
}

// The likeliest names are capped so that none takes over 2% of the draws once the names are
// weighed again: with k names capped at x and the rest as they are, each takes x / (k x + 1 - S),
// S their chance, so x = 0.02 (1 - S) / (1 - 0.02 k).
TEST(LetterModelDraws, CapOfTheLikeliestNames)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::vector<double> likeliest;
        double cap;
        double leastRest = detail::kLeastRest;
    } cases[] = {
        { {}, inf }, // nothing likely
        { { 0.02, 0.01 }, inf }, // none over 2%
        { { 0.1, 0.01 }, 0.02 * 0.9 / 0.98 }, // one capped: 0.0183673, over the next
        { { 0.1, 0.1, 0.01 }, 0.02 * 0.8 / 0.96 }, // two: 0.0166667
        // Capping three gives 0.02 * 0.1 / 0.94 = 0.0021, under the fourth, and capping all four
        // leaves nothing below to make up the rest: the four count alike, as the lowest.
        { { 0.3, 0.3, 0.3, 0.1 }, 0.1 },
        // The same with 0.1 spread thin below them: all four capped, under the fourth (the names
        // down to the cap are then looked at too), 0.02 * 0.1 / 0.92 = 0.0021739.
        { { 0.5, 0.2, 0.1, 0.1 }, 0.02 * 0.1 / 0.92 },
        // Capping two leaves 0.005 below the third, under 1%: capped, nearly every draw would be
        // thrown back, so the three count alike.
        { { 0.5, 0.3, 0.195 }, 0.195 }, // at the third
        { std::vector<double>(50, 0.02), inf }, // 2% each: none over 2%
        { std::vector<double>(50, 0.03), 0.03 }, // 50 names cannot keep under 2% each: alike
        // A run that may repeat names asks no share of the rest: the third is capped too, and the
        // names below it looked at, 0.02 * 0.005 / 0.94.
        { { 0.5, 0.3, 0.195 }, 0.02 * 0.005 / 0.94, 0 },
        // Nothing below the four: they count alike, as the lowest.
        { { 0.3, 0.3, 0.3, 0.1 }, 0.1, 0 },
        { std::vector<double>(50, 0.03), 0.03, 0 },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double cap = detail::CapFor(cases[i].likeliest, cases[i].leastRest);
        if (std::isinf(cases[i].cap))
            EXPECT_EQ(cap, cases[i].cap) << i;
        else // the rest is a difference of sums, a rounding away from the figure written
            EXPECT_NEAR(cap, cases[i].cap, 1e-15) << i;
    }
    // A run keeps cap / chance of a capped name's draws, out of 2^32.
    EXPECT_EQ(detail::KeptShare(0.01, 0.02), 0xFFFFFFFFu); // under the cap: all kept
    EXPECT_EQ(detail::KeptShare(0.04, 0.02), 0x80000000u); // 2^32 * 1/2
    EXPECT_EQ(detail::KeptShare(0.08, 0.02), 0x40000000u); // 2^32 * 1/4
    EXPECT_EQ(detail::KeptShare(1.0, 0.02), 85899345u); // 2^32 * 0.02 = 85899345.92
    EXPECT_EQ(detail::KeptShare(0.5, inf), 0xFFFFFFFFu); // no cap
}
