// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvanel {

// A set of names as the engine spells them (upper-case letters of the two alphabets, Windows-1252).
// Each name is packed into 128 bits, one base-28 digit per byte with 0 for none, 13 bytes to each
// half: the alphabets use 27 different bytes, and a name of 13 letters has at most 26 bytes.
// Open addressing keeps a name to 16-32 bytes.
class NameSet {
public:
    NameSet();

    // Whether the name is short enough and made of letter bytes only; other names are never
    // in the set and cannot be inserted.
    static bool Fits(std::string_view name);

    // True when the name was not in the set; a name that does not fit is not inserted.
    bool Insert(std::string_view name);
    bool Contains(std::string_view name) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Bytes a set of that many names takes at most, for estimating a run's memory.
    static std::uint64_t BytesFor(std::uint64_t names);

private:
    struct Key {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool empty() const { return low == 0; } // no name packs to 0: its first byte is a non-zero digit
        bool operator==(const Key&) const = default;
    };

    static bool Pack(std::string_view name, Key& key);
    static std::size_t Hash(const Key& key);
    static bool Place(std::vector<Key>& slots, const Key& key, std::size_t hash);
    void Grow();

    std::vector<Key> slots_;
    std::size_t size_ = 0;
};

} // namespace korvanel
