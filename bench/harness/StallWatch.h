// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace korvanel::bench {

// One thread per CPU, pinned to it, that only sleeps a millisecond at a time while a child runs.
// When one oversleeps, that CPU was held up by something outside the program (other work, or a
// host that withholds the virtual CPU for a while): a block of the child's window thread on the
// same CPU at the same time is the machine's, not the program's.
class StallWatch {
public:
    StallWatch();
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // The most any one CPU spent held up within [from, to], in ms.
    double MostStalledWithin(double from, double to);
    // How much of [from, to] the CPU spent held up, in ms.
    double StalledWithin(int cpu, double from, double to);

private:
    struct Stall {
        int cpu;
        double begin;
        double end;
    };
    static constexpr double kNoticedMs = 5;

    void Watch(int cpu);

    std::atomic<bool> stop_ { false };
    std::mutex mutex_;
    std::vector<Stall> stalls_;
    std::vector<int> cpus_;
    std::vector<std::thread> threads_;
};

} // namespace korvanel::bench
