// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Pattern.h"

#include "cli/Failure.h"
#include "engine/AlphabetLetters.h"
#include "engine/NameGenerator.h"
#include "engine/NameSet.h"
#include "engine/NameStyle.h"
#include "files/NameListFile.h"

#include <algorithm>
#include <array>

namespace korvanel::cli {

namespace {

// Turns the parsed options into one TGenerationJob, or ends in a usage Failure worded for the
// command line. MakeJob sets the order: a pattern comes from slots or from a model name, the job
// is built on it, and the begins and ends texts are added. The job is checked once before a list
// is read, and again when the style, the excluded names and uniqueness are in. The rule messages
// take the job as well, because their examples are made to fit its pattern.
constexpr std::string_view kDefaultModel = "ADAM";

std::string Letters(int count)
{
    return std::to_string(count) + (count == 1 ? " letter" : " letters");
}

std::string ClassName(TLetterClass c)
{
    return c == lcVowel ? "a vowel" : "a consonant";
}

TSlotPattern PatternFromSlots(std::string_view text)
{
    const std::string what = OptionName(OptionId::Slots) + " " + Quoted(text);
    if (text.size() > static_cast<std::size_t>(kSlotCount))
        UsageError(what + " has " + std::to_string(text.size()) + " slots; " + AllowedValues(OptionId::Slots));
    std::size_t bad = 0;
    const auto values = SlotsFromText(text, &bad);
    // The reported index counts from zero and the message from one, so VXC is refused for slot 2.
    if (!values)
        UsageError(what + ": slot " + std::to_string(bad + 1) + " is not V, C or -; " + AllowedValues(OptionId::Slots));
    const TSlotPattern pattern = NormalizeSlots(*values);
    // Only letters before the first - count, so V-CC is refused as a pattern of 1 letter.
    if (pattern.length < 2)
        UsageError(what + " gives a pattern of " + Letters(pattern.length)
            + "; a pattern needs at least 2 letters (V or C) before its first -");
    return pattern;
}

TSlotPattern PatternFromModel(std::string_view utf8, TAlphabet alphabet)
{
    const std::string option = OptionName(OptionId::Model);
    const auto model = Utf8ToCp1252(utf8);
    if (!model)
        UsageError(option + " is not valid UTF-8; give the name in UTF-8");
    const TArrangeResult arranged = ArrangeFromModel(*model, alphabet);
    TSlotValues values;
    values.fill(-1); // slots the scan does not reach are left without a selection
    // Only the first reached entries hold classes. A model such as A1 ends at its digit after one
    // letter, and the length check below refuses it.
    for (int k = 0; k < arranged.reached; ++k)
        values[k] = arranged.classes[k];
    const TSlotPattern pattern = NormalizeSlots(values);
    if (pattern.length < 2)
        UsageError(option + " " + Quoted(utf8) + " gives a pattern of " + Letters(pattern.length)
            + "; a model must begin with at least 2 letters, such as ADAM (W, digits, spaces and other "
              "characters end it)");
    return pattern;
}

// A list of names from a file, or a usage Failure that says why it cannot be used.
std::vector<std::string> ReadList(OptionId id, const std::string& path)
{
    const TNameList list = ReadNameListFile(path);
    const std::string what = OptionName(id) + " " + Quoted(path);
    // The cases have no break because UsageError does not return; only None leads on to the words.
    switch (list.error) {
    case TNameListError::None:
        break;
    case TNameListError::CannotRead:
        UsageError(what + " cannot be read: " + list.reason + "; " + AllowedValues(id));
    case TNameListError::TooLarge: {
        // Shifting right by 20 divides by 1048576, so the limit is shown in whole megabytes.
        const std::string most = std::to_string(kMaxNameListBytes >> 20) + " MB";
        UsageError(what + " is larger than " + most + "; give a list of names of at most " + most);
    }
    case TNameListError::NotUtf8:
        UsageError(what + " is not UTF-8 text (line " + std::to_string(list.line) + "); " + AllowedValues(id));
    case TNameListError::NoUsableName:
        UsageError(what + " holds no name in Latin letters; " + AllowedValues(id));
    }
    return list.words;
}

// The style --like names, of the sex --sex names. A list of names says nothing of its names'
// sex, so --sex is refused for a file, and without a style.
std::shared_ptr<const TNameStyle> StyleFor(const std::string& like, std::optional<TNameSex> sex)
{
    // Only this copy is lowered, for comparing with the style names; like stays as given, since a
    // file's path may depend on its case.
    std::string lower = like;
    for (char& c : lower)
        c = static_cast<char>(LowerCp1252(static_cast<unsigned char>(c)));
    // A built-in name wins over a file of the same name. A path such as ./english matches no style
    // and goes on to be read as a list.
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        if (const auto style = static_cast<TBuiltInStyle>(s); lower == BuiltInStyleName(style))
            return BuiltInStyle(style, sex.value_or(nsEither));
    if (sex)
        UsageError(OptionName(OptionId::Sex) + " cannot be told from a list of names such as " + Quoted(like)
            + "; give " + OptionName(OptionId::Like) + " " + BuiltInStyleChoice() + ", or leave out "
            + OptionName(OptionId::Sex));
    return std::make_shared<const TNameStyle>(ReadList(OptionId::Like, like));
}

std::shared_ptr<const NameSet> ExcludedNames(const std::string& path, TAlphabet alphabet)
{
    auto names = std::make_shared<NameSet>();
    // The words are spelled as the engine will spell its names, or they would not match: under
    // Standard, ZOË and ZOE both exclude ZOE.
    for (const std::string& word : ReadList(OptionId::Exclude, path))
        names->Insert(SpelledFor(word, alphabet));
    return names;
}

// Letters that fit the first two (or last two) letters of the job's pattern, in every alphabet:
// KR where it begins with two consonants, NA where it ends with a consonant and a vowel.
std::string FittingRuleExample(const TGenerationJob& job, bool ends)
{
    // Entries that are neither vowel nor consonant are skipped, so the example is built from real
    // letter positions only and may come out shorter than two letters.
    std::vector<TLetterClass> classes;
    for (int k = 0; k < job.length && k < kSlotCount; ++k)
        if (job.classes[k] == lcVowel || job.classes[k] == lcConsonant)
            classes.push_back(job.classes[k]);
    // [place][vowel, consonant]
    static constexpr char kBegins[2][2] = { { 'A', 'K' }, { 'E', 'R' } };
    // The first row is the last place but one, the second row the last place.
    static constexpr char kEnds[2][2] = { { 'I', 'N' }, { 'A', 'S' } };
    const std::size_t take = std::min<std::size_t>(2, classes.size());
    const std::size_t from = ends ? classes.size() - take : 0;
    std::string example;
    for (std::size_t i = 0; i < take; ++i) {
        // An ending is aligned to the last place: with a single class, take is 1 and place becomes
        // 1, the last row, instead of 0.
        const std::size_t place = ends ? i + 2 - take : i;
        example += (ends ? kEnds : kBegins)[place][classes[from + i] == lcConsonant ? 1 : 0];
    }
    return example;
}

// What --begins or --ends may be, with an example that fits the job's pattern.
std::string RuleAllowed(OptionId id, const TGenerationJob& job)
{
    std::string allowed = AllowedValues(id);
    // The example is taken to be the last word of the allowed values and is replaced whole. If
    // there is no space, npos plus 1 wraps to 0 and the entire text is replaced.
    const std::size_t example = allowed.rfind(' ') + 1;
    return allowed.replace(example, std::string::npos, FittingRuleExample(job, id == OptionId::Ends));
}

std::string RuleText(OptionId id, const std::string& utf8, const TGenerationJob& job)
{
    // The rules are kept in Windows-1252, as the engine's text is, so they are converted here and
    // turned back to UTF-8 only for messages.
    const auto text = Utf8ToCp1252(utf8);
    if (!text)
        UsageError(OptionName(id) + " is not valid UTF-8; give the letters in UTF-8");
    // An empty text is refused rather than taken as no rule; leaving the option out is the way to
    // have none.
    if (text->empty())
        UsageError(OptionName(id) + " needs letters; " + RuleAllowed(id, job));
    return *text;
}

void RefuseRules(const TGenerationJob& job, const TRuleProblem& problem, const std::string& pattern)
{
    // The engine says which of the two texts is at fault, and that choice decides both the option
    // named and the text quoted.
    const OptionId id = problem.inEnds ? OptionId::Ends : OptionId::Begins;
    const std::string what
        = OptionName(id) + " " + Quoted(Cp1252ToUtf8(problem.inEnds ? job.rules.ends : job.rules.begins));
    const std::string letter = Cp1252ToUtf8(problem.letter);
    switch (problem.kind) {
    case TRuleProblem::rpNone:
        return;
    case TRuleProblem::rpNotALetter:
        UsageError(what + " holds " + Quoted(letter) + ", which is no letter of the " + AlphabetName(job.alphabet)
            + " alphabet; " + RuleAllowed(id, job));
    case TRuleProblem::rpTooLong:
        UsageError(what + " has more letters than the pattern " + pattern + ", which has " + Letters(problem.letters)
            + "; " + RuleAllowed(id, job));
    case TRuleProblem::rpWrongClass:
        UsageError(what + " puts " + letter + " in slot " + std::to_string(problem.slot) + ", which holds "
            + ClassName(problem.slotClass) + " in the pattern " + pattern + "; " + RuleAllowed(id, job));
    // The two texts can meet in a short pattern: over three slots, KA and ER both claim slot 2,
    // one with A and the other with E.
    case TRuleProblem::rpConflict:
        UsageError(what + " puts " + letter + " in slot " + std::to_string(problem.slot) + ", where "
            + OptionName(OptionId::Begins) + " puts another letter; give texts that agree where they meet");
    }
}

// A job the engine refuses, in the command line's words.
void RefuseJob(const TGenerationJob& job, const Options& options, const std::string& pattern)
{
    // Returns quietly when the engine finds no problem, so it can be called again as the job fills
    // up.
    const TJobProblem problem = CheckJob(job);
    switch (problem.kind) {
    case TJobProblem::jpNone:
        return;
    case TJobProblem::jpRules:
        RefuseRules(job, problem.rules, pattern);
        return;
    case TJobProblem::jpTooManyNames:
        UsageError(OptionName(OptionId::Unique) + " " + OptionName(OptionId::Count) + " "
            + std::to_string(options.count) + " asks for more names than the pattern " + pattern
            + " can make under the " + AlphabetName(options.alphabet) + " alphabet"
            + (job.style ? ", the style's own names and the words it never gives left out" : "") + "; give at most "
            + std::to_string(problem.most));
    }
}

} // namespace

const char* AlphabetName(TAlphabet alphabet)
{
    // Any value other than abIllyrian reads as standard.
    return alphabet == abIllyrian ? "illyrian" : "standard";
}

TGenerationJob MakeJob(const Options& options)
{
    // Slots win when both are present, and the model ADAM is used when neither is.
    const TSlotPattern pattern = options.slots
        ? PatternFromSlots(*options.slots)
        : PatternFromModel(options.model.value_or(std::string(kDefaultModel)), options.alphabet);
    const std::string patternText = PatternText(pattern.classes, pattern.length);
    TGenerationJob job = JobFor(options.alphabet, pattern, options.count);
    // The job already has its pattern here, which RuleText needs for the example in its messages.
    if (options.begins)
        job.rules.begins = RuleText(OptionId::Begins, *options.begins, job);
    if (options.ends)
        job.rules.ends = RuleText(OptionId::Ends, *options.ends, job);
    RefuseJob(job, options, patternText); // the texts, before the style's files are read
    // Without a style there is nothing to apply the sex to; a style that turns out to be a file is
    // refused later, in StyleFor.
    if (options.sex && !options.like)
        UsageError(OptionName(OptionId::Sex) + " needs a style of names; give " + OptionName(OptionId::Like) + " "
            + BuiltInStyleChoice() + " with it");
    if (options.like)
        job.style = StyleFor(*options.like, options.sex);
    if (options.exclude)
        job.rules.excluded = ExcludedNames(*options.exclude, options.alphabet);
    // Set before the second check, so that the count is weighed with the style, the excluded names
    // and uniqueness together.
    job.rules.unique = options.unique;
    RefuseJob(job, options, patternText);
    return job;
}

} // namespace korvanel::cli
