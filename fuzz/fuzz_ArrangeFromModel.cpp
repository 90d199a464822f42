// SPDX-License-Identifier: GPL-3.0-or-later
// The model scan on any bytes. The first byte picks the alphabet; the rest is the model.
#include "engine/NameEngine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

using namespace korvanel;

namespace {

[[noreturn]] void Fail(const char* what, int slot)
{
    std::fprintf(stderr, "ArrangeFromModel: %s (slot %d)\n", what, slot + 1);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const TAlphabet alphabet = (data[0] & 1) ? abIllyrian : abStandard;
    // A copy of exactly the model's size: a read past its end lands in a red zone.
    const std::size_t length = size - 1;
    const auto model = std::make_unique<char[]>(length);
    std::memcpy(model.get(), data + 1, length);
    const std::string_view text(model.get(), length);

    const TArrangeResult result = ArrangeFromModel(text, alphabet);
    if (result.reached < 7 || result.reached > kSlotCount)
        Fail("slots reached out of 7..13", result.reached - 1);
    if (length <= kSlotCount && result.reached != kSlotCount)
        Fail("a model of up to 13 characters must reach every slot", result.reached - 1);
    for (int k = 0; k < result.reached; ++k) {
        const int c = result.classes[k];
        if (c < lcNone || c > lcConsonant)
            Fail("class out of 0..2", k);
        // The Standard alphabet has no two-letter letters: slot k is character k.
        if (alphabet == abStandard) {
            const auto k0 = static_cast<std::size_t>(k);
            const TLetterClass expected = k0 < length ? ClassifyLetter(text.substr(k0, 1)) : lcNone;
            if (c != expected)
                Fail("Standard slot differs from its character's class", k);
        }
    }
    return 0;
}
