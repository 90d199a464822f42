// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include "cli/Failure.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace korvanel::cli {

namespace {

// Turns the command line into an Options value and writes the help, both from one table, kOptions.
// ParseOptions looks up each argument there, then stores its value as given through the row's text
// pointer or, where that is null, leaves it to a switch that parses it or sets a flag. Whatever is
// rejected goes through UsageError, which throws, so a caller gets either an Options or a Failure.
// The table's texts may hold marks for the built-in styles, which WithStyles has to expand before
// they are shown.
struct OptionInfo {
    OptionId id;
    std::string_view name;
    std::string_view value; // what the help calls its value; empty for options that take none
    std::string_view allowed; // what a value may be
    std::string_view help; // lines of the help, after the name
    std::optional<std::string> Options::*text = nullptr; // where a value kept as given goes
    bool file = false; // the value names a file, so it cannot be empty
};

constexpr std::string_view kCountAllowed = "give a whole number from 1 to 9223372036854775807";
constexpr std::string_view kSeedAllowed = "give a whole number from 0 to 18446744073709551615";

// The order of the rows is the order in the help and in OptionList. Info() relies on every
// OptionId it is asked for having a row. A row without a text pointer needs a case in
// ParseOptions, or its value is silently dropped. In the texts, a hex escape swallows any hex
// digits that follow it, so \x8B must be followed by something else, such as the space or comma
// here.
constexpr OptionInfo kOptions[] = {
    { OptionId::Model, "--model", "NAME", "give a name that begins with at least 2 letters, such as ADAM",
        "take the pattern from NAME, letter by letter, in either\n"
        "case: A E I O U Y and \xC3\x8B give vowels, the other letters but\n"
        "W give consonants; any other character, W included, ends\n"
        "the pattern, and only the first 13 letters count\n"
        "(default: ADAM)",
        &Options::model },
    { OptionId::Slots, "--slots", "PATTERN", "give 2 to 13 of V (vowel), C (consonant) and - (empty), such as CVCCV",
        "give the pattern as up to 13 of V (vowel), C (consonant)\n"
        "and - (empty), in either case; it ends at the first -",
        &Options::slots },
    { OptionId::Alphabet, "--alphabet", "NAME", "use standard or illyrian",
        "standard: vowels A E I O U Y, consonants the 20 other\n"
        "letters; illyrian: vowels add \xC3\x8B, consonants add DH GJ LL\n"
        "RR SH TH ZH and drop W, and each of these pairs in a model\n"
        "counts as one consonant (default: standard)" },
    { OptionId::Like, "--like", "STYLE", "use %STYLES,% or a file of names, one a line, in UTF-8",
        "make names that sound like the names of a built-in STYLE,\n"
        "or like the names in the file STYLE (UTF-8 text, one name\n"
        "a line); the letters still keep the pattern, and no name of\n"
        "the examples is printed (default: letters at random); the\n"
        "built-in styles are %STYLES%",
        &Options::like, true },
    { OptionId::Sex, "--sex", "SEX", "use female or male, with --like %STYLES%",
        "make women's names (female) or men's names (male) that sound\n"
        "like the --like style's (default: either)" },
    { OptionId::Begins, "--begins", "TEXT", "give letters of the alphabet that fit the first slots, such as KR",
        "begin every name with TEXT, letters of the alphabet that\n"
        "fit the pattern's first slots",
        &Options::begins },
    { OptionId::Ends, "--ends", "TEXT", "give letters of the alphabet that fit the last slots, such as NA",
        "end every name with TEXT, letters of the alphabet that fit\n"
        "the pattern's last slots",
        &Options::ends },
    { OptionId::Exclude, "--exclude", "FILE", "give a file of names, one a line, in UTF-8",
        "never print a name listed in FILE (UTF-8 text, one name a\n"
        "line)",
        &Options::exclude, true },
    { OptionId::Count, "--count", "N", kCountAllowed, "print N names, at least 1 (default: 9)" },
    { OptionId::Seed, "--seed", "S", kSeedAllowed,
        "start the draws from S, a whole number from 0 to\n"
        "18446744073709551615: the same seed, options and version\n"
        "print the same names" },
    { OptionId::Unique, "--unique", {}, {}, "print no name twice" },
    { OptionId::Output, "--output", "FILE", "give the name of a file that does not exist yet",
        "write to FILE, which must not exist yet, instead of the\n"
        "standard output; it appears only once every name is in it",
        &Options::output, true },
    { OptionId::Crlf, "--crlf", {}, {}, "end lines with CR LF instead of LF" },
    { OptionId::Help, "--help", {}, {}, "print this help and exit" },
    { OptionId::Version, "--version", {}, {}, "print the version and exit" },
};

constexpr std::string_view kHelpStart = R"(Usage: korvanel-names [OPTION]...
Print invented personal names, one a line, in UTF-8.

A name follows a pattern of 2 to 13 letters, each a vowel or a consonant of
the alphabet, drawn at random or like the names of a language. The pattern
comes from a model name or is given slot by slot.

Options:
)";

// The statuses are written out by hand and have to agree with kExitOk, kExitFailure and
// kExitUsage.
constexpr std::string_view kHelpEnd = R"(
Values go after a space or an equals sign: --count 5 or --count=5.

Exit status:
  0  the names were printed
  1  they could not be written (FILE exists, disk full, out of memory)
  2  bad usage: an unknown option, a bad value or list, or more names than
     the pattern, the style and the rules leave

Examples:
  korvanel-names --model Teuta --alphabet illyrian --count 5
  korvanel-names --slots CVCCV --count 1000 --unique --seed 7 --output names.txt
  korvanel-names --like albanian --alphabet illyrian --model Dardan --begins D
  korvanel-names --like french --sex female --model Marie --unique --count 20
)";

constexpr std::size_t kHelpColumn = 20;
constexpr std::size_t kHelpWidth = 80; // the longest line the help has always had

// The table's texts name the built-in styles through two marks, so that a new style in
// BuiltInStyles.def is in the help and in every message at once: %STYLES% lists them as a choice
// ("albanian, english or french"), %STYLES,% lists them before a last choice of the text's own
// ("albanian, english, french or a file").
std::string WithStyles(std::string_view text)
{
    std::string all;
    std::string choice;
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const std::string_view name = BuiltInStyleName(static_cast<TBuiltInStyle>(s));
        all += (s == 0 ? "" : ", ") + std::string(name);
        // The last name gets " or " only when it is not also the first, so a single style would
        // stand alone.
        choice += (s == 0 ? "" : s + 1 == kBuiltInStyleCount ? " or " : ", ") + std::string(name);
    }
    // Neither mark contains the other, so the order of replacing does not matter. Each search
    // starts again from the beginning, so a style name that itself contained a mark would keep
    // this loop going for ever.
    std::string expanded(text);
    for (const auto& [mark, names] :
        { std::pair { std::string_view("%STYLES,%"), &all }, std::pair { std::string_view("%STYLES%"), &choice } })
        for (std::size_t at; (at = expanded.find(mark)) != std::string::npos;)
            expanded.replace(at, mark.size(), *names);
    return expanded;
}

// A line of the help cut at spaces to fit beside the option names.
std::string WrappedHelpLine(std::string_view line)
{
    // Fills lines greedily; width counts the bytes on the current line after the name column,
    // which leaves room for 60. With width 50, a word of 9 still fits (20 + 50 + 1 + 9 = 80) and
    // one of 10 moves to the next line. A word longer than 60 is not cut but gets a line of its
    // own. The breaks carry no indent: HelpText adds it.
    std::string wrapped;
    std::size_t width = 0;
    while (!line.empty()) {
        const std::size_t end = std::min(line.find(' '), line.size());
        const std::string_view word = line.substr(0, end);
        if (width > 0 && kHelpColumn + width + 1 + word.size() > kHelpWidth) {
            wrapped += '\n';
            width = 0;
        } else if (width > 0) {
            wrapped += ' ';
            ++width;
        }
        wrapped += word;
        width += word.size();
        // After the last word end is the size of the line, and removing end + 1 would go past it,
        // which is undefined.
        line.remove_prefix(std::min(end + 1, line.size()));
    }
    return wrapped;
}

// The result is dereferenced without a check for the end, so an id missing from kOptions is
// undefined behaviour.
const OptionInfo& Info(OptionId id)
{
    return *std::find_if(std::begin(kOptions), std::end(kOptions), [id](const OptionInfo& o) { return o.id == id; });
}

std::string OptionList()
{
    std::string list = "the options are ";
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        list += i == 0 ? "" : i + 1 == std::size(kOptions) ? " and " : ", ";
        list += kOptions[i].name;
    }
    return list;
}

// A whole decimal number: digits, or a minus sign and digits.
struct WholeNumber {
    bool negative = false;
    bool tooLarge = false;
    std::uint64_t value = 0;
};

// Nothing for an empty text, a lone "-", "+5", "1.5" or a number with spaces around it. "-0"
// counts as negative, since only the sign is looked at.
std::optional<WholeNumber> ParseWhole(std::string_view text)
{
    WholeNumber number;
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The text is known to be all digits, so from_chars reads to its end and end needs no check.
    // When the number does not fit 64 bits, value stays 0 and only tooLarge tells.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.value);
    number.tooLarge = error == std::errc::result_out_of_range;
    return number;
}

// A whole number from least to most; a usage Failure otherwise.
std::uint64_t ParseNumber(const OptionInfo& option, std::string_view text, std::uint64_t least, std::uint64_t most)
{
    const auto number = ParseWhole(text);
    const std::string what = std::string(option.name) + " " + Quoted(text) + " ";
    if (!number)
        UsageError(what + "is not a whole number; " + WithStyles(option.allowed));
    const std::string less = "is less than " + std::to_string(least) + "; ";
    // The sign is dealt with first because value holds only the digits: "-5" has value 5, which
    // would pass for a valid count.
    if (number->negative)
        UsageError(what + (least == 0 ? "is negative; " : less) + WithStyles(option.allowed));
    // A number too large for 64 bits has value 0, so without the test of tooLarge it would be
    // reported as less than 1.
    if (!number->tooLarge && number->value < least)
        UsageError(what + less + WithStyles(option.allowed));
    if (number->tooLarge || number->value > most)
        UsageError(what + "is too large; " + WithStyles(option.allowed));
    return number->value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // std::equal gets only the start of b, so the sizes must be compared first to keep it from
    // reading past b's end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return LowerCp1252(static_cast<unsigned char>(x)) == LowerCp1252(static_cast<unsigned char>(y));
    });
}

// UsageError does not return, so there is no path that falls off the end without a value;
// ParseAlphabet is built the same way.
TNameSex ParseSex(const OptionInfo& option, std::string_view text)
{
    if (EqualsIgnoringCase(text, "female"))
        return nsFemale;
    if (EqualsIgnoringCase(text, "male"))
        return nsMale;
    UsageError(std::string(option.name) + " " + Quoted(text) + " is not known; " + WithStyles(option.allowed));
}

TAlphabet ParseAlphabet(const OptionInfo& option, std::string_view text)
{
    if (EqualsIgnoringCase(text, "standard"))
        return abStandard;
    if (EqualsIgnoringCase(text, "illyrian"))
        return abIllyrian;
    UsageError(std::string(option.name) + " " + Quoted(text) + " is not known; " + WithStyles(option.allowed));
}

} // namespace

std::string OptionName(OptionId id)
{
    return std::string(Info(id).name);
}

std::string AllowedValues(OptionId id)
{
    return WithStyles(Info(id).allowed);
}

std::string BuiltInStyleChoice()
{
    return WithStyles("%STYLES%");
}

// Reads the arguments once from left to right and throws at the first bad one. Help and version
// return at once, so what follows them is not looked at: "--help --bogus" shows the help, while
// "--bogus --help" fails.
Options ParseOptions(std::span<const std::string_view> args)
{
    Options options;
    std::vector<OptionId> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Single-dash forms and stray words end up here, and so does a lone "--", which does not
        // mark the end of the options.
        if (!arg.starts_with("--") || arg == "--")
            UsageError("unexpected argument " + Quoted(arg) + "; give only options, such as "
                + OptionName(OptionId::Count) + " 5 (see " + OptionName(OptionId::Help) + ")");
        // Only the first equals sign divides: "--output=a=b" names the file "a=b". Without one,
        // equals is npos and substr takes the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto option = std::find_if(
            std::begin(kOptions), std::end(kOptions), [name](const OptionInfo& o) { return o.name == name; });
        if (option == std::end(kOptions))
            UsageError("unknown option " + Quoted(name) + "; " + OptionList());

        std::string_view value;
        if (option->value.empty()) {
            // Even an empty value is refused: "--unique=" fails here.
            if (equals != std::string_view::npos)
                UsageError(std::string(name) + " takes no value; give it alone, as " + std::string(name));
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "--begins --unique" makes
            // "--unique" the text to begin with. This also lets "--seed -5" reach ParseNumber and
            // get its message about negative numbers.
            value = args[++i];
        } else {
            UsageError(std::string(name) + " needs a value; " + AllowedValues(option->id));
        }
        if (std::find(seen.begin(), seen.end(), option->id) != seen.end())
            UsageError(std::string(name) + " is given twice; give each option once");
        seen.push_back(option->id);

        // An empty value can come from "--output=" or from an empty argument. Options that name no
        // file keep it: "--begins=" stores an empty string, which is not the same as leaving the
        // option out.
        if (option->file && value.empty())
            UsageError(std::string(name) + " needs a file name; " + AllowedValues(option->id));
        if (option->text) {
            options.*option->text = std::string(value);
            continue;
        }
        switch (option->id) {
        case OptionId::Alphabet:
            options.alphabet = ParseAlphabet(*option, value);
            break;
        case OptionId::Sex:
            options.sex = ParseSex(*option, value);
            break;
        case OptionId::Count:
            // The cast cannot overflow, since ParseNumber has limited the value to the largest
            // std::int64_t.
            options.count = static_cast<std::int64_t>(
                ParseNumber(*option, value, 1, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
            break;
        case OptionId::Seed:
            options.seed = ParseNumber(*option, value, 0, std::numeric_limits<std::uint64_t>::max());
            break;
        case OptionId::Unique:
            options.unique = true;
            break;
        case OptionId::Crlf:
            options.crlf = true;
            break;
        case OptionId::Help:
            options.help = true;
            return options;
        case OptionId::Version:
            options.version = true;
            return options;
        default:
            break; // kept as given, above
        }
    }
    // Tested after the loop so that it holds in whichever order the two were given.
    if (options.model && options.slots)
        UsageError(OptionName(OptionId::Model) + " and " + OptionName(OptionId::Slots)
            + " are given together; give one of them");
    return options;
}

std::string HelpText()
{
    std::string help(kHelpStart);
    for (const OptionInfo& option : kOptions) {
        std::string head = "  " + std::string(option.name);
        if (!option.value.empty())
            head += " " + std::string(option.value);
        // Pads the name to column 20: "  --count N" has 11 characters and gets 9 spaces. A head of
        // 20 or more would still get one space, so that it never runs into its text.
        head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
        help += head;
        const std::string text = WithStyles(option.help);
        // Takes the text line by line. For the last line end is text.size(), so at becomes one
        // more and ends the loop; with <= an empty text still makes one pass. The first line
        // stands beside the option's name, and only later ones are indented.
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            if (at > 0)
                help += '\n' + std::string(kHelpColumn, ' ');
            // Breaks added by the wrapping get the same indent as those of the table.
            for (const char c : WrappedHelpLine(std::string_view(text).substr(at, end - at))) {
                help += c;
                if (c == '\n')
                    help.append(kHelpColumn, ' ');
            }
            at = end + 1;
        }
        help += '\n';
    }
    help += kHelpEnd;
    return help;
}

} // namespace korvanel::cli
