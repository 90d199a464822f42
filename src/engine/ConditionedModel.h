// SPDX-License-Identifier: GPL-3.0-or-later
// A style's letter model conditioned on a pattern: at each position, for each model state that can
// stand before it, an alias table that draws the next letter with the chance of every way the
// rest of the pattern, and then the end, can follow it.
#pragma once

#include "engine/LetterPositions.h"

#include <vector>

namespace korvanel {

class TLetterModel;

namespace detail {

// Fills each position's table and next (and, with keepChances, its chances) for the model.
// Throws std::length_error when the tables would be too large to index.
void ConditionOnPattern(const TLetterModel& model, std::vector<Position>& positions, bool keepChances);

} // namespace detail

} // namespace korvanel
