// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameStyle.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace korvanel {

namespace {

constexpr char kCapitalEDiaeresis = '\xCB'; // "Ë"

// Upper-case base letters of U+00C0 to U+017F; nullptr for the two signs among them.
// clang-format off
constexpr const char* kFolded[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "\xCB", "I", "I", "I", "I", // U+00C0
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "SS", // U+00D0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "\xCB", "I", "I", "I", "I", // U+00E0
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

// The index in AlphabetLetters of every one- or two-byte letter, keyed by its bytes.
struct LetterIndex {
    std::array<std::array<std::int16_t, 256>, 256> pairs {}; // [first][second], -1 for none
    std::array<std::int16_t, 256> singles {};
    explicit LetterIndex(TAlphabet alphabet)
    {
        for (auto& row : pairs)
            row.fill(-1);
        singles.fill(-1);
        const auto& letters = AlphabetLetters(alphabet);
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const auto& letter = letters[i];
            if (letter.size() == 1)
                singles[static_cast<unsigned char>(letter[0])] = static_cast<std::int16_t>(i);
            else
                pairs[static_cast<unsigned char>(letter[0])][static_cast<unsigned char>(letter[1])]
                    = static_cast<std::int16_t>(i);
        }
    }
};

const LetterIndex& IndexOf(TAlphabet alphabet)
{
    static const LetterIndex standard(abStandard);
    static const LetterIndex illyrian(abIllyrian);
    return alphabet == abIllyrian ? illyrian : standard;
}

// Witten-Bell smoothing: a context that was followed by many different letters gives more of its
// weight to the shorter context. kBackOff scales that weight; below 1 the model keeps closer to
// the letter triples it has seen.
constexpr double kBackOff = 0.1;
// Every letter and the end keep this much weight in the model of single letters, so that no
// pattern is ever impossible.
constexpr double kFloor = 0.5;
// The chances after two letters are raised to this power and made to sum to one again: what the
// examples say often is favoured a little more than they say it, which keeps names closer to the
// language. Tuned with bench/style_quality: at 1.2, on a list of 5,000 names 87% of 5-letter and
// 84% of 8-letter names use only letter triples of names the model never saw, and 14% of
// 5-letter names are such names themselves.
constexpr double kSharpening = 1.2;

} // namespace

std::string SpelledFor(std::string_view word, TAlphabet alphabet)
{
    std::string spelled(word);
    if (alphabet == abStandard)
        for (char& c : spelled)
            if (c == kCapitalEDiaeresis)
                c = 'E';
    return spelled;
}

const std::vector<std::string>& AlphabetLetters(TAlphabet alphabet)
{
    static const auto row = [](TAlphabet a) {
        std::vector<std::string> letters = LetterTable(a, lcVowel);
        const auto& consonants = LetterTable(a, lcConsonant);
        letters.insert(letters.end(), consonants.begin(), consonants.end());
        return letters;
    };
    static const std::vector<std::string> standard = row(abStandard);
    static const std::vector<std::string> illyrian = row(abIllyrian);
    return alphabet == abIllyrian ? illyrian : standard;
}

std::optional<std::vector<std::uint8_t>> CutIntoLetters(std::string_view word, TAlphabet alphabet)
{
    const LetterIndex& index = IndexOf(alphabet);
    std::vector<std::uint8_t> letters;
    letters.reserve(word.size());
    for (std::size_t i = 0; i < word.size();) {
        char c = word[i];
        if (alphabet == abStandard && c == kCapitalEDiaeresis)
            c = 'E';
        if (alphabet == abIllyrian && i + 1 < word.size() && IsIllyrianDigraph(c, word[i + 1])) {
            letters.push_back(static_cast<std::uint8_t>(
                index.pairs[static_cast<unsigned char>(c)][static_cast<unsigned char>(word[i + 1])]));
            i += 2;
            continue;
        }
        const std::int16_t letter = index.singles[static_cast<unsigned char>(c)];
        if (letter < 0)
            return std::nullopt;
        letters.push_back(static_cast<std::uint8_t>(letter));
        ++i;
    }
    return letters;
}

TNameList ReadNameList(std::string_view utf8)
{
    TNameList list;
    std::unordered_set<std::string> seen;
    std::string word;
    int wordLetters = 0;
    bool foreign = false;
    auto endWord = [&] {
        if (!foreign && wordLetters >= 2 && seen.insert(word).second)
            list.words.push_back(word);
        word.clear();
        wordLetters = 0;
        foreign = false;
    };
    std::size_t line = 1;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = DecodeUtf8(utf8, pos);
        if (!c || IsTextControl(*c)) {
            list.words.clear();
            list.error = TNameListError::NotUtf8;
            list.line = line;
            return list;
        }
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
    if (list.words.empty())
        list.error = TNameListError::NoUsableName;
    return list;
}

TNameList ReadNameListFile(const std::string& path)
{
    TNameList list;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        list.error = TNameListError::CannotRead;
        list.reason = error.message();
        return list;
    }
    if (std::filesystem::is_directory(status)) {
        list.error = TNameListError::CannotRead;
        list.reason = std::strerror(EISDIR);
        return list;
    }
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, error) > kMaxNameListBytes
        && !error) {
        list.error = TNameListError::TooLarge;
        return list;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        list.error = TNameListError::CannotRead;
        list.reason = std::strerror(errno);
        return list;
    }
    // Read in pieces up to the limit, so that a file which grows or reports no size is caught too.
    std::string text;
    char piece[64 * 1024];
    do {
        file.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kMaxNameListBytes) {
            list.error = TNameListError::TooLarge;
            return list;
        }
    } while (file);
    if (file.bad()) {
        list.error = TNameListError::CannotRead;
        list.reason = std::strerror(errno);
        return list;
    }
    return ReadNameList(text);
}

TLetterModel::TLetterModel(TAlphabet alphabet, const std::vector<std::string>& words)
    : letters_(static_cast<int>(AlphabetLetters(alphabet).size()))
{
    const std::size_t symbols = static_cast<std::size_t>(letters_) + 1;
    const std::size_t boundary = symbols - 1;
    std::vector<double> triples(symbols * symbols * symbols);
    std::vector<double> pairs(symbols * symbols);
    std::vector<double> singles(symbols);
    std::unordered_set<std::string> spelledSeen;
    for (const std::string& word : words) {
        const auto letters = CutIntoLetters(word, alphabet);
        if (!letters || letters->size() < 2)
            continue;
        std::string spelled = SpelledFor(word, alphabet);
        if (!spelledSeen.insert(spelled).second)
            continue; // under Standard, ËRA and ERA are one name
        if (NameSet::Fits(spelled))
            examples_.push_back(std::move(spelled));
        std::size_t before2 = boundary;
        std::size_t before1 = boundary;
        for (std::size_t i = 0; i <= letters->size(); ++i) {
            const std::size_t next = i < letters->size() ? (*letters)[i] : boundary;
            triples[(before2 * symbols + before1) * symbols + next] += 1;
            pairs[before1 * symbols + next] += 1;
            singles[next] += 1;
            before2 = before1;
            before1 = next;
        }
    }

    // The chance of every symbol alone, then after one letter, then after two.
    double total = 0;
    for (const double count : singles)
        total += count;
    std::vector<double> single(symbols);
    for (std::size_t x = 0; x < symbols; ++x)
        single[x] = (singles[x] + kFloor) / (total + kFloor * static_cast<double>(symbols));

    auto smooth = [&](const double* counts, const double* shorter, double* out) {
        double sum = 0;
        double kinds = 0;
        for (std::size_t x = 0; x < symbols; ++x) {
            sum += counts[x];
            kinds += counts[x] > 0 ? 1 : 0;
        }
        const double weight = kBackOff * kinds;
        for (std::size_t x = 0; x < symbols; ++x)
            out[x] = sum > 0 ? (counts[x] + weight * shorter[x]) / (sum + weight) : shorter[x];
    };
    std::vector<double> afterOne(symbols * symbols);
    for (std::size_t b = 0; b < symbols; ++b)
        smooth(&pairs[b * symbols], single.data(), &afterOne[b * symbols]);
    probabilities_.resize(symbols * symbols * symbols);
    for (std::size_t a = 0; a < symbols; ++a)
        for (std::size_t b = 0; b < symbols; ++b) {
            double* row = &probabilities_[(a * symbols + b) * symbols];
            smooth(&triples[(a * symbols + b) * symbols], &afterOne[b * symbols], row);
            double sum = 0;
            for (std::size_t x = 0; x < symbols; ++x)
                sum += row[x] = std::pow(row[x], kSharpening);
            for (std::size_t x = 0; x < symbols; ++x)
                row[x] /= sum;
        }
}

TNameStyle::TNameStyle(std::vector<std::string> words)
    : words_(std::move(words))
{
}

const TLetterModel& TNameStyle::Model(TAlphabet alphabet) const
{
    const std::size_t i = alphabet == abIllyrian ? 1 : 0;
    std::call_once(learned_[i], [&] { models_[i] = std::make_unique<TLetterModel>(alphabet, words_); });
    return *models_[i];
}

std::shared_ptr<const TNameStyle> BuiltInStyle(TBuiltInStyle style)
{
    static const std::array<std::shared_ptr<const TNameStyle>, 3> styles = [] {
        std::array<std::shared_ptr<const TNameStyle>, 3> made;
        for (TBuiltInStyle s : { bsAlbanian, bsEnglish, bsFrench })
            made[s] = std::make_shared<const TNameStyle>(ReadNameList(BuiltInNames(s)).words);
        return made;
    }();
    return styles[style];
}

} // namespace korvanel
