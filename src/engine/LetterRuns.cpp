// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LetterRuns.h"

#include "engine/LetterPositions.h"

#include <algorithm>
#include <unordered_map>

namespace korvanel {

TLetterRuns::TLetterRuns(TAlphabet alphabet)
    : vowels_(static_cast<std::uint8_t>(LetterTable(alphabet, lcVowel).size()))
    , pairs_(kLetters * kLetters)
{
}

void TLetterRuns::AddName(std::span<const std::uint8_t> letters)
{
    const std::size_t size = letters.size();
    ++names_;
    for (std::size_t begin = 0; begin < size;) {
        std::size_t end = begin + 1;
        while (end < size && IsVowel(letters[end]) == IsVowel(letters[begin]))
            ++end;
        TLetterRun run;
        for (std::size_t i = begin; i < end; ++i)
            run.push_back(static_cast<char>(letters[i]));
        const bool first = begin == 0;
        const bool last = end == size;
        const TRunPlace place = first && last ? TRunPlace::Whole
            : first                           ? TRunPlace::Start
            : last                            ? TRunPlace::End
                                              : TRunPlace::Inside;
        const auto at = static_cast<std::size_t>(place);
        if (run.size() <= kSlotCount && seen_[at].insert(run).second)
            runs_[at][run.size()].push_back(run);
        if (run.size() <= kSlotCount && seenAnywhere_.insert(run).second)
            anyPlace_[run.size()].push_back(run);
        for (std::size_t i = 1; i < run.size(); ++i)
            pairs_[static_cast<std::uint8_t>(run[i - 1]) * kLetters + static_cast<std::uint8_t>(run[i])] = true;
        begin = end;
    }
}

const std::vector<TLetterRun>& TLetterRuns::Runs(TRunPlace place, std::size_t length) const
{
    return runs_[static_cast<std::size_t>(place)][Clamp(length)];
}

namespace detail {

namespace {

// Lays out the nodes of the run over positions [first, last] that step(state, letter) allows from
// the state 0, keeping only nodes from which the run can be finished. False when none can.
template <class Step>
bool LayRun(const std::vector<Position>& positions, std::size_t first, std::size_t last, Step&& step, RunLayers& layers)
{
    std::vector<std::vector<std::int64_t>> keys { { 0 } }; // each layer's states
    std::vector<std::vector<std::int32_t>> next; // by layer: nodes x letters
    for (std::size_t p = first; p <= last; ++p) {
        const auto& letters = positions[p].letters;
        const std::size_t n = letters.size();
        const auto& here = keys.back();
        std::vector<std::int64_t> there;
        std::unordered_map<std::int64_t, std::int32_t> indexOf;
        std::vector<std::int32_t> steps(here.size() * n, kNoNode);
        for (std::size_t a = 0; a < here.size(); ++a)
            for (std::size_t t = 0; t < n; ++t) {
                const std::int64_t after = step(here[a], letters[t]);
                if (after < 0)
                    continue;
                const auto [found, added] = indexOf.try_emplace(after, static_cast<std::int32_t>(there.size()));
                if (added)
                    there.push_back(after);
                steps[a * n + t] = p == last ? 0 : found->second;
            }
        next.push_back(std::move(steps));
        keys.push_back(std::move(there));
    }
    // Backwards, the nodes from which the run can be finished; steps into the others are dropped.
    std::vector<bool> alive(1, true); // after the last letter, the next run's start
    for (std::size_t d = next.size(); d-- > 0;) {
        const std::size_t n = positions[first + d].letters.size();
        std::vector<bool> aliveHere(keys[d].size(), false);
        for (std::size_t a = 0; a < keys[d].size(); ++a)
            for (std::size_t t = 0; t < n; ++t) {
                std::int32_t& to = next[d][a * n + t];
                if (to != kNoNode && !alive[static_cast<std::size_t>(to)])
                    to = kNoNode;
                if (to != kNoNode)
                    aliveHere[a] = true;
            }
        alive.swap(aliveHere);
    }
    if (!alive[0])
        return false;
    for (std::size_t d = 0; d < next.size(); ++d) {
        layers.nodes.push_back(static_cast<std::uint32_t>(keys[d].size()));
        layers.next.push_back(std::move(next[d]));
    }
    return true;
}

// A run's letters so far as a state of a trie of the runs it may become.
class RunTrie {
public:
    explicit RunTrie(const std::vector<TLetterRun>& runs)
    {
        for (const TLetterRun& run : runs) {
            std::int64_t node = 0;
            for (const char letter : run) {
                const auto [found, added] = children_.try_emplace(Key(node, static_cast<std::uint8_t>(letter)), size_);
                if (added)
                    ++size_;
                node = found->second;
            }
        }
    }
    std::int64_t operator()(std::int64_t node, std::uint8_t letter) const
    {
        const auto found = children_.find(Key(node, letter));
        return found == children_.end() ? -1 : found->second;
    }

private:
    static std::int64_t Key(std::int64_t node, std::uint8_t letter) { return node << 8 | letter; }
    std::unordered_map<std::int64_t, std::int64_t> children_;
    std::int64_t size_ = 1;
};

} // namespace

// A list of fewer names says too little of the runs its language allows: its runs would narrow the
// names to little more than its own. Such a style only keeps a letter from coming three times.
constexpr std::size_t kRunsFromNames = 200;

// The runs each run of the pattern may be, nearest first: those the names have at its place, or
// anywhere, with its length; else any run whose every two letters in a row some run holds; else
// any run; never a letter three times in a row.
RunLayers LayRuns(const TLetterRuns& runs, const std::vector<Position>& positions)
{
    const bool learned = runs.names() >= kRunsFromNames;
    RunLayers layers;
    const std::size_t size = positions.size();
    auto threeInARow = [](const TLetterRun& run) {
        for (std::size_t i = 2; i < run.size(); ++i)
            if (run[i] == run[i - 1] && run[i] == run[i - 2])
                return true;
        return false;
    };
    for (std::size_t first = 0; first < size;) {
        std::size_t last = first;
        while (last + 1 < size && positions[last + 1].letterClass == positions[first].letterClass)
            ++last;
        const std::size_t length = last - first + 1;
        const TRunPlace place = first == 0 && last + 1 == size ? TRunPlace::Whole
            : first == 0                                       ? TRunPlace::Start
            : last + 1 == size                                 ? TRunPlace::End
                                                               : TRunPlace::Inside;
        auto fromList = [&](const std::vector<TLetterRun>& list) {
            std::vector<TLetterRun> kept;
            for (const TLetterRun& run : list)
                if (!threeInARow(run))
                    kept.push_back(run);
            const RunTrie trie(kept);
            return LayRun(positions, first, last, trie, layers);
        };
        // Two letters in a row as a state: the last letter and whether it came twice.
        auto byPairs = [&](bool heldByARun) {
            return LayRun(
                positions, first, last,
                [&](std::int64_t state, std::uint8_t letter) -> std::int64_t {
                    const std::int64_t made = (std::int64_t { letter } + 1) * 3;
                    if (state == 0)
                        return made + 1;
                    const auto before = static_cast<std::uint8_t>(state / 3 - 1);
                    if (heldByARun && !runs.Follows(before, letter))
                        return -1;
                    if (before != letter)
                        return made + 1;
                    return state % 3 == 2 ? -1 : made + 2;
                },
                layers);
        };
        const bool laid
            = (learned && (fromList(runs.Runs(place, length)) || fromList(runs.AnyPlace(length)) || byPairs(true)))
            || byPairs(false)
            || LayRun(
                positions, first, last, [](std::int64_t, std::uint8_t letter) { return std::int64_t { letter } + 1; },
                layers);
        (void)laid; // the last always lays: every letter of a position is allowed
        first = last + 1;
    }
    return layers;
}

std::uint64_t AllowedRows(const RunLayers& layers, const std::vector<Position>& positions)
{
    std::vector<std::uint64_t> after(1, 1); // the rows from each node of the next position
    for (std::size_t p = positions.size(); p-- > 0;) {
        const std::size_t n = positions[p].letters.size();
        std::vector<std::uint64_t> here(layers.nodes[p], 0);
        for (std::size_t a = 0; a < here.size(); ++a)
            for (std::size_t t = 0; t < n; ++t)
                if (const std::int32_t to = layers.next[p][a * n + t]; to != kNoNode) {
                    const std::uint64_t via = after[static_cast<std::size_t>(to)];
                    here[a] = here[a] > kSaturated - via ? kSaturated : here[a] + via;
                }
        after.swap(here);
    }
    return after[0];
}

bool AllowsName(const RunLayers& layers, const std::vector<Position>& positions, std::string_view name)
{
    // Every way of cutting the name into the positions' letters: the bytes spelled and the node.
    std::vector<std::pair<std::size_t, std::int32_t>> ways { { 0, 0 } };
    for (std::size_t p = 0; p < positions.size() && !ways.empty(); ++p) {
        const Position& position = positions[p];
        const std::size_t n = position.letters.size();
        std::vector<std::pair<std::size_t, std::int32_t>> next;
        for (const auto& [at, node] : ways)
            for (std::size_t t = 0; t < n; ++t) {
                const Letter& letter = position.spelled[t];
                const std::int32_t to = layers.next[p][static_cast<std::size_t>(node) * n + t];
                if (to != kNoNode && at + letter.size <= name.size()
                    && name.compare(at, letter.size, letter.bytes, letter.size) == 0)
                    next.emplace_back(at + letter.size, to);
            }
        ways.swap(next);
    }
    return std::any_of(ways.begin(), ways.end(), [&](const auto& way) { return way.first == name.size(); });
}

} // namespace detail

} // namespace korvanel
