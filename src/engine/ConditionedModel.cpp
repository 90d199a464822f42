// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConditionedModel.h"

#include "engine/LetterModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvanel::detail {

namespace {

std::uint32_t Outcome(std::size_t row, std::size_t letter)
{
    if (row >= std::size_t { 1 } << (32 - kLetterBits))
        throw std::length_error("the style's model is too large for this pattern");
    return static_cast<std::uint32_t>(row) << kLetterBits | static_cast<std::uint32_t>(letter);
}

// Walker's alias method (Vose's construction) for weights that are all positive: column j keeps
// letter j while a 32-bit fraction falls below thresholds[j] and takes aliases[j] otherwise.
void BuildAliasTable(
    const double* weights, std::size_t size, double total, std::uint32_t* thresholds, std::uint8_t* aliases)
{
    double scaled[kMostLetters];
    std::uint32_t small[kMostLetters];
    std::uint32_t large[kMostLetters];
    std::size_t smallCount = 0;
    std::size_t largeCount = 0;
    for (std::size_t i = 0; i < size; ++i) {
        scaled[i] = weights[i] * static_cast<double>(size) / total;
        if (scaled[i] < 1)
            small[smallCount++] = static_cast<std::uint32_t>(i);
        else
            large[largeCount++] = static_cast<std::uint32_t>(i);
    }
    auto fill = [&](std::uint32_t column, double share, std::uint32_t alias) {
        const double threshold = std::clamp(share, 0.0, 1.0) * 4294967296.0;
        thresholds[column] = threshold >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(threshold);
        aliases[column] = static_cast<std::uint8_t>(alias);
    };
    while (smallCount > 0 && largeCount > 0) {
        const std::uint32_t less = small[--smallCount];
        const std::uint32_t more = large[largeCount - 1];
        fill(less, scaled[less], more);
        scaled[more] -= 1 - scaled[less];
        if (scaled[more] < 1) {
            --largeCount;
            small[smallCount++] = more;
        }
    }
    // What is left holds a whole column, up to rounding.
    while (smallCount > 0) {
        const std::uint32_t i = small[--smallCount];
        fill(i, 1, i);
    }
    while (largeCount > 0) {
        const std::uint32_t i = large[--largeCount];
        fill(i, 1, i);
    }
}

// The model's states that can stand before each position, found walking forwards; each position's
// next then holds, for each such state and letter, the index of the state after it among those
// before the next position.
std::vector<std::vector<int>> ReachableStates(const TLetterModel& model, std::vector<Position>& positions)
{
    const std::size_t last = positions.size();
    std::vector<std::vector<int>> states(last + 1);
    states[0] = { TLetterModel::kStartState };
    std::vector<std::int32_t> indexOf(model.stateCount(), -1);
    for (std::size_t p = 0; p < last; ++p) {
        Position& position = positions[p];
        const std::size_t n = position.letters.size();
        position.next.resize(states[p].size() * n);
        for (std::size_t s = 0; s < states[p].size(); ++s)
            for (std::size_t t = 0; t < n; ++t) {
                const int after = model.next(states[p][s], position.letters[t]);
                auto& index = indexOf[static_cast<std::size_t>(after)];
                if (index < 0) {
                    index = static_cast<std::int32_t>(states[p + 1].size());
                    states[p + 1].push_back(after);
                }
                position.next[s * n + t] = static_cast<std::uint32_t>(index);
            }
        for (const int after : states[p + 1])
            indexOf[static_cast<std::size_t>(after)] = -1;
    }
    return states;
}

} // namespace

// The chance of a letter is that of the model times the total chance of every way the rest of the
// pattern, and then the end, can follow it: the totals are summed walking back from the end, once
// a run, and each state then draws from one alias table.
void ConditionOnPattern(const TLetterModel& model, std::vector<Position>& positions, bool keepChances)
{
    const std::size_t last = positions.size();
    const std::vector<std::vector<int>> states = ReachableStates(model, positions);
    // ahead[s]: the total chance, up to a factor, of what can follow state s of the next position.
    const int end = model.letterCount();
    std::vector<double> ahead;
    for (const int state : states[last])
        ahead.push_back(model.row(state)[end]);
    std::vector<double> totals;
    double weights[kMostLetters];
    std::uint32_t thresholds[kMostLetters];
    std::uint8_t aliases[kMostLetters];
    for (std::size_t p = last; p-- > 0;) {
        Position& position = positions[p];
        const std::size_t n = position.letters.size();
        const std::size_t following = p + 1 < last ? positions[p + 1].letters.size() : 0;
        position.table.resize(states[p].size() * n);
        if (keepChances)
            position.chances.resize(states[p].size() * n);
        totals.assign(states[p].size(), 0.0);
        double largest = 0;
        for (std::size_t s = 0; s < states[p].size(); ++s) {
            const float* chances = model.row(states[p][s]);
            const std::uint32_t* next = &position.next[s * n];
            double total = 0;
            for (std::size_t t = 0; t < n; ++t)
                total += weights[t] = static_cast<double>(chances[position.letters[t]]) * ahead[next[t]];
            BuildAliasTable(weights, n, total, thresholds, aliases);
            AliasEntry* entries = &position.table[s * n];
            for (std::size_t t = 0; t < n; ++t) {
                entries[t].threshold = thresholds[t];
                entries[t].outcome[0] = Outcome(next[t] * following, t);
                entries[t].outcome[1] = Outcome(next[aliases[t]] * following, aliases[t]);
            }
            if (keepChances)
                for (std::size_t t = 0; t < n; ++t)
                    position.chances[s * n + t] = weights[t] / total;
            totals[s] = total;
            largest = std::max(largest, total);
        }
        // Scaled so that thirteen small chances in a row do not run out of exponent.
        for (double& total : totals)
            total /= largest;
        ahead.swap(totals);
    }
}

double DampedChance(double chance)
{
    return chance <= kDampFrom ? chance : kDampFrom * std::pow(chance / kDampFrom, kDampPower);
}

std::uint32_t KeptShare(double chance)
{
    if (!(chance > kDampFrom))
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(std::min(DampedChance(chance) / chance * 4294967296.0, 4294967295.0));
}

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
        double shares[kMostLetters] = {};
        for (std::size_t j = 0; j < n; ++j) {
            const double kept = entries[j].threshold * 0x1p-32;
            shares[j] += kept;
            shares[OutcomeLetter(entries[j].outcome[1])] += 1 - kept;
        }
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

} // namespace korvanel::detail
