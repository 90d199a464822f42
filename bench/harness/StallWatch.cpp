// SPDX-License-Identifier: GPL-3.0-or-later
#include "StallWatch.h"

#include "Clock.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace korvanel::bench {

// Records when each CPU this process may use was held up, by timing short sleeps on a thread
// pinned to it. Every Watch thread adds its late wake-ups to stalls_ under mutex_, and the queries
// add up the parts that fall within a span of NowMs times.
StallWatch::StallWatch()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus_.push_back(cpu);
    for (const int cpu : cpus_)
        threads_.emplace_back([this, cpu] { Watch(cpu); });
}

StallWatch::~StallWatch()
{
    stop_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

double StallWatch::MostStalledWithin(double from, double to)
{
    double most = 0;
    // StalledWithin takes mutex_ itself, so it must not be held here.
    for (const int cpu : cpus_)
        most = std::max(most, StalledWithin(cpu, from, to));
    return most;
}

double StallWatch::StalledWithin(int cpu, double from, double to)
{
    std::lock_guard lock(mutex_);
    double stalled = 0;
    for (const Stall& stall : stalls_)
        if (stall.cpu == cpu)
            stalled += std::max(0.0, std::min(stall.end, to) - std::max(stall.begin, from));
    // A stall from 100 to 112 counts 7 ms towards [105, 200]; one outside the span comes out
    // negative and counts 0.
    return stalled;
}

void StallWatch::Watch(int cpu)
{
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    pthread_setaffinity_np(pthread_self(), sizeof only, &only);
    double last = NowMs();
    while (!stop_.load()) {
        timespec millisecond { 0, 1000000 };
        nanosleep(&millisecond, nullptr);
        const double now = NowMs();
        if (now - last > kNoticedMs) {
            std::lock_guard lock(mutex_);
            stalls_.push_back({ cpu, last, now });
        }
        // Moved on after every sleep, so each gap is judged alone and short delays never add up to
        // a stall.
        last = now;
    }
}

} // namespace korvanel::bench
