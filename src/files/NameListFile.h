// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a list of names from a file, for the window, the command line and the benchmarks alike.
#pragma once

#include "engine/NameStyle.h"

#include <cstdint>
#include <string>

namespace korvanel {

inline constexpr std::uint64_t kMaxNameListBytes = 64ull << 20;

// The file's names as ReadNameList reads them; a file that is over kMaxNameListBytes is not read.
TNameList ReadNameListFile(const std::string& path);

} // namespace korvanel
