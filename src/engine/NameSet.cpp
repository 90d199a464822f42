// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NameSet.h"

#include "engine/NameEngine.h"

#include <array>

namespace korvanel {

namespace {

// Pack turns a name into a fixed-size key, and Insert, Contains and Grow work on those keys alone,
// so no text is stored. A key's hash picks the slot where its probe starts, and an empty slot ends
// the probe. Such a slot exists because names are never removed and Insert makes room before
// placing. The slot count starts as a power of two and only doubles, so a mask can replace a
// modulo.
constexpr std::size_t kInitialSlots = 1024;
constexpr std::uint64_t kBase = 28;
constexpr std::size_t kBytesPerHalf = 13;

// The digit of every byte the letter tables use, 1 to 27; 0 for any other byte.
const std::array<std::uint8_t, 256>& Digits()
{
    static const std::array<std::uint8_t, 256> digits = [] {
        std::array<std::uint8_t, 256> table {};
        std::uint8_t next = 1;
        for (TAlphabet alphabet : { abStandard, abIllyrian })
            for (TLetterClass c : { lcVowel, lcConsonant })
                for (const std::string& letter : LetterTable(alphabet, c))
                    for (const char byte : letter) {
                        std::uint8_t& digit = table[static_cast<unsigned char>(byte)];
                        // A byte seen before keeps its digit, so L and LL share one.
                        if (digit == 0)
                            digit = next++;
                    }
        return table;
    }();
    static_assert(kBase > 27);
    return digits;
}

} // namespace

NameSet::NameSet()
    : slots_(kInitialSlots)
{
}

bool NameSet::Fits(std::string_view name)
{
    Key key;
    return Pack(name, key);
}

bool NameSet::Pack(std::string_view name, Key& key)
{
    if (name.empty() || name.size() > 2 * kBytesPerHalf)
        return false;
    const auto& digits = Digits();
    key = {};
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::uint8_t digit = digits[static_cast<unsigned char>(name[i])];
        if (digit == 0)
            return false;
        std::uint64_t& half = i < kBytesPerHalf ? key.low : key.high;
        // Thirteen digits stay below 28^13, about 6.5e18, so a half cannot overflow. Digits 1 then
        // 2 give 1 * 28 + 2 = 30.
        half = half * kBase + digit;
    }
    return true;
}

std::size_t NameSet::Hash(const Key& key)
{
    std::uint64_t h = key.low ^ (key.high * 0x9E3779B97F4A7C15ULL);
    // The mask keeps only low bits, so the shifts fold the high ones into them.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

// Linear probing; false when the key is there already.
bool NameSet::Place(std::vector<Key>& slots, const Key& key, std::size_t hash)
{
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots[i].empty()) {
            slots[i] = key;
            return true;
        }
        if (slots[i] == key)
            return false;
    }
}

void NameSet::Grow()
{
    std::vector<Key> bigger(slots_.size() * 2);
    // A key's slot depends on the table size, so each is placed afresh.
    for (const Key& key : slots_)
        if (!key.empty())
            Place(bigger, key, Hash(key));
    slots_.swap(bigger);
}

bool NameSet::Insert(std::string_view name)
{
    Key key;
    if (!Pack(name, key))
        return false;
    // With 1024 slots the 768th name still fits and the next doubles the table, even if it is a
    // duplicate.
    if ((size_ + 1) * 4 > slots_.size() * 3)
        Grow();
    if (!Place(slots_, key, Hash(key)))
        return false;
    ++size_;
    return true;
}

bool NameSet::Contains(std::string_view name) const
{
    Key key;
    if (!Pack(name, key))
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask; !slots_[i].empty(); i = (i + 1) & mask)
        if (slots_[i] == key)
            return true;
    return false;
}

std::uint64_t NameSet::BytesFor(std::uint64_t names)
{
    // At most 3/4 full, and growing doubles: the old table lives beside the new while it grows.
    std::uint64_t slots = kInitialSlots;
    // Counts one name extra for that duplicate: 768 names need 2048 slots, or 49152 bytes with the
    // old table.
    while ((names + 1) * 4 > slots * 3)
        slots *= 2;
    return slots * sizeof(Key) * 3 / 2;
}

} // namespace korvanel
