// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LetterModel.h"

#include "engine/AlphabetLetters.h"
#include "engine/NameSet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

namespace korvanel {

namespace {

constexpr int kMostHistory = 8;
struct Context {
    std::uint8_t symbols[kMostHistory] {};
    int length = 0;
    int bucket = 0; // where the next symbol stands: how many symbols are before it, up to the buckets
    int parent = -1; // the context without its oldest symbol, at the same place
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

// The names to learn, each between two boundaries, and how much each counts. The weights are
// scaled to average one, so that a count means as much as it would for a plain list, which is what
// the discounts are made for.
struct Sequences {
    std::vector<std::uint8_t> symbols;
    std::vector<std::size_t> ends;
    std::vector<double> weights;
};

Sequences SequencesOf(const std::vector<TExampleName>& names, TAlphabet alphabet, std::uint8_t boundary)
{
    Sequences made;
    std::unordered_set<std::string> spelledSeen;
    double weightSum = 0;
    for (const TExampleName& name : names) {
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
        weightSum += name.weight;
    }
    // Over the names learned only: a name left out must not shift what the others count for.
    const double scale = weightSum > 0 ? static_cast<double>(made.weights.size()) / weightSum : 1;
    for (double& weight : made.weights)
        weight *= scale;
    return made;
}

// The contexts met in names, each found by adding a symbol after the one a symbol shorter: a table
// lookup, where a hash of every context would cost more than all the rest of the learning.
class Contexts {
public:
    static constexpr int kBeforeName = 1; // the empty context before a name: only the start follows it

    Contexts(std::size_t symbols, std::uint8_t boundary, int history, int buckets)
        : symbols_(symbols)
        , boundary_(boundary)
        , history_(history)
        , buckets_(buckets)
    {
        contexts_.push_back({ { boundary }, 1, 1, Root(1) }); // the start
        contexts_.push_back({});
        for (int bucket = 1; bucket <= buckets; ++bucket)
            contexts_.push_back({ {}, 0, bucket, -1 });
        longer_.assign(contexts_.size() * symbols, -1);
        longer_[kBeforeName * symbols + boundary] = kStart;
    }

    static constexpr int kStart = 0;
    int history() const { return history_; }
    int buckets() const { return buckets_; }

    // The empty context of a place: every context there descends from it.
    static int Root(int bucket) { return kBeforeName + bucket; }

    std::size_t size() const { return contexts_.size(); }
    std::uint8_t boundary() const { return boundary_; }
    const Context& operator[](std::size_t id) const { return contexts_[id]; }
    // The context with a symbol added after it, one place on, or -1 when no name holds it.
    int Longer(std::size_t id, std::size_t symbol) const { return longer_[id * symbols_ + symbol]; }
    // Whether the context can be extended to the left: shorter than the longest, and not the start.
    bool Extendable(const Context& c) const
    {
        return c.length < history_ && !(c.length > 0 && c.symbols[0] == boundary_);
    }

    // Adds the contexts the names hold that are not here yet.
    void Add(const Sequences& names)
    {
        Visit(
            names, [this](int id, std::uint8_t symbol, int parent) { return LongerOrAdded(id, symbol, parent); },
            [](std::size_t, std::uint8_t, double) {});
    }

    // Calls seen(context, symbol, weight) for each symbol of the names after each context that ends
    // just before it, every length up to history(). The names' contexts must have been added.
    template <class Seen> void Walk(const Sequences& names, Seen&& seen) const
    {
        Visit(
            names, [this](int id, std::uint8_t symbol, int) { return Longer(static_cast<std::size_t>(id), symbol); },
            seen);
    }

    // The ids of the contexts of each length, shortest first.
    std::vector<std::vector<std::size_t>> ByLength() const
    {
        std::vector<std::vector<std::size_t>> byLength(static_cast<std::size_t>(history_) + 1);
        for (std::size_t id = 0; id < contexts_.size(); ++id)
            byLength[static_cast<std::size_t>(contexts_[id].length)].push_back(id);
        return byLength;
    }

private:
    // The walk both of the above make: a context ending one symbol later is found from the one a
    // symbol shorter at the place before.
    template <class Step, class Seen> void Visit(const Sequences& names, Step&& longer, Seen&& seen) const
    {
        const auto history = static_cast<std::size_t>(history_);
        const auto buckets = static_cast<std::size_t>(buckets_);
        std::size_t begin = 0;
        for (std::size_t n = 0; n < names.ends.size(); ++n) {
            int before[kMostHistory + 1] = { kBeforeName };
            for (std::size_t i = begin + 1; i < names.ends[n]; ++i) {
                int now[kMostHistory + 1] = { Root(static_cast<int>(std::min<std::size_t>(i - begin, buckets))) };
                const std::size_t lengths = std::min<std::size_t>(history, i - begin);
                for (std::size_t k = 1; k <= lengths; ++k)
                    now[k] = longer(before[k - 1], names.symbols[i - 1], now[k - 1]);
                for (std::size_t k = 0; k <= lengths; ++k)
                    seen(static_cast<std::size_t>(now[k]), names.symbols[i], names.weights[n]);
                std::copy(now, now + kMostHistory + 1, before);
            }
            begin = names.ends[n];
        }
    }

    int LongerOrAdded(int id, std::uint8_t symbol, int parent)
    {
        const std::size_t at = static_cast<std::size_t>(id) * symbols_ + symbol;
        if (longer_[at] < 0) {
            Context c = contexts_[static_cast<std::size_t>(id)];
            c.symbols[c.length++] = symbol;
            c.bucket = std::min(c.bucket + 1, buckets_);
            c.parent = parent;
            longer_[at] = static_cast<std::int32_t>(contexts_.size());
            contexts_.push_back(c);
            longer_.resize(contexts_.size() * symbols_, -1);
        }
        return longer_[at];
    }

    std::size_t symbols_;
    std::uint8_t boundary_;
    int history_;
    int buckets_;
    std::vector<Context> contexts_;
    std::vector<std::int32_t> longer_; // by context and symbol
};

// The chances of each symbol after each context, a row of `symbols` by context, smoothed by
// interpolated modified Kneser-Ney: a context no name of the list holds gets its shorter
// context's chances, as if it were not there.
std::vector<double> ChancesOf(const Sequences& names, const Contexts& contexts,
    const std::vector<std::vector<std::size_t>>& byLength, std::size_t symbols)
{
    std::vector<double> counts(contexts.size() * symbols);
    contexts.Walk(
        names, [&](std::size_t id, std::uint8_t symbol, double weight) { counts[id * symbols + symbol] += weight; });

    // A context that can be extended to the left learns from how many different contexts each
    // symbol followed it in, not from how often: Kneser-Ney's continuation counts. They replace its
    // counts in place, longest contexts first: a row read for a shorter one is then final, and only
    // whether a count is above nought is read, which the replacing keeps.
    for (int k = contexts.history() - 1; k >= 0; --k) {
        for (const std::size_t id : byLength[static_cast<std::size_t>(k)])
            if (contexts.Extendable(contexts[id]))
                std::fill_n(&counts[id * symbols], symbols, 0.0);
        for (const std::size_t id : byLength[static_cast<std::size_t>(k + 1)]) {
            const auto parent = static_cast<std::size_t>(contexts[id].parent);
            for (std::size_t x = 0; x < symbols; ++x)
                if (counts[id * symbols + x] > 0)
                    counts[parent * symbols + x] += 1;
        }
    }
    // Contexts that hold the start learn from plain counts, the others from continuation counts:
    // each kind of each length has discounts of its own.
    const auto kindOf = [&](const Context& c) {
        return static_cast<std::size_t>(c.length) * 2 + (c.length > 0 && c.symbols[0] == contexts.boundary() ? 1 : 0);
    };
    std::vector<CountsOfCounts> countsOfCounts(2 * (static_cast<std::size_t>(contexts.history()) + 1));
    for (std::size_t id = 0; id < contexts.size(); ++id)
        countsOfCounts[kindOf(contexts[id])].Add(&counts[id * symbols], symbols);
    std::vector<Discounts> discounts;
    for (const CountsOfCounts& kind : countsOfCounts)
        discounts.push_back(DiscountsFor(kind));

    // Shorter contexts first: each row is interpolated with its parent's, and its chances take the
    // place of its counts.
    const std::vector<double> uniform(symbols, 1.0 / static_cast<double>(symbols));
    for (int k = 0; k <= contexts.history(); ++k)
        for (const std::size_t id : byLength[static_cast<std::size_t>(k)]) {
            const Context& c = contexts[id];
            const double* shorter
                = c.length == 0 ? uniform.data() : &counts[static_cast<std::size_t>(c.parent) * symbols];
            double* row = &counts[id * symbols];
            const double* seen = row;
            const Discounts& discount = discounts[kindOf(c)];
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
}

// Each chance multiplied by its ratio to its mean with the other list's, to a power, and each row
// made whole again: letters that set the list apart count more. Against the mean a letter gains
// at most 2 to the power, however small the other list's chance: the smoothing's chance for a
// letter neither list has seen in a context, where the other's is smaller still, stays small.
void LeanAwayFrom(std::vector<double>& chances, const std::vector<double>& theirs, std::size_t symbols)
{
    for (std::size_t at = 0; at < chances.size(); at += symbols) {
        double* row = &chances[at];
        double sum = 0;
        for (std::size_t x = 0; x < symbols; ++x)
            sum += row[x] *= std::pow(2 * row[x] / (row[x] + theirs[at + x]), TLetterModel::kContrastPower);
        for (std::size_t x = 0; x < symbols; ++x)
            row[x] /= sum;
    }
}

// One model of the mixture: each context's chances for the names and for the names set against
// them, and the context after each letter.
struct Part {
    std::size_t contexts = 0;
    std::vector<double> own;
    std::vector<double> theirs;
    std::vector<std::int32_t> next;
    // Set against other names only: by context, its last two letters as one index, or kNoPair.
    std::vector<std::uint16_t> lastTwo;
};

constexpr std::uint16_t kNoPair = 0xFFFF;

// The share of the names, by weight, that end in each pair of letters (first * letters + second),
// smoothed a little towards all pairs alike.
std::vector<double> EndingShares(const Sequences& names, std::size_t letters)
{
    std::vector<double> shares(letters * letters, 0.0);
    double total = 0;
    for (std::size_t n = 0; n < names.ends.size(); ++n) {
        const std::size_t last = names.ends[n] - 2; // the name's last letter, before its boundary
        shares[names.symbols[last - 1] * letters + names.symbols[last]] += names.weights[n];
        total += names.weights[n];
    }
    const double pairs = static_cast<double>(shares.size());
    for (double& share : shares)
        share = (share + 0.5 * static_cast<double>(letters) / pairs) / (total + 0.5 * static_cast<double>(letters));
    return shares;
}

Part LearnPart(const Sequences& learned, const Sequences& others, std::size_t symbols, const TLetterModelPart& settings)
{
    const auto boundary = static_cast<std::uint8_t>(symbols - 1);
    // Both lists' contexts first, so that the two sets of chances fall in the same rows.
    Contexts contexts(symbols, boundary, settings.contextLetters, settings.positionBuckets);
    contexts.Add(learned);
    contexts.Add(others);
    const auto byLength = contexts.ByLength();
    Part part;
    part.contexts = contexts.size();
    // Only a model set against other names weighs endings (kEndLeanPower).
    if (!others.ends.empty()) {
        part.lastTwo.resize(contexts.size(), kNoPair);
        for (std::size_t id = 0; id < contexts.size(); ++id)
            if (const Context& c = contexts[id]; c.length >= 2 && c.symbols[c.length - 2] != boundary)
                part.lastTwo[id]
                    = static_cast<std::uint16_t>(c.symbols[c.length - 2] * (symbols - 1) + c.symbols[c.length - 1]);
    }
    part.own = ChancesOf(learned, contexts, byLength, symbols);
    if (!others.ends.empty())
        part.theirs = ChancesOf(others, contexts, byLength, symbols);

    // The context after each letter: the longest at the next place that ends the name then.
    const std::size_t letters = symbols - 1;
    part.next.assign(contexts.size() * letters, 0);
    for (const auto& ids : byLength)
        for (const std::size_t id : ids) {
            const Context& c = contexts[id];
            for (std::size_t t = 0; t < letters; ++t) {
                int next = c.length < contexts.history() ? contexts.Longer(id, t) : -1;
                if (next < 0)
                    next = c.length == 0 ? Contexts::Root(std::min(c.bucket + 1, contexts.buckets()))
                                         : part.next[static_cast<std::size_t>(c.parent) * letters + t];
                part.next[id * letters + t] = next;
            }
        }
    return part;
}

// Chances to the powers of a draw. Powers of whole eighths or sixteenths are products of one root
// of each chance, three or four square roots: std::pow would take most of the learning's time on
// its own, and the roots a good part of it.
void Sharpen(
    const std::vector<double>& chances, TDrawSharpness sharpness, std::vector<float> (&drawn)[TDrawSharpness::kBands])
{
    for (std::vector<float>& band : drawn)
        band.resize(chances.size());
    const auto parts = [](double power, double roots) {
        const double whole = std::round((power - 1) * roots);
        return whole == (power - 1) * roots && whole <= roots ? static_cast<int>(whole) : -1;
    };
    // A root to a whole power k by squaring: a handful of products for any k up to 16.
    const auto rootTo = [](double root, int k) {
        double product = 1;
        for (; k > 0; k >>= 1, root *= root)
            if (k & 1)
                product *= root;
        return product;
    };
    for (const int roots : { 8, 16 }) {
        int rootsOf[TDrawSharpness::kBands];
        for (int b = 0; b < TDrawSharpness::kBands; ++b)
            rootsOf[b] = parts(sharpness.OfBand(b), roots);
        if (*std::min_element(rootsOf, rootsOf + TDrawSharpness::kBands) < 0)
            continue;
        for (std::size_t i = 0; i < chances.size(); ++i) {
            double root = std::sqrt(std::sqrt(std::sqrt(chances[i])));
            if (roots == 16)
                root = std::sqrt(root);
            for (int b = 0; b < TDrawSharpness::kBands; ++b)
                drawn[b][i] = static_cast<float>(chances[i] * rootTo(root, rootsOf[b]));
        }
        return;
    }
    for (std::size_t i = 0; i < chances.size(); ++i)
        for (int b = 0; b < TDrawSharpness::kBands; ++b)
            drawn[b][i] = static_cast<float>(std::pow(chances[i], sharpness.OfBand(b)));
}

} // namespace

TLetterModel::TLetterModel(TAlphabet alphabet, const std::vector<TExampleName>& names,
    const std::vector<std::string>& examples, const std::vector<TExampleName>* contrast,
    std::span<const TLetterModelPart> parts, TDrawSharpness sharpness)
    : letters_(static_cast<int>(AlphabetLetters(alphabet).size()))
    , sharpness_(sharpness)
    , runs_(alphabet)
{
    for (int band = 0; band < TDrawSharpness::kBands; ++band)
        if (!(sharpness.OfBand(band) >= 1))
            throw std::invalid_argument("a draw's sharpness is a power of at least 1");
    std::unordered_set<std::string> spelledExamples;
    for (const std::string& word : examples)
        if (std::string spelled = SpelledFor(word, alphabet);
            CutIntoLetters(spelled, alphabet) && NameSet::Fits(spelled) && spelledExamples.insert(spelled).second)
            examples_.push_back(std::move(spelled));

    const auto boundary = static_cast<std::uint8_t>(letters_);
    const std::size_t symbols = static_cast<std::size_t>(letters_) + 1;
    const auto letters = static_cast<std::size_t>(letters_);
    const Sequences learned = SequencesOf(names, alphabet, boundary);
    const Sequences others = contrast ? SequencesOf(*contrast, alphabet, boundary) : Sequences {};
    for (std::size_t n = 0, begin = 0; n < learned.ends.size(); begin = learned.ends[n++])
        runs_.AddName(std::span(learned.symbols).subspan(begin + 1, learned.ends[n] - begin - 2));

    if (parts.empty())
        throw std::invalid_argument("a letter model mixes at least one part");
    std::vector<Part> learnedParts;
    double weights = 0;
    for (const TLetterModelPart& part : parts) {
        if (part.contextLetters < 1 || part.contextLetters > kMostHistory || part.positionBuckets < 1
            || !(part.weight > 0))
            throw std::invalid_argument("a letter model part out of range");
        learnedParts.push_back(LearnPart(learned, others, symbols, part));
        weights += part.weight;
    }

    // The states are the tuples of the parts' contexts that a name can reach from the start, found
    // walking on from it; those of one first part's context are chained, as few tuples share one.
    const std::size_t count = learnedParts.size();
    std::vector<std::int32_t> tuples(count, Contexts::kStart);
    std::vector<std::int32_t> firstOf(learnedParts.front().contexts, -1);
    std::vector<std::int32_t> chained = { -1 };
    firstOf[Contexts::kStart] = 0;
    std::vector<std::int32_t> after(count);
    for (std::size_t state = 0; state < chained.size(); ++state)
        for (std::size_t t = 0; t < letters; ++t) {
            for (std::size_t i = 0; i < count; ++i)
                after[i] = learnedParts[i].next[static_cast<std::size_t>(tuples[state * count + i]) * letters + t];
            std::int32_t& head = firstOf[static_cast<std::size_t>(after[0])];
            std::int32_t found = head;
            while (found >= 0 && !std::equal(after.begin() + 1, after.end(), tuples.begin() + found * count + 1))
                found = chained[static_cast<std::size_t>(found)];
            if (found < 0) {
                found = static_cast<std::int32_t>(chained.size());
                chained.push_back(head);
                head = found;
                tuples.insert(tuples.end(), after.begin(), after.end());
            }
            next_.push_back(found);
        }

    const std::size_t states = chained.size();
    std::vector<double> chances(states * symbols);
    std::vector<double> theirs(others.ends.empty() ? 0 : states * symbols);
    // Each state's row is the parts' rows weighed; the names set against them are mixed alike, so
    // that a state leans away from what the same tuple gives them.
    const auto mix = [&](std::vector<double>& into, std::vector<double> Part::*rows) {
        for (std::size_t state = 0; state < states; ++state) {
            double* row = &into[state * symbols];
            for (std::size_t i = 0; i < count; ++i) {
                const auto context = static_cast<std::size_t>(tuples[state * count + i]);
                const double* from = &(learnedParts[i].*rows)[context * symbols];
                const double weight = parts[i].weight / weights;
                for (std::size_t x = 0; x < symbols; ++x)
                    row[x] += weight * from[x];
            }
        }
    };
    mix(chances, &Part::own);
    if (!others.ends.empty()) {
        mix(theirs, &Part::theirs);
        LeanAwayFrom(chances, theirs, symbols);
    }
    chances_.assign(chances.begin(), chances.end());
    Sharpen(chances, sharpness, drawn_);

    // A name drawn ending in two letters that the names set against end in more often than these
    // do is weighed down (kEndLeanPower): only where the model's state knows both letters.
    if (!others.ends.empty()) {
        const std::vector<double> mine = EndingShares(learned, letters);
        const std::vector<double> theirs = EndingShares(others, letters);
        std::vector<float> lean[TDrawSharpness::kBands];
        for (int b = 0; b < TDrawSharpness::kBands; ++b)
            for (std::size_t pair = 0; pair < mine.size(); ++pair) {
                const double ratio = std::min(1.0, 2 * mine[pair] / (mine[pair] + theirs[pair]));
                lean[b].push_back(static_cast<float>(std::pow(ratio, kEndLeanPower * sharpness.OfBand(b))));
            }
        for (std::size_t state = 0; state < states; ++state)
            if (const std::uint16_t pair
                = learnedParts.front().lastTwo[static_cast<std::size_t>(tuples[state * count])];
                pair != kNoPair)
                for (int b = 0; b < TDrawSharpness::kBands; ++b)
                    drawn_[b][state * symbols + letters] *= lean[b][pair];
    }
}

double TLetterModel::Probability(std::span<const std::uint8_t> before, int symbol) const
{
    int state = kStartState;
    for (const std::uint8_t letter : before)
        state = next(state, letter);
    return row(state)[symbol];
}

} // namespace korvanel
