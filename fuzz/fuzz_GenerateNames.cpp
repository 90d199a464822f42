// SPDX-License-Identifier: GPL-3.0-or-later
// Name generation from slot lists set any way the window allows.
// Input: alphabet byte, two count bytes (0..300), up to 13 slot bytes (value = byte % 4 - 1, so
// -1 is a list with no selection; missing slots have none), eight seed bytes, two bytes of an
// index to stop at (none: the run goes to its end).
#include "engine/NameEngine.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace korvanel;

namespace {

[[noreturn]] void Fail(const char* what, std::int64_t line)
{
    std::fprintf(stderr, "GenerateNames: %s (line %lld)\n", what, static_cast<long long>(line));
    std::abort();
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }
    bool has(std::size_t bytes) const { return pos_ + bytes <= size_; }
    std::uint8_t byte(std::uint8_t missing) { return pos_ < size_ ? data_[pos_++] : (pos_++, missing); }
    std::uint64_t number(int bytes)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t { byte(0) } << (8 * i);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The letters of one class as lookup tables: single bytes, and two-byte letters by their bytes.
struct LetterSet {
    std::array<bool, 256> single {};
    std::array<bool, 65536> pair {};
    explicit LetterSet(const std::vector<std::string>& letters)
    {
        for (const std::string& letter : letters) {
            const auto first = static_cast<unsigned char>(letter[0]);
            if (letter.size() == 1)
                single[first] = true;
            else
                pair[first << 8 | static_cast<unsigned char>(letter[1])] = true;
        }
    }
};

const LetterSet& Letters(TAlphabet alphabet, TLetterClass letterClass)
{
    static const LetterSet sets[2][2] {
        { LetterSet(LetterTable(abStandard, lcVowel)), LetterSet(LetterTable(abStandard, lcConsonant)) },
        { LetterSet(LetterTable(abIllyrian, lcVowel)), LetterSet(LetterTable(abIllyrian, lcConsonant)) },
    };
    return sets[alphabet == abIllyrian][letterClass == lcConsonant];
}

// Whether the line reads as one letter of each class's table, in order; two-byte letters make
// several readings possible, so every reachable offset is followed.
bool Spells(std::string_view line, const std::vector<TLetterClass>& classes, TAlphabet alphabet)
{
    constexpr std::size_t kLongest = 2 * kSlotCount;
    if (line.size() > kLongest)
        return false;
    std::array<bool, kLongest + 1> reach {};
    reach[0] = true;
    for (const TLetterClass c : classes) {
        const LetterSet& letters = Letters(alphabet, c);
        std::array<bool, kLongest + 1> next {};
        for (std::size_t at = 0; at < line.size(); ++at) {
            if (!reach[at])
                continue;
            const auto first = static_cast<unsigned char>(line[at]);
            if (letters.single[first])
                next[at + 1] = true;
            if (at + 1 < line.size() && letters.pair[first << 8 | static_cast<unsigned char>(line[at + 1])])
                next[at + 2] = true;
        }
        reach = next;
    }
    return reach[line.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    const TAlphabet alphabet = (input.byte(0) & 1) ? abIllyrian : abStandard;
    const auto count = static_cast<std::int64_t>(input.number(2) % 301);
    TSlotValues slots {};
    for (int& slot : slots)
        slot = input.byte(0) % 4 - 1;
    const std::uint64_t seed = input.number(8);
    const bool stops = input.has(2);
    const auto stopAt = static_cast<std::int64_t>(input.number(2) % static_cast<std::uint64_t>(count + 1));

    // As the window does with what its lists show.
    const TSlotPattern pattern = NormalizeSlots(slots);
    TGenerationJob job;
    job.alphabet = alphabet;
    job.classes = pattern.classes;
    job.length = pattern.length;
    job.count = count;
    std::vector<TLetterClass> classed;
    for (int k = 0; k < job.length; ++k)
        if (job.classes[k] == lcVowel || job.classes[k] == lcConsonant)
            classed.push_back(job.classes[k]);

    SeedRandom(seed);
    auto progress = [&](std::int64_t index) { return !stops || index < stopAt; };
    const std::string text = GenerateNames(job, progress);

    const std::int64_t expectedLines = stops ? stopAt : count;
    const std::uint64_t bound = MaxTextBytes(job);
    if (text.size() > bound || (alphabet == abStandard && !stops && text.size() != bound))
        Fail("text size disagrees with MaxTextBytes", -1);
    std::int64_t lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            Fail("last line has no CR LF", lines);
        const std::string_view line = std::string_view(text).substr(start, end - start);
        if (line.size() < classed.size() || line.size() > 2 * classed.size())
            Fail("line length out of range", lines);
        if (!Spells(line, classed, alphabet))
            Fail("line is not one letter of each class's table", lines);
        ++lines;
        start = end + 2;
    }
    if (lines != expectedLines)
        Fail("wrong number of lines", lines);
    return 0;
}
