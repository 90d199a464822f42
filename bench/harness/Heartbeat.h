// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

namespace korvanel::bench {

// The window thread's heartbeat: the largest gap between two beats is the longest time the thread
// could not have answered the user. The scheduler's figures for the thread tell what the gap was
// made of: running (the program's own work), waiting for a free CPU (the machine), or asleep.
class Heartbeat {
public:
    struct Gap {
        double ms = 0;
        double endsAt = 0;
        double runningMs = 0;
        double waitingMs = 0;
        int cpu = -1; // where the thread was when the gap began
    };

    Heartbeat(); // on the thread to watch
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    void restart(double now);
    void beat(double now);
    void stop() { timer_.stop(); }
    const Gap& longest() const { return longest_; }

private:
    struct ThreadTimes {
        double running = 0; // ns on a CPU
        double waiting = 0; // ns runnable but waiting for one
    };
    ThreadTimes Times() const;

    int schedstat_;
    QTimer timer_;
    double last_ = 0;
    ThreadTimes lastTimes_;
    int lastCpu_ = -1;
    Gap longest_;
};

} // namespace korvanel::bench
