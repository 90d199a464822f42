// SPDX-License-Identifier: GPL-3.0-or-later
// What korvanel-names is asked to make: the pattern, the style and the rules, as one job.
#pragma once

#include "cli/Options.h"
#include "engine/NameEngine.h"

namespace korvanel::cli {

// Throws a usage Failure for a pattern, list or rule that no run can use.
TGenerationJob MakeJob(const Options& options);

// The alphabet as the options name it.
const char* AlphabetName(TAlphabet alphabet);

} // namespace korvanel::cli
