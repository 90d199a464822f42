// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace korvanel::bench {

// Steady clock: the same clock in parent and child, so that times cross the process boundary.
inline std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double NowMs()
{
    return static_cast<double>(NowNs()) / 1e6;
}

} // namespace korvanel::bench
