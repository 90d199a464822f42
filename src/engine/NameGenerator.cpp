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
#include <map>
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
// holds all that follows from it, the letter's index at its position in the low bits and the next
// position's table row above, so that the only work between two letters is one load.
struct AliasEntry {
    std::uint32_t threshold;
    std::uint32_t outcome[2]; // kept, alias
};
static_assert(sizeof(AliasEntry) == 12);

constexpr int kLetterBits = 6;
constexpr std::uint32_t kLetterMask = (1u << kLetterBits) - 1;

std::uint32_t Outcome(std::size_t row, std::size_t letter)
{
    if (row >= std::size_t { 1 } << (32 - kLetterBits))
        throw std::length_error("the style's model is too large for this pattern");
    return static_cast<std::uint32_t>(row) << kLetterBits | static_cast<std::uint32_t>(letter);
}

// A letter position of the pattern: the letters it may take and how one is drawn.
struct Position {
    int slot = 0; // counted from 0
    TLetterClass letterClass = lcNone;
    std::vector<std::uint8_t> letters; // AlphabetLetters indices
    std::vector<Letter> spelled; // their bytes, in the same order
    // Learned style: one alias table per model state that can stand before this position, the
    // index of the state after each entry's letter among those before the next position, and,
    // with no name twice, each entry's chance.
    std::vector<AliasEntry> table;
    std::vector<std::uint32_t> next;
    std::vector<double> chances;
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
    std::uint32_t row[Count] = {}; // learned style: the table row the letter before chose, 0 at first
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
                const AliasEntry& entry = p.table[row[c] + static_cast<std::uint32_t>(wide >> 32)];
                const std::uint32_t kept = entry.outcome[0];
                const std::uint32_t alias = entry.outcome[1];
                const std::uint32_t outcome = static_cast<std::uint32_t>(wide) < entry.threshold ? kept : alias;
                row[c] = outcome >> kLetterBits;
                const Letter letter = p.letters[outcome & kLetterMask];
                std::memcpy(out, letter.bytes, 2);
                at[c] += Wide ? letter.size : 1;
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

// A node of the trie of letter rows drawn with no name twice and a learned style.
struct TrieNode {
    double taken = 0; // the chance of the rows drawn below
    std::uint32_t firstChild = 0; // 0: none
    std::uint32_t sibling = 0;
    std::uint64_t drawn = 0; // rows drawn below
    std::uint8_t letter = 0;
};

// A position's letters are at most the consonants of an alphabet; an outcome holds their index.
constexpr std::size_t kMostLetters = 64;
static_assert(kMostLetters == kLetterMask + 1);

// Walker's alias method (Vose's construction) for weights that are all positive: column j keeps
// letter j while a 32-bit fraction falls below thresholds[j] and takes aliases[j] otherwise.
void BuildAliasTable(
    const double* weights, std::size_t size, double total, std::uint32_t* thresholds, std::uint8_t* aliases)
{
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

// The job's letter positions with the bytes of their letters, the begins and ends texts applied.
// Throws std::invalid_argument when they cannot be.
std::vector<Position> SpelledPositions(const TGenerationJob& job)
{
    std::vector<Position> positions = LetterPositions(job);
    if (FixRuleLetters(job, positions).kind != TRuleProblem::rpNone)
        throw std::invalid_argument("the begins or ends text does not fit the pattern");
    const auto& all = AlphabetLetters(job.alphabet);
    for (Position& p : positions)
        for (const std::uint8_t letter : p.letters) {
            Letter spelled {};
            spelled.size = static_cast<std::uint8_t>(all[letter].size());
            std::memcpy(spelled.bytes, all[letter].data(), spelled.size);
            p.spelled.push_back(spelled);
        }
    return positions;
}

// The style's examples that the positions can spell: those a run must leave out.
NameSet SpellableExamples(const TLetterModel& model, const std::vector<Position>& positions)
{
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
    NameSet examples;
    for (const std::string& example : model.examples())
        if (example.size() >= shortest && example.size() <= longest && CanSpell(example, positions))
            examples.Insert(example);
    return examples;
}

// The different names the positions spell. Rows of one-byte letters each spell their own; with
// two-byte letters (L+LL and LL+L both spell LLL) the names are counted through the sets of ways a
// name's bytes so far can be cut, each set once: a subset construction over the bytes.
std::uint64_t DistinctSpellings(const std::vector<Position>& positions)
{
    std::uint64_t rows = 1;
    bool wide = false;
    for (const Position& p : positions) {
        rows = SaturatingMultiply(rows, p.letters.size());
        for (const Letter& letter : p.spelled)
            wide = wide || letter.size > 1;
    }
    if (!wide)
        return rows;
    // A way of cutting: the positions spelled, and the second byte still owed by a two-byte letter.
    using Cut = std::uint32_t; // position << 8 | owed byte
    using Cuts = std::vector<Cut>;
    std::map<Cuts, std::uint64_t> counted;
    const std::uint32_t last = static_cast<std::uint32_t>(positions.size());
    auto count = [&](auto& self, const Cuts& cuts) -> std::uint64_t {
        if (const auto found = counted.find(cuts); found != counted.end())
            return found->second;
        std::uint64_t names = 0;
        std::map<char, Cuts> after; // by the next byte
        for (const Cut cut : cuts) {
            const std::uint32_t p = cut >> 8;
            if (const char owed = static_cast<char>(cut & 0xFF); owed != 0) {
                after[owed].push_back((p + 1) << 8);
                continue;
            }
            if (p == last) {
                names = 1; // the name may end here
                continue;
            }
            for (const Letter& letter : positions[p].spelled)
                after[letter.bytes[0]].push_back(
                    letter.size > 1 ? p << 8 | static_cast<unsigned char>(letter.bytes[1]) : (p + 1) << 8);
        }
        for (auto& [byte, next] : after) {
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            const std::uint64_t more = self(self, next);
            names = names > kSaturated - more ? kSaturated : names + more;
        }
        counted.emplace(cuts, names);
        return names;
    };
    return count(count, Cuts { 0 });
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
    std::uint64_t distinct = 1; // the different names the positions spell
    std::uint64_t guard = 0;
    std::uint64_t repeats = 0; // draws that brought a name already made
    std::int64_t made = 0;

    // No name twice with a learned style: the letter rows drawn so far, names given or left out,
    // as a trie whose nodes hold their chance, which the next draws leave out.
    std::vector<TrieNode> trie;
    std::vector<std::uint64_t> rowsFrom; // the letter rows of the positions from p to the end

    explicit Impl(const TGenerationJob& from);
    void Learn();
    bool Rejected(std::string_view name);
    bool DrawUnseenRow(LaneDraws& draw, std::uint8_t* letters, double& chance);
    void TakeOut(const std::uint8_t* letters, double chance);
    template <bool Wide> TRunEnd FillUnique(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw);
    template <bool Wide, bool Learned>
    TRunEnd Fill(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw);
};

NameGenerator::Impl::Impl(const TGenerationJob& from)
    : job(from)
    , positions(SpelledPositions(from))
{
    for (const Position& p : positions) {
        std::size_t longest = 0;
        for (const Letter& letter : p.spelled)
            longest = std::max<std::size_t>(longest, letter.size);
        wide = wide || longest > 1;
        maxNameBytes += longest;
        rows = SaturatingMultiply(rows, p.letters.size());
    }
    plain = positions.empty() || (!job.style && !job.rules.any());
    if (!positions.empty() && job.style)
        Learn();
    distinct = DistinctSpellings(positions);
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
// the total chance of every way the rest of the pattern, and then the end, can follow it. The
// model's states that can stand before each position are found walking forwards; the totals are
// summed walking back from the end, once a run, and each state then draws from one alias table.
void NameGenerator::Impl::Learn()
{
    model = &job.style->Model(job.alphabet);
    const std::size_t last = positions.size();

    std::vector<std::vector<int>> states(last + 1);
    states[0] = { TLetterModel::kStartState };
    std::vector<std::int32_t> indexOf(model->stateCount(), -1);
    for (std::size_t p = 0; p < last; ++p) {
        Position& position = positions[p];
        const std::size_t n = position.letters.size();
        position.next.resize(states[p].size() * n);
        for (std::size_t s = 0; s < states[p].size(); ++s)
            for (std::size_t t = 0; t < n; ++t) {
                const int after = model->Next(states[p][s], position.letters[t]);
                auto& index = indexOf[static_cast<std::size_t>(after)];
                if (index < 0) {
                    index = static_cast<std::int32_t>(states[p + 1].size());
                    states[p + 1].push_back(after);
                }
                position.next[s * n + t] = static_cast<std::uint32_t>(index);
            }
        for (const int after : states[p + 1])
            indexOf[static_cast<std::size_t>(after)] = -1;
    }

    // ahead[s]: the total chance, up to a factor, of what can follow state s of the next position.
    const int end = model->letterCount();
    std::vector<double> ahead;
    for (const int state : states[last])
        ahead.push_back(model->Row(state)[end]);
    std::vector<double> totals;
    double weights[kMostLetters];
    std::uint32_t thresholds[kMostLetters];
    std::uint8_t aliases[kMostLetters];
    for (std::size_t p = last; p-- > 0;) {
        Position& position = positions[p];
        const std::size_t n = position.letters.size();
        const std::size_t following = p + 1 < last ? positions[p + 1].letters.size() : 0;
        position.table.resize(states[p].size() * n);
        if (job.rules.unique)
            position.chances.resize(states[p].size() * n);
        totals.assign(states[p].size(), 0.0);
        double largest = 0;
        for (std::size_t s = 0; s < states[p].size(); ++s) {
            const float* chances = model->Row(states[p][s]);
            const std::uint32_t* next = &position.next[s * n];
            double total = 0;
            for (std::size_t t = 0; t < n; ++t)
                total += weights[t] = static_cast<double>(chances[position.letters[t]]) * ahead[next[t]];
            BuildAliasTable(weights, n, total, thresholds, aliases);
            AliasEntry* entries = &position.table[s * n];
            for (std::size_t t = 0; t < n; ++t) {
                entries[t].threshold = thresholds[t];
                entries[t].outcome[0] = Outcome(next[t] * following, t);
                entries[t].outcome[1] = Outcome(next[aliases[t]] * following, aliases[t]);
            }
            if (job.rules.unique)
                for (std::size_t t = 0; t < n; ++t)
                    position.chances[s * n + t] = weights[t] / total;
            totals[s] = total;
            largest = std::max(largest, total);
        }
        // Scaled so that thirteen small chances in a row do not run out of exponent.
        for (double& total : totals)
            total /= largest;
        ahead.swap(totals);
    }

    examples = SpellableExamples(*model, positions);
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

// A uniform fraction in [0, 1) of 53 bits.
double Fraction(LaneDraws& draw)
{
    const std::uint64_t high = draw.Bits32();
    const std::uint64_t low = draw.Bits32();
    return static_cast<double>((high << 21) ^ (low >> 11)) * 0x1p-53;
}

// Draws a letter row from the conditioned model with every row drawn before left out: where the
// trie holds rows below a prefix, each next letter weighs its chance less theirs; below a prefix
// with none, the plain tables draw. Nothing when every row has been drawn.
bool NameGenerator::Impl::DrawUnseenRow(LaneDraws& draw, std::uint8_t* letters, double& chance)
{
    if (trie[0].drawn >= rowsFrom[0])
        return false;
    std::uint32_t node = 0;
    bool onTrie = true;
    std::size_t state = 0;
    chance = 1;
    double weights[kMostLetters];
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const Position& position = positions[p];
        const std::size_t n = position.letters.size();
        const double* chances = &position.chances[state * n];
        std::size_t t = 0;
        if (onTrie) {
            for (std::size_t x = 0; x < n; ++x)
                weights[x] = chance * chances[x];
            std::uint32_t children[kMostLetters] = {};
            for (std::uint32_t child = trie[node].firstChild; child != 0; child = trie[child].sibling) {
                const TrieNode& below = trie[child];
                children[below.letter] = child;
                weights[below.letter]
                    = below.drawn >= rowsFrom[p + 1] ? 0 : std::max(weights[below.letter] - below.taken, 0.0);
            }
            double sum = 0;
            for (std::size_t x = 0; x < n; ++x)
                sum += weights[x];
            if (!(sum > 0)) {
                // What is left is too rare for a double to tell from what was taken: the rows left
                // count instead.
                for (std::size_t x = 0; x < n; ++x)
                    sum += weights[x]
                        = static_cast<double>(rowsFrom[p + 1] - (children[x] ? trie[children[x]].drawn : 0));
            }
            double at = Fraction(draw) * sum;
            t = n;
            for (std::size_t x = 0; x < n; ++x)
                if (weights[x] > 0) {
                    t = x;
                    if (at < weights[x])
                        break;
                    at -= weights[x];
                }
            node = children[t];
            onTrie = node != 0;
        } else {
            const AliasEntry& entry
                = position.table[state * n + ((static_cast<std::uint64_t>(draw.Bits32()) * n) >> 32)];
            const std::uint32_t column = static_cast<std::uint32_t>(&entry - &position.table[state * n]);
            t = draw.Bits32() < entry.threshold ? column : entry.outcome[1] & kLetterMask;
        }
        letters[p] = static_cast<std::uint8_t>(t);
        chance *= chances[t];
        state = position.next[state * n + t];
    }
    return true;
}

void NameGenerator::Impl::TakeOut(const std::uint8_t* letters, double chance)
{
    std::uint32_t node = 0;
    trie[0].taken += chance;
    ++trie[0].drawn;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        std::uint32_t child = trie[node].firstChild;
        while (child != 0 && trie[child].letter != letters[p])
            child = trie[child].sibling;
        if (child == 0) {
            child = static_cast<std::uint32_t>(trie.size());
            TrieNode added;
            added.letter = letters[p];
            added.sibling = trie[node].firstChild;
            trie.push_back(added);
            trie[node].firstChild = child;
        }
        trie[child].taken += chance;
        ++trie[child].drawn;
        node = child;
    }
}

// No name twice with a learned style: each name is drawn from the conditioned model with the names
// already given taken out, so a run meets any count up to the names the pattern can make.
template <bool Wide>
TRunEnd NameGenerator::Impl::FillUnique(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw)
{
    if (trie.empty()) {
        trie.emplace_back();
        rowsFrom.assign(positions.size() + 1, 1);
        for (std::size_t p = positions.size(); p-- > 0;)
            rowsFrom[p] = SaturatingMultiply(rowsFrom[p + 1], positions[p].letters.size());
    }
    char batch[kBatchBytes];
    const char* const batchEnd = batch + sizeof batch;
    std::uint8_t letters[kSlotCount];
    std::int64_t n = 0;
    TRunEnd end = TRunEnd::Finished;
    while (n < count && end == TRunEnd::Finished) {
        char* out = batch;
        for (; n < count && static_cast<std::size_t>(batchEnd - out) >= kNameRoom + 2; ++n) {
            if (!progress(n)) {
                end = TRunEnd::Stopped;
                break;
            }
            for (;;) {
                double chance = 0;
                if (!DrawUnseenRow(draw, letters, chance)) {
                    end = TRunEnd::Exhausted;
                    break;
                }
                TakeOut(letters, chance);
                char* at = out;
                for (std::size_t p = 0; p < positions.size(); ++p)
                    Put<Wide>(at, positions[p].spelled[letters[p]]);
                const std::string_view name(out, static_cast<std::size_t>(at - out));
                // Under Illyrian two rows can spell one name: the set catches the second.
                const bool repeated = Wide && !seen.Insert(name);
                if (repeated || (!examples.empty() && examples.Contains(name))
                    || (job.rules.excluded && job.rules.excluded->Contains(name)))
                    continue;
                out = at;
                break;
            }
            if (end != TRunEnd::Finished)
                break;
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
        }
        text.append(batch, static_cast<std::size_t>(out - batch));
    }
    made += n;
    return end;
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
    if (run.model && run.job.rules.unique)
        return run.wide ? run.FillUnique<true>(count, text, progress, draw)
                        : run.FillUnique<false>(count, text, progress, draw);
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
    return impl_->distinct > examples ? impl_->distinct - examples : 0;
}

std::uint64_t UniqueRunBytes(const TGenerationJob& job)
{
    if (!job.rules.unique)
        return 0;
    const auto names = static_cast<std::uint64_t>(std::max<std::int64_t>(job.count, 0));
    if (!job.style)
        return NameSet::BytesFor(names);
    // A trie node a letter, and the set that catches two rows spelling one name under Illyrian.
    const std::uint64_t nodes = SaturatingMultiply(names, static_cast<std::uint64_t>(job.length) + 1);
    const std::uint64_t trie = SaturatingMultiply(nodes, 2 * sizeof(TrieNode));
    const std::uint64_t set = job.alphabet == abIllyrian ? NameSet::BytesFor(names) : 0;
    return trie > kSaturated - set ? kSaturated : trie + set;
}

std::uint64_t DistinctNames(const TGenerationJob& job)
{
    const std::vector<Position> positions = SpelledPositions(job);
    const std::uint64_t distinct = DistinctSpellings(positions);
    if (!job.style || positions.empty())
        return distinct;
    const std::uint64_t examples = SpellableExamples(job.style->Model(job.alphabet), positions).size();
    return distinct > examples ? distinct - examples : 0;
}

} // namespace korvanel
