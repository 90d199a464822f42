// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the name engine: a job's names, made in one call or in several, with its style and
// its rules.
#pragma once

#include "NameEngine.h"
#include "NameRules.h"

#include <cstdint>
#include <memory>
#include <string>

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

enum class TRunEnd {
    Finished, // every name asked for was made
    Stopped, // the progress call asked to stop
    Exhausted, // no new name turned up for a long time: the style's examples, the excluded names
               // or the names already made leave too few for the pattern
};

class NameGenerator {
public:
    // Prepares the job once: its style's letter model, conditioned on the pattern and the rules.
    // Throws std::invalid_argument for rules that CheckJob refuses: a caller's mistake, as the front
    // ends check first.
    explicit NameGenerator(const TGenerationJob& job);
    ~NameGenerator();
    NameGenerator(const NameGenerator&) = delete;
    NameGenerator& operator=(const NameGenerator&) = delete;

    // Appends count more names to text, each followed by CR LF. The progress call gets each
    // name's index within this call before the name is made. Holds the process-wide generator
    // for the length of the call. Throws std::bad_alloc when the text cannot grow.
    TRunEnd Generate(std::int64_t count, std::string& text, TProgress progress = {});

    // Names made so far in all calls.
    std::int64_t made() const;
    // DistinctNames of the job.
    std::uint64_t maxDistinct() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace korvanel
