// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AvoidedWords.h"

#include "engine/AlphabetLetters.h"
#include "engine/NameStyle.h"

#include <algorithm>
#include <utility>

namespace korvanel::detail {

namespace {

constexpr int kLengthBits = 5; // a name that fits a NameSet has at most 26 bytes

// The bytes of the alphabet's vowels, each one byte. No consonant letter holds one of them (DH, GJ,
// LL, RR, SH, TH and ZH are consonant bytes), so a word's shape can be read from its bytes alone.
std::array<bool, 256> VowelBytes(TAlphabet alphabet)
{
    std::array<bool, 256> vowel {};
    for (const std::string& letter : LetterTable(alphabet, lcVowel))
        if (letter.size() == 1)
            vowel[static_cast<unsigned char>(letter[0])] = true;
    return vowel;
}

// A word's shape and length: a bit for each byte, set for a vowel, above the length.
std::uint32_t KeyOf(std::string_view word, const std::array<bool, 256>& vowel)
{
    std::uint32_t shape = 0;
    for (const char c : word)
        shape = shape << 1 | (vowel[static_cast<unsigned char>(c)] ? 1 : 0);
    return shape << kLengthBits | static_cast<std::uint32_t>(word.size());
}

// The keys of every shape the positions can spell: a consonant position spells one byte or two.
void AddKeys(const std::vector<Position>& positions, std::size_t k, std::uint32_t shape, std::uint32_t length,
    std::vector<std::uint32_t>& keys)
{
    if (k == positions.size()) {
        keys.push_back(shape << kLengthBits | length);
        return;
    }
    bool sizes[3] = {};
    for (const Letter& letter : positions[k].spelled)
        sizes[letter.size] = true;
    const std::uint32_t vowel = positions[k].letterClass == lcVowel ? 1 : 0;
    if (sizes[1])
        AddKeys(positions, k + 1, shape << 1 | vowel, length + 1, keys);
    if (sizes[2])
        AddKeys(positions, k + 1, shape << 2 | vowel * 3, length + 2, keys);
}

} // namespace

AvoidedWords::AvoidedWords(std::vector<std::string_view> lists)
    : lists_(std::move(lists))
{
}

const AvoidedWords::Spelled& AvoidedWords::For(TAlphabet alphabet) const
{
    const std::size_t i = alphabet == abIllyrian ? 1 : 0;
    std::call_once(spelledOnce_[i], [&] {
        const auto vowel = VowelBytes(alphabet);
        // The one-byte letters; a word of them alone can be cut into the alphabet's letters.
        std::array<bool, 256> letter {};
        for (const std::string& l : AlphabetLetters(alphabet))
            if (l.size() == 1)
                letter[static_cast<unsigned char>(l[0])] = true;
        // The words one after another, and each one's key and offset: sorting these numbers
        // groups them, where sorting the words themselves would cost several times as much.
        std::string all;
        std::vector<std::uint64_t> order;
        NameSet seen;
        for (const std::string_view list : lists_)
            for (const std::string& word : ReadWordList(list)) {
                const std::string spelled = SpelledFor(word, alphabet);
                if (!std::all_of(
                        spelled.begin(), spelled.end(), [&](char c) { return letter[static_cast<unsigned char>(c)]; })
                    || !seen.Insert(spelled))
                    continue; // a letter the alphabet lacks, too long, or folded the same as a word before
                order.push_back(std::uint64_t { KeyOf(spelled, vowel) } << 32 | all.size());
                all += spelled;
            }
        std::sort(order.begin(), order.end());
        Spelled& made = spelled_[i];
        made.bytes.reserve(all.size());
        for (const std::uint64_t entry : order) {
            const auto key = static_cast<std::uint32_t>(entry >> 32);
            if (made.groups.empty() || made.groups.back().key != key)
                made.groups.push_back({ key, static_cast<std::uint32_t>(made.bytes.size()) });
            made.bytes.append(all, static_cast<std::uint32_t>(entry), key & ((1u << kLengthBits) - 1));
        }
        made.groups.push_back({ ~std::uint32_t { 0 }, static_cast<std::uint32_t>(made.bytes.size()) });
        made.count = order.size();
    });
    return spelled_[i];
}

namespace {

// The letters of the positions as tables to look bytes up in: CanSpell compares each letter in
// turn, which over the thousands of words of a short pattern's shapes costs milliseconds a job.
struct PositionBytes {
    std::array<bool, 256> one {};
    std::vector<std::uint16_t> two; // first byte << 8 | second
};

bool Spells(std::string_view word, const std::vector<PositionBytes>& positions)
{
    std::uint32_t reachable = 1; // bit o: the first o bytes can be spelled so far
    for (const PositionBytes& p : positions) {
        std::uint32_t next = 0;
        for (std::size_t o = 0; o < word.size(); ++o) {
            if (!(reachable >> o & 1))
                continue;
            const auto first = static_cast<unsigned char>(word[o]);
            if (p.one[first])
                next |= std::uint32_t { 1 } << (o + 1);
            if (o + 1 < word.size()) {
                const auto pair = static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(word[o + 1]));
                if (std::find(p.two.begin(), p.two.end(), pair) != p.two.end())
                    next |= std::uint32_t { 1 } << (o + 2);
            }
        }
        reachable = next;
        if (reachable == 0)
            return false;
    }
    return reachable >> word.size() & 1;
}

} // namespace

void AvoidedWords::AddSpellable(TAlphabet alphabet, const std::vector<Position>& positions, NameSet& into,
    const std::function<bool(std::string_view)>& keep) const
{
    const Spelled& spelled = For(alphabet);
    if (positions.empty())
        return;
    std::vector<std::uint32_t> keys;
    AddKeys(positions, 0, 0, 0, keys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<PositionBytes> bytes(positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k)
        for (const Letter& letter : positions[k].spelled) {
            const auto first = static_cast<unsigned char>(letter.bytes[0]);
            if (letter.size == 1)
                bytes[k].one[first] = true;
            else
                bytes[k].two.push_back(
                    static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(letter.bytes[1])));
        }
    for (const std::uint32_t key : keys) {
        const auto group = std::lower_bound(spelled.groups.begin(), spelled.groups.end(), key,
            [](const Group& g, std::uint32_t k) { return g.key < k; });
        if (group == spelled.groups.end() || group->key != key)
            continue;
        const std::size_t length = key & ((1u << kLengthBits) - 1);
        for (std::size_t at = group->first; at < std::next(group)->first; at += length)
            if (const std::string_view word(spelled.bytes.data() + at, length); Spells(word, bytes) && keep(word))
                into.Insert(word);
    }
}

std::size_t AvoidedWords::Count(TAlphabet alphabet) const
{
    return For(alphabet).count;
}

} // namespace korvanel::detail
