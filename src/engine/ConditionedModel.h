// SPDX-License-Identifier: GPL-3.0-or-later
// A style's letter model conditioned on a pattern: at each position, for each model state that can
// stand before it, an alias table that draws the next letter with the chance of every way the
// rest of the pattern, and then the end, can follow it.
#pragma once

#include "engine/LetterPositions.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvanel {

class TLetterModel;

namespace detail {

struct RunLayers;

// Fills each position's table and next (and, with keepChances, its chances and rows) for the
// model, holding every run of vowels or of consonants to those the layers allow (LayRuns: the runs
// the style's names have at that place, or the nearest). Throws std::length_error when the tables
// would be too large to index.
void ConditionOnPattern(
    const TLetterModel& model, const RunLayers& runs, std::vector<Position>& positions, bool keepChances);

// A name that the conditioned model gives more than kDampFrom of a pattern's draws comes up less
// often than it says: its chance c counts as kDampFrom * (c / kDampFrom)^kDampPower. Typical names
// read best, so the draws favour them (TLetterModel::kSharpness), but no one name may take a
// pattern's draws over: a short pattern's likeliest names count as 2% each, which leaves them under
// 3% of the draws once the others are weighed again.
inline constexpr double kDampFrom = 0.02;
inline constexpr double kDampPower = 0;

// The chance a name of that chance under the conditioned model counts as, before the names of the
// pattern are weighed against each other again.
double DampedChance(double chance);
// The share of the draws of a name of that chance that a run keeps: a draw is kept when 32 random
// bits fall below it.
std::uint32_t KeptShare(double chance);

// Calls visit(letters, chance) for every letter row that the conditioned tables draw with a chance
// of at least least, the chance the tables really give it.
void VisitLikelyRows(const std::vector<Position>& positions, double least,
    const std::function<void(const std::uint8_t* letters, double chance)>& visit);

} // namespace detail

} // namespace korvanel
