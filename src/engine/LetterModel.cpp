// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LetterModel.h"

#include "engine/NameSet.h"
#include "engine/NameStyle.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace korvanel {

namespace {

constexpr int kHistory = TLetterModel::kContextLetters;
constexpr int kSymbolBits = 6; // an alphabet's letters and the boundary: at most 34 symbols
static_assert(kHistory * kSymbolBits <= 24);

// A context packed into a key: its symbols, oldest first, then its length above them.
std::uint32_t KeyOf(const std::uint8_t* symbols, int length)
{
    std::uint32_t key = 0;
    for (int i = 0; i < length; ++i)
        key = key << kSymbolBits | symbols[i];
    return static_cast<std::uint32_t>(length) << 24 | key;
}

struct Context {
    std::uint8_t symbols[kHistory] {};
    int length = 0;
    int parent = -1; // the context without its oldest symbol
};

// Modified Kneser-Ney's three discounts for the counts of one order, for counts of one, two, and
// three or more (Chen and Goodman), from how many counts are one to four. Weighted counts are
// rounded for this; where the counts cannot tell, middling discounts.
struct Discounts {
    double d[3] = { 0.5, 1.0, 1.5 };
    double For(double count) const { return count < 1.5 ? d[0] : count < 2.5 ? d[1] : d[2]; }
};

Discounts DiscountsFor(const std::vector<double>& counts)
{
    double n[5] = {};
    for (const double c : counts)
        if (c > 0 && c < 4.5)
            n[static_cast<int>(std::lround(std::max(c, 1.0)))] += 1;
    Discounts discounts;
    if (n[1] == 0 || n[2] == 0 || n[3] == 0 || n[4] == 0)
        return discounts;
    const double y = n[1] / (n[1] + 2 * n[2]);
    for (int i = 0; i < 3; ++i)
        discounts.d[i] = std::clamp(((i + 1) - (i + 2) * y * n[i + 2] / n[i + 1]), 0.05, i + 0.95);
    return discounts;
}

} // namespace

TLetterModel::TLetterModel(
    TAlphabet alphabet, const std::vector<TExampleName>& names, const std::vector<std::string>& examples)
    : letters_(static_cast<int>(AlphabetLetters(alphabet).size()))
{
    std::unordered_set<std::string> spelledExamples;
    for (const std::string& word : examples)
        if (std::string spelled = SpelledFor(word, alphabet);
            CutIntoLetters(spelled, alphabet) && NameSet::Fits(spelled) && spelledExamples.insert(spelled).second)
            examples_.push_back(std::move(spelled));

    const auto boundary = static_cast<std::uint8_t>(letters_);
    const std::size_t symbols = static_cast<std::size_t>(letters_) + 1;

    std::vector<Context> contexts;
    std::unordered_map<std::uint32_t, int> ids;
    auto idOf = [&](const std::uint8_t* s, int length) {
        const auto [at, added] = ids.try_emplace(KeyOf(s, length), static_cast<int>(contexts.size()));
        if (added) {
            Context c;
            std::copy(s, s + length, c.symbols);
            c.length = length;
            contexts.push_back(c);
        }
        return at->second;
    };
    idOf(&boundary, 1); // the start: kStartState
    idOf(nullptr, 0);

    // Counts of each symbol after each context, weighted by the name's weight. The weights are
    // scaled to average one, so that a count means as much as it would for a plain list, which is
    // what the discounts are made for.
    double weightSum = 0;
    double weighted = 0;
    for (const TExampleName& name : names)
        if (name.weight > 0) {
            weightSum += name.weight;
            weighted += 1;
        }
    const double scale = weightSum > 0 ? weighted / weightSum : 1;
    std::vector<double> counts;
    std::unordered_set<std::string> spelledSeen;
    std::vector<std::uint8_t> sequence;
    for (const TExampleName& name : names) {
        const auto letters = CutIntoLetters(name.word, alphabet);
        if (!letters || letters->size() < 2 || !(name.weight > 0))
            continue;
        if (!spelledSeen.insert(SpelledFor(name.word, alphabet)).second)
            continue; // under Standard, ËRA and ERA are one name
        sequence.assign(1, boundary);
        sequence.insert(sequence.end(), letters->begin(), letters->end());
        sequence.push_back(boundary);
        for (std::size_t i = 1; i < sequence.size(); ++i)
            for (int k = 0; k <= kHistory && static_cast<std::size_t>(k) <= i; ++k) {
                const int id = idOf(&sequence[i - static_cast<std::size_t>(k)], k);
                if (counts.size() < contexts.size() * symbols)
                    counts.resize(contexts.size() * symbols * 2);
                counts[static_cast<std::size_t>(id) * symbols + sequence[i]] += name.weight * scale;
            }
    }
    counts.resize(contexts.size() * symbols);
    counts.shrink_to_fit();
    const std::size_t stateCount = contexts.size();
    for (Context& c : contexts)
        if (c.length > 0)
            c.parent = ids.at(KeyOf(c.symbols + 1, c.length - 1));

    // A context that can be extended to the left learns from how many different contexts each
    // symbol followed it in, not from how often: Kneser-Ney's continuation counts.
    auto extendable
        = [&](const Context& c) { return c.length < kHistory && !(c.length > 0 && c.symbols[0] == boundary); };
    std::vector<double> continuation(stateCount * symbols);
    for (std::size_t id = 0; id < stateCount; ++id) {
        const Context& c = contexts[id];
        if (c.length == 0)
            continue;
        for (std::size_t x = 0; x < symbols; ++x)
            if (counts[id * symbols + x] > 0)
                continuation[static_cast<std::size_t>(c.parent) * symbols + x] += 1;
    }
    auto used = [&](std::size_t id) {
        return extendable(contexts[id]) ? &continuation[id * symbols] : &counts[id * symbols];
    };

    std::vector<std::vector<std::size_t>> byLength(kHistory + 1);
    for (std::size_t id = 0; id < stateCount; ++id)
        byLength[static_cast<std::size_t>(contexts[id].length)].push_back(id);
    std::vector<Discounts> discounts(kHistory + 1);
    for (int k = 0; k <= kHistory; ++k) {
        std::vector<double> values;
        for (const std::size_t id : byLength[static_cast<std::size_t>(k)])
            values.insert(values.end(), used(id), used(id) + symbols);
        discounts[static_cast<std::size_t>(k)] = DiscountsFor(values);
    }

    // Shorter contexts first: each row is interpolated with its parent's.
    std::vector<double> chances(stateCount * symbols);
    next_.assign(stateCount * static_cast<std::size_t>(letters_), 0);
    const std::vector<double> uniform(symbols, 1.0 / static_cast<double>(symbols));
    for (int k = 0; k <= kHistory; ++k)
        for (const std::size_t id : byLength[static_cast<std::size_t>(k)]) {
            const Context& c = contexts[id];
            const double* shorter
                = c.length == 0 ? uniform.data() : &chances[static_cast<std::size_t>(c.parent) * symbols];
            const double* seen = used(id);
            const Discounts& discount = discounts[static_cast<std::size_t>(k)];
            double total = 0;
            double backOff = 0; // what the discounts take, given to the shorter context
            for (std::size_t x = 0; x < symbols; ++x)
                if (seen[x] > 0) {
                    total += seen[x];
                    backOff += std::min(discount.For(seen[x]), seen[x]);
                }
            double* row = &chances[id * symbols];
            for (std::size_t x = 0; x < symbols; ++x) {
                const double kept = seen[x] > 0 ? seen[x] - std::min(discount.For(seen[x]), seen[x]) : 0;
                row[x] = total > 0 ? (kept + backOff * shorter[x]) / total : shorter[x];
            }

            // The state after each letter: the longest seen context that ends the name then.
            for (int t = 0; t < letters_; ++t) {
                int next = -1;
                if (c.length < kHistory) {
                    std::uint8_t extended[kHistory];
                    std::copy(c.symbols, c.symbols + c.length, extended);
                    extended[c.length] = static_cast<std::uint8_t>(t);
                    if (const auto found = ids.find(KeyOf(extended, c.length + 1)); found != ids.end())
                        next = found->second;
                }
                if (next < 0)
                    next = c.length == 0 ? static_cast<int>(id)
                                         : next_[static_cast<std::size_t>(c.parent) * static_cast<std::size_t>(letters_)
                                             + static_cast<std::size_t>(t)];
                next_[id * static_cast<std::size_t>(letters_) + static_cast<std::size_t>(t)] = next;
            }
        }
    chances_.assign(chances.begin(), chances.end());
}

double TLetterModel::Probability(std::span<const std::uint8_t> before, int symbol) const
{
    int state = kStartState;
    for (const std::uint8_t letter : before)
        state = next(state, letter);
    return row(state)[symbol];
}

} // namespace korvanel
