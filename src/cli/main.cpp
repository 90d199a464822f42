// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/NamesCommand.h"

#include <iostream>
#include <string_view>
#include <vector>

// Hands the arguments after the program name to RunNames and returns its result.
int main(int argc, char** argv)
{
    // With argc 0 both ends are argv, which gives an empty list.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return korvanel::cli::RunNames(args, std::cout, std::cerr);
}
