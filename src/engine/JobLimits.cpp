// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/JobLimits.h"

#include "engine/LetterModel.h"
#include "engine/LetterPositions.h"
#include "engine/LetterRuns.h"
#include "engine/NameRules.h"
#include "engine/NameSet.h"
#include "engine/NameStyle.h"
#include "engine/UnseenRows.h"

#include <algorithm>

namespace korvanel {

using namespace detail;

// Works out, before a job runs, how many different names it can give and what memory the unique
// rule needs. The check looks at the rules first, because counting names relies on texts that fit
// the pattern, and it counts only when names must be unique.
std::uint64_t UniqueRunBytes(const TGenerationJob& job)
{
    if (!job.rules.unique)
        return 0;
    // A negative count is taken as 0; cast directly, -1 would become a huge unsigned number.
    const auto names = static_cast<std::uint64_t>(std::max<std::int64_t>(job.count, 0));
    if (!job.style)
        return NameSet::BytesFor(names);
    // The trie of rows drawn, and the set that catches two rows spelling one name under Illyrian.
    const std::uint64_t trie = UnseenRows::BytesFor(names, job.length);
    const std::uint64_t set = job.alphabet == abIllyrian ? NameSet::BytesFor(names) : 0;
    return trie > kSaturated - set ? kSaturated : trie + set;
}

TJobProblem CheckJob(const TGenerationJob& job)
{
    TJobProblem problem;
    problem.rules = CheckRules(job);
    if (problem.rules.kind != TRuleProblem::rpNone) {
        problem.kind = TJobProblem::jpRules;
        return problem;
    }
    if (!job.rules.unique)
        return problem;
    problem.most = DistinctNames(job);
    // A count equal to most still passes: with most at 10, 10 names are accepted and 11 are not.
    if (static_cast<std::uint64_t>(std::max<std::int64_t>(job.count, 0)) > problem.most)
        problem.kind = TJobProblem::jpTooManyNames;
    return problem;
}

std::uint64_t DistinctNames(const TGenerationJob& job)
{
    const std::vector<Position> positions = SpelledPositions(job);
    const std::uint64_t distinct = DistinctSpellings(positions);
    if (!job.style || positions.empty())
        return distinct;
    // A learned style makes only names whose runs its names have.
    const RunLayers runs = LayRuns(job.style->Model(job.alphabet).runs(), positions);
    // Distinct spellings ignore the runs, and two rows may spell one name, so the smaller count is
    // taken.
    const std::uint64_t names = std::min(distinct, AllowedRows(runs, positions));
    const std::uint64_t examples = SpellableExamples(*job.style, job.alphabet, positions, runs).size();
    // Guards the unsigned subtraction: 3 names against 5 examples give 0, not a wrapped value.
    return names > examples ? names - examples : 0;
}

} // namespace korvanel
