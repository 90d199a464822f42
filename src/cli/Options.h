// SPDX-License-Identifier: GPL-3.0-or-later
// The options of korvanel-names: one table, from which the reading, the help and the messages
// are made.
#pragma once

#include "engine/NameEngine.h"
#include "engine/NameStyle.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvanel::cli {

enum class OptionId {
    Model,
    Slots,
    Alphabet,
    Like,
    Sex,
    Begins,
    Ends,
    Exclude,
    Count,
    Seed,
    Unique,
    Output,
    Crlf,
    Help,
    Version
};

// The option's name as the user writes it, such as "--count".
std::string OptionName(OptionId id);
// What a value of the option may be, as messages say it: "give ...".
std::string AllowedValues(OptionId id);
// The built-in styles --like takes, as a choice: "albanian, english or french".
std::string BuiltInStyleChoice();

struct Options {
    std::optional<std::string> model; // UTF-8, as given
    std::optional<std::string> slots;
    TAlphabet alphabet = abStandard;
    std::optional<std::string> like; // a built-in style's name or a file
    std::optional<TNameSex> sex; // women's or men's names; either when not given
    std::optional<std::string> begins; // UTF-8, as given
    std::optional<std::string> ends;
    std::optional<std::string> exclude; // a file
    std::int64_t count = kDefaultCount;
    std::optional<std::uint64_t> seed;
    bool unique = false;
    std::optional<std::string> output;
    bool crlf = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments in order; --help and --version end the reading, as they end the run.
// Throws a usage Failure for anything it cannot take.
Options ParseOptions(std::span<const std::string_view> args);

std::string HelpText();

} // namespace korvanel::cli
