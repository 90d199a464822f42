// SPDX-License-Identifier: GPL-3.0-or-later
// The letter classifier on any bytes: a class in range, the same for either case.
#include "engine/NameEngine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

using namespace korvanel;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "ClassifyLetter: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly sized, so that a read past the text is caught.
    const auto bytes = std::make_unique<char[]>(size);
    std::memcpy(bytes.get(), data, size);
    const std::string_view text(bytes.get(), size);

    const TLetterClass c = ClassifyLetter(text);
    if (c < lcNone || c > lcConsonant)
        Fail("class out of 0..2");
    if (size > 2 && c != lcNone)
        Fail("more than two bytes classed as a letter");
    if (size <= 2) {
        std::string lowered(text);
        for (char& b : lowered)
            b = static_cast<char>(LowerCp1252(static_cast<unsigned char>(b)));
        if (ClassifyLetter(lowered) != c)
            Fail("upper and lower case differ");
    }
    return 0;
}
