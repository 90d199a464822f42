// SPDX-License-Identifier: GPL-3.0-or-later
// The letter model on a public benchmark of given names: learned from makemore's training names
// (bench/data/makemore), each once, it is measured on the validation and test names as the mean
// negative log-likelihood in nats per character, the end of a name counting as a character, so
// that its figure can be set beside other models' on the same split. Only the model's constructor
// and its chances are used, so that the figure stays comparable however the model is built.
//
// With --style, it measures the model on a built-in style's own names instead: five times
// learned from four fifths of them, with the weights the style gives them, and measured on the
// fifth left out, each name once. Whether the model's parts suit every language's names, and not
// only the benchmark's, shows there.
//
//   letter_model_nats [--data FOLDER]   FOLDER holds train.txt, val.txt and test.txt, lowercase
//                                       names one a line (default: bench/data/makemore)
//   letter_model_nats --style NAME [--illyrian]
//   ... [--parts L,B,W ...]             the model's parts (letters before, places, weight)
//                                       rather than its own
#include "engine/AlphabetLetters.h"
#include "engine/LetterModel.h"
#include "engine/NameStyle.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace korvanel;

namespace {

// The names of a file, upper-cased as the model's letters are.
std::optional<std::vector<std::string>> ReadNames(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);) {
        std::string name;
        for (const char c : line)
            if (!std::isspace(static_cast<unsigned char>(c)))
                name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

struct Nats {
    double total = 0;
    std::size_t characters = 0; // letters and ends
};

// The names' negative log-likelihood under the model, or nothing when a name holds a character
// the alphabet lacks.
std::optional<Nats> Measure(
    const TLetterModel& model, const std::vector<std::string>& names, TAlphabet alphabet = abStandard)
{
    Nats nats;
    for (const std::string& name : names) {
        const auto letters = CutIntoLetters(name, alphabet);
        if (!letters)
            return std::nullopt;
        const std::span<const std::uint8_t> row(*letters);
        for (std::size_t i = 0; i <= row.size(); ++i) {
            const int symbol = i < row.size() ? row[i] : model.letterCount();
            nats.total -= std::log(model.Probability(row.first(i), symbol));
        }
        nats.characters += row.size() + 1;
    }
    return nats;
}

// Which fifth of a style's names a name is left out of: by a hash of its letters, so that the
// folds are the same with any standard library.
int FoldOf(const std::string& name)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return static_cast<int>(hash % 5);
}

int MeasureStyle(const std::string& styleName, TAlphabet alphabet, std::span<const TLetterModelPart> parts)
{
    int style = 0;
    while (style < kBuiltInStyleCount && BuiltInStyleName(static_cast<TBuiltInStyle>(style)) != styleName)
        ++style;
    if (style == kBuiltInStyleCount) {
        std::fprintf(stderr, "letter_model_nats: no built-in style %s\n", styleName.c_str());
        return 2;
    }
    const auto builtIn = static_cast<TBuiltInStyle>(style);
    const std::vector<TExampleName> names = EitherSex(
        ReadWeightedNames(BuiltInNames(builtIn, nsFemale)), ReadWeightedNames(BuiltInNames(builtIn, nsMale)));
    Nats all;
    std::size_t measured = 0;
    for (int fold = 0; fold < 5; ++fold) {
        std::vector<TExampleName> learned;
        std::vector<std::string> left;
        for (const TExampleName& name : names)
            if (FoldOf(name.word) != fold)
                learned.push_back(name);
            else if (std::string spelled = SpelledFor(name.word, alphabet); CutIntoLetters(spelled, alphabet))
                left.push_back(std::move(spelled));
        const TLetterModel model(alphabet, learned, {}, nullptr, parts);
        const auto nats = Measure(model, left, alphabet);
        all.total += nats->total;
        all.characters += nats->characters;
        measured += left.size();
    }
    std::printf("%s: %.4f nats per character over five folds (%zu names, %zu characters with their ends)\n",
        styleName.c_str(), all.total / static_cast<double>(all.characters), measured, all.characters);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = KORVANEL_MAKEMORE_DATA;
    std::string style;
    TAlphabet alphabet = abStandard;
    std::vector<TLetterModelPart> parts(std::begin(TLetterModel::kParts), std::end(TLetterModel::kParts));
    bool partsGiven = false;
    for (int i = 1; i < argc; ++i) {
        TLetterModelPart part;
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            folder = argv[++i];
        else if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc)
            style = argv[++i];
        else if (std::strcmp(argv[i], "--illyrian") == 0)
            alphabet = abIllyrian;
        else if (std::strcmp(argv[i], "--parts") == 0 && i + 1 < argc) {
            parts.clear();
            partsGiven = true;
        } else if (partsGiven
            && std::sscanf(argv[i], "%d,%d,%lf", &part.contextLetters, &part.positionBuckets, &part.weight) == 3)
            parts.push_back(part);
        else {
            std::fprintf(
                stderr, "usage: letter_model_nats [--data FOLDER | --style NAME [--illyrian]] [--parts L,B,W ...]\n");
            return 2;
        }
    }
    if (partsGiven && parts.empty()) {
        std::fprintf(stderr, "letter_model_nats: --parts takes at least one L,B,W\n");
        return 2;
    }
    try {
        if (!style.empty())
            return MeasureStyle(style, alphabet, parts);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "letter_model_nats: %s\n", error.what());
        return 2;
    }
    auto read = [&folder](const char* file) {
        const std::string path = folder + "/" + file;
        auto names = ReadNames(path);
        if (!names || names->empty())
            std::fprintf(stderr, "letter_model_nats: no names in %s\n", path.c_str());
        return names.value_or(std::vector<std::string> {});
    };
    const std::vector<std::string> train = read("train.txt");
    if (train.empty())
        return 1;
    std::vector<TExampleName> learned;
    for (const std::string& name : train)
        learned.push_back({ name, 1 });
    std::optional<TLetterModel> built;
    try {
        built.emplace(abStandard, learned, std::vector<std::string> {}, nullptr, parts);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "letter_model_nats: %s\n", error.what());
        return 2;
    }
    const TLetterModel& model = *built;
    std::printf(
        "learned from %zu names of %s/train.txt: %zu states\n", train.size(), folder.c_str(), model.stateCount());
    for (const char* part : { "val", "test" }) {
        const std::vector<std::string> names = read((std::string(part) + ".txt").c_str());
        if (names.empty())
            return 1;
        const auto nats = Measure(model, names);
        if (!nats) {
            std::fprintf(stderr, "letter_model_nats: %s.txt holds a letter the alphabet lacks\n", part);
            return 1;
        }
        std::printf("%s: %.4f nats per character (%zu names, %zu characters with their ends)\n", part,
            nats->total / static_cast<double>(nats->characters), names.size(), nats->characters);
    }
    return 0;
}
