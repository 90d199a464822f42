// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameEngine.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

namespace korvanel {

namespace {

constexpr unsigned char kSmallEDiaeresis = 0xEB; // "ë"

const std::vector<std::string> kStandardVowels { "A", "E", "I", "O", "U", "Y" };
const std::vector<std::string> kStandardConsonants { "B", "C", "D", "F", "G", "H", "J", "K", "L", "M", "N", "P", "Q",
    "R", "S", "T", "V", "W", "X", "Z" };
const std::vector<std::string> kIllyrianVowels { "A", "E", "\xCB", "I", "O", "U", "Y" };
const std::vector<std::string> kIllyrianConsonants { "B", "C", "D", "DH", "F", "G", "GJ", "H", "J", "K", "L", "LL", "M",
    "N", "P", "Q", "R", "RR", "S", "SH", "T", "TH", "V", "X", "Z", "ZH" };

std::string JoinWithSpaces(const std::vector<std::string>& letters)
{
    std::string text;
    for (const auto& letter : letters) {
        if (!text.empty())
            text += ' ';
        text += letter;
    }
    return text;
}

// Second letters of the seven digraphs, keyed by the first: dh gj ll rr sh th zh.
bool IsDigraph(unsigned char first, unsigned char second)
{
    switch (first) {
    case 'd':
    case 's':
    case 't':
    case 'z':
        return second == 'h';
    case 'g':
        return second == 'j';
    case 'l':
        return second == 'l';
    case 'r':
        return second == 'r';
    default:
        return false;
    }
}

constexpr std::array<TLetterClass, 256> MakeSingleLetterClasses()
{
    std::array<TLetterClass, 256> classes {};
    for (unsigned char c : std::string_view("aeiouy"))
        classes[c] = lcVowel;
    classes[kSmallEDiaeresis] = lcVowel;
    for (unsigned char c : std::string_view("bcdfghjklmnpqrstvxz"))
        classes[c] = lcConsonant;
    return classes;
}
constexpr auto kSingleLetterClasses = MakeSingleLetterClasses();

// ---- the process-wide generator ----------------------------------------------------------------
// wyrand: one 64-bit state, one 128-bit multiply per draw; passes BigCrush and PractRand.
struct Wyrand {
    std::uint64_t state;
    std::uint64_t operator()()
    {
        state += 0xa0761d6478bd642fULL;
        __extension__ using U128 = unsigned __int128;
        const U128 product = static_cast<U128>(state) * (state ^ 0xe7037ed1a0b428dbULL);
        return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
    }
};

std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// The generator with the lanes of its last output not yet used, so that a run continues the
// sequence exactly where the previous run left it, however the names were split into runs.
struct RandomState {
    std::uint64_t state;
    std::uint64_t bits = 0;
    int lanes = 0;
};

std::mutex g_randomMutex;
RandomState g_random { ClockSeed() };

// Unbiased bounded draws (Lemire's multiply-and-reject) on 16-bit lanes of each 64-bit output:
// table sizes are at most 26, so a rejection is a few in 65,536.
class LaneDraws {
public:
    explicit LaneDraws(const RandomState& from)
        : rng_ { from.state }
        , bits_(from.bits)
        , lanes_(from.lanes)
    {
    }
    RandomState state() const { return { rng_.state, bits_, lanes_ }; }

    std::uint32_t operator()(std::uint32_t range, std::uint32_t threshold)
    {
        for (;;) {
            if (lanes_ == 0) {
                bits_ = rng_();
                lanes_ = 4;
            }
            const auto product = static_cast<std::uint32_t>(bits_ & 0xFFFF) * range;
            bits_ >>= 16;
            --lanes_;
            if ((product & 0xFFFF) >= threshold)
                return product >> 16;
        }
    }

private:
    Wyrand rng_;
    std::uint64_t bits_ = 0;
    int lanes_ = 0;
};

struct Letter {
    char bytes[2];
    std::uint8_t size;
};

struct PositionDraw {
    const Letter* letters;
    std::uint32_t range;
    std::uint32_t threshold; // 65536 % range: lane values below it are rejected
};

struct LetterTables {
    std::array<Letter, 26> letters[2][3] {};
    LetterTables()
    {
        for (int alphabet : { abStandard, abIllyrian })
            for (TLetterClass c : { lcVowel, lcConsonant }) {
                const auto& table = LetterTable(static_cast<TAlphabet>(alphabet), c);
                for (std::size_t i = 0; i < table.size(); ++i) {
                    Letter& letter = letters[alphabet][c][i];
                    letter.size = static_cast<std::uint8_t>(table[i].size());
                    std::memcpy(letter.bytes, table[i].data(), table[i].size());
                }
            }
    }
};

std::size_t MaxLetterBytes(TAlphabet alphabet, TLetterClass letterClass)
{
    std::size_t longest = 0;
    for (const auto& letter : LetterTable(alphabet, letterClass))
        longest = std::max(longest, letter.size());
    return longest;
}

// WideLetters: some letters are two bytes, so each letter is copied as two bytes and the write
// position advances by its real size; the CR LF that follows overwrites the spare byte.
// Returns the number of names written; stops at the end of the buffer or when asked to.
template <bool WideLetters>
std::int64_t FillNames(char*& out, const char* outEnd, std::size_t maxNameBytes, const PositionDraw* positions,
    int positionCount, std::int64_t first, std::int64_t last, TProgress progress, LaneDraws& draw, bool& stopped)
{
    std::int64_t n = first;
    for (; n < last && static_cast<std::size_t>(outEnd - out) >= maxNameBytes; ++n) {
        if (!progress(n)) {
            stopped = true;
            break;
        }
        for (int k = 0; k < positionCount; ++k) {
            const PositionDraw& p = positions[k];
            const Letter& letter = p.letters[draw(p.range, p.threshold)];
            if constexpr (WideLetters) {
                std::memcpy(out, letter.bytes, 2);
                out += letter.size;
            } else {
                *out++ = letter.bytes[0];
            }
        }
        out[0] = '\r';
        out[1] = '\n';
        out += 2;
    }
    return n;
}

} // namespace

const std::vector<std::string>& LetterTable(TAlphabet alphabet, TLetterClass letterClass)
{
    static const std::vector<std::string> none;
    const bool illyrian = alphabet == abIllyrian;
    switch (letterClass) {
    case lcVowel:
        return illyrian ? kIllyrianVowels : kStandardVowels;
    case lcConsonant:
        return illyrian ? kIllyrianConsonants : kStandardConsonants;
    default:
        return none;
    }
}

const std::string& SlotListText(TAlphabet alphabet, TLetterClass letterClass)
{
    static const std::string texts[2][3] {
        { "", JoinWithSpaces(kStandardVowels), JoinWithSpaces(kStandardConsonants) },
        { "", JoinWithSpaces(kIllyrianVowels), JoinWithSpaces(kIllyrianConsonants) },
    };
    const int column = (letterClass == lcVowel || letterClass == lcConsonant) ? letterClass : lcNone;
    return texts[alphabet == abIllyrian ? 1 : 0][column];
}

TLetterClass ClassifyLetter(std::string_view text)
{
    if (text.size() == 1)
        return kSingleLetterClasses[LowerCp1252(static_cast<unsigned char>(text[0]))];
    if (text.size() == 2
        && IsDigraph(
            LowerCp1252(static_cast<unsigned char>(text[0])), LowerCp1252(static_cast<unsigned char>(text[1]))))
        return lcConsonant;
    return lcNone;
}

TArrangeResult ArrangeFromModel(std::string_view model, TAlphabet alphabet)
{
    // The scan reads at most 19 units; a digraph beginning at the 19th character takes the 20th.
    constexpr std::size_t kLastStart = 19;
    TArrangeResult result;
    std::size_t p = 0; // zero-based here
    int slot = 0;
    while (p < kLastStart) {
        std::string_view unit = p < model.size() ? model.substr(p, 1) : std::string_view {};
        if (alphabet == abIllyrian && p + 1 < model.size()
            && IsDigraph(LowerCp1252(static_cast<unsigned char>(model[p])),
                LowerCp1252(static_cast<unsigned char>(model[p + 1]))))
            unit = model.substr(p, 2);
        if (slot < kSlotCount) {
            result.classes[slot] = ClassifyLetter(unit);
            result.reached = slot + 1;
        }
        ++slot;
        p += unit.size() == 2 ? 2 : 1;
    }
    return result;
}

TSlotPattern NormalizeSlots(const TSlotValues& slots)
{
    TSlotPattern pattern;
    pattern.values = slots;
    bool cut = false;
    for (int k = 0; k < kSlotCount; ++k) {
        if (cut)
            pattern.values[k] = lcNone;
        else if (pattern.values[k] == lcNone)
            cut = true;
    }
    for (int k = 0; k < kSlotCount; ++k) {
        const int value = pattern.values[k];
        if (value == lcVowel || value == lcConsonant) {
            pattern.length = k + 1;
            pattern.classes[k] = static_cast<TLetterClass>(value);
        }
    }
    return pattern;
}

TGenerationJob JobFor(TAlphabet alphabet, const TSlotPattern& pattern, std::int64_t count)
{
    TGenerationJob job;
    job.alphabet = alphabet;
    job.classes = pattern.classes;
    job.length = pattern.length;
    job.count = count;
    return job;
}

char SlotCode(int value)
{
    switch (value) {
    case lcNone:
        return '-';
    case lcVowel:
        return 'V';
    case lcConsonant:
        return 'C';
    default:
        return '?';
    }
}

std::string PatternText(const TSlotValues& values)
{
    std::string text;
    for (const int value : values)
        text += SlotCode(value);
    return text;
}

std::string PatternText(const TPositionClasses& classes, int length)
{
    std::string text;
    for (int k = 0; k < length && k < kSlotCount; ++k)
        text += SlotCode(classes[k]);
    return text;
}

std::optional<TSlotValues> SlotsFromText(std::string_view text, std::size_t* bad)
{
    TSlotValues values;
    values.fill(-1);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const unsigned char code = LowerCp1252(static_cast<unsigned char>(text[k]));
        const int value = code == 'v' ? lcVowel : code == 'c' ? lcConsonant : code == '-' ? lcNone : -2;
        if (value == -2 || k >= static_cast<std::size_t>(kSlotCount)) {
            if (bad)
                *bad = k;
            return std::nullopt;
        }
        values[k] = value;
    }
    return values;
}

std::uint64_t MaxTextBytes(const TGenerationJob& job)
{
    if (job.count <= 0)
        return 0;
    std::uint64_t perName = 2; // CR LF
    for (int k = 0; k < job.length && k < kSlotCount; ++k)
        perName += MaxLetterBytes(job.alphabet, job.classes[k]);
    const auto count = static_cast<std::uint64_t>(job.count);
    if (count > std::numeric_limits<std::uint64_t>::max() / perName)
        return std::numeric_limits<std::uint64_t>::max();
    return count * perName;
}

std::string GenerateNames(const TGenerationJob& job, TProgress progress)
{
    static const LetterTables tables;
    const std::uint64_t bound = MaxTextBytes(job);
    if (bound == 0)
        return {};
    if (bound > std::string().max_size())
        throw std::bad_alloc();

    std::array<PositionDraw, kSlotCount> positions {};
    int positionCount = 0;
    bool wide = false;
    std::size_t maxNameBytes = 3; // CR LF, and the spare byte of a two-byte copy
    for (int k = 0; k < job.length && k < kSlotCount; ++k) {
        const TLetterClass c = job.classes[k];
        if (c != lcVowel && c != lcConsonant)
            continue; // a position without a class adds no letter
        const auto range = static_cast<std::uint32_t>(LetterTable(job.alphabet, c).size());
        positions[positionCount++] = { tables.letters[job.alphabet == abIllyrian][c].data(), range, 65536u % range };
        wide = wide || MaxLetterBytes(job.alphabet, c) > 1;
        maxNameBytes += MaxLetterBytes(job.alphabet, c);
    }

    // Reserved, not filled: pages are only touched as names are appended, batch by batch.
    std::string text;
    text.reserve(static_cast<std::size_t>(bound));

    // A run holds the generator for its whole length, so that runs on several threads take
    // stretches of the sequence one after another instead of the same stretch twice.
    std::lock_guard lock(g_randomMutex);
    LaneDraws draw(g_random);
    char batch[64 * 1024];
    bool stopped = false;
    for (std::int64_t n = 0; n < job.count && !stopped;) {
        char* out = batch;
        n = wide ? FillNames<true>(out, batch + sizeof batch, maxNameBytes, positions.data(), positionCount, n,
                job.count, progress, draw, stopped)
                 : FillNames<false>(out, batch + sizeof batch, maxNameBytes, positions.data(), positionCount, n,
                     job.count, progress, draw, stopped);
        text.append(batch, static_cast<std::size_t>(out - batch));
    }
    g_random = draw.state();
    return text;
}

void SeedRandom(std::uint64_t seed)
{
    std::lock_guard lock(g_randomMutex);
    g_random = RandomState { seed };
}

} // namespace korvanel
