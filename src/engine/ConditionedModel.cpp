// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConditionedModel.h"

#include "engine/LetterModel.h"
#include "engine/LetterRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace korvanel::detail {

namespace {

std::uint32_t Outcome(std::size_t row, std::size_t letter)
{
    if (row >= std::size_t { 1 } << (32 - kLetterBits))
        throw std::length_error("the style's model is too large for this pattern");
    return static_cast<std::uint32_t>(row) << kLetterBits | static_cast<std::uint32_t>(letter);
}

// Walker's alias method (Vose's construction) for weights that are all positive: column j keeps
// letter j while a 32-bit fraction falls below its threshold and takes its alias otherwise.
// put(column, threshold, alias) gets each column once, straight into the table.
template <class Put> void BuildAliasTable(const double* weights, std::size_t size, double total, Put put)
{
    double scaled[kMostLetters];
    std::uint32_t small[kMostLetters];
    std::uint32_t large[kMostLetters];
    std::size_t smallCount = 0;
    std::size_t largeCount = 0;
    // Whether a column is small is as good as random: each is put on both stacks and only the count
    // of one moves, where a branch would be mispredicted often.
    const double scale = static_cast<double>(size) / total; // one division a row, not one a column
    for (std::size_t i = 0; i < size; ++i) {
        scaled[i] = weights[i] * scale;
        const bool isSmall = scaled[i] < 1;
        small[smallCount] = static_cast<std::uint32_t>(i);
        large[largeCount] = static_cast<std::uint32_t>(i);
        smallCount += isSmall;
        largeCount += !isSmall;
    }
    // Rounding may take a share under 0; any share of 1 or more comes to the highest fraction.
    auto fill = [&](std::uint32_t column, double share, std::uint32_t alias) {
        const double threshold = std::max(share, 0.0) * 4294967296.0;
        put(column, threshold >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(threshold), alias);
    };
    // Each small column is filled up from the large one on top, which stays there, its share kept
    // in a register, until it turns small itself: only that share's subtractions are in a chain.
    if (smallCount > 0 && largeCount > 0) {
        std::uint32_t more = large[largeCount - 1];
        double share = scaled[more];
        for (;;) {
            const std::uint32_t less = small[--smallCount];
            fill(less, scaled[less], more);
            share -= 1 - scaled[less];
            if (share < 1) {
                scaled[more] = share;
                --largeCount;
                small[smallCount++] = more;
                if (largeCount == 0)
                    break;
                more = large[largeCount - 1];
                share = scaled[more];
            } else if (smallCount == 0) {
                break;
            }
        }
    }
    // What is left holds a whole column, up to rounding.
    while (smallCount > 0) {
        const std::uint32_t i = small[--smallCount];
        put(i, 0xFFFFFFFFu, i);
    }
    while (largeCount > 0) {
        const std::uint32_t i = large[--largeCount];
        put(i, 0xFFFFFFFFu, i);
    }
}

// A state of the conditioned model: the letter model's state and the node of the run.
struct State {
    int model;
    std::int32_t node;
};

// The model's rows are megabytes, read in no useful order: each state's rows are asked for this
// many states ahead, so that their loads overlap instead of each waiting on the one before.
constexpr std::size_t kPrefetchAhead = 8;

void PrefetchBytes(const void* first, const void* last)
{
    constexpr std::uintptr_t kLine = 64;
    const auto end = reinterpret_cast<std::uintptr_t>(last);
    for (auto at = reinterpret_cast<std::uintptr_t>(first) & ~(kLine - 1); at <= end; at += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// Marks in a position's next, until the walk back reads it, a letter the runs do not allow.
constexpr std::uint32_t kNoStep = 0xFFFFFFFFu;

// The states that can stand before each position, found walking forwards; each position's next
// then holds, for each such state and letter, the index of the state after it among those before
// the next position, or kNoStep where the runs do not allow the letter. chances holds, for each
// position by state and letter, the model's draw weight of each letter there, read here while the
// row is at hand so that the walk back reads them in order.
// A vector a position, each sized once and written whole: one vector for all was copied again at
// every doubling, and zeroed first.
using StepChances = std::vector<float, UninitialisedAllocator<float>>;
std::vector<std::vector<State>> ReachableStates(const TLetterModel& model, const RunLayers& runs,
    std::vector<Position>& positions, std::size_t drawnAs, std::vector<StepChances>& chances)
{
    const std::size_t last = positions.size();
    std::vector<std::vector<State>> states(last + 1);
    states[0] = { { TLetterModel::kStartState, 0 } };
    // The states after a position by model state: the first index, then a chain through `chained`.
    std::vector<std::int32_t> firstOf(model.stateCount(), -1);
    std::vector<std::int32_t> chained;
    chances.resize(last);
    for (std::size_t p = 0; p < last; ++p) {
        Position& position = positions[p];
        const std::size_t n = position.letters.size();
        const std::uint8_t* letters = position.letters.data();
        const auto [lowest, highest] = std::minmax_element(position.letters.begin(), position.letters.end());
        const std::vector<std::int32_t>& nodeNext = runs.next[p];
        const std::vector<State>& here = states[p];
        position.next.resize(here.size() * n);
        std::uint32_t* next = position.next.data();
        chances[p].resize(here.size() * n);
        float* chance = chances[p].data();
        chained.clear();
        for (std::size_t s = 0; s < here.size(); ++s) {
            if (s + kPrefetchAhead < here.size()) {
                const int ahead = here[s + kPrefetchAhead].model;
                PrefetchBytes(model.nextRow(ahead) + *lowest, model.nextRow(ahead) + *highest);
                PrefetchBytes(model.drawRow(ahead, drawnAs) + *lowest, model.drawRow(ahead, drawnAs) + *highest);
            }
            const std::int32_t* modelNext = model.nextRow(here[s].model);
            const float* drawn = model.drawRow(here[s].model, drawnAs);
            for (std::size_t t = 0; t < n; ++t) {
                const std::int32_t node = nodeNext[static_cast<std::size_t>(here[s].node) * n + t];
                std::int32_t index = kNoNode;
                *chance = 0;
                if (node != kNoNode) {
                    const int after = modelNext[letters[t]];
                    *chance = drawn[letters[t]];
                    std::int32_t& head = firstOf[static_cast<std::size_t>(after)];
                    for (index = head; index != kNoNode && states[p + 1][static_cast<std::size_t>(index)].node != node;)
                        index = chained[static_cast<std::size_t>(index)];
                    if (index == kNoNode) {
                        index = static_cast<std::int32_t>(states[p + 1].size());
                        states[p + 1].push_back({ after, node });
                        chained.push_back(head);
                        head = index;
                    }
                }
                *next++ = index == kNoNode ? kNoStep : static_cast<std::uint32_t>(index);
                ++chance;
            }
        }
        for (const State& after : states[p + 1])
            firstOf[static_cast<std::size_t>(after.model)] = kNoNode;
    }
    return states;
}

} // namespace

// The chance of a letter is that of the model times the total chance of every way the rest of the
// pattern, and then the end, can follow it within the runs allowed: the totals are summed walking
// back from the end, once a run, and each state then draws from one alias table.
void ConditionOnPattern(const TLetterModel& model, const RunLayers& runs, std::vector<Position>& positions,
    bool keepChances, bool sharpLong)
{
    const std::size_t last = positions.size();
    const std::size_t drawnAs = sharpLong ? last : 0; // the name length whose draw weights are read
    std::vector<StepChances> stepChances; // by position, then state and letter: the model's draw weight of the letter
    const std::vector<std::vector<State>> states = ReachableStates(model, runs, positions, drawnAs, stepChances);
    // ahead[s]: the total chance, up to a factor, of what can follow state s of the next position,
    // and, when the chances are kept, rowsAhead[s] the letter rows that can.
    const int end = model.letterCount();
    std::vector<double> ahead;
    std::vector<std::uint64_t> rowsAhead(states[last].size(), 1);
    for (const State& state : states[last])
        ahead.push_back(model.drawRow(state.model, drawnAs)[end]);
    std::vector<double> totals;
    std::vector<std::uint64_t> rowsHere;
    double weights[kMostLetters];
    for (std::size_t p = last; p-- > 0;) {
        Position& position = positions[p];
        const std::size_t n = position.letters.size();
        const std::size_t following = p + 1 < last ? positions[p + 1].letters.size() : 0;
        const float* chancesHere = stepChances[p].data();
        position.table.resize(states[p].size() * n);
        if (keepChances) {
            position.chances.resize(states[p].size() * n);
            position.rowsVia.resize(states[p].size() * n);
        }
        totals.assign(states[p].size(), 0.0);
        rowsHere.assign(states[p].size(), 0);
        double largest = 0;
        for (std::size_t s = 0; s < states[p].size(); ++s) {
            const float* chances = &chancesHere[s * n];
            std::uint32_t* next = &position.next[s * n];
            double total = 0;
            for (std::size_t t = 0; t < n; ++t) {
                const bool allowed = next[t] != kNoStep;
                weights[t] = allowed ? static_cast<double>(chances[t]) * ahead[next[t]] : 0.0;
                total += weights[t];
                if (keepChances) {
                    const std::uint64_t via = allowed ? rowsAhead[next[t]] : 0;
                    rowsHere[s] = rowsHere[s] > kSaturated - via ? kSaturated : rowsHere[s] + via;
                    position.rowsVia[s * n + t] = via;
                }
                // Where the runs do not allow the letter, it is never drawn: any state will do.
                if (!allowed)
                    next[t] = 0;
            }
            // A state no allowed row goes through is never reached: any table will do.
            if (!(total > 0))
                std::fill_n(weights, n, 1.0);
            AliasEntry* entries = &position.table[s * n];
            for (std::size_t t = 0; t < n; ++t)
                entries[t].outcome[0] = Outcome(next[t] * following, t);
            BuildAliasTable(weights, n, total > 0 ? total : static_cast<double>(n),
                [&](std::uint32_t column, std::uint32_t threshold, std::uint32_t alias) {
                    entries[column].threshold = threshold;
                    entries[column].outcome[1] = entries[alias].outcome[0];
                });
            if (keepChances)
                for (std::size_t t = 0; t < n; ++t)
                    position.chances[s * n + t] = total > 0 ? weights[t] / total : 0.0;
            totals[s] = total;
            largest = std::max(largest, total);
        }
        // Scaled so that thirteen small chances in a row do not run out of exponent.
        if (largest > 0)
            for (double& total : totals)
                total /= largest;
        ahead.swap(totals);
        rowsAhead.swap(rowsHere);
    }
}

// With the k likeliest names capped at x and the rest as they are, each capped name takes
// x / (k x + 1 - S) of the draws, S the chance of the k: x = share (1 - S) / (1 - k share).
double CapFor(const std::vector<double>& likeliest, double leastRest)
{
    // What is left of a sum of chances that make up all of it, by rounding.
    constexpr double kNoRest = 1e-12;
    if (likeliest.empty() || likeliest.front() <= kMostShare)
        return std::numeric_limits<double>::infinity();
    double above = 0;
    for (std::size_t k = 1; k <= likeliest.size(); ++k) {
        above += likeliest[k - 1];
        const double rest = 1 - above;
        const double room = 1 - static_cast<double>(k) * kMostShare;
        // Where the names below are too few to make up the rest, or there are none, the capped
        // names count alike.
        if (!(room > 0) || rest < leastRest || !(rest > kNoRest))
            return likeliest[k - 1];
        const double cap = kMostShare * rest / room;
        if (k == likeliest.size() || cap >= likeliest[k])
            return std::min(cap, likeliest[k - 1]);
    }
    return likeliest.back();
}

std::uint32_t KeptShare(double chance, double cap)
{
    if (!(chance > cap))
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(std::min(cap / chance * 4294967296.0, 4294967295.0));
}

namespace {

// How much of a table row's draws lands on each letter, read back from its alias entries: n in all,
// a column's worth for each of its n letters.
void ShareOfEachLetter(const AliasEntry* entries, std::size_t n, double* shares)
{
    std::fill_n(shares, n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        const double kept = entries[j].threshold * 0x1p-32;
        shares[j] += kept;
        shares[OutcomeLetter(entries[j].outcome[1])] += 1 - kept;
    }
}

} // namespace

// Depth first: a prefix's chance bounds that of every row below it, so the walk never goes deeper
// than least allows. The chances are read back from the alias tables, as the draws see them.
void VisitLikelyRows(const std::vector<Position>& positions, double least,
    const std::function<void(const std::uint8_t* letters, double chance)>& visit)
{
    if (positions.empty() || !(least > 0))
        return;
    std::uint8_t letters[kSlotCount];
    auto walk = [&](auto& self, std::size_t p, std::uint32_t row, double chance) -> void {
        if (p == positions.size()) {
            visit(letters, chance);
            return;
        }
        const Position& position = positions[p];
        const std::size_t n = position.letters.size();
        const AliasEntry* entries = &position.table[row];
        double shares[kMostLetters];
        ShareOfEachLetter(entries, n, shares);
        for (std::size_t t = 0; t < n; ++t) {
            const double after = chance * shares[t] / static_cast<double>(n);
            if (after < least)
                continue;
            letters[p] = static_cast<std::uint8_t>(t);
            self(self, p + 1, OutcomeRow(entries[t].outcome[0]), after);
        }
    };
    walk(walk, 0, 0, 1.0);
}

// Thousands of words are sorted for each pattern: by their first eight bytes read as one number
// first, which orders as the bytes do and settles nearly every comparison without a call.
void SortNames(std::vector<std::string_view>& names)
{
    std::vector<std::pair<std::uint64_t, std::string_view>> keyed;
    keyed.reserve(names.size());
    for (const std::string_view name : names) {
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < sizeof head; ++i)
            head = head << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
        keyed.emplace_back(head, name);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = keyed[i].second;
}

// The names are walked together as a tree of their first bytes, so that a table row is read once
// for all the names through it: a pattern can spell thousands of a language's words. Every way of
// cutting a name into the positions' letters is a row of its own (under Illyrian, L+LL and LL+L
// both spell LLL), so each is followed.
double ChanceOfNames(const std::vector<Position>& positions, const std::vector<std::string_view>& names)
{
    if (positions.empty() || names.empty())
        return 0;
    using Names = std::vector<std::string_view>::const_iterator;
    // [first, last) share their first `at` bytes and are sorted: those that end there come first.
    const auto pastEnded = [](Names first, Names last, std::size_t at) {
        while (first != last && first->size() == at)
            ++first;
        return first;
    };
    auto walk = [&](auto& self, std::size_t p, std::size_t at, Names first, Names last, std::uint32_t row,
                    double chance) -> double {
        if (p == positions.size())
            return first != last && first->size() == at ? chance : 0.0;
        first = pastEnded(first, last, at);
        if (first == last)
            return 0;
        const Position& position = positions[p];
        const std::size_t n = position.letters.size();
        const AliasEntry* entries = &position.table[row];
        double shares[kMostLetters];
        ShareOfEachLetter(entries, n, shares);
        double total = 0;
        // A group of the names a byte at a time, and the letters that begin with it.
        for (Names group = first; group != last;) {
            const char byte = (*group)[at];
            Names groupEnd = group;
            while (groupEnd != last && (*groupEnd)[at] == byte)
                ++groupEnd;
            for (std::size_t t = 0; t < n; ++t) {
                const Letter& letter = position.spelled[t];
                if (letter.bytes[0] != byte || !(shares[t] > 0))
                    continue;
                Names from = group;
                Names to = groupEnd;
                if (letter.size > 1) {
                    // Sorted by their next byte, past those that end after this one.
                    const auto second = static_cast<unsigned char>(letter.bytes[1]);
                    const auto nextByte
                        = [at](std::string_view name) { return static_cast<unsigned char>(name[at + 1]); };
                    from = pastEnded(from, to, at + 1);
                    from = std::partition_point(
                        from, to, [&](std::string_view name) { return nextByte(name) < second; });
                    to = std::partition_point(
                        from, to, [&](std::string_view name) { return nextByte(name) == second; });
                }
                if (from != to)
                    total += self(self, p + 1, at + letter.size, from, to, OutcomeRow(entries[t].outcome[0]),
                        chance * shares[t] / static_cast<double>(n));
            }
            group = groupEnd;
        }
        return total;
    };
    return walk(walk, 0, 0, names.cbegin(), names.cend(), 0, 1.0);
}

} // namespace korvanel::detail
