// SPDX-License-Identifier: GPL-3.0-or-later
// What runs inside a measured child process: the window thread's figures of one action, or the
// stamps of start-up, each printed as one line for the parent to read (see Runs.h).
#pragma once

#include "Clock.h"
#include "Heartbeat.h"

#include <QEventLoop>
#include <QObject>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class QWidget;

namespace korvanel::bench {

// A line on stderr that begins with the program's name.
void Complain(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs the event loop for a while, so that what showing and setting up queued has been done.
// The loop sleeps between events: a thread spinning here would skew the figures it precedes.
void Settle(int ms);

// Shows the window and settles once it is on the screen.
void ShowAndSettle(QWidget& window);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget);
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override;
};

// One action on the window thread, from start() to end(): the longest block of the thread, the
// CPU time of the whole process, the resident memory before it and the peak. Made before the
// action, it first takes the same block measure with nothing to do: what the machine itself takes
// from the thread.
class MeasuredRun {
public:
    static constexpr const char* kTag = "result";

    MeasuredRun();

    // Each returns the time it was called at.
    double start();
    double beat(); // after a step that may have blocked the thread
    double end();

    // Runs the event loop until end(); false when it did not come within the time.
    bool wait(int timeoutMs);
    // Prints the result line, the action's own figures first, and ends the process at once:
    // tearing the window down is not part of any figure.
    [[noreturn]] void report(std::initializer_list<std::pair<const char*, double>> figures);

private:
    Heartbeat heartbeat_;
    QEventLoop loop_;
    double idleBlock_ = 0;
    double rssBefore_ = 0;
    double cpuBefore_ = 0;
    double cpuUsed_ = 0;
    double startAt_ = 0;
    double endAt_ = -1;
};

// The steps of start-up, each stamped when done.
class Stamps {
public:
    static constexpr const char* kTag = "frame";

    void stamp(const char* step, std::int64_t ns = NowNs()) { stamps_.emplace_back(step, ns); }
    void print() const;

private:
    std::vector<std::pair<const char*, std::int64_t>> stamps_;
};

// Installed on the application: stamps the window's first paint event and, once the frame is
// complete, the end; then prints the stamps and ends the process.
class FirstFrame : public QObject {
public:
    FirstFrame(const QWidget* window, Stamps& stamps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* window_;
    Stamps& stamps_;
    bool painted_ = false;
};

} // namespace korvanel::bench
