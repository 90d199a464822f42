// SPDX-License-Identifier: GPL-3.0-or-later
// How korvanel-names ends a run that cannot go on.
#pragma once

#include "cli/NamesCommand.h"

#include <string>
#include <string_view>

namespace korvanel::cli {

// Ends the run: the message goes to standard error after the program's name.
struct Failure {
    int status;
    std::string message;
};

[[noreturn]] inline void UsageError(std::string message)
{
    throw Failure { kExitUsage, std::move(message) };
}

inline std::string Quoted(std::string_view text)
{
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

} // namespace korvanel::cli
