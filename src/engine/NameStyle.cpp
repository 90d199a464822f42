// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NameStyle.h"

#include "engine/AvoidedWords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace korvanel {

namespace {

// Upper-case base letters of U+00C0 to U+017F; nullptr for the two signs among them.
// clang-format off
constexpr const char* kFolded[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", kCapitalEDiaeresisText, "I", "I", "I", "I", // U+00C0
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "SS", // U+00D0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", kCapitalEDiaeresisText, "I", "I", "I", "I", // U+00E0
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "Y", // U+00F0
    "A", "A", "A", "A", "A", "A", "C", "C", "C", "C", "C", "C", "C", "C", "D", "D", // U+0100
    "D", "D", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "G", "G", "G", "G", // U+0110
    "G", "G", "G", "G", "H", "H", "H", "H", "I", "I", "I", "I", "I", "I", "I", "I", // U+0120
    "I", "I", "IJ", "IJ", "J", "J", "K", "K", "K", "L", "L", "L", "L", "L", "L", "L", // U+0130
    "L", "L", "L", "N", "N", "N", "N", "N", "N", "N", "N", "N", "O", "O", "O", "O", // U+0140
    "O", "O", "OE", "OE", "R", "R", "R", "R", "R", "R", "S", "S", "S", "S", "S", "S", // U+0150
    "S", "S", "T", "T", "T", "T", "T", "T", "U", "U", "U", "U", "U", "U", "U", "U", // U+0160
    "U", "U", "U", "U", "W", "W", "Y", "Y", "Y", "Z", "Z", "Z", "Z", "Z", "Z", "S", // U+0170
};
// clang-format on

enum class CharKind { Letter, Skip, Split, Foreign };

// What a character of an example list is to a word: the letters it folds to, nothing to keep
// (apostrophes), the end of a word (spaces, hyphens, digits, signs), or a letter of another script.
CharKind Fold(char32_t c, const char*& letters)
{
    static const char* const kAscii[] = { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
        "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z" };
    if (c >= U'A' && c <= U'Z') {
        letters = kAscii[c - U'A'];
        return CharKind::Letter;
    }
    if (c >= U'a' && c <= U'z') {
        letters = kAscii[c - U'a'];
        return CharKind::Letter;
    }
    switch (c) {
    case U'\'':
    case U'`':
    case U'\u00B4': // acute accent
    case U'\u02BC': // modifier letter apostrophe
    case U'\u2018':
    case U'\u2019':
    case U'\uFEFF': // a byte-order mark
        return CharKind::Skip;
    default:
        break;
    }
    if (c >= 0xC0 && c <= 0x17F) {
        letters = kFolded[c - 0xC0];
        return letters ? CharKind::Letter : CharKind::Split;
    }
    if (c < 0xC0 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F))
        return CharKind::Split; // controls, spaces, punctuation and signs
    return CharKind::Foreign;
}

// C0 controls other than the white space of a text file do not belong in a list of names.
bool IsTextControl(char32_t c)
{
    return c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f';
}

// Calls onWord(word, line) for each word of a list in the folded form ReadNameList describes,
// lines counted from 1. Returns the first line that is not UTF-8 text, or 0.
template <class OnWord> std::size_t FoldWords(std::string_view utf8, OnWord&& onWord)
{
    std::string word;
    int wordLetters = 0;
    bool foreign = false;
    std::size_t line = 1;
    auto endWord = [&] {
        if (!foreign && wordLetters >= 2)
            onWord(word, line);
        word.clear();
        wordLetters = 0;
        foreign = false;
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = DecodeUtf8(utf8, pos);
        if (!c || IsTextControl(*c))
            return line;
        const char* letters = nullptr;
        switch (Fold(*c, letters)) {
        case CharKind::Letter:
            word += letters;
            wordLetters += static_cast<int>(std::strlen(letters));
            break;
        case CharKind::Skip:
            break;
        case CharKind::Split:
            endWord();
            break;
        case CharKind::Foreign:
            foreign = true;
            break;
        }
        if (*c == U'\n')
            ++line;
    }
    endWord();
    return 0;
}

} // namespace

TNameList ReadNameList(std::string_view utf8)
{
    TNameList list;
    std::unordered_set<std::string> seen;
    list.line = FoldWords(utf8, [&](const std::string& word, std::size_t) {
        if (seen.insert(word).second)
            list.words.push_back(word);
    });
    if (list.line != 0) {
        list.words.clear();
        list.error = TNameListError::NotUtf8;
    } else if (list.words.empty()) {
        list.error = TNameListError::NoUsableName;
    }
    return list;
}

std::vector<std::string> ReadWordList(std::string_view utf8)
{
    std::vector<std::string> words;
    FoldWords(utf8, [&](const std::string& word, std::size_t) { words.push_back(word); });
    return words;
}

namespace {

// How much a name counts for the number of people who bear it: one more for every tenfold.
double WeightOf(double people)
{
    return 1 + std::log10(std::max(people, 1.0));
}

} // namespace

std::vector<TExampleName> ReadWeightedNames(std::string_view utf8)
{
    // The count after each line's tab; the digits themselves split words, so they are no name.
    std::vector<double> people { 1 }; // by line, from 1
    for (std::string_view rest = utf8; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // A whole number: read as one, since not every standard library parses a double.
        std::uint64_t count = 1;
        if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos)
            std::from_chars(line.data() + tab + 1, line.data() + line.size(), count);
        people.push_back(static_cast<double>(count));
    }
    std::vector<TExampleName> names;
    std::unordered_map<std::string, std::size_t> at;
    FoldWords(utf8, [&](const std::string& word, std::size_t line) {
        const auto [found, added] = at.try_emplace(word, names.size());
        if (added)
            names.push_back({ word, 0 });
        names[found->second].weight += WeightOf(people[std::min(line, people.size() - 1)]);
    });
    return names;
}

namespace {

// The offensive words of every built-in style's language, read once for all users' lists.
std::shared_ptr<const detail::AvoidedWords> OffensiveWords()
{
    static const auto words = [] {
        std::vector<std::string_view> lists;
        for (int style = 0; style < kBuiltInStyleCount; ++style) {
            const std::string_view list = BuiltInOffensiveWords(static_cast<TBuiltInStyle>(style));
            if (std::find(lists.begin(), lists.end(), list) == lists.end())
                lists.push_back(list);
        }
        return std::make_shared<const detail::AvoidedWords>(std::move(lists));
    }();
    return words;
}

} // namespace

TNameStyle::TNameStyle(std::vector<std::string> words)
    : examples_(std::move(words))
    , avoided_(OffensiveWords())
{
    learned_.reserve(examples_.size());
    for (const std::string& word : examples_)
        learned_.push_back({ word, 1 });
}

TNameStyle::TNameStyle(std::vector<TExampleName> learned, std::vector<std::string> examples,
    std::vector<TExampleName> contrast, std::shared_ptr<const detail::AvoidedWords> avoided, TDrawSharpness sharpness)
    : learned_(std::move(learned))
    , examples_(std::move(examples))
    , contrast_(std::move(contrast))
    , avoided_(std::move(avoided))
    , sharpness_(sharpness)
{
}

const TLetterModel& TNameStyle::Model(TAlphabet alphabet) const
{
    const std::size_t i = alphabet == abIllyrian ? 1 : 0;
    std::call_once(learnedOnce_[i], [&] {
        models_[i] = std::make_unique<TLetterModel>(
            alphabet, learned_, examples_, contrast_.empty() ? nullptr : &contrast_, TLetterModel::kParts, sharpness_);
    });
    return *models_[i];
}

std::string_view BuiltInStyleName(TBuiltInStyle style)
{
    static constexpr std::string_view kNames[] = {
#define KORVANEL_BUILT_IN_STYLE(style, name, language, voice) #name,
#include "engine/styles/BuiltInStyles.def"
#undef KORVANEL_BUILT_IN_STYLE
    };
    return kNames[style];
}

std::string_view BuiltInStyleVoice(TBuiltInStyle style)
{
    static constexpr std::string_view kVoices[] = {
#define KORVANEL_BUILT_IN_STYLE(style, name, language, voice) voice,
#include "engine/styles/BuiltInStyles.def"
#undef KORVANEL_BUILT_IN_STYLE
    };
    return kVoices[style];
}

std::optional<TBuiltInLists> ReadBuiltInStyleFile(TBuiltInStyle style, std::string_view file)
{
    if (style < 0 || style >= kBuiltInStyleCount)
        return std::nullopt;
    const std::string first = "KORVANEL STYLE " + std::string(BuiltInStyleName(style)) + '\n';
    if (!file.starts_with(first))
        return std::nullopt;
    file.remove_prefix(first.size());
    const std::size_t end = file.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    const char* at = file.data();
    const char* const stop = at + end;
    file.remove_prefix(end + 1);
    std::array<std::size_t, 3> sizes {};
    std::size_t total = 0;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (k > 0 && (at == stop || *at++ != ' '))
            return std::nullopt;
        const auto [next, error] = std::from_chars(at, stop, sizes[k]);
        // Sizes that add up to the rest exactly, without wrapping round.
        if (error != std::errc() || sizes[k] > file.size() - total)
            return std::nullopt;
        at = next;
        total += sizes[k];
    }
    if (at != stop || total != file.size())
        return std::nullopt;
    return TBuiltInLists { file.substr(0, sizes[0]), file.substr(sizes[0], sizes[1]),
        file.substr(sizes[0] + sizes[1]) };
}

namespace {

// The files handed in, each kept whole for good: the styles and word lists made of them keep
// views of its bytes.
struct HandedInFiles {
    std::mutex mutex;
    std::array<std::unique_ptr<const std::string>, kBuiltInStyleCount> files;
    std::array<TBuiltInLists, kBuiltInStyleCount> lists;
};

HandedInFiles& HandedIn()
{
    static HandedInFiles handedIn;
    return handedIn;
}

std::optional<TBuiltInLists> ListsAtHand(TBuiltInStyle style)
{
    if (style < 0 || style >= kBuiltInStyleCount)
        return std::nullopt;
    if (const auto compiledIn = detail::CompiledInLists(style))
        return compiledIn;
    HandedInFiles& handedIn = HandedIn();
    const std::lock_guard lock(handedIn.mutex);
    if (!handedIn.files[static_cast<std::size_t>(style)])
        return std::nullopt;
    return handedIn.lists[static_cast<std::size_t>(style)];
}

} // namespace

bool HasBuiltInLists(TBuiltInStyle style)
{
    return ListsAtHand(style).has_value();
}

bool HandInBuiltInLists(TBuiltInStyle style, std::string file)
{
    auto kept = std::make_unique<const std::string>(std::move(file));
    const std::optional<TBuiltInLists> lists = ReadBuiltInStyleFile(style, *kept);
    if (!lists)
        return false;
    if (detail::CompiledInLists(style))
        return true;
    HandedInFiles& handedIn = HandedIn();
    const std::lock_guard lock(handedIn.mutex);
    const auto s = static_cast<std::size_t>(style);
    if (!handedIn.files[s]) {
        handedIn.files[s] = std::move(kept);
        handedIn.lists[s] = *lists;
    }
    return true;
}

std::string_view BuiltInNames(TBuiltInStyle style, TNameSex sex)
{
    const std::optional<TBuiltInLists> lists = ListsAtHand(style);
    if (!lists || sex == nsEither)
        return {};
    return sex == nsFemale ? lists->female : lists->male;
}

std::string_view BuiltInCommonWords(TBuiltInStyle style)
{
    const std::optional<TBuiltInLists> lists = ListsAtHand(style);
    return lists ? lists->commonWords : std::string_view();
}

TDrawSharpness BuiltInDrawSharpness(TBuiltInStyle style)
{
    // Sharper draws read as names more often, and names under eight letters are most of what the
    // judge sees. Once it judged names drawn with no name twice against the real ones (a list holds
    // each name once), it had room for English and French names of that length at 1.625: read side
    // by side by four new readers of each language, they were plausible 73% of the time against
    // 64% at 1.25 (English), and 52% against 44% at 1.4375 (French), with the judge at 58.2-58.6%
    // and 60.3-61.2% over four seeds. Albanian names at 1.375 read no better (67% against 72%, two
    // readers), and under the Illyrian alphabet the judge is on its limit at 1.25 already
    // (59.7-60.5%), so they keep it. Names of 8 to 11 letters take the others' power, and longer
    // French ones the power French long names had before.
    if (style == bsEnglish)
        return { 1.625, TDrawSharpness {}.longNames, TDrawSharpness {}.longest };
    if (style == bsFrench)
        return { 1.625, TDrawSharpness {}.longNames, 1.5625 };
    return {};
}

std::vector<TExampleName> EitherSex(const std::vector<TExampleName>& female, const std::vector<TExampleName>& male)
{
    std::vector<TExampleName> either = female;
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < either.size(); ++i)
        at.emplace(either[i].word, i);
    for (const TExampleName& name : male) {
        if (const auto found = at.find(name.word); found != at.end())
            either[found->second].weight += name.weight;
        else
            either.push_back(name);
    }
    return either;
}

namespace {

using SexStyles = std::array<std::shared_ptr<const TNameStyle>, 3>; // by TNameSex

SexStyles MakeBuiltInStyles(TBuiltInStyle style)
{
    std::vector<TExampleName> female = ReadWeightedNames(BuiltInNames(style, nsFemale));
    std::vector<TExampleName> male = ReadWeightedNames(BuiltInNames(style, nsMale));
    std::vector<TExampleName> either = EitherSex(female, male);
    std::vector<std::string> examples;
    for (const TExampleName& name : either)
        examples.push_back(name.word);
    // The words of the language are left out of what every sex's style gives, not learned: a word
    // that is also a name is learned as a name all the same.
    const auto avoided = std::make_shared<const detail::AvoidedWords>(
        std::vector<std::string_view> { BuiltInCommonWords(style), BuiltInOffensiveWords(style) });
    const TDrawSharpness sharpness = BuiltInDrawSharpness(style);
    SexStyles made;
    made[nsEither] = std::make_shared<const TNameStyle>(
        std::move(either), examples, std::vector<TExampleName> {}, avoided, sharpness);
    made[nsFemale] = std::make_shared<const TNameStyle>(female, examples, male, avoided, sharpness);
    made[nsMale] = std::make_shared<const TNameStyle>(
        std::move(male), std::move(examples), std::move(female), avoided, sharpness);
    return made;
}

} // namespace

// Each style's lists are read the first time it is asked for, not all styles at once: a run like
// English names waits for none of the others.
std::shared_ptr<const TNameStyle> BuiltInStyle(TBuiltInStyle style, TNameSex sex)
{
    // Not made, and so not kept, from lists that are still to come.
    if (!HasBuiltInLists(style))
        return nullptr;
    static std::array<std::once_flag, kBuiltInStyleCount> read;
    static std::array<SexStyles, kBuiltInStyleCount> styles;
    const auto s = static_cast<std::size_t>(style);
    std::call_once(read[s], [s] { styles[s] = MakeBuiltInStyles(static_cast<TBuiltInStyle>(s)); });
    return styles[s][static_cast<std::size_t>(sex)];
}

} // namespace korvanel
