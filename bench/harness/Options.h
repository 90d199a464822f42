// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace korvanel::bench {

// One option of a benchmark's command line, given as "--name value"; the table of them makes the
// usage line.
struct Option {
    const char* name;
    const char* value; // as the usage line shows it
    std::function<void(const std::string&)> take;
};

// A whole number, raised to least.
std::function<void(const std::string&)> AtLeast(int& target, int least);
// Whole numbers parted by commas.
std::function<void(const std::string&)> NumberList(std::vector<std::int64_t>& target);

// Applies args to the options; on anything else prints the usage line and returns false.
bool ParseOptions(const std::vector<std::string>& args, std::span<const Option> options);

} // namespace korvanel::bench
