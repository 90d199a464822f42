// SPDX-License-Identifier: GPL-3.0-or-later
#include "MeasuredChild.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace korvanel::bench {

namespace {

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double StatusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ':';
    // The colon in the prefix keeps a field from matching a longer name. The kernel gives kB, so
    // 20480 becomes 20 MB; -1 means the field was not found.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    return -1;
}

// CPU time of every thread of the process, ended ones included.
double ProcessCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

void Complain(const char* format, ...)
{
    std::fprintf(stderr, "%s: ", program_invocation_short_name);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void ShowAndSettle(QWidget& window)
{
    window.show();
    QElapsedTimer exposeClock;
    exposeClock.start();
    // The native window may not exist before showing, hence the null test. After five seconds the
    // wait gives up and the run goes on unexposed.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && exposeClock.elapsed() < 5000)
        Settle(5);
    Settle(200);
}

PaintCounter::PaintCounter(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++count;
    // Returning false lets the widget still handle the event.
    return false;
}

MeasuredRun::MeasuredRun()
{
    // Lets work already queued run first, so that it does not count in the idle block.
    Settle(20);
    heartbeat_.restart(NowMs());
    Settle(300);
    idleBlock_ = heartbeat_.longest().ms;
}

double MeasuredRun::start()
{
    // Memory and CPU are read before the clock, which keeps the cost of reading them out of the
    // first gap.
    rssBefore_ = StatusMb("VmRSS");
    cpuBefore_ = ProcessCpuMs();
    startAt_ = NowMs();
    heartbeat_.restart(startAt_);
    return startAt_;
}

double MeasuredRun::beat()
{
    const double now = NowMs();
    heartbeat_.beat(now);
    return now;
}

double MeasuredRun::end()
{
    // The closing beat counts a block that lasts right up to the end. Call this while wait() is
    // running: a quit before exec() is lost, and the wait would then time out.
    endAt_ = beat();
    loop_.quit();
    return endAt_;
}

bool MeasuredRun::wait(int timeoutMs)
{
    bool timedOut = false;
    QTimer::singleShot(timeoutMs, &loop_, [&] {
        timedOut = true;
        loop_.quit();
    });
    loop_.exec();
    heartbeat_.stop();
    cpuUsed_ = ProcessCpuMs() - cpuBefore_;
    // endAt_ stays -1 until end() is called, so a loop left for another reason also counts as
    // failure.
    return !timedOut && endAt_ >= 0;
}

void MeasuredRun::report(std::initializer_list<std::pair<const char*, double>> figures)
{
    std::printf("%s", kTag);
    for (const auto& [name, value] : figures)
        std::printf(" %s=%.3f", name, value);
    const Heartbeat::Gap& block = heartbeat_.longest();
    std::printf(" startclock=%.3f endclock=%.3f cpu=%.3f peak=%.3f before=%.3f idle=%.3f", startAt_, endAt_, cpuUsed_,
        StatusMb("VmHWM"), rssBefore_, idleBlock_);
    // blockend counts from start(), blockendclock is the raw clock: a start at 1000 and a gap
    // ending at 1040 print 40 and 1040.
    std::printf(" block=%.3f blockend=%.3f blockendclock=%.3f blockcpu=%d blockrunning=%.3f blockwaiting=%.3f\n",
        block.ms, block.endsAt - startAt_, block.endsAt, block.cpu, block.runningMs, block.waitingMs);
    // _Exit does not flush stdio, so without this the line could be lost when stdout is a pipe.
    std::fflush(stdout);
    std::_Exit(0);
}

void Stamps::print() const
{
    std::printf("%s", kTag);
    for (const auto& [step, ns] : stamps_)
        std::printf(" %s=%lld", step, static_cast<long long>(ns));
    std::printf("\n");
    std::fflush(stdout);
}

FirstFrame::FirstFrame(const QWidget* window, Stamps& stamps)
    : window_(window)
    , stamps_(stamps)
{
    // Needs no cancelling, since a painted frame ends the process first.
    QTimer::singleShot(30000, [] {
        Complain("the window was never painted");
        std::_Exit(2);
    });
}

bool FirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees events of every object, so the type test must precede the
    // cast. A child's paint counts too, as window() gives its top-level widget.
    if (event->type() == QEvent::Paint && !painted_ && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window_) {
        painted_ = true;
        stamps_.stamp("paint");
        // The frame is complete, flushed included, once the loop comes round again.
        QTimer::singleShot(0, [this] {
            stamps_.stamp("done");
            stamps_.print();
            std::_Exit(0);
        });
    }
    return false;
}

} // namespace korvanel::bench
