// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace korvanel::bench {

// Reads a command line of name and value pairs: ParseOptions finds each name in the caller's table
// and hands the text after it to that entry's take function, which AtLeast or NumberList can
// build. Both keep a reference to their target, so it must outlive them.
std::function<void(const std::string&)> AtLeast(int& target, int least)
{
    return [&target, least](const std::string& value) { target = std::max(least, std::atoi(value.c_str())); };
}

std::function<void(const std::string&)> NumberList(std::vector<std::int64_t>& target)
{
    return [&target](const std::string& value) {
        // The list replaces what target held; "10,,x" gives 10, 0, 0, as atoll reads 0 where there
        // are no digits.
        target.clear();
        std::istringstream list(value);
        for (std::string item; std::getline(list, item, ',');)
            target.push_back(std::atoll(item.c_str()));
    };
}

bool ParseOptions(const std::vector<std::string>& args, std::span<const Option> options)
{
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const auto option = std::find_if(
            options.begin(), options.end(), [&](const Option& candidate) { return args[i] == candidate.name; });
        if (i + 1 == args.size() || option == options.end()) {
            std::fprintf(stderr, "usage: %s", program_invocation_short_name);
            for (const Option& each : options)
                std::fprintf(stderr, " [%s %s]", each.name, each.value);
            std::fprintf(stderr, "\n");
            return false;
        }
        // Applied at once, so targets stay changed when a later argument fails.
        option->take(args[i + 1]);
    }
    return true;
}

} // namespace korvanel::bench
