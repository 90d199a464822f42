// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide random generator that every run draws from. Internal to the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace korvanel::detail {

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

// The generator with the lanes of its last output not yet used, so that a run continues the
// sequence exactly where the previous run left it, however the names were split into runs.
struct RandomState {
    std::uint64_t state;
    std::uint64_t bits = 0;
    int lanes = 0;
};

// Draws on 16-bit lanes of each 64-bit output, four to an output.
class LaneDraws {
public:
    explicit LaneDraws(const RandomState& from)
        : rng_ { from.state }
        , bits_(from.bits)
        , lanes_(from.lanes)
    {
    }
    RandomState state() const { return { rng_.state, bits_, lanes_ }; }

    // Unbiased bounded draw from 0 to range - 1 (Lemire's multiply-and-reject; threshold is
    // 65536 % range): table sizes are at most 33, so a rejection is a few in 65,536.
    std::uint32_t operator()(std::uint32_t range, std::uint32_t threshold)
    {
        for (;;) {
            const auto product = Lane() * range;
            if ((product & 0xFFFF) >= threshold)
                return product >> 16;
        }
    }

    // 32 random bits: two lanes.
    std::uint32_t Bits32()
    {
        if (lanes_ >= 2) {
            const auto bits = static_cast<std::uint32_t>(bits_);
            bits_ >>= 32;
            lanes_ -= 2;
            return bits;
        }
        const std::uint32_t low = Lane();
        return low | (Lane() << 16);
    }

    // A uniform fraction in [0, 1) of 53 bits, from two calls of Bits32.
    double Fraction()
    {
        const std::uint64_t high = Bits32();
        const std::uint64_t low = Bits32();
        return static_cast<double>((high << 21) ^ (low >> 11)) * 0x1p-53;
    }

    // Fills out with count times 32 random bits, the same as count calls of Bits32.
    void Bits32(std::uint32_t* out, std::size_t count)
    {
        std::size_t i = 0;
        for (; i < count && lanes_ != 0; ++i)
            out[i] = Bits32();
        for (; i + 2 <= count; i += 2) {
            const std::uint64_t bits = rng_();
            out[i] = static_cast<std::uint32_t>(bits);
            out[i + 1] = static_cast<std::uint32_t>(bits >> 32);
        }
        if (i < count)
            out[i] = Bits32();
    }

private:
    std::uint32_t Lane()
    {
        if (lanes_ == 0) {
            bits_ = rng_();
            lanes_ = 4;
        }
        const auto lane = static_cast<std::uint32_t>(bits_ & 0xFFFF);
        bits_ >>= 16;
        --lanes_;
        return lane;
    }

    Wyrand rng_;
    std::uint64_t bits_ = 0;
    int lanes_ = 0;
};

// The process-wide generator, held for the length of a run: runs on several threads take
// stretches of the sequence one after another instead of the same stretch twice.
class RandomLease {
public:
    RandomLease();
    ~RandomLease();
    RandomLease(const RandomLease&) = delete;
    RandomLease& operator=(const RandomLease&) = delete;

    LaneDraws& draws() { return draws_; }

private:
    std::unique_lock<std::mutex> lock_;
    LaneDraws draws_;
};

} // namespace korvanel::detail
