// SPDX-License-Identifier: GPL-3.0-or-later
// A list of example names from any bytes, learned, and names made like it. The first byte picks
// the alphabet and the pattern's length; the rest is the list.
#include "engine/NameGenerator.h"
#include "engine/NameStyle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>

using namespace korvanel;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "NameStyle: %s\n", what);
    std::abort();
}

bool IsFoldedLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || c == '\xCB';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const TAlphabet alphabet = (data[0] & 1) ? abIllyrian : abStandard;
    const int letters = 2 + (data[0] >> 1) % (kSlotCount - 1);
    // A copy of exactly the list's size: a read past its end lands in a red zone.
    const std::size_t length = size - 1;
    const auto bytes = std::make_unique<char[]>(length);
    std::memcpy(bytes.get(), data + 1, length);

    TNameList list = ReadNameList(std::string_view(bytes.get(), length));
    if ((list.error == TNameListError::None) == list.words.empty())
        Fail("words without success, or success without words");
    std::set<std::string> distinct;
    for (const std::string& word : list.words) {
        if (word.size() < 2)
            Fail("a word of fewer than two letters");
        for (const char c : word)
            if (!IsFoldedLetter(c))
                Fail("a word holds a byte that is no folded letter");
        if (!distinct.insert(word).second)
            Fail("a word is kept twice");
    }
    if (list.words.empty())
        return 0;

    TSlotPattern pattern;
    pattern.length = letters;
    for (int k = 0; k < letters; ++k)
        pattern.classes[k] = (data[0] >> (k % 7)) & 1 ? lcVowel : lcConsonant;
    TGenerationJob job = JobFor(alphabet, pattern, 64);
    job.style = std::make_shared<const TNameStyle>(std::move(list.words));
    const auto& examples = job.style->Model(alphabet).examples();
    const std::set<std::string> known(examples.begin(), examples.end());
    NameGenerator generator(job);
    std::string text;
    if (generator.Generate(job.count, text) == TRunEnd::Stopped)
        Fail("a run stopped that nobody stopped");
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            Fail("a name without its line end");
        if (known.count(text.substr(start, end - start)))
            Fail("an example was given");
        start = end + 2;
    }
    return 0;
}
