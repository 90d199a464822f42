// SPDX-License-Identifier: GPL-3.0-or-later
#include "Heartbeat.h"

#include "Clock.h"

#include <cstdlib>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace korvanel::bench {

// Tracks the longest gap between beats on the thread that constructs it, whose scheduler file it
// opens and keeps. A 1 ms timer beats while the event loop runs, and callers may beat by hand.
// Each beat takes the difference from the previous beat's totals, so restart() must come first:
// until then the last beat stands at time zero.
Heartbeat::Heartbeat()
    : schedstat_(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { beat(NowMs()); });
    timer_.start();
}

Heartbeat::~Heartbeat()
{
    if (schedstat_ >= 0)
        close(schedstat_);
}

void Heartbeat::restart(double now)
{
    last_ = now;
    lastTimes_ = Times();
    lastCpu_ = sched_getcpu();
    longest_ = {};
}

void Heartbeat::beat(double now)
{
    const ThreadTimes times = Times();
    if (now - last_ > longest_.ms)
        longest_ = { now - last_, now, (times.running - lastTimes_.running) / 1e6,
            (times.waiting - lastTimes_.waiting) / 1e6, lastCpu_ };
    last_ = now;
    lastTimes_ = times;
    lastCpu_ = sched_getcpu();
}

Heartbeat::ThreadTimes Heartbeat::Times() const
{
    char text[128];
    // Reading from offset 0 gives current totals through the same descriptor; one byte is kept for
    // the terminator.
    const ssize_t size = schedstat_ < 0 ? -1 : pread(schedstat_, text, sizeof text - 1, 0);
    if (size <= 0)
        return {};
    text[size] = 0;
    char* end = nullptr;
    ThreadTimes times;
    times.running = std::strtod(text, &end);
    times.waiting = std::strtod(end, nullptr);
    return times;
}

} // namespace korvanel::bench
