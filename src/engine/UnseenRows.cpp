// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/UnseenRows.h"

#include <algorithm>

namespace korvanel::detail {

UnseenRows::UnseenRows(const std::vector<Position>& positions)
    : positions_(positions)
    , trie_(1)
{
    if (positions.empty())
        return;
    for (const std::uint64_t via : positions.front().rowsVia)
        rows_ = rows_ > kSaturated - via ? kSaturated : rows_ + via;
}

// Draws a letter row from the conditioned model with every row drawn before left out: where the
// trie holds rows below a prefix, each next letter weighs its chance less theirs; below a prefix
// with none, the plain tables draw. Nothing when every row has been drawn.
bool UnseenRows::Draw(LaneDraws& draw, std::uint8_t* letters, double& chance) const
{
    if (trie_[0].drawn >= rows_)
        return false;
    std::uint32_t node = 0;
    bool onTrie = true;
    std::size_t state = 0;
    chance = 1;
    double weights[kMostLetters];
    for (std::size_t p = 0; p < positions_.size(); ++p) {
        const Position& position = positions_[p];
        const std::size_t n = position.letters.size();
        const double* chances = &position.chances[state * n];
        const std::uint64_t* rowsVia = &position.rowsVia[state * n];
        std::size_t t = 0;
        if (onTrie) {
            for (std::size_t x = 0; x < n; ++x)
                weights[x] = chance * chances[x];
            std::uint32_t children[kMostLetters] = {};
            for (std::uint32_t child = trie_[node].firstChild; child != 0; child = trie_[child].sibling) {
                const Node& below = trie_[child];
                children[below.letter] = child;
                weights[below.letter]
                    = below.drawn >= rowsVia[below.letter] ? 0 : std::max(weights[below.letter] - below.taken, 0.0);
            }
            double sum = 0;
            for (std::size_t x = 0; x < n; ++x)
                sum += weights[x];
            if (!(sum > 0)) {
                // What is left is too rare for a double to tell from what was taken: the rows left
                // count instead.
                for (std::size_t x = 0; x < n; ++x)
                    sum += weights[x] = static_cast<double>(rowsVia[x] - (children[x] ? trie_[children[x]].drawn : 0));
            }
            double at = draw.Fraction() * sum;
            t = n;
            for (std::size_t x = 0; x < n; ++x)
                if (weights[x] > 0) {
                    t = x;
                    if (at < weights[x])
                        break;
                    at -= weights[x];
                }
            node = children[t];
            onTrie = node != 0;
        } else {
            const AliasEntry& entry
                = position.table[state * n + ((static_cast<std::uint64_t>(draw.Bits32()) * n) >> 32)];
            t = OutcomeLetter(entry.Pick(draw.Bits32()));
        }
        letters[p] = static_cast<std::uint8_t>(t);
        chance *= chances[t];
        state = position.next[state * n + t];
    }
    return true;
}

double UnseenRows::ChanceOf(const std::uint8_t* letters) const
{
    double chance = 1;
    std::size_t state = 0;
    for (std::size_t p = 0; p < positions_.size(); ++p) {
        const Position& position = positions_[p];
        const std::size_t n = position.letters.size();
        chance *= position.chances[state * n + letters[p]];
        state = position.next[state * n + letters[p]];
    }
    return chance;
}

void UnseenRows::TakeOut(const std::uint8_t* letters, double chance)
{
    std::uint32_t node = 0;
    trie_[0].taken += chance;
    ++trie_[0].drawn;
    for (std::size_t p = 0; p < positions_.size(); ++p) {
        std::uint32_t child = trie_[node].firstChild;
        while (child != 0 && trie_[child].letter != letters[p])
            child = trie_[child].sibling;
        if (child == 0) {
            child = static_cast<std::uint32_t>(trie_.size());
            Node added;
            added.letter = letters[p];
            added.sibling = trie_[node].firstChild;
            trie_.push_back(added);
            trie_[node].firstChild = child;
        }
        trie_[child].taken += chance;
        ++trie_[child].drawn;
        node = child;
    }
}

std::uint64_t UnseenRows::BytesFor(std::uint64_t names, int letters)
{
    // A node a letter and one for the root, each counted twice for the vector's growth.
    const std::uint64_t nodes = SaturatingMultiply(names, static_cast<std::uint64_t>(letters) + 1);
    return SaturatingMultiply(nodes, 2 * sizeof(Node));
}

} // namespace korvanel::detail
