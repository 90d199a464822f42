// SPDX-License-Identifier: GPL-3.0-or-later
#include "Names.h"
#include "engine/NameEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace korvanel;
using korvanel::test::NameLines;

namespace {

// Checks the name engine from the bottom up: classifying one letter, the letter tables, scanning a
// model word into slot classes, normalising slot values into a pattern, and generating text from
// such a pattern. Most tests walk a table of inputs and expected results. Generation draws from
// one random sequence shared by all runs, so a test that compares texts must call SeedRandom first
// and make its runs in a known order. Expected sizes rest on names ending in a carriage return and
// a line feed, and on Illyrian digraphs being one letter of two bytes.
constexpr int V = lcVowel;
constexpr int C = lcConsonant;
// A slot set to its empty entry. Unlike U it ends the pattern: NormalizeSlots empties everything
// from the first E on.
constexpr int E = lcNone;
constexpr int U = -1; // a slot list with nothing selected

// Only the slots the scan reached are written out, so comparing the text checks `reached` as well
// as the classes: twelve characters mean twelve slots.
std::string ClassesAsText(const TArrangeResult& result)
{
    return PatternText(result.classes, result.reached);
}

// The pattern's length is the number of classes given, lcNone included. The copy has no bound of
// its own, so callers must pass no more classes than a pattern has slots; the longest lists here
// have 13.
TGenerationJob Job(TAlphabet alphabet, std::vector<TLetterClass> classes, std::int64_t count)
{
    TSlotPattern pattern;
    pattern.length = static_cast<int>(classes.size());
    std::copy(classes.begin(), classes.end(), pattern.classes.begin());
    return JobFor(alphabet, pattern, count);
}

} // namespace

// ---- letters ------------------------------------------------------------------------------------

TEST(ClassifyLetter, Table)
{
    const struct {
        // A std::string rather than a char pointer, so that the row holding a single zero byte
        // keeps its length of one and differs from the empty row.
        std::string text;
        TLetterClass expected;
    } cases[] = {
        { "a", lcVowel },
        { "A", lcVowel },
        { "y", lcVowel },
        { "I", lcVowel },
        { "\xCB", lcVowel },
        { "\xEB", lcVowel },
        { "b", lcConsonant },
        { "x", lcConsonant },
        { "DH", lcConsonant },
        { "zh", lcConsonant },
        { "Gj", lcConsonant },
        { "lL", lcConsonant },
        { "w", lcNone },
        { "W", lcNone },
        { "\xE7", lcNone },
        { "1", lcNone },
        { "", lcNone },
        { "dz", lcNone },
        { "ab", lcNone },
        { "shh", lcNone },
        { "\xC4", lcNone },
        { std::string(1, '\0'), lcNone },
        { "hd", lcNone },
        { " a", lcNone },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyLetter(c.text), c.expected) << "text \"" << c.text << '"';
}

TEST(ClassifyLetter, CapitalIIsAVowelUnderATurkishLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale may reuse the storage it returns, so the name has to be copied before the next
    // call or there would be nothing reliable to restore.
    const std::string saved = previous ? previous : "C";
    bool turkish = false;
    // The name of a Turkish locale differs between systems. A failed setlocale returns null and
    // leaves the locale as it was, so the loop can simply try the next name.
    for (const char* name : { "tr_TR.UTF-8", "tr_TR.ISO-8859-9", "tr_TR" })
        if (std::setlocale(LC_ALL, name)) {
            turkish = true;
            break;
        }
    EXPECT_EQ(ClassifyLetter("I"), lcVowel);
    EXPECT_EQ(ClassifyLetter("i"), lcVowel);
    // The locale belongs to the whole process and would leak into later tests. It is restored
    // before the skip below, which returns from the test; the checks above use EXPECT, so a
    // failure still gets here.
    std::setlocale(LC_ALL, saved.c_str());
    if (!turkish)
        GTEST_SKIP() << "no Turkish locale installed; checked under the default locale only";
}

TEST(LetterTables, SizesAndSlotTexts)
{
    EXPECT_EQ(LetterTable(abStandard, lcVowel).size(), 6u);
    EXPECT_EQ(LetterTable(abStandard, lcConsonant).size(), 20u);
    EXPECT_EQ(LetterTable(abIllyrian, lcVowel).size(), 7u);
    // 19 single letters, as W is not among them, and the seven digraphs DH, GJ, LL, RR, SH, TH and
    // ZH.
    EXPECT_EQ(LetterTable(abIllyrian, lcConsonant).size(), 26u);
    const auto& standardConsonants = LetterTable(abStandard, lcConsonant);
    EXPECT_NE(std::find(standardConsonants.begin(), standardConsonants.end(), "W"), standardConsonants.end());

    // The empty class has no letters and gives an empty text. The others are the table in order
    // with one space between letters, a digraph counting as one entry.
    EXPECT_EQ(SlotListText(abStandard, lcNone), "");
    EXPECT_EQ(SlotListText(abStandard, lcVowel), "A E I O U Y");
    EXPECT_EQ(SlotListText(abStandard, lcConsonant), "B C D F G H J K L M N P Q R S T V W X Z");
    EXPECT_EQ(SlotListText(abIllyrian, lcVowel), "A E \xCB I O U Y");
    EXPECT_EQ(SlotListText(abIllyrian, lcConsonant), "B C D DH F G GJ H J K L LL M N P Q R RR S SH T TH V X Z ZH");
}

// Every letter of every table classifies as its own class, whatever the case.
TEST(LetterTables, AgreeWithTheClassifier)
{
    for (TAlphabet alphabet : { abStandard, abIllyrian })
        for (TLetterClass c : { lcVowel, lcConsonant })
            for (const auto& letter : LetterTable(alphabet, c)) {
                if (letter == "W")
                    continue; // the classifier never knew w
                EXPECT_EQ(ClassifyLetter(letter), c) << letter;
            }
}

// ---- the model scan -----------------------------------------------------------------------------

TEST(ArrangeFromModel, Models)
{
    // Units start at characters 1 to 19 and fill at most 13 slots; places past the model's end
    // give empty slots. Digraphs use up two characters, so they can leave fewer slots: seven SH
    // take 14 characters, and the five starts left make 7 + 5 = 12 slots, while ten SH make just
    // 10.
    const struct {
        std::string model;
        TAlphabet alphabet;
        std::string classes; // V, C or - for every slot reached
    } cases[] = {
        { "ADAM", abStandard, "VCVC---------" },
        { "adam", abIllyrian, "VCVC---------" },
        { "SHPEND", abStandard, "CCCVCC-------" },
        { "SHPEND", abIllyrian, "CCVCC--------" },
        { "DHJETA", abIllyrian, "CCVCV--------" },
        { "DHORA", abStandard, "CCVCV--------" },
        { "DHORA", abIllyrian, "CVCV---------" },
        { "LLAZAR", abIllyrian, "CVCVC--------" },
        { "EDWARD", abStandard, "VC-VCC-------" },
        { "\xCBRA", abStandard, "VCV----------" },
        { "\xCBRA", abIllyrian, "VCV----------" },
        { "ABCDEFGHIJKLM", abStandard, "VCCCVCCCVCCCC" },
        { "SHSHSHSHSHSHSH", abIllyrian, "CCCCCCC-----" },
        { "SHSHSHSHSHSHSHSHSHSH", abIllyrian, "CCCCCCCCCC" },
        { "SHSHSHSHSHSHSH", abStandard, "CCCCCCCCCCCCC" },
        { "AEIOUBCDFGHJKLMNPQRSTVWXZ", abStandard, "VVVVVCCCCCCCC" },
        // a digraph starting at the 19th character takes the 20th as its second letter
        { "AAAAAAAAAAAAAAAAAASH", abIllyrian, "VVVVVVVVVVVVV" },
        { "A1 b", abStandard, "V--C---------" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassesAsText(ArrangeFromModel(c.model, c.alphabet)), c.classes)
            << c.model << (c.alphabet == abIllyrian ? " illyrian" : " standard");
}

TEST(ArrangeFromModel, ReadsNothingPastTheModel)
{
    // A view into a larger buffer: the bytes after it must not be seen.
    const std::string buffer = "ADAMBBBBBBBBBBBBBBBBBB";
    // If the scan ran on into the buffer, the B's would show as C from the fifth slot on instead
    // of empty slots.
    EXPECT_EQ(ClassesAsText(ArrangeFromModel(std::string_view(buffer).substr(0, 4), abIllyrian)), "VCVC---------");
    EXPECT_EQ(ClassesAsText(ArrangeFromModel(std::string_view(buffer.data(), 1), abIllyrian)), "V------------");
    // The view ends on S, which could open the digraph SH. The scan has to settle for a plain S
    // there, and the X behind it must not fill the third slot.
    const std::string digraphAtEnd = "ASX";
    EXPECT_EQ(
        ClassesAsText(ArrangeFromModel(std::string_view(digraphAtEnd).substr(0, 2), abIllyrian)), "VC-----------");
}

TEST(ArrangeFromModel, AnyBytesOfAnyLength)
{
    // The standard fixes this generator's output for a given seed, so a failing size fails again
    // with the same bytes.
    std::mt19937_64 random(7);
    // 19, 20 and 21 lie around the last character the scan can use; the empty model and the
    // megabyte check the two extremes.
    for (std::size_t size : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 2 }, std::size_t { 19 },
             std::size_t { 20 }, std::size_t { 21 }, std::size_t { 1000 }, std::size_t { 1 } << 20 }) {
        // Holds exactly `size` bytes, with no terminating zero after them as a std::string would
        // have.
        std::vector<char> bytes(size);
        for (char& b : bytes)
            b = static_cast<char>(random());
        for (TAlphabet alphabet : { abStandard, abIllyrian }) {
            const auto result = ArrangeFromModel(std::string_view(bytes.data(), bytes.size()), alphabet);
            EXPECT_GE(result.reached, 7) << size; // at most 19 units, at most six digraphs past 13
            EXPECT_LE(result.reached, kSlotCount);
            for (int k = 0; k < result.reached; ++k)
                EXPECT_TRUE(result.classes[k] >= lcNone && result.classes[k] <= lcConsonant);
            // Adding to i rather than subtracting from the size keeps an empty model from wrapping
            // round. It also means that each one-byte view has another byte behind it, which must
            // not be taken as the second half of a digraph.
            for (std::size_t i = 0; i + 1 < std::min<std::size_t>(size, 3); ++i)
                EXPECT_EQ(
                    ClassifyLetter(std::string_view(bytes.data() + i, 1)), ClassifyLetter(std::string(1, bytes[i])));
        }
    }
}

// ---- normalising the slots ----------------------------------------------------------------------

TEST(NormalizeSlots, Patterns)
{
    // The first E empties itself and all after it, even U. The length then runs to the last slot
    // with a class: V, U, C followed by U's gives 3, since the gap inside counts as a position but
    // the trailing ones do not.
    const struct {
        const char* name;
        TSlotValues slots;
        TSlotValues normalized;
        int length;
    } cases[] = {
        { "cut at the first empty slot", { V, C, E, V, C, E, E, E, E, E, E, E, E },
            { V, C, E, E, E, E, E, E, E, E, E, E, E }, 2 },
        { "no selection neither cuts nor counts", { V, U, C, U, U, U, U, U, U, U, U, U, U },
            { V, U, C, U, U, U, U, U, U, U, U, U, U }, 3 },
        { "one vowel is too short", { V, E, E, E, E, E, E, E, E, E, E, E, E },
            { V, E, E, E, E, E, E, E, E, E, E, E, E }, 1 },
        { "all thirteen", { C, V, C, V, C, V, C, V, C, V, C, V, C }, { C, V, C, V, C, V, C, V, C, V, C, V, C }, 13 },
        { "nothing selected", { U, U, U, U, U, U, U, U, U, U, U, U, U }, { U, U, U, U, U, U, U, U, U, U, U, U, U }, 0 },
        { "empty first slot", { E, V, C, V, C, V, C, V, C, V, C, V, C }, { E, E, E, E, E, E, E, E, E, E, E, E, E }, 0 },
        { "no selection after the cut is emptied", { V, C, E, U, C, U, U, U, U, U, U, U, U },
            { V, C, E, E, E, E, E, E, E, E, E, E, E }, 2 },
    };
    for (const auto& c : cases) {
        const TSlotPattern pattern = NormalizeSlots(c.slots);
        EXPECT_EQ(pattern.values, c.normalized) << c.name;
        EXPECT_EQ(pattern.length, c.length) << c.name;
        // A gap stays -1 in the values but becomes lcNone in the classes, so code reading the
        // classes never meets a negative one.
        for (int k = 0; k < pattern.length; ++k)
            EXPECT_EQ(pattern.classes[k], c.normalized[k] > 0 ? c.normalized[k] : lcNone)
                << c.name << " position " << k + 1;
    }
}

// ---- generating ---------------------------------------------------------------------------------

class GenerateNamesTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the names drawn do not depend on which tests ran
    // earlier or in what order.
    void SetUp() override { SeedRandom(20261215); }
};

TEST_F(GenerateNamesTest, IllyrianConsonantVowelConsonant)
{
    const std::string text = GenerateNames(Job(abIllyrian, { lcConsonant, lcVowel, lcConsonant }, 9));
    const auto lines = NameLines(text);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 9);
    const auto& vowels = LetterTable(abIllyrian, lcVowel);
    const auto& consonants = LetterTable(abIllyrian, lcConsonant);
    for (const auto& line : lines) {
        // a unique split exists: every consonant is 1 or 2 bytes, every vowel 1 byte
        bool matched = false;
        // Tries all 26 * 7 * 26 = 4732 spellings, which avoids having to cut the line into letters
        // with the very rules being tested.
        for (const auto& first : consonants)
            for (const auto& vowel : vowels)
                for (const auto& last : consonants)
                    matched = matched || line == first + vowel + last;
        EXPECT_TRUE(matched) << line;
    }
}

TEST_F(GenerateNamesTest, LineFormatAndLengths)
{
    const struct {
        TAlphabet alphabet;
        std::vector<TLetterClass> classes;
    } cases[] = {
        { abStandard, { lcVowel, lcConsonant, lcVowel, lcConsonant } },
        { abStandard, std::vector<TLetterClass>(13, lcConsonant) },
        { abIllyrian, std::vector<TLetterClass>(13, lcConsonant) },
        { abIllyrian, { lcConsonant, lcVowel, lcConsonant, lcVowel, lcConsonant, lcVowel, lcConsonant } },
    };
    for (const auto& c : cases) {
        const auto job = Job(c.alphabet, c.classes, 500);
        const std::string text = GenerateNames(job);
        const auto lines = NameLines(text);
        ASSERT_EQ(lines.size(), 500u);
        EXPECT_LE(text.size(), MaxTextBytes(job));
        const std::size_t l = c.classes.size();
        std::size_t longest = 0;
        for (const auto& line : lines) {
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char ch) {
                // Both sides of the last comparison are plain char, so it holds whether char is
                // signed or not. A stray line ending or small letter would fail here.
                return (ch >= 'A' && ch <= 'Z') || ch == '\xCB';
            })) << line;
            if (c.alphabet == abStandard) {
                EXPECT_EQ(line.size(), l) << line;
            }
            // An Illyrian letter takes one or two bytes, so four positions give a name of 4 to 8
            // bytes.
            EXPECT_GE(line.size(), l) << line;
            EXPECT_LE(line.size(), 2 * l) << line;
            longest = std::max(longest, line.size());
        }
        // Standard letters are one byte each, so the bound is met exactly: four letters and the
        // line ending make 6 bytes, 3000 for 500 names. Illyrian names vary, and there it is
        // enough that some digraph was drawn.
        if (c.alphabet == abStandard)
            EXPECT_EQ(text.size(), MaxTextBytes(job));
        else
            EXPECT_GT(longest, l) << "500 Illyrian names without a single digraph";
    }
}

TEST_F(GenerateNamesTest, PositionWithoutAClassAddsNoLetter)
{
    const TSlotPattern pattern = NormalizeSlots({ V, U, C, U, U, U, U, U, U, U, U, U, U });
    TGenerationJob job;
    job.alphabet = abStandard;
    job.classes = pattern.classes;
    // The length is 3, although only two positions have a class; the middle one must add nothing
    // to the name, not even a space.
    job.length = pattern.length;
    job.count = 200;
    for (const auto& line : NameLines(GenerateNames(job))) {
        ASSERT_EQ(line.size(), 2u) << line;
        EXPECT_EQ(ClassifyLetter(line.substr(0, 1)), lcVowel) << line;
        EXPECT_NE(ClassifyLetter(line.substr(1, 1)), lcVowel) << line; // a consonant (W is one too)
    }
}

TEST_F(GenerateNamesTest, SeedRepeatsAndRunsContinueTheSequence)
{
    const auto job = Job(abStandard, { lcConsonant, lcVowel, lcConsonant, lcVowel }, 50);
    SeedRandom(99);
    const std::string first = GenerateNames(job);
    // Not reseeded on purpose: the second run must carry on where the first stopped, and so differ
    // from it.
    const std::string second = GenerateNames(job);
    SeedRandom(99);
    EXPECT_EQ(GenerateNames(job), first);
    EXPECT_NE(first, second);
}

TEST_F(GenerateNamesTest, ProgressReportsEveryIndexAndCanStop)
{
    const auto job = Job(abStandard, { lcVowel, lcConsonant }, 1000);
    std::int64_t expected = 0;
    bool inOrder = true;
    auto everyIndex = [&](std::int64_t n) {
        // After the first index out of order the && no longer evaluates the increment, so
        // `expected` stops there and its final value shows how far the order held.
        inOrder = inOrder && n == expected++;
        return true;
    };
    EXPECT_EQ(NameLines(GenerateNames(job, everyIndex)).size(), 1000u);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, 1000);

    // The callback is asked before the name of that index is made: refusing index 300 leaves names
    // 0 to 299, and what was made is returned. Each is two letters and a two-byte line ending,
    // hence 300 * 4.
    auto stopAt = [](std::int64_t n) { return n < 300; };
    const std::string partial = GenerateNames(job, stopAt);
    EXPECT_EQ(NameLines(partial).size(), 300u);
    EXPECT_EQ(partial.size(), 300u * 4);
}

TEST_F(GenerateNamesTest, EmptyJobsAndAbsurdCounts)
{
    EXPECT_EQ(GenerateNames(Job(abStandard, { lcVowel, lcConsonant }, 0)), "");
    EXPECT_EQ(GenerateNames(Job(abStandard, { lcVowel, lcConsonant }, -5)), "");
    // A pattern without positions is not an empty job: it still gives one blank line for each name
    // asked for.
    EXPECT_EQ(NameLines(GenerateNames(Job(abStandard, {}, 3))), (std::vector<std::string> { "", "", "" }));
    // 13 letters and two bytes of line ending make 15, and 13 digraphs make 26 + 2 = 28. The
    // products do not fit in 32 bits, so the bound must be worked out in 64.
    EXPECT_EQ(MaxTextBytes(Job(abStandard, std::vector<TLetterClass>(13, lcVowel), 2147483647)), 2147483647ull * 15);
    EXPECT_EQ(
        MaxTextBytes(Job(abIllyrian, std::vector<TLetterClass>(13, lcConsonant), 2147483647)), 2147483647ull * 28);
    // INT64_MAX * 28 is about fourteen times what 64 unsigned bits hold. The bound stops at the
    // maximum instead of wrapping to a small, plausible size, and generating such a job throws.
    EXPECT_EQ(MaxTextBytes(Job(abIllyrian, std::vector<TLetterClass>(13, lcConsonant), INT64_MAX)), UINT64_MAX);
    EXPECT_THROW(GenerateNames(Job(abIllyrian, std::vector<TLetterClass>(13, lcConsonant), INT64_MAX)), std::bad_alloc);
}

// Chi-square over a single-position pattern for each table. With at most 25 degrees of freedom,
// a statistic above 80 has a probability below 1e-7, and the seed is fixed: this cannot flake.
TEST_F(GenerateNamesTest, EveryLetterIsDrawnUniformly)
{
    constexpr std::int64_t kDraws = 260000;
    for (TAlphabet alphabet : { abStandard, abIllyrian })
        for (TLetterClass c : { lcVowel, lcConsonant }) {
            const auto& table = LetterTable(alphabet, c);
            std::map<std::string, std::int64_t> seen;
            for (const auto& line : NameLines(GenerateNames(Job(alphabet, { c }, kDraws))))
                ++seen[line];
            // With the sizes equal, a name from outside the table would mean some table letter was
            // never drawn. That letter alone would add its whole expected count, at least 10000,
            // to the statistic below.
            ASSERT_EQ(seen.size(), table.size()) << "alphabet " << alphabet << " class " << c;
            // For the 26 Illyrian consonants this is 10000; a letter seen 10100 times then adds
            // 100 * 100 / 10000 = 1 to the statistic.
            const double expected = static_cast<double>(kDraws) / static_cast<double>(table.size());
            double chiSquare = 0;
            for (const auto& letter : table) {
                const double d = static_cast<double>(seen[letter]) - expected;
                chiSquare += d * d / expected;
            }
            EXPECT_LT(chiSquare, 80.0) << "alphabet " << alphabet << " class " << c;
        }
}

TEST_F(GenerateNamesTest, RunsSplitAnyWayGiveTheSameSequence)
{
    const auto job = [](std::int64_t count) {
        return Job(abIllyrian, { lcConsonant, lcVowel, lcConsonant, lcVowel, lcConsonant }, count);
    };
    SeedRandom(5);
    const std::string whole = GenerateNames(job(1000));
    SeedRandom(5);
    std::string pieces;
    // The counts add up to 1000. A run must use up just the draws its own names need; any drawn
    // ahead and dropped at its end would shift all the later pieces.
    for (std::int64_t count : { 1, 2, 333, 7, 657 })
        pieces += GenerateNames(job(count));
    EXPECT_EQ(pieces, whole);
}

TEST_F(GenerateNamesTest, SimultaneousRunsTakeDifferentStretchesOfTheSequence)
{
    const auto job = Job(abStandard, { lcConsonant, lcVowel, lcConsonant, lcVowel, lcConsonant }, 200'000);
    // Seeded again before the thread starts, so both runs draw from the same stretch of the
    // sequence as the two reference runs above.
    SeedRandom(11);
    const std::string first = GenerateNames(job);
    const std::string second = GenerateNames(job);

    SeedRandom(11);
    std::string a;
    std::string b;
    std::thread other([&] { a = GenerateNames(job); });
    b = GenerateNames(job);
    // The other thread writes `a`, so it must have ended before `a` is read.
    other.join();
    EXPECT_NE(a, b);
    // Which run comes first is up to the scheduler, so either order passes. Draws interleaved
    // between the two would match neither reference text.
    EXPECT_TRUE((a == first && b == second) || (a == second && b == first));
}
