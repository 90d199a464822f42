// SPDX-License-Identifier: GPL-3.0-or-later
// Styles: names that sound like a list of example names. The examples are read, folded to the
// letters of the alphabets and learned as a letter model (LetterModel.h).
#pragma once

#include "engine/LetterModel.h"
#include "engine/NameEngine.h"
#include "engine/NameSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanel {

namespace detail {
class AvoidedWords;
}

// How a list of names cannot be used: the last two are the text's, the first two its file's
// (ReadNameListFile in src/files).
enum class TNameListError { None, CannotRead, TooLarge, NotUtf8, NoUsableName };

// The words of a list of names, UTF-8 text with one name a line. Letters are folded to upper-case
// A to Z and Ë (É becomes E, Ç becomes C, ß becomes SS); spaces, hyphens and other separators
// split a line into words, apostrophes are skipped, and a word holding a letter of another script
// is left out. Words of fewer than two letters are left out, and each word is kept once.
struct TNameList {
    std::vector<std::string> words; // Windows-1252, in the order first met
    TNameListError error = TNameListError::None;
    std::size_t line = 0; // the first line that is not UTF-8 text
    std::string reason; // the system's words when the file cannot be read
};

TNameList ReadNameList(std::string_view utf8);
// The words of a list folded as ReadNameList folds them, in order, without keeping each once: for
// the long built-in word lists, which hold each word once already.
std::vector<std::string> ReadWordList(std::string_view utf8);

// Names that sound like a list of examples. Its letter models are learned on first use, once an
// alphabet, and may be shared by runs on several threads.
class TNameStyle {
public:
    // A user's list: every name counts the same, and none is given, nor an offensive word of any
    // built-in style's language.
    explicit TNameStyle(std::vector<std::string> words);
    // Names to learn from with their weights, and the names never to give; for names of one sex,
    // the other sex's names to set them against (see TLetterModel::kContrastPower); and words
    // never to give either, which it does not learn from; and how sharply its draws favour typical
    // names.
    TNameStyle(std::vector<TExampleName> learned, std::vector<std::string> examples,
        std::vector<TExampleName> contrast = {}, std::shared_ptr<const detail::AvoidedWords> avoided = {},
        TDrawSharpness sharpness = {});

    // The names never to give.
    const std::vector<std::string>& words() const { return examples_; }
    // The words never to give besides them, if any.
    const detail::AvoidedWords* avoided() const { return avoided_.get(); }
    // Learned once, whoever asks first: one who asks while another thread learns it waits for it.
    const TLetterModel& Model(TAlphabet alphabet) const;

private:
    std::vector<TExampleName> learned_;
    std::vector<std::string> examples_;
    std::vector<TExampleName> contrast_;
    std::shared_ptr<const detail::AvoidedWords> avoided_;
    TDrawSharpness sharpness_;
    mutable std::array<std::once_flag, 2> learnedOnce_;
    mutable std::array<std::unique_ptr<TLetterModel>, 2> models_;
};

enum TBuiltInStyle {
#define KORVANEL_BUILT_IN_STYLE(style, name, language, voice) style,
#include "engine/styles/BuiltInStyles.def"
#undef KORVANEL_BUILT_IN_STYLE
};
inline constexpr int kBuiltInStyleCount = 0
#define KORVANEL_BUILT_IN_STYLE(style, name, language, voice) +1
#include "engine/styles/BuiltInStyles.def"
#undef KORVANEL_BUILT_IN_STYLE
    ;

// The style's name as the command line takes it, such as "albanian".
std::string_view BuiltInStyleName(TBuiltInStyle style);
// The language its names are heard in, as a BCP 47 tag such as "sq-AL".
std::string_view BuiltInStyleVoice(TBuiltInStyle style);

// Women's names, men's names, or either: each built-in style has a list of each.
enum TNameSex { nsEither, nsFemale, nsMale };

// A built-in style's names and the common words of its language. The desktop's programs compile
// them in; the web page compiles in none, so as to stay small however many styles there are, and
// fetches a style's file, which its build writes (EmbedNames.cmake), when the style is first
// chosen. The offensive words of every language are always compiled in: they are small, and a
// list of one's own needs them all.
struct TBuiltInLists {
    std::string_view female;
    std::string_view male;
    std::string_view commonWords;
};
// The lists of such a file: a first line "KORVANEL STYLE name", a second with the three lists'
// sizes in bytes, then the lists one after the other. Nothing when the bytes are not the file of
// this style.
std::optional<TBuiltInLists> ReadBuiltInStyleFile(TBuiltInStyle style, std::string_view file);
// Whether the style's lists are at hand: compiled in, or handed in.
bool HasBuiltInLists(TBuiltInStyle style);
// Hands in the style's file, which the engine keeps from then on. False, keeping nothing, when
// the bytes are not its file; lists at hand already stay as they are.
bool HandInBuiltInLists(TBuiltInStyle style, std::string file);

// A built-in list as UTF-8 text, one name a line followed by a tab and how many people bear it;
// empty while its lists are not at hand.
std::string_view BuiltInNames(TBuiltInStyle style, TNameSex sex);
// The words of a built-in style's language as UTF-8 text, one a line: its common words (empty
// while its lists are not at hand), and its offensive words.
std::string_view BuiltInCommonWords(TBuiltInStyle style);
std::string_view BuiltInOffensiveWords(TBuiltInStyle style);
// How sharply a built-in style's draws favour typical names.
TDrawSharpness BuiltInDrawSharpness(TBuiltInStyle style);
// The names of such a text with their weights: a common name counts for more than a rare one,
// though far less than in proportion, so that rare names still shape the model. Names given on
// several lines, or split from one, add up.
std::vector<TExampleName> ReadWeightedNames(std::string_view utf8);
// Women's and men's names as one list, as the style of either sex learns them: a name on both
// once, counting for both.
std::vector<TExampleName> EitherSex(const std::vector<TExampleName>& female, const std::vector<TExampleName>& male);
// A style of the built-in examples of one sex, or of both, made once. It never gives a name of
// either list, nor a common or offensive word of its language. Null while its lists are not at
// hand.
std::shared_ptr<const TNameStyle> BuiltInStyle(TBuiltInStyle style, TNameSex sex = nsEither);

namespace detail {
// The lists the build compiled in (BuiltInNames.cpp, made by EmbedNames.cmake); nothing where it
// wrote style files instead.
std::optional<TBuiltInLists> CompiledInLists(TBuiltInStyle style);
} // namespace detail

} // namespace korvanel
