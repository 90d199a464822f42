// SPDX-License-Identifier: GPL-3.0-or-later
// What a job may ask for before it runs: how many different names it can give, the memory its
// no-name-twice rule takes, and the one check both front ends make.
#pragma once

#include "engine/NameEngine.h"
#include "engine/NameRules.h"

#include <cstdint>

namespace korvanel {

// How many different names the job can give: the names its pattern and rules spell, less the
// examples its style never gives (the excluded names are not counted out). A run with no name
// twice meets any count up to this. Saturates. Throws std::invalid_argument for a job whose rules
// CheckJob refuses.
std::uint64_t DistinctNames(const TGenerationJob& job);

// Why a job cannot run: the engine's one answer, which the window and the command line word.
struct TJobProblem {
    enum TKind {
        jpNone,
        jpRules, // the begins or ends text does not fit the pattern: see rules
        jpTooManyNames, // no name twice, and the count is over DistinctNames: see most
    };
    TKind kind = jpNone;
    TRuleProblem rules;
    std::uint64_t most = 0; // the most names the job can give with no name twice
};

// Checks a job before it runs: its begins and ends texts, then, with no name twice, its count. A
// job it passes can be given to NameGenerator; running out of new names is the run's to tell.
TJobProblem CheckJob(const TGenerationJob& job);

// The memory that keeping no name twice takes for the job's names, at most; 0 without the rule.
std::uint64_t UniqueRunBytes(const TGenerationJob& job);

} // namespace korvanel
