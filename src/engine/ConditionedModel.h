// SPDX-License-Identifier: GPL-3.0-or-later
// A style's letter model conditioned on a pattern: at each position, for each model state that can
// stand before it, an alias table that draws the next letter with the chance of every way the
// rest of the pattern, and then the end, can follow it.
#pragma once

#include "engine/LetterPositions.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace korvanel {

class TLetterModel;

namespace detail {

struct RunLayers;

// Fills each position's table and next (and, with keepChances, its chances and rows) for the
// model, holding every run of vowels or of consonants to those the layers allow (LayRuns: the runs
// the style's names have at that place, or the nearest). A long pattern is drawn at the power of
// its length unless sharpLong is false, and then at the usual one (TDrawSharpness). Throws
// std::length_error when the tables would be too large to index.
void ConditionOnPattern(const TLetterModel& model, const RunLayers& runs, std::vector<Position>& positions,
    bool keepChances, bool sharpLong = true);

// Typical names read best, so the draws favour them (TDrawSharpness), but no one name may
// take a pattern's draws over: the likeliest names count as a chance no higher than the cap, chosen
// so that each takes at most kMostShare of the draws once the names are weighed again. Names the
// conditioned model gives at least kLikelyFrom are looked at for it.
inline constexpr double kMostShare = 0.02;
inline constexpr double kLikelyFrom = 0.001;

// Where a long pattern's sharper draws crowd onto names too few for the cap to spread them
// (ALEKSANDRA's shape in a language with a handful of such names), so that one of them would take
// more than this share of the draws, the pattern is drawn at the usual power instead. A quarter
// over kMostShare leaves room for the cap's estimate of the draws a run keeps.
inline constexpr double kMostShareSharp = 1.25 * kMostShare;

// Capping names is a draw thrown back, so the names left uncapped must keep at least this share
// of the chance: else the names that make up most of it count alike instead, so that a run with no
// name twice does not throw back nearly every draw. A run that may repeat names takes such draws
// out instead (TakeOut), and asks for no share.
inline constexpr double kLeastRest = 0.01;
// Where the cap falls below kLikelyFrom, names down to it are looked at, but none under this.
inline constexpr double kDeepestLook = 2e-5;
// A run that may repeat names looks as deep as its cap asks, down to this share of the chance it
// gives, but never under kFinestChance: the tables keep each letter's chance to 32 bits, and a cap
// set from chances read back finer than that (English women's names of ELIZABETH's shape begun
// with ELIZAB, 1e-14) left most of the draws to rows never looked at. It counts the chance it
// gives as at least kLeastLeftRepeating, where one with no name twice counts it as at least
// kLikelyFrom.
inline constexpr double kDeepestLookRepeating = 1e-9;
inline constexpr double kFinestChance = 1e-10;
inline constexpr double kLeastLeftRepeating = 1e-9;

// The cap for a pattern whose likeliest names have these chances, highest first, the rest being
// names less likely than the last of them: infinity where none needs one. Where even capped alike
// the names cannot keep under kMostShare (a pattern of few names), or the names below them are too
// few to make up the rest (leastRest), the cap is the lowest of those capped, which then count
// alike. The cap may fall under the last of them: the names below are then to be looked at too.
double CapFor(const std::vector<double>& likeliest, double leastRest = kLeastRest);
// The share of the draws of a name of that chance that a run keeps under the cap: a draw is kept
// when 32 random bits fall below it.
std::uint32_t KeptShare(double chance, double cap);

// Calls visit(letters, chance) for every letter row that the conditioned tables draw with a chance
// of at least least, the chance the tables really give it.
void VisitLikelyRows(const std::vector<Position>& positions, double least,
    const std::function<void(const std::uint8_t* letters, double chance)>& visit);
// Sorts names byte by byte, as ChanceOfNames takes them.
void SortNames(std::vector<std::string_view>& names);
// The chance the conditioned tables give the names together: that of every letter row that spells
// one of them. The names are sorted (SortNames), each once.
double ChanceOfNames(const std::vector<Position>& positions, const std::vector<std::string_view>& names);

} // namespace detail

} // namespace korvanel
