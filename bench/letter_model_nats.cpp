// SPDX-License-Identifier: GPL-3.0-or-later
// The letter model on a public benchmark of given names: learned from makemore's training names
// (bench/data/makemore), each once, it is measured on the validation and test names as the mean
// negative log-likelihood in nats per character, the end of a name counting as a character, so
// that its figure can be set beside other models' on the same split. Only the model's constructor
// and its chances are used, so that the figure stays comparable however the model is built.
//
//   letter_model_nats [--data FOLDER]   FOLDER holds train.txt, val.txt and test.txt, lowercase
//                                       names one a line (default: bench/data/makemore)
#include "engine/AlphabetLetters.h"
#include "engine/LetterModel.h"
#include "engine/NameStyle.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <string>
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
std::optional<Nats> Measure(const TLetterModel& model, const std::vector<std::string>& names)
{
    Nats nats;
    for (const std::string& name : names) {
        const auto letters = CutIntoLetters(name, abStandard);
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

} // namespace

int main(int argc, char** argv)
{
    std::string folder = KORVANEL_MAKEMORE_DATA;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            folder = argv[++i];
        else {
            std::fprintf(stderr, "usage: letter_model_nats [--data FOLDER]\n");
            return 2;
        }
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
    const TLetterModel model(abStandard, learned, {});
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
