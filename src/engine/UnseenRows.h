// SPDX-License-Identifier: GPL-3.0-or-later
// No name twice with a learned style: the letter rows drawn so far, names given or left out, kept
// as a trie whose nodes hold their chance, so that the next draws leave them out exactly.
#pragma once

#include "engine/LetterPositions.h"
#include "engine/Random.h"

#include <cstdint>
#include <vector>

namespace korvanel::detail {

class UnseenRows {
public:
    // The positions, conditioned with their chances kept, must outlive this.
    explicit UnseenRows(const std::vector<Position>& positions);

    // Draws a letter row from the conditioned model with every row taken out before left out;
    // false when every row has been taken out.
    bool Draw(LaneDraws& draw, std::uint8_t* letters, double& chance) const;
    // The chance of a row, worked out as Draw works it out.
    double ChanceOf(const std::uint8_t* letters) const;
    // Leaves the row, of the chance Draw gave, out of the draws to come.
    void TakeOut(const std::uint8_t* letters, double chance);

    // The memory the trie takes for so many names of so many letters, at most. Saturates.
    static std::uint64_t BytesFor(std::uint64_t names, int letters);

private:
    // A node of the trie of letter rows drawn with no name twice and a learned style.
    struct Node {
        double taken = 0; // the chance of the rows drawn below
        std::uint32_t firstChild = 0; // 0: none
        std::uint32_t sibling = 0;
        std::uint64_t drawn = 0; // rows drawn below
        std::uint8_t letter = 0;
    };

    const std::vector<Position>& positions_;
    std::vector<Node> trie_;
    std::uint64_t rows_ = 0; // the letter rows the conditioned tables allow
};

} // namespace korvanel::detail
