// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameGenerator.h"

#include "NameSet.h"
#include "NameStyle.h"
#include "Random.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace korvanel {

namespace {

using detail::LaneDraws;

constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

// When a run gives up looking for names its rules let through: after this many draws in a row that
// brought none. Scaled by the pattern's letter rows so that even draws asked for every name of a
// pattern are not cut short: the last one takes about that many draws on average, and 64 times as
// many fails with odds of e^-64. A learned style makes some names far rarer than others, so there
// the search is bounded, and with no name twice it also ends after that many draws in all that
// brought a name already made: new names may still come, but ever more rarely, and giving up
// should take seconds, not hours.
constexpr std::uint64_t kGuardBase = std::uint64_t { 1 } << 20;
constexpr std::uint64_t kGuardPerRow = 64;
constexpr std::uint64_t kGuardMost = std::uint64_t { 1 } << 23;

struct Letter {
    char bytes[2];
    std::uint8_t size;
};

// One column of a Walker alias table, with the way on: a draw that lands in column j keeps letter
// j when the rest of its bits fall below the threshold and takes the alias otherwise. Each outcome
// holds all that follows from it, the letter's two bytes as they lie in memory in its low half
// (the second 0 for a one-byte letter) and the next position's table row above, so that the
// only work between two letters is one load.
struct AliasEntry {
    std::uint32_t threshold;
    std::uint32_t outcome[2]; // kept, alias
};
static_assert(sizeof(AliasEntry) == 12);

// Where the second byte of a letter lies in an outcome.
constexpr std::uint32_t kSecondByte = std::endian::native == std::endian::little ? 0xFF00 : 0x00FF;

std::uint32_t Outcome(std::size_t row, const Letter& letter)
{
    // A table holds an entry for each three letters of a class, at most 26 * 26 * 26 of them.
    assert(row <= 0xFFFF);
    const char bytes[2] = { letter.bytes[0], letter.size > 1 ? letter.bytes[1] : '\0' };
    std::uint16_t spelled = 0;
    std::memcpy(&spelled, bytes, 2);
    return static_cast<std::uint32_t>(row) << 16 | spelled;
}

// A letter position of the pattern: the letters it may take and how one is drawn.
struct Position {
    int slot = 0; // counted from 0
    TLetterClass letterClass = lcNone;
    std::vector<std::uint8_t> letters; // AlphabetLetters indices
    std::vector<Letter> spelled; // their bytes, in the same order
    std::vector<AliasEntry> table; // learned style: one alias table per state of the two letters before
};

// What the inner loop reads of a position, packed together.
struct Draw {
    const AliasEntry* table;
    const Letter* letters;
    std::uint32_t size;
    std::uint32_t threshold; // 65536 % size: lane values below it are rejected (even draws)
};

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > kSaturated / b ? kSaturated : a * b;
}

// Some letters are two bytes, so with Wide each letter is copied as two bytes and the write
// position advances by its real size; what follows overwrites the spare byte.
template <bool Wide> inline void Put(char*& out, const Letter& letter)
{
    if constexpr (Wide) {
        std::memcpy(out, letter.bytes, 2);
        out += letter.size;
    } else {
        *out++ = letter.bytes[0];
    }
}

// Even draws with nothing to leave out: every name is kept. Returns the number of names
// written; stops at the end of the buffer or when asked to.
template <bool Wide>
std::int64_t FillPlain(char*& out, const char* outEnd, std::size_t maxNameBytes, const Draw* positions,
    int positionCount, std::int64_t first, std::int64_t last, TProgress progress, LaneDraws& draw, bool& stopped)
{
    std::int64_t n = first;
    for (; n < last && static_cast<std::size_t>(outEnd - out) >= maxNameBytes; ++n) {
        if (!progress(n)) {
            stopped = true;
            break;
        }
        for (int k = 0; k < positionCount; ++k) {
            const Draw& p = positions[k];
            Put<Wide>(out, p.letters[draw(p.size, p.threshold)]);
        }
        out[0] = '\r';
        out[1] = '\n';
        out += 2;
    }
    return n;
}

// Room for one name and the spare byte of a two-byte copy, rounded up so that a name is copied
// in one fixed-size move.
constexpr std::size_t kNameRoom = 32;
static_assert(kNameRoom >= 2 * kSlotCount + 1);
// Learned names are drawn several at a time: each letter waits for a table entry that the letter
// before it chose, and drawing names side by side keeps several of those loads under way at once.
constexpr int kLearnedSideBySide = 4;

// Candidates for the next names: even draws, or a learned style's letters drawn from the model
// conditioned on the whole pattern.
template <bool Wide, bool Learned, int Count>
inline void DrawNames(
    char (*names)[kNameRoom], std::size_t* sizes, const Draw* positions, int positionCount, LaneDraws& draw)
{
    // Local copies: the letters are written through char pointers, which may alias anything, so
    // state kept behind a reference would be stored and reloaded around every letter.
    LaneDraws random = draw;
    std::size_t at[Count] = {};
    std::uint32_t row[Count] = {}; // learned style: the outcome of the letter before, row 0 at first
    std::uint32_t bits[Learned ? Count * kSlotCount : 1];
    const std::uint32_t* nextBits = bits;
    if constexpr (Learned)
        random.Bits32(bits, static_cast<std::size_t>(Count * positionCount));
    for (int k = 0; k < positionCount; ++k) {
        const Draw p = positions[k];
        // Unrolled, so that each name's row and length stay in registers.
#pragma GCC unroll 8
        for (int c = 0; c < Count; ++c) {
            char* out = names[c] + at[c];
            if constexpr (Learned) {
                // A position of one letter draws too, and always keeps it: no branch here, and
                // none on the outcome, which is random and would be mispredicted often.
                const std::uint64_t wide = static_cast<std::uint64_t>(*nextBits++) * p.size;
                const AliasEntry& entry = p.table[(row[c] >> 16) + static_cast<std::uint32_t>(wide >> 32)];
                const std::uint32_t kept = entry.outcome[0];
                const std::uint32_t alias = entry.outcome[1];
                row[c] = static_cast<std::uint32_t>(wide) < entry.threshold ? kept : alias;
                const auto spelled = static_cast<std::uint16_t>(row[c]);
                std::memcpy(out, &spelled, 2);
                at[c] += Wide && (row[c] & kSecondByte) != 0 ? 2 : 1;
            } else {
                const std::uint32_t x = p.size > 1 ? random(p.size, p.threshold) : 0;
                const Letter letter = p.letters[x];
                if constexpr (Wide) {
                    std::memcpy(out, letter.bytes, 2);
                    at[c] += letter.size;
                } else {
                    *out = letter.bytes[0];
                    ++at[c];
                }
            }
        }
    }
    for (int c = 0; c < Count; ++c)
        sizes[c] = at[c];
    draw = random;
}

// Walker's alias method (Vose's construction) for weights that are all positive: column j keeps
// letter j while a 32-bit fraction falls below thresholds[j] and takes aliases[j] otherwise.
void BuildAliasTable(
    const double* weights, std::size_t size, double total, std::uint32_t* thresholds, std::uint8_t* aliases)
{
    constexpr std::size_t kMostLetters = 64;
    double scaled[kMostLetters];
    std::uint32_t small[kMostLetters];
    std::uint32_t large[kMostLetters];
    std::size_t smallCount = 0;
    std::size_t largeCount = 0;
    for (std::size_t i = 0; i < size; ++i) {
        scaled[i] = weights[i] * static_cast<double>(size) / total;
        if (scaled[i] < 1)
            small[smallCount++] = static_cast<std::uint32_t>(i);
        else
            large[largeCount++] = static_cast<std::uint32_t>(i);
    }
    auto fill = [&](std::uint32_t column, double share, std::uint32_t alias) {
        const double threshold = std::clamp(share, 0.0, 1.0) * 4294967296.0;
        thresholds[column] = threshold >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(threshold);
        aliases[column] = static_cast<std::uint8_t>(alias);
    };
    while (smallCount > 0 && largeCount > 0) {
        const std::uint32_t less = small[--smallCount];
        const std::uint32_t more = large[largeCount - 1];
        fill(less, scaled[less], more);
        scaled[more] -= 1 - scaled[less];
        if (scaled[more] < 1) {
            --largeCount;
            small[smallCount++] = more;
        }
    }
    // What is left holds a whole column, up to rounding.
    while (smallCount > 0) {
        const std::uint32_t i = small[--smallCount];
        fill(i, 1, i);
    }
    while (largeCount > 0) {
        const std::uint32_t i = large[--largeCount];
        fill(i, 1, i);
    }
}

TLetterClass ClassOfLetter(TAlphabet alphabet, std::uint8_t letter)
{
    return letter < LetterTable(alphabet, lcVowel).size() ? lcVowel : lcConsonant;
}

std::vector<Position> LetterPositions(const TGenerationJob& job)
{
    const auto& all = AlphabetLetters(job.alphabet);
    const auto vowels = static_cast<std::uint8_t>(LetterTable(job.alphabet, lcVowel).size());
    std::vector<Position> positions;
    for (int k = 0; k < job.length && k < kSlotCount; ++k) {
        const TLetterClass c = job.classes[k];
        if (c != lcVowel && c != lcConsonant)
            continue; // a position without a class adds no letter
        Position p;
        p.slot = k;
        p.letterClass = c;
        const std::uint8_t first = c == lcVowel ? 0 : vowels;
        const std::uint8_t end = c == lcVowel ? vowels : static_cast<std::uint8_t>(all.size());
        for (std::uint8_t i = first; i < end; ++i)
            p.letters.push_back(i);
        positions.push_back(std::move(p));
    }
    return positions;
}

// A rule text cut into letters of the alphabet, in either case; nothing when a character is not
// one, and then *bad is that character.
std::optional<std::vector<std::uint8_t>> CutRuleText(std::string_view text, TAlphabet alphabet, std::string* bad)
{
    std::string upper;
    for (const char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<unsigned char>(byte - 32);
        else if (byte == 0xEB) // ë
            byte = 0xCB;
        if (!((byte >= 'A' && byte <= 'Z') || byte == 0xCB) || (alphabet == abIllyrian && byte == 'W')) {
            *bad = std::string(1, c);
            return std::nullopt;
        }
        upper += static_cast<char>(byte);
    }
    return CutIntoLetters(upper, alphabet);
}

// Narrows the positions that the begins and ends texts fix to their one letter.
TRuleProblem FixRuleLetters(const TGenerationJob& job, std::vector<Position>& positions)
{
    TRuleProblem problem;
    const auto& all = AlphabetLetters(job.alphabet);
    std::vector<int> fixed(positions.size(), -1);
    for (const bool inEnds : { false, true }) {
        const std::string& text = inEnds ? job.rules.ends : job.rules.begins;
        if (text.empty())
            continue;
        problem.inEnds = inEnds;
        const auto letters = CutRuleText(text, job.alphabet, &problem.letter);
        if (!letters) {
            problem.kind = TRuleProblem::rpNotALetter;
            return problem;
        }
        if (letters->size() > positions.size()) {
            problem.kind = TRuleProblem::rpTooLong;
            problem.letters = static_cast<int>(positions.size());
            return problem;
        }
        const std::size_t offset = inEnds ? positions.size() - letters->size() : 0;
        for (std::size_t i = 0; i < letters->size(); ++i) {
            const std::uint8_t letter = (*letters)[i];
            const Position& p = positions[offset + i];
            problem.slot = p.slot + 1;
            problem.letter = all[letter];
            problem.slotClass = p.letterClass;
            if (ClassOfLetter(job.alphabet, letter) != p.letterClass) {
                problem.kind = TRuleProblem::rpWrongClass;
                return problem;
            }
            if (fixed[offset + i] >= 0 && fixed[offset + i] != letter) {
                problem.kind = TRuleProblem::rpConflict;
                return problem;
            }
            fixed[offset + i] = letter;
        }
    }
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (fixed[i] >= 0)
            positions[i].letters = { static_cast<std::uint8_t>(fixed[i]) };
    return {};
}

// Whether the positions can spell the name: a two-byte letter and two one-byte letters may spell
// the same bytes (LL and L, L), so this follows every way of cutting the name.
bool CanSpell(std::string_view name, const std::vector<Position>& positions)
{
    if (name.size() >= 64)
        return false;
    std::uint64_t reachable = 1; // bit o: the first o bytes can be spelled so far
    for (const Position& p : positions) {
        std::uint64_t next = 0;
        for (std::size_t o = 0; o < name.size(); ++o) {
            if (!(reachable >> o & 1))
                continue;
            for (const Letter& letter : p.spelled)
                if (name[o] == letter.bytes[0]
                    && (letter.size == 1 || (o + 1 < name.size() && name[o + 1] == letter.bytes[1])))
                    next |= std::uint64_t { 1 } << (o + letter.size);
        }
        reachable = next;
        if (reachable == 0)
            return false;
    }
    return reachable >> name.size() & 1;
}

} // namespace

TRuleProblem CheckRules(const TGenerationJob& job)
{
    std::vector<Position> positions = LetterPositions(job);
    return FixRuleLetters(job, positions);
}

std::uint64_t LetterRows(const TGenerationJob& job)
{
    std::vector<Position> positions = LetterPositions(job);
    FixRuleLetters(job, positions);
    std::uint64_t rows = 1;
    for (const Position& p : positions)
        rows = SaturatingMultiply(rows, p.letters.size());
    return rows;
}

struct NameGenerator::Impl {
    TGenerationJob job;
    std::vector<Position> positions;
    std::vector<Draw> draws;
    const TLetterModel* model = nullptr;
    bool plain = false; // even draws that keep every name: the fastest loop
    bool wide = false;
    std::size_t maxNameBytes = 3; // CR LF, and the spare byte of a two-byte copy
    NameSet examples; // the style's examples this pattern can spell
    NameSet seen;
    // Candidates drawn side by side and not looked at yet: the next call takes them first, so
    // that the names are the same however a run is split into calls.
    char candidates[kLearnedSideBySide][kNameRoom] {};
    std::size_t sizes[kLearnedSideBySide] {};
    int nextCandidate = kLearnedSideBySide; // all used up at first
    std::uint64_t rows = 1;
    std::uint64_t guard = 0;
    std::uint64_t repeats = 0; // draws that brought a name already made
    std::int64_t made = 0;

    explicit Impl(const TGenerationJob& from);
    void Learn();
    bool Rejected(std::string_view name);
    template <bool Wide, bool Learned>
    TRunEnd Fill(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw);
};

NameGenerator::Impl::Impl(const TGenerationJob& from)
    : job(from)
    , positions(LetterPositions(from))
{
    if (FixRuleLetters(job, positions).kind != TRuleProblem::rpNone)
        throw std::invalid_argument("the begins or ends text does not fit the pattern");
    const auto& all = AlphabetLetters(job.alphabet);
    for (Position& p : positions) {
        std::size_t longest = 0;
        for (const std::uint8_t letter : p.letters) {
            Letter spelled {};
            spelled.size = static_cast<std::uint8_t>(all[letter].size());
            std::memcpy(spelled.bytes, all[letter].data(), spelled.size);
            p.spelled.push_back(spelled);
            longest = std::max<std::size_t>(longest, spelled.size);
        }
        wide = wide || longest > 1;
        maxNameBytes += longest;
        rows = SaturatingMultiply(rows, p.letters.size());
    }
    plain = positions.empty() || (!job.style && !job.rules.any());
    if (!positions.empty() && job.style)
        Learn();
    for (const Position& p : positions) {
        const auto size = static_cast<std::uint32_t>(p.letters.size());
        draws.push_back({ p.table.data(), p.spelled.data(), size, 65536u % size });
    }
    const std::uint64_t scaled = SaturatingMultiply(rows, kGuardPerRow);
    guard = scaled > kSaturated - kGuardBase ? kSaturated : kGuardBase + scaled;
    if (model)
        guard = std::min(guard, kGuardMost);
}

// Conditions the style's model on the pattern: the chance of a letter is that of the model times
// the total chance of every way the rest of the pattern, and then the end, can follow it. Those
// totals are summed backwards from the end once a run; each position then draws from one alias
// table per pair of letters before it.
void NameGenerator::Impl::Learn()
{
    model = &job.style->Model(job.alphabet);
    const int boundary = model->letterCount();
    const int last = static_cast<int>(positions.size());
    const std::vector<std::uint8_t> boundaryOnly { static_cast<std::uint8_t>(boundary) };
    auto letters = [&](int p) -> const std::vector<std::uint8_t>& {
        return p < 0 ? boundaryOnly : positions[static_cast<std::size_t>(p)].letters;
    };

    // Walking back from the end: ahead holds, for each pair (i, j) of letters at positions p - 2
    // and p - 1, the total chance, up to a factor, of the letters from p on and then the end. The
    // chance of letter t at p is in proportion to its chance after (i, j) times ahead at p + 1
    // for (j, t): that is the alias table of state (i, j), and the weights sum to ahead at p.
    const auto& afterLast = letters(last - 1);
    std::vector<double> ahead(letters(last - 2).size() * afterLast.size());
    for (std::size_t i = 0; i < letters(last - 2).size(); ++i)
        for (std::size_t j = 0; j < afterLast.size(); ++j)
            ahead[i * afterLast.size() + j] = model->Probability(letters(last - 2)[i], afterLast[j], boundary);

    std::vector<double> totals;
    double weights[64];
    std::uint32_t thresholds[64];
    std::uint8_t aliases[64];
    for (int p = last - 1; p >= 0; --p) {
        Position& position = positions[static_cast<std::size_t>(p)];
        const auto& before2 = letters(p - 2);
        const auto& before1 = letters(p - 1);
        const std::size_t n = position.letters.size();
        const std::size_t following = p + 1 < last ? letters(p + 1).size() : 0;
        position.table.resize(before2.size() * before1.size() * n);
        totals.assign(before2.size() * before1.size(), 0.0);
        double largest = 0;
        for (std::size_t i = 0; i < before2.size(); ++i)
            for (std::size_t j = 0; j < before1.size(); ++j) {
                const double* chances = model->Row(before2[i], before1[j]);
                const double* next = &ahead[j * n];
                double total = 0;
                for (std::size_t t = 0; t < n; ++t)
                    total += weights[t] = chances[position.letters[t]] * next[t];
                BuildAliasTable(weights, n, total, thresholds, aliases);
                // After letter t the two letters before are (j, t): that row of the next table.
                AliasEntry* entries = &position.table[(i * before1.size() + j) * n];
                for (std::size_t t = 0; t < n; ++t) {
                    const std::size_t alias = aliases[t];
                    entries[t].threshold = thresholds[t];
                    entries[t].outcome[0] = Outcome((j * n + t) * following, position.spelled[t]);
                    entries[t].outcome[1] = Outcome((j * n + alias) * following, position.spelled[alias]);
                }
                totals[i * before1.size() + j] = total;
                largest = std::max(largest, total);
            }
        // Scaled so that thirteen small chances in a row do not run out of exponent.
        for (double& total : totals)
            total /= largest;
        ahead.swap(totals);
    }

    std::size_t shortest = 0;
    std::size_t longest = 0;
    for (const Position& p : positions) {
        std::size_t least = 2;
        std::size_t most = 0;
        for (const Letter& letter : p.spelled) {
            least = std::min<std::size_t>(least, letter.size);
            most = std::max<std::size_t>(most, letter.size);
        }
        shortest += least;
        longest += most;
    }
    for (const std::string& example : model->examples())
        if (example.size() >= shortest && example.size() <= longest && CanSpell(example, positions))
            examples.Insert(example);
}

bool NameGenerator::Impl::Rejected(std::string_view name)
{
    if (!examples.empty() && examples.Contains(name))
        return true;
    if (job.rules.excluded && job.rules.excluded->Contains(name))
        return true;
    if (!job.rules.unique || seen.Insert(name))
        return false;
    ++repeats;
    return true;
}

template <bool Wide, bool Learned>
TRunEnd NameGenerator::Impl::Fill(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw)
{
    // Even draws one at a time keep the order of the plain even draws, so that leaving names out
    // changes nothing else.
    constexpr int kSideBySide = Learned ? kLearnedSideBySide : 1;
    int& next = nextCandidate;
    if (next > kSideBySide)
        next = kSideBySide;
    char batch[kBatchBytes];
    const char* const batchEnd = batch + sizeof batch;
    const auto positionCount = static_cast<int>(draws.size());
    const bool filtering = !examples.empty() || job.rules.excluded || job.rules.unique;
    std::uint64_t streak = 0;
    std::int64_t n = 0;
    // Every name the pattern can make is an example, or excluded: nothing to search for.
    TRunEnd end = rows <= examples.size() && count > 0 ? TRunEnd::Exhausted : TRunEnd::Finished;
    while (n < count && end == TRunEnd::Finished) {
        char* out = batch;
        for (; n < count && static_cast<std::size_t>(batchEnd - out) >= kNameRoom + 2; ++n) {
            if (!progress(n)) {
                end = TRunEnd::Stopped;
                break;
            }
            for (;;) {
                if (next == kSideBySide) {
                    DrawNames<Wide, Learned, kSideBySide>(candidates, sizes, draws.data(), positionCount, draw);
                    next = 0;
                }
                const std::string_view name(candidates[next], sizes[next]);
                ++next;
                if (!filtering || !Rejected(name)) {
                    std::memcpy(out, name.data(), kNameRoom);
                    out += name.size();
                    break;
                }
                if (++streak >= guard || (Learned && repeats >= guard)) {
                    end = TRunEnd::Exhausted;
                    break;
                }
            }
            if (end != TRunEnd::Finished)
                break;
            streak = 0;
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
        }
        text.append(batch, static_cast<std::size_t>(out - batch));
    }
    made += n;
    return end;
}

NameGenerator::NameGenerator(const TGenerationJob& job)
    : impl_(std::make_unique<Impl>(job))
{
}

NameGenerator::~NameGenerator() = default;

TRunEnd NameGenerator::Generate(std::int64_t count, std::string& text, TProgress progress)
{
    Impl& run = *impl_;
    detail::RandomLease lease;
    LaneDraws& draw = lease.draws();
    if (run.plain) {
        char batch[kBatchBytes];
        bool stopped = false;
        const auto positionCount = static_cast<int>(run.draws.size());
        std::int64_t n = 0;
        while (n < count && !stopped) {
            char* out = batch;
            n = run.wide ? FillPlain<true>(out, batch + sizeof batch, run.maxNameBytes, run.draws.data(), positionCount,
                    n, count, progress, draw, stopped)
                         : FillPlain<false>(out, batch + sizeof batch, run.maxNameBytes, run.draws.data(),
                             positionCount, n, count, progress, draw, stopped);
            text.append(batch, static_cast<std::size_t>(out - batch));
        }
        run.made += n;
        return stopped ? TRunEnd::Stopped : TRunEnd::Finished;
    }
    if (run.model)
        return run.wide ? run.Fill<true, true>(count, text, progress, draw)
                        : run.Fill<false, true>(count, text, progress, draw);
    return run.wide ? run.Fill<true, false>(count, text, progress, draw)
                    : run.Fill<false, false>(count, text, progress, draw);
}

std::int64_t NameGenerator::made() const
{
    return impl_->made;
}

std::uint64_t NameGenerator::maxDistinct() const
{
    const std::uint64_t examples = impl_->examples.size();
    return impl_->rows > examples ? impl_->rows - examples : 0;
}

} // namespace korvanel
