// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NameGenerator.h"

#include "engine/ConditionedModel.h"
#include "engine/LetterModel.h"
#include "engine/LetterPositions.h"
#include "engine/LetterRuns.h"
#include "engine/NameRules.h"
#include "engine/NameSet.h"
#include "engine/NameStyle.h"
#include "engine/Random.h"
#include "engine/UnseenRows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace korvanel {

using namespace detail;

namespace {

constexpr std::size_t kBatchBytes = 64 * 1024;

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

// Where a run would throw back more than this share of its draws (the examples and the share of
// the likeliest names the cap turns down), they are taken out of the draws exactly instead, as no
// name twice takes out the names given: FRANCK and FRANTZ would take nearly all the draws of
// French CCVCCC, and its few likely names most of the rest. Such draws are slower than the plain
// ones, which draw several names side by side: it pays only when most of those are thrown back
// (English MARIA's shape, which throws back over half, came 8.7 rather than 3.7 million a second).
constexpr double kTakenOutFrom = 0.9;

// What the inner loop reads of a position, packed together.
struct Draw {
    const AliasEntry* table;
    const Letter* letters;
    std::uint32_t size;
    std::uint32_t threshold; // 65536 % size: lane values below it are rejected (even draws)
};

// Two letters of neighbouring positions spelled at once, up to four bytes copied whole.
struct LetterPair {
    char bytes[4];
    std::uint32_t size;
};

// For each pair of positions (0 and 1, 2 and 3, ...), the spelling of every two letters they
// can hold, by first letter then second: a learned name with two-byte letters is spelled a pair
// at a time, half the lookups and dependent writes of a letter at a time.
struct PairSpelling {
    std::vector<std::vector<LetterPair>> pairs;
    std::vector<std::uint32_t> seconds; // letters at the second position of each pair
};

// Some letters are two bytes, so with Wide each letter is copied as two bytes and the write
// position advances by its real size; what follows overwrites the spare byte. Returns that size.
template <bool Wide> inline std::size_t PutLetter(char* out, const Letter& letter)
{
    if constexpr (Wide) {
        std::memcpy(out, letter.bytes, 2);
        return letter.size;
    } else {
        *out = letter.bytes[0];
        return 1;
    }
}

// Room for one name and the spare byte of a two-byte copy, rounded up so that a name is copied
// in one fixed-size move.
constexpr std::size_t kNameRoom = 32;
static_assert(kNameRoom >= 2 * kSlotCount + 2); // a pair's four bytes copied at the last pair
// Learned names are drawn several at a time: each letter waits for a table entry that the letter
// before it chose, and drawing names side by side keeps several of those loads under way at once:
// eight, as the tables of a longer context no longer fit the nearest cache.
constexpr int kLearnedSideBySide = 8;
// Two groups are drawn at once, each with the bits it would have had alone, so that twice the loads
// are under way. The second is offered only when nothing drew from the generator after the first
// (a damped name draws whether it is kept): the names are the same as drawing a group at a time.
constexpr int kLearnedGroups = 2;

bool SameState(const RandomState& a, const RandomState& b)
{
    return a.state == b.state && a.bits == b.bits && a.lanes == b.lanes;
}

// Appends names to text a batch at a time, each followed by CR LF, until count are made or the
// run ends. Before each name the progress call may stop the run; makeName(out) writes one name at
// out, moves out past it and says whether the run goes on. room: the bytes one name may take with
// its CR LF and spare byte. makeName is taken by value and what it reads often should be captured
// by value: the names are written through char pointers, which may alias anything that is not a
// local, and would make every letter reload it.
template <class MakeName>
[[gnu::always_inline]] inline TRunEnd FillBatches(
    std::int64_t count, std::size_t room, std::string& text, TProgress progress, std::int64_t& made, MakeName makeName)
{
    char batch[kBatchBytes];
    const char* const batchEnd = batch + sizeof batch;
    std::int64_t n = 0;
    TRunEnd end = TRunEnd::Finished;
    while (n < count && end == TRunEnd::Finished) {
        char* out = batch;
        for (; n < count && static_cast<std::size_t>(batchEnd - out) >= room; ++n) {
            if (!progress(n)) {
                end = TRunEnd::Stopped;
                break;
            }
            end = makeName(out);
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

// Candidates for the next names: even draws, or a learned style's letters drawn from the model
// conditioned on the whole pattern. Groups groups of Count names, each group's bits laid out as a
// call for that group alone would draw them; groupEnds, if given, gets where each group left the
// generator.
template <bool Wide, bool Learned, int Count, int Groups = 1>
inline void DrawNames(char (*names)[kNameRoom], std::size_t* sizes, const Draw* positions, int positionCount,
    LaneDraws& draw, RandomState* groupEnds = nullptr, const PairSpelling* spelling = nullptr)
{
    constexpr int kNames = Count * Groups;
    // Local copies: the letters are written through char pointers, which may alias anything, so
    // state kept behind a reference would be stored and reloaded around every letter.
    LaneDraws random = draw;
    std::size_t at[kNames] = {};
    std::uint32_t row[kNames] = {}; // learned style: the table row the letter before chose, 0 at first
    std::uint32_t bits[Learned ? kNames * kSlotCount : 1];
    // Learned style with two-byte letters: each name's letter indices, spelled once all are drawn.
    // Spelling as they come would keep each name's length live beside its row, more than there
    // are registers, and put the lookup of the letter's size in the loop that waits on the tables.
    constexpr bool kSpellAfter = Wide && Learned;
    std::uint8_t picks[kSpellAfter ? kNames : 1][kSlotCount];
    if constexpr (Learned)
        for (int g = 0; g < Groups; ++g) {
            random.Bits32(bits + g * Count * positionCount, static_cast<std::size_t>(Count * positionCount));
            if (groupEnds)
                groupEnds[g] = random.state();
        }
    for (int k = 0; k < positionCount; ++k) {
        const Draw p = positions[k];
        // Unrolled, so that each name's row and length stay in registers.
#pragma GCC unroll 16
        for (int c = 0; c < kNames; ++c) {
            char* out = names[c] + at[c];
            if constexpr (Learned) {
                // A position of one letter draws too, and always keeps it: no branch here, and
                // none on the outcome (AliasEntry::Pick).
                const std::uint32_t fraction = bits[(c / Count) * Count * positionCount + k * Count + c % Count];
                const std::uint64_t wide = static_cast<std::uint64_t>(fraction) * p.size;
                const AliasEntry& entry = p.table[row[c] + static_cast<std::uint32_t>(wide >> 32)];
                const std::uint32_t outcome = entry.Pick(static_cast<std::uint32_t>(wide));
                row[c] = OutcomeRow(outcome);
                if constexpr (kSpellAfter) {
                    picks[c][k] = static_cast<std::uint8_t>(OutcomeLetter(outcome));
                } else {
                    const Letter letter = p.letters[OutcomeLetter(outcome)];
                    std::memcpy(out, letter.bytes, 2);
                    at[c] += 1;
                }
            } else {
                const std::uint32_t x = p.size > 1 ? random(p.size, p.threshold) : 0;
                at[c] += PutLetter<Wide>(out, p.letters[x]);
            }
        }
    }
    if constexpr (kSpellAfter) {
        const int pairCount = positionCount / 2;
        for (int j = 0; j < pairCount; ++j) {
            const LetterPair* pairs = spelling->pairs[static_cast<std::size_t>(j)].data();
            const std::uint32_t seconds = spelling->seconds[static_cast<std::size_t>(j)];
#pragma GCC unroll 16
            for (int c = 0; c < kNames; ++c) {
                const LetterPair& pair = pairs[picks[c][2 * j] * seconds + picks[c][2 * j + 1]];
                std::memcpy(names[c] + at[c], pair.bytes, 4);
                at[c] += pair.size;
            }
        }
        if (positionCount % 2) {
            const Letter* letters = positions[positionCount - 1].letters;
#pragma GCC unroll 16
            for (int c = 0; c < kNames; ++c)
                at[c] += PutLetter<true>(names[c] + at[c], letters[picks[c][positionCount - 1]]);
        }
    }
    for (int c = 0; c < kNames; ++c)
        sizes[c] = at[c];
    draw = random;
}

} // namespace

struct NameGenerator::Impl {
    TGenerationJob job;
    std::vector<Position> positions;
    std::vector<Draw> draws;
    PairSpelling spelling; // learned names with two-byte letters
    const TLetterModel* model = nullptr;
    bool sharpLong = true; // a long pattern drawn at the power of its length (ConditionOnPattern)
    bool plain = false; // even draws that keep every name: the fastest loop
    bool wide = false;
    std::size_t maxNameBytes = 3; // CR LF, and the spare byte of a two-byte copy
    NameSet examples; // the style's examples this pattern can spell
    NameSet seen;
    // Candidates drawn side by side and not looked at yet: the next call takes them first, so
    // that the names are the same however a run is split into calls.
    char candidates[kLearnedSideBySide * kLearnedGroups][kNameRoom] {};
    std::size_t sizes[kLearnedSideBySide * kLearnedGroups] {};
    int candidateCount = 0;
    int nextCandidate = 0;
    // Groups drawn ahead after those offered, and where each group drawn together left the generator.
    int groupsAhead = 0;
    RandomState groupEnds[kLearnedGroups] {};
    std::uint64_t rows = 1;
    std::uint64_t distinct = 1; // the different names the positions spell, when not plain
    std::uint64_t allowedRows = detail::kSaturated; // learned style: the letter rows its runs allow
    std::uint64_t guard = 0;
    std::uint64_t repeats = 0; // draws that brought a name already made
    std::int64_t made = 0;
    std::optional<UnseenRows> unseen; // no name twice with a learned style, from the first such call
    // A pattern whose draws would mostly be thrown back: the draws with the likely examples and
    // the capped names taken out, the capped names drawn as a group with the chance `cappedShare`,
    // each alike (each takes the cap), and the capped names themselves.
    std::optional<UnseenRows> takenOut;
    double cappedShare = 0;
    std::vector<std::string> capped;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view> {}(name); }
    };
    // Learned style: the names likely enough to be damped, with the share of their draws kept.
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> damped;
    // A bit for each damped name by a cheap hash of its first bytes: most names drawn are none of
    // them, and are told so without hashing the whole name.
    static constexpr int kDampedBits = 12;
    std::array<std::uint64_t, (std::size_t { 1 } << kDampedBits) / 64> dampedBits {};
    static std::size_t DampedBit(std::string_view name)
    {
        std::uint64_t head = 0;
        // A copy of a fixed size is one load; most names drawn are that long.
        if (name.size() >= sizeof head)
            std::memcpy(&head, name.data(), sizeof head);
        else
            std::memcpy(&head, name.data(), name.size());
        return static_cast<std::size_t>(((head ^ name.size()) * 0x9E3779B97F4A7C15ULL) >> (64 - kDampedBits));
    }

    explicit Impl(const TGenerationJob& from);
    void Learn();
    // Whether a learned name drawn is kept: a likely one only for its share of draws. Here, so that
    // the draws inline it: most names are none of the likely ones, and are told so at once.
    bool Kept(std::string_view name, LaneDraws& draw) const
    {
        if (damped.empty()) // most patterns: no name is that likely, and nothing need be hashed
            return true;
        if (const std::size_t bit = DampedBit(name); !(dampedBits[bit / 64] >> (bit % 64) & 1))
            return true;
        return KeptLikely(name, draw);
    }
    bool KeptLikely(std::string_view name, LaneDraws& draw) const;
    bool Rejected(std::string_view name);
    template <bool Wide> TRunEnd FillPlain(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw);
    template <bool Wide> TRunEnd FillUnique(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw);
    template <bool Wide>
    TRunEnd FillTakenOut(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw);
    std::string NameOf(const std::uint8_t* letters) const
    {
        std::string name;
        for (std::size_t p = 0; p < positions.size(); ++p)
            name.append(positions[p].spelled[letters[p]].bytes, positions[p].spelled[letters[p]].size);
        return name;
    }
    // A row of letters spelled out at `out`.
    template <bool Wide> std::string_view Spell(const std::uint8_t* letters, char* out) const
    {
        char* at = out;
        for (std::size_t p = 0; p < positions.size(); ++p)
            at += PutLetter<Wide>(at, positions[p].spelled[letters[p]]);
        return { out, static_cast<std::size_t>(at - out) };
    }
    // What capping a pattern's likeliest names came to: the line they were looked for above, the
    // cap, the share of the draws a run throws back, and the largest share one name keeps.
    struct Capping {
        double least = 0;
        double cap = 0;
        double turnedDown = 0;
        double mostShare = 0;
    };
    Capping Cap(const RunLayers& runs, const std::vector<std::string_view>& exampleNames,
        const std::function<bool(const std::string&)>& given);
    void TakeOut(double least, double cap, const std::function<bool(const std::string&)>& given);
    bool Damped(std::string_view name) const
    {
        const std::size_t bit = DampedBit(name);
        return (dampedBits[bit / 64] >> (bit % 64) & 1) && damped.count(name);
    }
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
    }
    rows = LetterRowCount(positions);
    plain = positions.empty() || (!job.style && !job.rules.any());
    if (!positions.empty() && job.style)
        Learn();
    // Plain runs never ask; maxDistinct works it out for them.
    if (!plain)
        distinct = std::min(DistinctSpellings(positions), allowedRows);
    for (const Position& p : positions) {
        const auto size = static_cast<std::uint32_t>(p.letters.size());
        draws.push_back({ p.table.data(), p.spelled.data(), size, 65536u % size });
    }
    if (wide && model)
        for (std::size_t k = 0; k + 1 < positions.size(); k += 2) {
            const std::vector<Letter>& first = positions[k].spelled;
            const std::vector<Letter>& second = positions[k + 1].spelled;
            std::vector<LetterPair>& pairs = spelling.pairs.emplace_back();
            for (const Letter& a : first)
                for (const Letter& b : second) {
                    LetterPair& pair = pairs.emplace_back();
                    std::memcpy(pair.bytes, a.bytes, 2);
                    std::memcpy(pair.bytes + a.size, b.bytes, 2);
                    pair.size = a.size + b.size;
                }
            spelling.seconds.push_back(static_cast<std::uint32_t>(second.size()));
        }
    const std::uint64_t scaled = SaturatingMultiply(rows, kGuardPerRow);
    guard = scaled > kSaturated - kGuardBase ? kSaturated : kGuardBase + scaled;
    if (model)
        guard = std::min(guard, kGuardMost);
}

// A learned style: its model conditioned on the pattern, the names it makes likely enough to be
// damped, and its examples that the pattern can spell, which a run leaves out.
void NameGenerator::Impl::Learn()
{
    model = &job.style->Model(job.alphabet);
    const RunLayers runs = LayRuns(model->runs(), positions);
    allowedRows = AllowedRows(runs, positions);
    std::vector<std::string_view> exampleNames; // as the style holds them
    examples = SpellableExamples(*job.style, job.alphabet, positions, runs, &exampleNames);
    SortNames(exampleNames);
    // Shares of the draws a run keeps: the examples, which it never gives, are left out of them.
    const auto given = [&](const std::string& name) {
        return !examples.Contains(name) && !(job.rules.excluded && job.rules.excluded->Contains(name));
    };
    Capping capping = Cap(runs, exampleNames, given);
    if (capping.mostShare > kMostShareSharp && model->sharpness().For(positions.size()) != model->sharpness().usual) {
        sharpLong = false;
        capping = Cap(runs, exampleNames, given);
    }
    if (capping.turnedDown > kTakenOutFrom && !job.rules.unique)
        TakeOut(capping.least, capping.cap, given);
}

// Conditions the model on the pattern and caps its likeliest names, in place of any capped before.
NameGenerator::Impl::Capping NameGenerator::Impl::Cap(const RunLayers& runs,
    const std::vector<std::string_view>& exampleNames, const std::function<bool(const std::string&)>& given)
{
    ConditionOnPattern(*model, runs, positions, job.rules.unique, sharpLong);
    damped.clear();
    dampedBits.fill(0);
    // Under Illyrian two rows can spell one name (L+LL, LL+L): a name's chance is that of its rows
    // above half the line. Such names hold three L or R in a row, far too rare to come near it.
    std::unordered_map<std::string, double, NameHash, std::equal_to<>> likely;
    const auto visit = [&](double least) {
        likely.clear();
        VisitLikelyRows(positions, least / 2,
            [&](const std::uint8_t* letters, double chance) { likely[NameOf(letters)] += chance; });
    };
    double least = kLikelyFrom;
    visit(least);
    // The share of the draws a run keeps. The examples and words are left out with all their
    // chance, however thinly it is spread: a pattern whose many words are each too unlikely to be
    // looked at still gives them much of its chance (French names of MARIA's shape), and counting
    // only those looked at left the cap too high, so that one name took 3.5% of the draws. Names
    // the run is told to leave out are counted where they are looked at.
    double left = 1 - ChanceOfNames(positions, exampleNames);
    if (job.rules.excluded)
        for (const auto& [name, chance] : likely)
            if (job.rules.excluded->Contains(name) && !examples.Contains(name))
                left -= chance;
    const bool repeating = !job.rules.unique;
    left = std::max(left, repeating ? kLeastLeftRepeating : kLikelyFrom);
    // A pattern whose examples hold most of its chance (ALEKSANDRA's shape in a language that has
    // it) leaves a handful of names above the line and the rest spread thin under it: the cap
    // then falls under the line, and the names down to it are looked at and capped too. Where
    // they hold nearly all of it (MARTA, of MART and a vowel), a name under the line may take
    // more than its share of the draws once they are left out, with none above it: the names
    // are looked for deeper.
    // A run that may give a name twice takes the capped names out of its draws where nearly all
    // of them would be thrown back (TakeOut), so it keeps the cap wherever the pattern has names
    // enough to spread it. The names below may make up the rest however thin they are spread:
    // counted alike instead, a handful of names kept far more than the cap's share (twelve English
    // men's names of ALEKSANDRA's shape 7% of the draws each). They are looked for as deep as the
    // cap asks, a depth in proportion to the chance the run gives (a pattern whose examples hold
    // all but a thousandth of it still spreads its draws) but no finer than the tables hold. And a
    // name just under the line, looked at but not capped, counts for how deep to look (Finnish
    // women's names of SAINA's shape under Illyrian, 3% of the draws). Where the names down to the
    // deepest still cannot spread it (a pattern of a few dozen names), all of them count alike.
    const double deepest = repeating ? std::max(kDeepestLookRepeating * left, kFinestChance) : kDeepestLook;
    double cap = 0;
    for (;;) {
        std::vector<double> likeliest;
        double under = least / 2; // the likeliest name a run gives that is not looked at
        for (const auto& [name, chance] : likely)
            if (given(name)) {
                if (chance >= least)
                    likeliest.push_back(chance / left);
                else if (repeating)
                    under = std::max(under, chance);
            }
        std::sort(likeliest.begin(), likeliest.end(), std::greater<>());
        cap = CapFor(likeliest, repeating ? 0 : kLeastRest) * left;
        const bool hidden = under / left > kMostShare;
        if (!(cap < least) && !hidden)
            break;
        if (least <= deepest) {
            if (repeating && cap < least && !likeliest.empty())
                cap = likeliest.back() * left;
            break;
        }
        least = std::max(std::min(cap, least * left), deepest);
        visit(least);
    }
    double turnedDown = 1 - left; // the share of the draws a run would throw back
    double most = least / 2; // the chance a run keeps of its likeliest name; those not looked at are under it
    for (const auto& [name, chance] : likely) {
        if (!given(name))
            continue;
        // Only the names looked at are capped: those under the line keep their chance.
        most = std::max(most, chance >= least ? std::min(chance, cap) : chance);
        if (chance >= least && chance > cap) {
            damped.emplace(name, KeptShare(chance, cap));
            const std::size_t bit = DampedBit(name);
            dampedBits[bit / 64] |= std::uint64_t { 1 } << (bit % 64);
            turnedDown += chance - cap;
        }
    }
    const double kept = 1 - turnedDown;
    return { least, cap, turnedDown, kept > 0 ? most / kept : std::numeric_limits<double>::infinity() };
}

// The rows of the likely examples and excluded names, and of the capped names, taken out of the
// draws. Their chances are worked out from the chances the tables keep, as the draws work them
// out, so that nothing of them is left over by rounding. What is left is drawn from the tables;
// the capped names, each taking the cap, as a group beside it.
void NameGenerator::Impl::TakeOut(double least, double cap, const std::function<bool(const std::string&)>& given)
{
    ConditionOnPattern(*model, LayRuns(model->runs(), positions), positions, true, sharpLong);
    takenOut.emplace(positions);
    double taken = 0;
    VisitLikelyRows(positions, least / 2, [&](const std::uint8_t* letters, double) {
        if (const std::string name = NameOf(letters); !given(name) || damped.count(name)) {
            const double chance = takenOut->ChanceOf(letters);
            takenOut->TakeOut(letters, chance);
            taken += chance;
        }
    });
    for (const auto& [name, share] : damped)
        capped.push_back(name);
    std::sort(capped.begin(), capped.end()); // the same draws for the same seed, whatever the hashing
    // With no name capped, the cap may be infinite: nothing to draw as a group then.
    const double group = capped.empty() ? 0 : cap * static_cast<double>(capped.size());
    cappedShare = group > 0 ? group / (group + std::max(1 - taken, 0.0)) : 0;
}

bool NameGenerator::Impl::KeptLikely(std::string_view name, LaneDraws& draw) const
{
    const auto found = damped.find(name);
    return found == damped.end() || draw.Bits32() < found->second;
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

// Even draws with nothing to leave out: every name is kept.
template <bool Wide>
TRunEnd NameGenerator::Impl::FillPlain(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw)
{
    const Draw* const from = draws.data();
    const auto positionCount = static_cast<int>(draws.size());
    return FillBatches(count, maxNameBytes, text, progress, made, [from, positionCount, &draw](char*& out) {
        for (int k = 0; k < positionCount; ++k) {
            const Draw& p = from[k];
            out += PutLetter<Wide>(out, p.letters[draw(p.size, p.threshold)]);
        }
        return TRunEnd::Finished;
    });
}

// No name twice with a learned style: each name is drawn from the conditioned model with the names
// already given taken out, so a run meets any count up to the names the pattern can make.
template <bool Wide>
TRunEnd NameGenerator::Impl::FillUnique(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw)
{
    if (!unseen)
        unseen.emplace(positions);
    std::uint8_t letters[kSlotCount];
    return FillBatches(count, kNameRoom + 2, text, progress, made, [this, &letters, &draw](char*& out) {
        for (;;) {
            double chance = 0;
            if (!unseen->Draw(draw, letters, chance))
                return TRunEnd::Exhausted;
            const std::string_view name = Spell<Wide>(letters, out);
            // A likely name turned down stays in the draws to come.
            if (!Kept(name, draw))
                continue;
            unseen->TakeOut(letters, chance);
            // Under Illyrian two rows can spell one name: the set catches the second.
            const bool repeated = Wide && !seen.Insert(name);
            if (repeated || (!examples.empty() && examples.Contains(name))
                || (job.rules.excluded && job.rules.excluded->Contains(name)))
                continue;
            out += name.size();
            return TRunEnd::Finished;
        }
    });
}

// Draws with the likely examples and the capped names taken out: a capped name, each alike, for
// their share of the draws, or else a name of the rest. A rare example or excluded name is still
// thrown back, and so is a capped name spelled by a second, rare row (under Illyrian), whose draws
// the group has already given it; either way the draw starts again from the group's share.
template <bool Wide>
TRunEnd NameGenerator::Impl::FillTakenOut(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw)
{
    if (distinct <= examples.size() && count > 0)
        return TRunEnd::Exhausted;
    std::uint8_t letters[kSlotCount];
    return FillBatches(count, kNameRoom + 2, text, progress, made, [this, &letters, &draw](char*& out) {
        for (std::uint64_t streak = 1;; ++streak) {
            if (draw.Fraction() < cappedShare) {
                const std::string& name
                    = capped[static_cast<std::size_t>((std::uint64_t { draw.Bits32() } * capped.size()) >> 32)];
                std::memcpy(out, name.data(), name.size());
                out += name.size();
                return TRunEnd::Finished;
            }
            double chance = 0;
            if (!takenOut->Draw(draw, letters, chance))
                return TRunEnd::Exhausted;
            const std::string_view name = Spell<Wide>(letters, out);
            if (!Damped(name) && !Rejected(name)) {
                out += name.size();
                return TRunEnd::Finished;
            }
            if (streak >= guard)
                return TRunEnd::Exhausted;
        }
    });
}

template <bool Wide, bool Learned>
TRunEnd NameGenerator::Impl::Fill(std::int64_t count, std::string& text, TProgress progress, LaneDraws& draw)
{
    // Even draws one at a time keep the order of the plain even draws, so that leaving names out
    // changes nothing else.
    constexpr int kSideBySide = Learned ? kLearnedSideBySide : 1;
    // Every name the pattern can make is an example: nothing to search for. Under Illyrian two
    // rows can spell one name, so the names, not the rows, are counted.
    if (distinct <= examples.size() && count > 0)
        return TRunEnd::Exhausted;
    const auto positionCount = static_cast<int>(draws.size());
    const bool filtering = !examples.empty() || job.rules.excluded || job.rules.unique;
    return FillBatches(count, kNameRoom + 2, text, progress, made, [this, &draw, positionCount, filtering](char*& out) {
        for (std::uint64_t streak = 1;; ++streak) {
            if (nextCandidate >= candidateCount) {
                if constexpr (Learned) {
                    const int offered = candidateCount / kSideBySide;
                    if (groupsAhead > 0 && SameState(draw.state(), groupEnds[offered - 1])) {
                        draw = LaneDraws(groupEnds[offered]);
                        candidateCount += kSideBySide;
                        --groupsAhead;
                    } else {
                        DrawNames<Wide, Learned, kSideBySide, kLearnedGroups>(
                            candidates, sizes, draws.data(), positionCount, draw, groupEnds, &spelling);
                        draw = LaneDraws(groupEnds[0]);
                        candidateCount = kSideBySide;
                        groupsAhead = kLearnedGroups - 1;
                        nextCandidate = 0;
                    }
                } else {
                    DrawNames<Wide, Learned, kSideBySide>(candidates, sizes, draws.data(), positionCount, draw);
                    candidateCount = kSideBySide;
                    nextCandidate = 0;
                }
            }
            const std::string_view name(candidates[nextCandidate], sizes[nextCandidate]);
            ++nextCandidate;
            const bool kept = !Learned || Kept(name, draw);
            if (kept && (!filtering || !Rejected(name))) {
                std::memcpy(out, name.data(), kNameRoom);
                out += name.size();
                return TRunEnd::Finished;
            }
            if (streak >= guard || (Learned && repeats >= guard))
                return TRunEnd::Exhausted;
        }
    });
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
    if (run.plain)
        return run.wide ? run.FillPlain<true>(count, text, progress, draw)
                        : run.FillPlain<false>(count, text, progress, draw);
    if (run.model && run.job.rules.unique)
        return run.wide ? run.FillUnique<true>(count, text, progress, draw)
                        : run.FillUnique<false>(count, text, progress, draw);
    if (run.takenOut)
        return run.wide ? run.FillTakenOut<true>(count, text, progress, draw)
                        : run.FillTakenOut<false>(count, text, progress, draw);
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
    const std::uint64_t distinct = impl_->plain ? DistinctSpellings(impl_->positions) : impl_->distinct;
    return distinct > examples ? distinct - examples : 0;
}
// Declared with the engine's basics in NameEngine.h, as the one call that makes a job's names;
// defined here, on the generator, so that the basics do not depend on it.
std::string GenerateNames(const TGenerationJob& job, TProgress progress)
{
    const std::uint64_t bound = MaxTextBytes(job);
    if (bound == 0)
        return {};
    if (bound > std::string().max_size())
        throw std::bad_alloc();
    NameGenerator generator(job);
    // Reserved, not filled: pages are only touched as names are appended, batch by batch.
    std::string text;
    text.reserve(static_cast<std::size_t>(bound));
    if (generator.Generate(job.count, text, progress) == TRunEnd::Exhausted)
        throw std::runtime_error("the style and rules leave too few new names for the pattern");
    return text;
}

} // namespace korvanel
