// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the name engine: a job's names, made in one call or in several, with its style and
// its rules.
#pragma once

#include "engine/JobLimits.h"
#include "engine/NameEngine.h"
#include "engine/NameRules.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvanel {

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
