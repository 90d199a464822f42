// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Random.h"

#include "engine/NameEngine.h"

#include <chrono>

namespace korvanel {

namespace detail {

namespace {

// One mutex guards one generator state: a lease copies it, draws on the copy and stores it back
// for the next lease.
std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

std::mutex g_randomMutex;
RandomState g_random { ClockSeed() };

} // namespace

RandomLease::RandomLease()
    : lock_(g_randomMutex)
    , draws_(g_random)
{
}

RandomLease::~RandomLease()
{
    // The lock is still held here, as members are destroyed after this body.
    g_random = draws_.state();
}

} // namespace detail

void SeedRandom(std::uint64_t seed)
{
    std::lock_guard lock(detail::g_randomMutex);
    // Leftover lanes are dropped too.
    detail::g_random = detail::RandomState { seed };
}

} // namespace korvanel
