// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LetterModel.h"

#include "engine/NameSet.h"
#include "engine/NameStyle.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace korvanel {

namespace {

constexpr int kHistory = TLetterModel::kContextLetters;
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

// How many counts of one order are one, two, three and four (weighted counts rounded).
struct CountsOfCounts {
    double n[5] = {};
    void Add(const double* row, std::size_t size)
    {
        for (std::size_t x = 0; x < size; ++x)
            if (row[x] > 0 && row[x] < 4.5)
                n[static_cast<int>(std::lround(std::max(row[x], 1.0)))] += 1;
    }
};

Discounts DiscountsFor(const CountsOfCounts& counts)
{
    const double* n = counts.n;
    Discounts discounts;
    if (n[1] == 0 || n[2] == 0 || n[3] == 0 || n[4] == 0)
        return discounts;
    const double y = n[1] / (n[1] + 2 * n[2]);
    for (int i = 0; i < 3; ++i)
        discounts.d[i] = std::clamp(((i + 1) - (i + 2) * y * n[i + 2] / n[i + 1]), 0.05, i + 0.95);
    return discounts;
}

} // namespace

TLetterModel::TLetterModel(TAlphabet alphabet, const std::vector<TExampleName>& names,
    const std::vector<std::string>& examples, const std::vector<TExampleName>* contrast)
    : letters_(static_cast<int>(AlphabetLetters(alphabet).size()))
{
    std::unordered_set<std::string> spelledExamples;
    for (const std::string& word : examples)
        if (std::string spelled = SpelledFor(word, alphabet);
            CutIntoLetters(spelled, alphabet) && NameSet::Fits(spelled) && spelledExamples.insert(spelled).second)
            examples_.push_back(std::move(spelled));

    const auto boundary = static_cast<std::uint8_t>(letters_);
    const std::size_t symbols = static_cast<std::size_t>(letters_) + 1;

    // The names to learn, each between two boundaries, and how much each counts. The weights are
    // scaled to average one, so that a count means as much as it would for a plain list, which is
    // what the discounts are made for.
    struct Sequences {
        std::vector<std::uint8_t> symbols;
        std::vector<std::size_t> ends;
        std::vector<double> weights;
    };
    auto sequencesOf = [&](const std::vector<TExampleName>& list) {
        Sequences made;
        std::unordered_set<std::string> spelledSeen;
        double weightSum = 0;
        double weighted = 0;
        for (const TExampleName& name : list) {
            if (name.weight > 0) {
                weightSum += name.weight;
                weighted += 1;
            }
            const auto letters = CutIntoLetters(name.word, alphabet);
            if (!letters || letters->size() < 2 || !(name.weight > 0))
                continue;
            if (!spelledSeen.insert(SpelledFor(name.word, alphabet)).second)
                continue; // under Standard, ËRA and ERA are one name
            made.symbols.push_back(boundary);
            made.symbols.insert(made.symbols.end(), letters->begin(), letters->end());
            made.symbols.push_back(boundary);
            made.ends.push_back(made.symbols.size());
            made.weights.push_back(name.weight);
        }
        const double scale = weightSum > 0 ? weighted / weightSum : 1;
        for (double& weight : made.weights)
            weight *= scale;
        return made;
    };
    const Sequences learned = sequencesOf(names);
    const Sequences others = contrast ? sequencesOf(*contrast) : Sequences {};

    // The contexts, found by adding a symbol after a shorter one: a table lookup, where a hash of
    // every context would cost more than all the rest of the learning.
    std::vector<Context> contexts;
    std::vector<std::int32_t> longer; // by context and symbol: the context one symbol longer, or -1
    auto longerOf = [&](int id, std::uint8_t symbol, int parent) {
        const std::size_t at = static_cast<std::size_t>(id) * symbols + symbol;
        if (longer[at] < 0) {
            Context c = contexts[static_cast<std::size_t>(id)];
            c.symbols[c.length++] = symbol;
            c.parent = parent;
            longer[at] = static_cast<std::int32_t>(contexts.size());
            contexts.push_back(c);
            longer.resize(contexts.size() * symbols, -1);
        }
        return longer[at];
    };
    contexts.push_back({ { boundary }, 1, -1 }); // the start: kStartState
    contexts.push_back({}); // no letters before: every other context's ancestor
    constexpr int kNone = 1;
    contexts[kStartState].parent = kNone;
    longer.assign(contexts.size() * symbols, -1);
    longer[kNone * symbols + boundary] = kStartState;

    // Each symbol of a name after the contexts that end just before it, every length up to
    // kHistory; a context ending one symbol later is found from the one a symbol shorter.
    auto walk = [&](const Sequences& list, auto&& seen) {
        std::size_t begin = 0;
        for (std::size_t n = 0; n < list.ends.size(); ++n) {
            int before[kHistory + 1] = { kNone };
            for (std::size_t i = begin + 1; i < list.ends[n]; ++i) {
                int now[kHistory + 1] = { kNone };
                const std::size_t lengths = std::min<std::size_t>(kHistory, i - begin);
                for (std::size_t k = 1; k <= lengths; ++k)
                    now[k] = longerOf(before[k - 1], list.symbols[i - 1], now[k - 1]);
                for (std::size_t k = 0; k <= lengths; ++k)
                    seen(now[k], list.symbols[i], list.weights[n]);
                std::copy(now, now + kHistory + 1, before);
            }
            begin = list.ends[n];
        }
    };
    walk(learned, [](int, std::uint8_t, double) {});
    walk(others, [](int, std::uint8_t, double) {});
    const std::size_t stateCount = contexts.size();
    std::vector<std::vector<std::size_t>> byLength(kHistory + 1);
    for (std::size_t id = 0; id < stateCount; ++id)
        byLength[static_cast<std::size_t>(contexts[id].length)].push_back(id);

    // The chances of each symbol after each context, smoothed: a context no name of the list
    // holds gets its shorter context's chances, as if it were not there.
    auto chancesOf = [&](const Sequences& list) {
        std::vector<double> counts(stateCount * symbols);
        walk(list, [&](int id, std::uint8_t symbol, double weight) {
            counts[static_cast<std::size_t>(id) * symbols + symbol] += weight;
        });

        // A context that can be extended to the left learns from how many different contexts
        // each symbol followed it in, not from how often: Kneser-Ney's continuation counts. They
        // replace its counts in place, longest contexts first: a row read for a shorter one is
        // then final, and only whether a count is above nought is read, which the replacing keeps.
        auto extendable
            = [&](const Context& c) { return c.length < kHistory && !(c.length > 0 && c.symbols[0] == boundary); };
        for (int k = kHistory - 1; k >= 0; --k) {
            for (const std::size_t id : byLength[static_cast<std::size_t>(k)])
                if (extendable(contexts[id]))
                    std::fill_n(&counts[id * symbols], symbols, 0.0);
            for (const std::size_t id : byLength[static_cast<std::size_t>(k + 1)]) {
                const auto parent = static_cast<std::size_t>(contexts[id].parent);
                for (std::size_t x = 0; x < symbols; ++x)
                    if (counts[id * symbols + x] > 0)
                        counts[parent * symbols + x] += 1;
            }
        }
        std::vector<Discounts> discounts(kHistory + 1);
        for (int k = 0; k <= kHistory; ++k) {
            CountsOfCounts countsOfCounts;
            for (const std::size_t id : byLength[static_cast<std::size_t>(k)])
                countsOfCounts.Add(&counts[id * symbols], symbols);
            discounts[static_cast<std::size_t>(k)] = DiscountsFor(countsOfCounts);
        }

        // Shorter contexts first: each row is interpolated with its parent's, and its chances
        // take the place of its counts.
        const std::vector<double> uniform(symbols, 1.0 / static_cast<double>(symbols));
        for (int k = 0; k <= kHistory; ++k)
            for (const std::size_t id : byLength[static_cast<std::size_t>(k)]) {
                const Context& c = contexts[id];
                const double* shorter
                    = c.length == 0 ? uniform.data() : &counts[static_cast<std::size_t>(c.parent) * symbols];
                double* row = &counts[id * symbols];
                const double* seen = row;
                const Discounts& discount = discounts[static_cast<std::size_t>(k)];
                double total = 0;
                double backOff = 0; // what the discounts take, given to the shorter context
                for (std::size_t x = 0; x < symbols; ++x)
                    if (seen[x] > 0) {
                        total += seen[x];
                        backOff += std::min(discount.For(seen[x]), seen[x]);
                    }
                for (std::size_t x = 0; x < symbols; ++x) {
                    const double kept = seen[x] > 0 ? seen[x] - std::min(discount.For(seen[x]), seen[x]) : 0;
                    row[x] = total > 0 ? (kept + backOff * shorter[x]) / total : shorter[x];
                }
            }
        return counts;
    };
    std::vector<double> chances = chancesOf(learned);
    if (!others.ends.empty()) {
        // Each chance is multiplied by its ratio to the other list's, to a small power, and the
        // row made whole again: letters that set this list apart count a little more.
        const std::vector<double> theirs = chancesOf(others);
        constexpr double power = kContrastPower;
        for (std::size_t id = 0; id < stateCount; ++id) {
            double* row = &chances[id * symbols];
            double sum = 0;
            for (std::size_t x = 0; x < symbols; ++x)
                sum += row[x] *= std::pow(row[x] / theirs[id * symbols + x], power);
            for (std::size_t x = 0; x < symbols; ++x)
                row[x] /= sum;
        }
    }

    // The state after each letter: the longest context that ends the name then.
    next_.assign(stateCount * static_cast<std::size_t>(letters_), 0);
    for (int k = 0; k <= kHistory; ++k)
        for (const std::size_t id : byLength[static_cast<std::size_t>(k)]) {
            const Context& c = contexts[id];
            for (int t = 0; t < letters_; ++t) {
                int next = c.length < kHistory ? longer[id * symbols + static_cast<std::size_t>(t)] : -1;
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
