// SPDX-License-Identifier: GPL-3.0-or-later
// korvanel-names: the engine's names on standard output or in a file.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace korvanel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the names could not be written
inline constexpr int kExitUsage = 2; // bad options, or a request no run can meet

// Runs the command for its arguments (without the program name). Names and the texts of --help
// and --version go to out, messages to err. Returns the exit status.
int RunNames(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace korvanel::cli
