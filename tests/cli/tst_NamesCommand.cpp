// SPDX-License-Identifier: GPL-3.0-or-later
#include "Names.h"
#include "TempFolder.h"
#include "cli/NamesCommand.h"
#include "engine/NameEngine.h"
#include "engine/NameStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

using namespace korvanel;
using korvanel::test::JobOf;
using korvanel::test::ReadFile;
using korvanel::test::Spells;
namespace fs = std::filesystem;

namespace {

// Calls the command's entry point inside the test process, with string streams in place of its
// outputs, and checks the exit status, the message and the names it prints. Tests give RunCommand
// a list of arguments, cut the captured text with SplitLines and compare it with the engine's,
// where ToEngineBytes and ToOutputBytes bridge UTF-8 and Windows-1252. Tests that compare with
// GenerateNames call SeedRandom just before it, so that both sides draw alike. Tests that need
// files use a fixture with a temporary folder of their own. The last test starts the built program
// through a shell, for what needs real redirections and limits.
struct RunResult {
    // The cases below expect 0 for success, 2 for arguments or lists that are refused, and 1 when
    // the output cannot be created or written.
    int status;
    std::string out;
    std::string err;
};

// The two streams are captured apart, so a test can check that a refused run prints nothing on
// standard output and a successful one nothing on standard error.
RunResult RunCommand(const std::vector<std::string>& args)
{
    // The views point into the strings of args, which the caller keeps alive until the call
    // returns.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::RunNames(views, out, err);
    return { status, out.str(), err.str() };
}

// The lines of the output, or a note on the first line whose end is not the expected one.
std::vector<std::string_view> SplitLines(std::string_view text, bool crlf, std::string& fault)
{
    // These views point into the caller's text, so that text must outlive the result. The fault is
    // written only when a line end is wrong: the caller passes an empty string and finds it still
    // empty on success. Empty text gives no lines and no fault.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // What follows the last newline is reported, not returned as a line, so a cut-off name
        // also shows up as a missing line in the count.
        if (newline == std::string_view::npos) {
            fault = "last line has no line end";
            break;
        }
        std::string_view line = text.substr(0, newline);
        const bool hasCr = line.ends_with('\r');
        // Wrong either way round: a CR nobody asked for is as much a fault as a missing one.
        if (hasCr != crlf) {
            // The faulty line has not been stored yet, so the number of lines stored plus one is
            // its number counted from 1.
            fault = "line " + std::to_string(lines.size() + 1) + (crlf ? " lacks its CR" : " has a CR");
            break;
        }
        // With the CR gone, the names compare alike whichever line end was asked for.
        if (hasCr)
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(newline + 1);
    }
    return lines;
}

// The output's only non-ASCII letter back in the engine's Windows-1252.
std::string ToEngineBytes(std::string_view utf8)
{
    // Needed before Spells, which is given text in the engine's one-byte letters. The bytes C3 8B
    // 42 become CB 42; other bytes are copied as they are.
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // At the last byte substr gives a single byte, which cannot equal the pair, so no bounds
        // check is needed.
        if (utf8.substr(i, 2) == "\xC3\x8B") {
            bytes += '\xCB';
            // Steps over the second byte of the pair; the loop's own increment steps over the
            // first.
            ++i;
        } else {
            bytes += utf8[i];
        }
    }
    return bytes;
}

// Turns engine text, whose lines end in CR LF, into the bytes the command should print. The bytes
// CB 42 0D 0A become C3 8B 42 0A, or C3 8B 42 0D 0A with crlf set. Expected output is built this
// way, so that whole outputs can be compared byte for byte.
std::string ToOutputBytes(std::string_view engineText, bool crlf)
{
    std::string text;
    for (char c : engineText) {
        if (c == '\xCB')
            text += "\xC3\x8B";
        else if (c != '\r' || crlf)
            text += c;
    }
    return text;
}

// Makes one shell word of the argument. Nothing is special between single quotes but the quote
// itself, so each one closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. The result can be quoted once more, as the program test does with its whole command.
std::string Quote(std::string_view arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. It has the same
// name as the helper class it holds, which is why the member's type is written in full. The
// aliases Lists, Output and Program further down give the tests their suite names.
class TempFolder : public ::testing::Test {
protected:
    korvanel::test::TempFolder temp_;
    // Bound to the path inside temp_, so it must stay declared after it: members are initialised
    // in the order of their declaration.
    const fs::path& folder_ = temp_.path();
};

} // namespace

// ---- options: args -> exit status, message, and the shape of what is printed ---------------------

TEST(Options, Table)
{
    // A row for a successful run has an empty message, a line count and a pattern. A row for a
    // refusal ends after the message, so its line count stays 0 and the loop also checks that
    // nothing was printed. Some counts sit at a limit: with the 6 vowels of the standard alphabet
    // VV spells 6 x 6 = 36 names, so 36 unique ones pass and 37 are refused; CVCVC has 20 x 6 x 20
    // x 6 x 20 = 288,000, of which 250,000 are asked for.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message; // a fragment of standard error; none expected when empty
        std::int64_t lines = 0;
        std::string pattern = {}; // V and C: the shape every line must have
        // Decides how letters are counted: SH is one consonant under illyrian and two under
        // standard, so the model Shpëtim gives CCVCVC under the first and CCCVCVC under the
        // second.
        TAlphabet alphabet = abStandard;
    } cases[] = {
        // defaults, value forms, pattern sources
        { {}, 0, "", 9, "VCVC" },
        { { "--count", "3", "--slots", "CVC" }, 0, "", 3, "CVC" },
        { { "--count=4", "--slots=vcV" }, 0, "", 4, "VCV" },
        { { "--slots", "CV-CV", "--count", "2" }, 0, "", 2, "CV" },
        { { "--slots", "CCVCCVCCVCCVC", "--count", "3" }, 0, "", 3, "CCVCCVCCVCCVC" },
        { { "--model", "\xC3\x8Blira", "--alphabet", "illyrian" }, 0, "", 9, "VCVCV", abIllyrian },
        { { "--model", "shp\xC3\xABtim", "--alphabet", "Illyrian" }, 0, "", 9, "CCVCVC", abIllyrian },
        { { "--model", "Shp\xC3\xABtim" }, 0, "", 9, "CCCVCVC" },
        { { "--model", "Ana Maria" }, 0, "", 9, "VCV" },
        { { "--model", "Edward" }, 0, "", 9, "VC" },
        { { "--model", "ABCDEFGHIJKLMNOP" }, 0, "", 9, "VCCCVCCCVCCCC" },
        { { "--model", "Ab\u20ACcd" }, 0, "", 9, "VC" }, // a character the code page has, but no letter
        { { "--count", "1", "--seed", "18446744073709551615" }, 0, "", 1, "VCVC" },
        { { "--slots", "VV", "--count", "36", "--unique" }, 0, "", 36, "VV" },
        { { "--slots", "CVCVC", "--count", "250000", "--unique", "--seed", "1" }, 0, "", 250000, "CVCVC" },
        // L+LL and LL+L spell the same name: only 674 of the 676 letter rows are different names
        { { "--slots", "CC", "--alphabet", "illyrian", "--count", "674", "--unique" }, 0, "", 674, "CC", abIllyrian },
        // styles and rules keep the pattern
        { { "--like", "english", "--model", "KRISTINA", "--count", "50" }, 0, "", 50, "CCVCCVCV" },
        { { "--like", "Albanian", "--alphabet", "illyrian", "--model", "Dardan", "--count", "50" }, 0, "", 50, "CVCCVC",
            abIllyrian },
        { { "--like=french", "--slots", "CVCVV", "--count", "700", "--unique" }, 0, "", 700, "CVCVV" },
        { { "--begins", "kr", "--ends", "na", "--model", "KRISTINA", "--count", "20" }, 0, "", 20, "CCVCCVCV" },
        { { "--begins", "SH", "--alphabet", "illyrian", "--slots", "CVC" }, 0, "", 9, "CVC", abIllyrian },
        { { "--like", "english", "--sex", "female", "--model", "MARIA", "--count", "50" }, 0, "", 50, "CVCVV" },
        { { "--like", "French", "--sex", "MALE", "--model", "ANTOINE", "--unique", "--count", "20" }, 0, "", 20,
            "VCCVVCV" },

        // patterns
        { { "--slots", "V" }, 2, "--slots 'V' gives a pattern of 1 letter; a pattern needs at least 2" },
        { { "--slots", "V-C" }, 2, "gives a pattern of 1 letter" },
        { { "--slots=" }, 2, "gives a pattern of 0 letters" },
        { { "--slots", "VXC" }, 2, "slot 2 is not V, C or -" },
        { { "--slots", "VCVCVCVCVCVCVC" }, 2, "has 14 slots; give 2 to 13 of V (vowel)" },
        { { "--model", "A" }, 2, "--model 'A' gives a pattern of 1 letter; a model must begin with at least 2" },
        { { "--model", "1ADAM" }, 2, "gives a pattern of 0 letters" },
        { { "--model", "AD\xC3" }, 2, "--model is not valid UTF-8" },
        { { "--model", "AD\xED\xA0\x80" }, 2, "--model is not valid UTF-8" },
        { { "--model", "ADAM", "--slots", "VC" }, 2, "given together; give one of them" },
        // numbers
        { { "--count", "0" }, 2, "--count '0' is less than 1; give a whole number from 1 to 9223372036854775807" },
        { { "--count", "-3" }, 2, "--count '-3' is less than 1" },
        { { "--count", "12x" }, 2, "--count '12x' is not a whole number" },
        { { "--count=" }, 2, "--count '' is not a whole number" },
        { { "--count", "9223372036854775808" }, 2, "is too large" },
        { { "--count", "99999999999999999999999" }, 2, "is too large" },
        { { "--count" }, 2, "--count needs a value; give a whole number" },
        { { "--seed", "-1" }, 2, "--seed '-1' is negative; give a whole number from 0 to 18446744073709551615" },
        { { "--seed", "18446744073709551616" }, 2, "--seed '18446744073709551616' is too large" },
        { { "--seed", "0x10" }, 2, "is not a whole number" },
        // the rest
        { { "--alphabet", "latin" }, 2, "--alphabet 'latin' is not known; use standard or illyrian" },
        { { "--output=" }, 2, "--output needs a file name" },
        { { "--bogus=1" }, 2, "unknown option '--bogus'; the options are --model" },
        { { "-c", "5" }, 2, "unexpected argument '-c'" },
        { { "names.txt" }, 2, "unexpected argument 'names.txt'" },
        { { "--unique=yes" }, 2, "--unique takes no value" },
        { { "--count", "5", "--count", "6" }, 2, "--count is given twice" },
        { { "--slots", "VV", "--count", "37", "--unique" }, 2,
            "pattern VV can make under the standard alphabet; give at most 36" },
        // styles and rules
        { { "--like=" }, 2, "--like needs a file name; use albanian, " },
        { { "--like", "/nonexistent/names.txt" }, 2, "--like '/nonexistent/names.txt' cannot be read: " },
        { { "--exclude", "/nonexistent/names.txt" }, 2, "--exclude '/nonexistent/names.txt' cannot be read: " },
        { { "--begins", "B" }, 2, "--begins 'B' puts B in slot 1, which holds a vowel in the pattern VCVC" },
        { { "--ends", "BA" }, 2, "--ends 'BA' puts B in slot 3, which holds a vowel in the pattern VCVC" },
        { { "--begins", "ADAMS" }, 2, "--begins 'ADAMS' has more letters than the pattern VCVC, which has 4" },
        { { "--begins", "A1" }, 2, "--begins 'A1' holds '1', which is no letter of the standard alphabet" },
        { { "--begins", "w", "--alphabet", "illyrian" }, 2, "holds 'w', which is no letter of the illyrian" },
        { { "--model", "ABC", "--begins", "AB", "--ends", "CD" }, 2,
            "--ends 'CD' puts C in slot 2, where --begins puts another letter" },
        { { "--begins=" }, 2, "--begins needs letters" },
        // the example letters fit the pattern: the default VCVC cannot begin with KR or end with NA
        { { "--begins", "B" }, 2, "fit the first slots, such as AR" },
        { { "--ends", "BA" }, 2, "fit the last slots, such as IS" },
        { { "--slots", "CCVCV", "--begins", "A" }, 2, "fit the first slots, such as KR" },
        { { "--slots", "VVCCV", "--ends", "X" }, 2, "fit the last slots, such as NA" },
        { { "--sex", "female" }, 2, "--sex needs a style of names; give --like albanian, " },
        { { "--like", "english", "--sex", "girl" }, 2, "--sex 'girl' is not known; use female or male" },
        { { "--ends", "A\xC3" }, 2, "--ends is not valid UTF-8" },
    };
    for (const auto& c : cases) {
        // Names the row by its arguments in a failure message, since the rows have no names of
        // their own.
        std::string shown;
        for (const auto& arg : c.args)
            shown += arg + ' ';
        SCOPED_TRACE(shown);
        const RunResult result = RunCommand(c.args);
        EXPECT_EQ(result.status, c.status);
        // A successful run must also be silent on standard error.
        if (c.message.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_TRUE(result.err.starts_with("korvanel-names: ")) << result.err;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
            // Exactly one newline: a refusal is a single line, however much advice it holds.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        std::string fault;
        const auto lines = SplitLines(result.out, false, fault);
        EXPECT_EQ(fault, "");
        // A wrong count ends the whole test here, and later rows are not tried. Fault is checked
        // first, without ending the test, so a bad line end is reported along with the count it
        // spoils.
        ASSERT_EQ(static_cast<std::int64_t>(lines.size()), c.lines);
        for (std::string_view line : lines) {
            // The pattern of a refused row is empty, but such a row has no lines and never gets
            // here.
            ASSERT_TRUE(Spells(ToEngineBytes(line), c.alphabet, c.pattern)) << line;
        }
        // Looks for the exact argument, so the refused --unique=yes does not count. The set
        // compares the text behind the views, not their addresses.
        if (std::find(c.args.begin(), c.args.end(), "--unique") != c.args.end()) {
            EXPECT_EQ(std::set<std::string_view>(lines.begin(), lines.end()).size(), lines.size()) << "a repeat";
        }
    }
}

// Also pins down that options act in the order given: with --help read before --bogus, the unknown
// option is not reported and the help comes out as usual.
TEST(Options, HelpAndVersion)
{
    const RunResult help = RunCommand({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: korvanel-names [OPTION]...\n"));
    // Each option is looked for at the start of a line, indented by two spaces and followed by a
    // space, so a mention inside another option's description is not enough.
    for (const char* option : { "--model", "--slots", "--alphabet", "--like", "--begins", "--ends", "--exclude",
             "--count", "--seed", "--unique", "--output", "--crlf", "--help", "--version" })
        EXPECT_NE(help.out.find(std::string("\n  ") + option + ' '), std::string::npos) << option;
    EXPECT_EQ(RunCommand({ "--count", "5", "--help", "--bogus" }).out, help.out); // acts when read, like any option

    const RunResult version = RunCommand({ "--version" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("korvanel-names ") + KORVANEL_VERSION + "\n");
}

// Every built-in style is taken by its name, of either sex or of one.
TEST(Styles, EveryStyleOfEverySex)
{
    // Goes by the engine's own count and names, so a style added there is tested without a change
    // here.
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        for (const char* sex : { "", "female", "male" }) {
            std::vector<std::string> args { "--like", std::string(BuiltInStyleName(TBuiltInStyle(s))), "--model",
                "MARIA", "--count", "20", "--seed", "3" };
            // The empty string stands for a run without --sex, which draws on the style as a
            // whole.
            if (*sex)
                args.insert(args.end(), { "--sex", sex });
            SCOPED_TRACE(args[1] + " " + sex);
            const RunResult result = RunCommand(args);
            ASSERT_EQ(result.status, 0) << result.err;
            std::string fault;
            const auto lines = SplitLines(result.out, false, fault);
            // The fault is shown with the count because a bad line end cuts the list short.
            ASSERT_EQ(lines.size(), 20u) << fault;
            for (std::string_view line : lines)
                EXPECT_TRUE(Spells(ToEngineBytes(line), abStandard, "CVCVV")) << line;
        }
}

// Where the command line asks for a style it names every built-in one, in the list's order; the
// help's lines still fit in 79 columns however many there are.
TEST(Styles, RefusalsAndHelpNameEveryStyle)
{
    // Built from the engine's list, as the messages must follow it when a style is added.
    std::string choice; // "albanian, english or french"
    // The first name has nothing before it, the last has " or " and those between have a comma.
    // The first is tested for first, so a list of one style would be just its name.
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        choice += (s == 0                               ? ""
                          : s + 1 == kBuiltInStyleCount ? " or "
                                                        : ", ")
            + std::string(BuiltInStyleName(TBuiltInStyle(s)));
    std::string beforeAFile = choice; // "albanian, english, french"
    // Where a file may be named too, the message ends in "or a file of names", so the list's own "
    // or " turns into a comma. The last one is replaced, over its 4 characters; a list without one
    // stays as it is.
    if (const std::size_t lastOr = beforeAFile.rfind(" or "); lastOr != std::string::npos)
        beforeAFile.replace(lastOr, 4, ", ");

    korvanel::test::TempFolder folder;
    const fs::path list = folder.path() / "names.txt";
    // The unnamed stream is closed at the end of the statement, so the names are in the file
    // before a run reads it.
    std::ofstream(list) << "Ana\nBesa\n";
    // The unknown style stands here twice because its message is checked at both ends: a name that
    // is no style is tried as a file, and the reason why that cannot be read, between the two
    // fragments, is left open.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { "--like", "klingon" }, "--like 'klingon' cannot be read: " },
        { { "--like", "klingon" }, "; use " + beforeAFile + " or a file of names, one a line, in UTF-8\n" },
        { { "--like=" }, "--like needs a file name; use " + beforeAFile + " or a file of names" },
        { { "--sex", "male" }, "--sex needs a style of names; give --like " + choice + " with it\n" },
        { { "--like", list.string(), "--sex", "male" }, "; give --like " + choice + ", or leave out --sex\n" },
        { { "--like", "english", "--sex", "girl" },
            "--sex 'girl' is not known; use female or male, with --like " + choice + "\n" },
    };
    for (const auto& c : cases) {
        // The form --like= is a single argument, so there may be no second one to show.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const RunResult result = RunCommand(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }

    const std::string help = RunCommand({ "--help" }).out;
    std::string joined; // the help's --like paragraph, its lines joined again
    // The paragraph runs from its option's line to the line of --sex, the next option looked for.
    // If --sex were moved away from its place after --like, the text cut out here would change.
    const std::size_t like = help.find("\n  --like STYLE");
    ASSERT_NE(like, std::string::npos);
    // Adding 1 skips the newline that the search began with, and taking 1 from the length makes up
    // for it, so the text ends just before the newline in front of --sex.
    std::istringstream lines(help.substr(like + 1, help.find("\n  --sex") - like - 1));
    // Each line loses its indent and is joined to the one before by one space, so a list of styles
    // wrapped over several lines reads like the one in choice. The search starts at column 2, past
    // the indent of the option's own line.
    for (std::string line; std::getline(lines, line);)
        joined += (joined.empty() ? "" : " ") + line.substr(line.find_first_not_of(' ', 2));
    EXPECT_NE(joined.find("the built-in styles are " + choice), std::string::npos) << joined;
    std::istringstream all(help);
    for (std::string line; std::getline(all, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

// The run without --crlf is the reference. Both have the same seed, and with the CRs erased the
// outputs must be equal byte for byte: the option changes line ends and neither the names nor
// their order.
TEST(Options, CrlfEndsEveryLineWithCrLf)
{
    const RunResult crlf = RunCommand({ "--crlf", "--seed", "3", "--count", "1000", "--unique" });
    const RunResult lf = RunCommand({ "--seed", "3", "--count", "1000", "--unique" });
    ASSERT_EQ(crlf.status, 0);
    std::string fault;
    // True asks SplitLines to find a CR on each line; a line without one stops the split, and both
    // the count and the fault show it.
    EXPECT_EQ(SplitLines(crlf.out, true, fault).size(), 1000u);
    EXPECT_EQ(fault, "");
    std::string stripped = crlf.out;
    std::erase(stripped, '\r');
    EXPECT_EQ(stripped, lf.out);
}

// ---- --seed -------------------------------------------------------------------------------------

// The window's engine, seeded alike and given the same job, makes the same names.
TEST(Seed, MatchesTheEngineForTheSameJob)
{
    const struct {
        TAlphabet alphabet;
        const char* name;
        const char* pattern;
        bool crlf;
    } cases[] = {
        { abStandard, "standard", "CVCCV", false },
        { abIllyrian, "illyrian", "CVCVCVCVCVCVC", true },
        { abIllyrian, "illyrian", "VC", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ' ' + c.pattern);
        std::vector<std::string> args { "--seed", "42", "--count", "5000", "--slots", c.pattern, "--alphabet", c.name };
        if (c.crlf)
            args.push_back("--crlf");
        const RunResult result = RunCommand(args);
        ASSERT_EQ(result.status, 0);
        // Set just before the engine is called directly, so that its draws start where those of
        // the --seed run did. Any draw made in between would shift every name after it.
        SeedRandom(42);
        EXPECT_EQ(result.out, ToOutputBytes(GenerateNames(JobOf(c.alphabet, c.pattern, 5000)), c.crlf));
        // Run again after the engine has drawn names of its own: the result may depend on --seed
        // alone, not on what was drawn before in the process.
        EXPECT_EQ(RunCommand(args).out, result.out);
        // The seed's value is the second argument, so --seed must stay first in the list above.
        args[1] = "43";
        EXPECT_NE(RunCommand(args).out, result.out);
    }
}

// More names than one engine call makes: the draws go on from call to call and still repeat.
TEST(Seed, RepeatsOverManyEngineCalls)
{
    constexpr std::int64_t kCount = 2'500'000;
    const std::vector<std::string> args { "--seed", "7", "--count", std::to_string(kCount), "--slots", "CVCVCVC" };
    const RunResult first = RunCommand(args);
    ASSERT_EQ(first.status, 0);
    // Compared with == inside EXPECT_TRUE because a failed EXPECT_EQ would print both texts, each
    // of 2,500,000 x 8 = 20,000,000 bytes.
    EXPECT_TRUE(RunCommand(args).out == first.out) << "the same seed gave other names";

    std::string fault;
    auto lines = SplitLines(first.out, false, fault);
    ASSERT_EQ(static_cast<std::int64_t>(lines.size()), kCount);
    SeedRandom(7);
    // Seven letters and LF make 8 bytes a line, so the first 8000 bytes are the first 1000 names.
    // A job of 1000 must give the same names as the start of the long run, however that run splits
    // its work.
    EXPECT_EQ(first.out.substr(0, 8000), ToOutputBytes(GenerateNames(JobOf(abStandard, "CVCVCVC", 1000)), false));
    // 34,560,000 letter rows: fresh draws give about 2.41 million different names; draws that started
    // over with each call would give far fewer.
    std::sort(lines.begin(), lines.end());
    // Sorting moves the views and leaves the output itself alone; equal names then lie side by
    // side, and unique counts the different ones. The limit lies below the 2.41 million expected,
    // to leave room for chance.
    EXPECT_GT(std::unique(lines.begin(), lines.end()) - lines.begin(), 2'300'000);
}

// ---- --unique -----------------------------------------------------------------------------------

// 676 letter rows, but only 674 different names (L+LL and LL+L both spell LLL, R+RR and RR+R RRR):
// the count is checked against the names, and every one of them can be had. A learned style makes
// only the names whose runs its examples have, and the refusal says how many that leaves.
TEST(Unique, CountIsCheckedAgainstTheDifferentNames)
{
    // The empty string stands for a run without a style.
    for (const char* like : { "", "albanian" }) {
        // The option --count comes last and its value is added after it, so args.back() is the
        // count to change later. The style's options go in at the front to keep it so.
        std::vector<std::string> args { "--slots", "CC", "--alphabet", "illyrian", "--unique", "--count" };
        if (*like)
            args.insert(args.begin(), { "--like", like });
        args.push_back("675");
        const RunResult refused = RunCommand(args);
        EXPECT_EQ(refused.status, 2) << like;
        EXPECT_EQ(refused.out, "");
        const std::size_t at = refused.err.find("give at most ");
        ASSERT_NE(at, std::string::npos) << refused.err;
        // The text searched for is 13 characters long, so the number starts right behind it; stol
        // stops at the first character that is no digit.
        const long most = std::stol(refused.err.substr(at + 13));
        // The number is fixed only without a style; with one it depends on the style's examples.
        if (!*like) {
            EXPECT_EQ(most, 674);
        }
        // Keeps the check below from passing on a handful of names.
        EXPECT_GT(most, 50) << like;
        // Asks for exactly the number the refusal offered. That run must succeed with as many
        // different names, which shows that the limit is neither too high nor short of a name that
        // could be had.
        args.back() = std::to_string(most);
        const RunResult all = RunCommand(args);
        ASSERT_EQ(all.status, 0) << like << all.err;
        std::string fault;
        auto lines = SplitLines(all.out, false, fault);
        EXPECT_EQ(fault, "");
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(std::unique(lines.begin(), lines.end()) - lines.begin(), most) << like;
    }
}

// ---- --like and --exclude ---------------------------------------------------------------------

using Lists = TempFolder;

// The lists are in mixed case and the output is in capitals, so the names must be matched whatever
// their case. 3000 draws over a two-letter pattern give a forbidden name many chances to appear.
TEST_F(Lists, ExamplesAndExcludedNamesAreNeverPrinted)
{
    const fs::path examples = folder_ / "examples.txt";
    const fs::path excluded = folder_ / "excluded.txt";
    std::ofstream(examples) << "Ab\nAd\nEb\nEd\nOb\nOd\nAbby\n";
    // The literal is split because d is a hexadecimal digit: written in one piece, it would be
    // read as part of the escape before it.
    std::ofstream(excluded) << "Ib\n\xC3\x8B"
                               "d\n"; // Ëd is ED under the standard alphabet
    const RunResult result = RunCommand({ "--like", examples.string(), "--exclude", excluded.string(), "--slots", "VC",
        "--count", "3000", "--seed", "4" });
    ASSERT_EQ(result.status, 0) << result.err;
    std::string fault;
    const auto lines = SplitLines(result.out, false, fault);
    ASSERT_EQ(lines.size(), 3000u);
    const std::set<std::string_view> printed(lines.begin(), lines.end());
    for (const char* never : { "AB", "AD", "EB", "ED", "OB", "OD", "IB" })
        EXPECT_FALSE(printed.count(never)) << never;
    EXPECT_TRUE(printed.count("ID")); // a name like the examples, and no example
}

// The list is a usable one and the run is refused for --sex alone, with the file named in the
// message. A list holds names and no sex, unlike the built-in styles, which take the option.
TEST_F(Lists, SayNothingOfSex)
{
    const fs::path list = folder_ / "names.txt";
    std::ofstream(list) << "Ana\nBesa\n";
    const RunResult result = RunCommand({ "--like", list.string(), "--sex", "male" });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(
        result.err.find("--sex cannot be told from a list of names such as '" + list.string() + "'; give --like "),
        std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(Lists, ListsThatCannotBeUsed)
{
    const struct {
        const char* option;
        // Written to the file as it is, but for the word large, which stands for a file past the
        // size limit. The binary case gives its length, 6, because a plain literal would end at
        // its first zero byte.
        std::string bytes;
        std::string message;
    } cases[] = {
        { "--like", "Ana\nDrit\xEB\n", "is not UTF-8 text (line 2)" },
        { "--like", "", "holds no name in Latin letters" },
        { "--exclude",
            std::string("\x7F"
                        "ELF\0\0",
                6),
            "is not UTF-8 text (line 1)" },
        { "--like", "large", "is larger than 64 MB" },
    };
    for (const auto& c : cases) {
        const fs::path list = folder_ / "list.txt";
        std::ofstream(list, std::ios::binary) << (c.bytes == "large" ? "" : c.bytes);
        // The limit is 64 x 1,048,576 = 67,108,864 bytes and the file gets one more. It is grown
        // by resizing, so the test need not write that much data.
        if (c.bytes == "large")
            fs::resize_file(list, (64u << 20) + 1);
        const RunResult result = RunCommand({ c.option, list.string() });
        EXPECT_EQ(result.status, 2) << c.message;
        // The message must name the option and the file before the reason, as a command line may
        // hold both lists.
        EXPECT_NE(result.err.find(std::string(c.option) + " '" + list.string() + "' " + c.message), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
        fs::remove(list);
    }
}

TEST(Styles, SameSeedSameNames)
{
    // Ends with --seed, so the lambda has only the seed's value to add to its copy.
    const std::vector<std::string> args { "--like", "french", "--model", "Camille", "--count", "2000", "--seed" };
    auto with = [&args](const char* seed) {
        std::vector<std::string> all = args;
        all.push_back(seed);
        return RunCommand(all);
    };
    // A style brings its own way of choosing letters, so repeating by seed is checked here apart
    // from the plain runs above.
    const RunResult first = with("5");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(with("5").out, first.out);
    EXPECT_NE(with("6").out, first.out);
}

TEST_F(Lists, TooFewNewNamesIsAnError)
{
    // Every VC name but EZ is an example: with no name twice, one name is all there is.
    const fs::path examples = folder_ / "examples.txt";
    std::ofstream list(examples);
    // 6 vowels x 20 consonants make 120 names; all but EZ are written, so the list holds 119.
    for (const char vowel : std::string("AEIOUY"))
        for (const char consonant : std::string("BCDFGHJKLMNPQRSTVWXZ"))
            if (!(vowel == 'E' && consonant == 'Z'))
                list << vowel << consonant << '\n';
    // This stream is named and would stay open to the end of the test; closing it puts the
    // buffered names in the file before the run reads them.
    list.close();
    const RunResult result = RunCommand({ "--like", examples.string(), "--slots", "VC", "--unique", "--count", "2" });
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("the style's own names and the words it never gives left out; give at most 1"),
        std::string::npos)
        << result.err;
    // Without --unique the run finds EZ only, as often as asked.
    const RunResult repeated = RunCommand({ "--like", examples.string(), "--slots", "VC", "--count", "3" });
    EXPECT_EQ(repeated.status, 0) << repeated.err;
    EXPECT_EQ(repeated.out, "EZ\nEZ\nEZ\n");
}

// ---- --output -----------------------------------------------------------------------------------

using Output = TempFolder;

TEST_F(Output, HoldsWhatStandardOutputWouldShow)
{
    const fs::path file = folder_ / "names.txt";
    const std::vector<std::string> args { "--seed", "9", "--count", "1000", "--model", "\xC3\x8Blira", "--alphabet",
        "illyrian" };
    // A copy, because the list without --output is run as well, to give the text to compare with.
    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), { "--output", file.string() });
    const RunResult written = RunCommand(toFile);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    const std::string text = ReadFile(file);
    EXPECT_EQ(text, RunCommand(args).out);
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF")); // no byte-order mark
    // Makes sure the letter does occur, as the next check would prove nothing on a text without
    // it.
    EXPECT_NE(text.find("\xC3\x8B"), std::string::npos);
    // In UTF-8 the letter is C3 8B, so a CB byte would mean that the engine's text was written
    // without being converted.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\xCB'), 0); // the engine's byte for it
}

// Both ways of giving the value are tried, and --unique along with one of them. The status is 1,
// not 2: the arguments are well formed and it is the output that cannot be made.
TEST_F(Output, NeverTouchesAnExistingFile)
{
    const fs::path file = folder_ / "names.txt";
    std::ofstream(file) << "keep me\n";
    for (const std::vector<std::string>& args : { std::vector<std::string> { "--output", file.string() },
             std::vector<std::string> { "--output=" + file.string(), "--unique" } }) {
        const RunResult result = RunCommand(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("already exists; give the name of a file that does not exist yet"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadFile(file), "keep me\n");
    }
}

// The message must carry the system's own reason, so that a missing folder can be told from other
// failures to create the file.
TEST_F(Output, ReportsAFolderThatIsMissing)
{
    const RunResult result = RunCommand({ "--output", (folder_ / "missing" / "names.txt").string() });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot create"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

// 676 is the number of letter rows, two more than the 674 different names, so the count is refused
// with status 2 and the output's name must not have been taken.
TEST_F(Output, AFailedRunLeavesNoFile)
{
    const fs::path file = folder_ / "names.txt";
    const RunResult result = RunCommand(
        { "--slots", "CC", "--alphabet", "illyrian", "--unique", "--count", "676", "--output", file.string() });
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(fs::exists(file));
}

TEST(StandardOutput, AFailedWriteIsAnError)
{
    std::ostream broken(nullptr); // every write fails
    std::ostringstream err;
    // RunNames is called directly because RunCommand would put a working stream in place of the
    // broken one.
    const std::vector<std::string_view> args { "--count", "3" };
    EXPECT_EQ(cli::RunNames(args, broken, err), 1);
    EXPECT_NE(err.str().find("cannot write to the standard output"), std::string::npos) << err.str();
}

// ---- the program itself -------------------------------------------------------------------------

using Program = TempFolder;

// Covers what calls in the same process cannot: main's handling of the arguments and the exit
// status, a full device and a limit on file size. Each case is a command line put together for sh.
TEST_F(Program, RunsFromTheCommandLine)
{
    const fs::path existing = folder_ / "existing.txt";
    std::ofstream(existing) << "keep me\n";
    const fs::path big = folder_ / "big.txt";
    // With a fixed seed, the same arguments given to RunCommand in this process yield the text
    // expected from the program.
    const std::vector<std::string> model { "--seed", "5", "--count", "20", "--model", "\xC3\x8Blira", "--alphabet",
        "illyrian" };
    const struct {
        std::vector<std::string> args;
        // Goes in front of exec. An ignored signal stays ignored in the program that exec starts,
        // so with XFSZ ignored a write past the limit fails with an error instead of ending the
        // process.
        std::string shell; // redirections and limits around the program
        int status;
        std::string expectedOut; // compared when there is no message
        std::string message;
    } cases[] = {
        { model, "", 0, RunCommand(model).out, "" },
        { { "--version" }, "", 0, std::string("korvanel-names ") + KORVANEL_VERSION + "\n", "" },
        { { "--count", "0" }, "", 2, "", "korvanel-names: --count '0' is less than 1" },
        { { "--output", existing.string() }, "", 1, "", "already exists" },
        { { "--count", "100000" }, ">/dev/full", 1, "", "cannot write to the standard output" },
        // a write that fails halfway: the file may grow to 512 bytes only
        { { "--count", "100000", "--output", big.string() }, "trap '' XFSZ; ulimit -f 1;", 1, "", "File too large" },
    };
    const fs::path out = folder_ / "stdout";
    const fs::path err = folder_ / "stderr";
    for (const auto& c : cases) {
        // With exec the program takes the shell's place, so the status that comes back is the
        // program's own.
        std::string command = c.shell + " exec " + Quote(KORVANEL_NAMES_EXE);
        for (const auto& arg : c.args)
            command += ' ' + Quote(arg);
        SCOPED_TRACE(command);
        // A case that redirects standard output itself keeps its target: redirections apply from
        // left to right, and one added here would override /dev/full.
        if (c.shell.find('>') == std::string::npos)
            command += " >" + Quote(out.string());
        command += " 2>" + Quote(err.string());
        // A case that sends its output elsewhere must not leave an earlier case's text lying here.
        fs::remove(out);
        // The command is quoted a second time to pass through the shell that system starts; the
        // inner sh then reads the words quoted above.
        const int raw = std::system(("sh -c " + Quote(command)).c_str());
        // WEXITSTATUS has a meaning only for a process that ended by exiting, so this is checked
        // first.
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        if (c.message.empty()) {
            EXPECT_EQ(ReadFile(out), c.expectedOut);
            EXPECT_EQ(ReadFile(err), "");
        } else {
            EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
        }
    }
    EXPECT_EQ(ReadFile(existing), "keep me\n");
    // The run that hit the size limit had begun to write, and still no part of its file may be
    // left under the name asked for.
    EXPECT_FALSE(fs::exists(big));
}
