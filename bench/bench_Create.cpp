// SPDX-License-Identifier: GPL-3.0-or-later
// Create as the user meets it, through the real main window: the time from the click to the names
// painted in the list, the longest stretch the window thread goes without handling events, and the
// peak memory of the run; and the time from process start to the window's first frame.
//
// Every measurement runs in a fresh child process of this program, so that a peak belongs to one
// run alone and start-up is cold. Each Create is measured with an empty list and with the list
// holding the names of a run as large, which Create must clear first. Offscreen unless QT_QPA_PLATFORM says otherwise
// (for example QT_QPA_PLATFORM=xcb under xvfb-run).
//
//   bench_Create [--repeats N] [--startup-runs N] [--counts 9999,99999,5000000]
#include "Faqja0.h"
#include "GenerationWorker.h"
#include "KorvanelApplication.h"
#include "NameListView.h"
#include "Platform.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

using namespace korvanel;

namespace {

// A model of 13 letters alternating consonant and vowel: the longest names Create makes.
const QString kModel = QStringLiteral("BABABABABABAB");

// What the program promises on a two-core machine.
constexpr double kShownTargetMs = 100; // 99,999 names
constexpr std::int64_t kShownTargetCount = 99999;
constexpr double kBlockTargetMs = 50; // any run
constexpr double kPeakTargetMb = 400; // 5,000,000 names
constexpr std::int64_t kPeakTargetCount = 5000000;
constexpr double kStartupTargetMs = 300;

// Steady clock: the same clock in parent and child, so that times cross the process boundary.
std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double NowMs()
{
    return static_cast<double>(NowNs()) / 1e6;
}

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double StatusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ':';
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

// Runs the event loop for a while, so that what showing and setting up queued has been done.
// The loop sleeps between events: a thread spinning here would skew the figures it precedes.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class T> T* Control(QWidget& form, const char* name)
{
    auto* found = form.findChild<T*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "bench_Create: no control %s\n", name);
        std::exit(2);
    }
    return found;
}

// An error box would wait for a click that never comes: report it and give up instead.
class NoBoxes : public Platform {
public:
    NoBoxes() { setInstance(this); }
    ~NoBoxes() override { setInstance(nullptr); }
    void exceptionBox(const QString&, const QString& text) override
    {
        std::fprintf(stderr, "bench_Create: the program reported: %s\n", qPrintable(text));
        std::exit(3);
    }
};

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

    Heartbeat() // on the thread to watch
        : schedstat_(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(NowMs()); });
        timer_.start();
    }
    ~Heartbeat()
    {
        if (schedstat_ >= 0)
            close(schedstat_);
    }

    void restart(double now)
    {
        last_ = now;
        lastTimes_ = Times();
        lastCpu_ = sched_getcpu();
        longest_ = {};
    }
    void beat(double now)
    {
        const ThreadTimes times = Times();
        if (now - last_ > longest_.ms)
            longest_ = { now - last_, now, (times.running - lastTimes_.running) / 1e6,
                (times.waiting - lastTimes_.waiting) / 1e6, lastCpu_ };
        last_ = now;
        lastTimes_ = times;
        lastCpu_ = sched_getcpu();
    }
    void stop() { timer_.stop(); }
    const Gap& longest() const { return longest_; }

private:
    struct ThreadTimes {
        double running = 0; // ns on a CPU
        double waiting = 0; // ns runnable but waiting for one
    };
    ThreadTimes Times() const
    {
        char text[128];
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

    int schedstat_;
    QTimer timer_;
    double last_ = 0;
    ThreadTimes lastTimes_;
    int lastCpu_ = -1;
    Gap longest_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// ---- child: one Create ------------------------------------------------------------------------

// again: the list already holds the names of a run as large, which the new run must clear.
// learned: the names are like English names rather than letters at random.
int CreateChild(int argc, char** argv, bool illyrian, std::int64_t count, bool again, bool learned)
{
    KorvanelApplication app(argc, argv);
    NoBoxes platform;
    TForm1 form;
    form.show();
    QElapsedTimer exposeClock;
    exposeClock.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposeClock.elapsed() < 5000)
        Settle(5);
    Settle(200);

    Control<QLineEdit>(form, "Edit1")->setText(kModel);
    if (illyrian)
        Control<QRadioButton>(form, "RadioButton2")->click();
    Control<QLineEdit>(form, "Edit2")->setText(QString::number(count));
    if (learned)
        form.findChild<QAction*>(QStringLiteral("SiEmnatAnglisht1"))->trigger();
    auto* create = Control<QPushButton>(form, "Button2");
    auto* memo = Control<NameListView>(form, "Memo1");
    Settle(100);
    if (again) {
        QEventLoop firstRun;
        QObject::connect(&form, &TForm1::runFinished, &firstRun, &QEventLoop::quit);
        create->click();
        firstRun.exec();
        Settle(100);
    }

    Heartbeat heartbeat;
    // The same measure with nothing to do: what the machine itself takes from the thread.
    Settle(20);
    heartbeat.restart(NowMs());
    Settle(300);
    const double idleBlock = heartbeat.longest().ms;

    QEventLoop loop;
    double finishedAt = -1;
    double shownAt = -1;
    PaintCounter listPaints(memo->viewport());
    int paints = 0;
    // Painted here, inside the run's end, rather than later from the event loop: the same work,
    // but its end is known exactly and it counts toward the block it belongs to.
    QObject::connect(&form, &TForm1::runFinished, &loop, [&] {
        finishedAt = NowMs();
        const int before = listPaints.count;
        memo->viewport()->repaint();
        paints = listPaints.count - before;
        shownAt = NowMs();
        heartbeat.beat(shownAt);
        loop.quit();
    });
    const double rssBefore = StatusMb("VmRSS");

    const double cpuBefore = ProcessCpuMs();
    const double clickAt = NowMs();
    heartbeat.restart(clickAt);
    create->click();
    const double clickReturnedAt = NowMs();
    heartbeat.beat(clickReturnedAt);

    std::atomic<double> generatedAt { -1 };
    auto* worker = form.findChild<GenerationWorker*>();
    if (!worker || !form.isRunning()) {
        std::fprintf(stderr, "bench_Create: Create started no run\n");
        return 2;
    }
    QObject::connect(
        worker, &QThread::finished, worker, [&] { generatedAt = NowMs(); }, Qt::DirectConnection);
    if (worker->isFinished() && generatedAt < 0)
        generatedAt = NowMs(); // done before it could be watched: an upper bound

    bool timedOut = false;
    QTimer::singleShot(300000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    heartbeat.stop();
    const double cpuUsed = ProcessCpuMs() - cpuBefore;
    if (timedOut || shownAt < 0) {
        std::fprintf(stderr, "bench_Create: the run did not end\n");
        return 2;
    }
    if (!memo->names() || memo->names()->lineCount() != count || paints == 0) {
        std::fprintf(stderr, "bench_Create: the list shows %lld names, not %lld\n",
            static_cast<long long>(memo->names() ? memo->names()->lineCount() : 0), static_cast<long long>(count));
        return 2;
    }
    const double generated = generatedAt.load() < 0 ? finishedAt : generatedAt.load();
    const Heartbeat::Gap& block = heartbeat.longest();
    std::printf("result clickclock=%.3f cpu=%.3f shown=%.3f click=%.3f generate=%.3f handover=%.3f paint=%.3f "
                "peak=%.3f before=%.3f idle=%.3f",
        clickAt, cpuUsed, shownAt - clickAt, clickReturnedAt - clickAt, generated - clickAt, finishedAt - generated,
        shownAt - finishedAt, StatusMb("VmHWM"), rssBefore, idleBlock);
    std::printf(" block=%.3f blockend=%.3f blockendclock=%.3f blockcpu=%d blockrunning=%.3f blockwaiting=%.3f\n",
        block.ms, block.endsAt - clickAt, block.endsAt, block.cpu, block.runningMs, block.waitingMs);
    std::fflush(stdout);
    // Tearing the window down is not part of any figure.
    std::_Exit(0);
}

// ---- child: start-up, as the program's own main does it ---------------------------------------

// The steps of start-up, each stamped when done: main entered, application made, window made,
// window shown, first paint event, frame complete.
struct StartupStamps {
    std::int64_t main = 0;
    std::int64_t application = 0;
    std::int64_t window = 0;
    std::int64_t shown = 0;
    std::int64_t paint = 0;
};

class FirstFrame : public QObject {
public:
    FirstFrame(const QWidget* window, StartupStamps& stamps)
        : window_(window)
        , stamps_(stamps)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && stamps_.paint == 0 && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_) {
            stamps_.paint = NowNs();
            // The frame is complete, flushed included, once the loop comes round again.
            QTimer::singleShot(0, [this] {
                const std::int64_t done = NowNs();
                std::printf("frame main=%lld application=%lld window=%lld shown=%lld paint=%lld done=%lld\n",
                    static_cast<long long>(stamps_.main), static_cast<long long>(stamps_.application),
                    static_cast<long long>(stamps_.window), static_cast<long long>(stamps_.shown),
                    static_cast<long long>(stamps_.paint), static_cast<long long>(done));
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    const QWidget* window_;
    StartupStamps& stamps_;
};

int StartupChild(int argc, char** argv, std::int64_t mainEntered)
{
    StartupStamps stamps;
    stamps.main = mainEntered;
    std::signal(SIGXFSZ, SIG_IGN);
    KorvanelApplication app(argc, argv);
    stamps.application = NowNs();
    TForm1 form;
    stamps.window = NowNs();
    FirstFrame watcher(&form, stamps);
    app.installEventFilter(&watcher);
    form.show();
    stamps.shown = NowNs();
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "bench_Create: the window was never painted\n");
        std::_Exit(2);
    });
    return app.exec();
}

// ---- parent -----------------------------------------------------------------------------------

// One thread per CPU, pinned to it, that only sleeps a millisecond at a time while a child runs.
// When one oversleeps, that CPU was held up by something outside the program (other work, or a
// host that withholds the virtual CPU for a while): a block of the child's window thread on the
// same CPU at the same time is the machine's, not the program's.
class StallWatch {
public:
    StallWatch()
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
    ~StallWatch()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    // The most any one CPU spent held up within [from, to], in ms.
    double MostStalledWithin(double from, double to)
    {
        double most = 0;
        for (const int cpu : cpus_)
            most = std::max(most, StalledWithin(cpu, from, to));
        return most;
    }
    // How much of [from, to] the CPU spent held up, in ms.
    double StalledWithin(int cpu, double from, double to)
    {
        std::lock_guard lock(mutex_);
        double stalled = 0;
        for (const Stall& stall : stalls_)
            if (stall.cpu == cpu)
                stalled += std::max(0.0, std::min(stall.end, to) - std::max(stall.begin, from));
        return stalled;
    }

private:
    struct Stall {
        int cpu;
        double begin;
        double end;
    };
    static constexpr double kNoticedMs = 5;

    void Watch(int cpu)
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
            last = now;
        }
    }

    std::atomic<bool> stop_ { false };
    std::mutex mutex_;
    std::vector<Stall> stalls_;
    std::vector<int> cpus_;
    std::vector<std::thread> threads_;
};

struct ChildRun {
    std::int64_t spawnedNs = 0;
    std::string output;
    bool ok = false;
};

std::string SelfPath()
{
    char path[4096];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string("/proc/self/exe");
}

ChildRun Spawn(const std::vector<std::string>& args)
{
    ChildRun run;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const std::string self = SelfPath();
    std::vector<char*> argv { const_cast<char*>(self.c_str()) };
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    run.spawnedNs = NowNs();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    run.ok = spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// "key=value key=value" after the line's first word.
std::map<std::string, double> Fields(const std::string& line)
{
    std::map<std::string, double> fields;
    std::istringstream words(line);
    std::string word;
    words >> word;
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals != std::string::npos)
            fields[word.substr(0, equals)] = std::strtod(word.c_str() + equals + 1, nullptr);
    }
    return fields;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Max(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::string Grouped(std::int64_t n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

struct Verdict {
    std::string what;
    bool met;
    bool metWithoutStalls = false; // missed only because the machine held the CPU up
};

int Parent(const std::vector<std::string>& args)
{
    int repeats = 5;
    int startupRuns = 9;
    std::vector<std::int64_t> counts { 9999, 99999, 5000000 };
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 == args.size()) {
            std::fprintf(stderr, "usage: bench_Create [--repeats N] [--startup-runs N] [--counts a,b,...]\n");
            return 2;
        } else if (args[i] == "--repeats") {
            repeats = std::max(1, std::atoi(args[i + 1].c_str()));
        } else if (args[i] == "--startup-runs") {
            startupRuns = std::max(0, std::atoi(args[i + 1].c_str()));
        } else if (args[i] == "--counts") {
            counts.clear();
            std::istringstream list(args[i + 1]);
            for (std::string item; std::getline(list, item, ',');)
                counts.push_back(std::atoll(item.c_str()));
        } else {
            std::fprintf(stderr, "usage: bench_Create [--repeats N] [--startup-runs N] [--counts a,b,...]\n");
            return 2;
        }
    }
    std::printf("platform %s, %d run(s) a case, each in a fresh process; figures are median (max)\n",
        std::getenv("QT_QPA_PLATFORM"), repeats);

    std::vector<Verdict> verdicts;
    bool failed = false;
    // Each case with an empty list, then with the list full of a run as large, which Create clears.
    // Then 99,999 names like English names: the learned style's run, model included.
    struct Case {
        const char* alphabet;
        std::int64_t count;
        bool again;
        bool learned;
    };
    std::vector<Case> cases;
    for (const char* alphabet : { "standard", "illyrian" })
        for (const std::int64_t count : counts)
            for (const bool again : { false, true })
                cases.push_back({ alphabet, count, again, false });
    for (const char* alphabet : { "standard", "illyrian" })
        cases.push_back({ alphabet, 99'999, false, true });
    for (const auto& [alphabet, count, again, learned] : cases) {
        const std::string which = std::string(alphabet) + ' ' + Grouped(count) + (again ? ", replacing as many" : "")
            + (learned ? ", like English names" : "");
        std::map<std::string, std::vector<double>> samples;
        for (int r = 0; r < repeats; ++r) {
            StallWatch stalls;
            const ChildRun run = Spawn({ "--create-child", alphabet, std::to_string(count), again ? "again" : "first",
                learned ? "learned" : "random" });
            const auto line = run.output.find("result ");
            if (!run.ok || line == std::string::npos) {
                std::fprintf(stderr, "bench_Create: the run \"%s\" failed\n", which.c_str());
                failed = true;
                break;
            }
            auto fields = Fields(run.output.substr(line));
            // Running or waiting, the thread is held up only by a stall of its own CPU; asleep, it
            // may be waiting for a thread on another one (Qt's painter hands large fills to pool
            // threads and waits for them), so a stall of any CPU can account for the time asleep.
            const double blockBegin = fields["blockendclock"] - fields["block"];
            const double asleep = std::max(0.0, fields["block"] - fields["blockrunning"] - fields["blockwaiting"]);
            fields["blockownstalled"]
                = stalls.StalledWithin(static_cast<int>(fields["blockcpu"]), blockBegin, fields["blockendclock"]);
            fields["blockanystalled"] = stalls.MostStalledWithin(blockBegin, fields["blockendclock"]);
            fields["blockstalled"] = std::max(fields["blockownstalled"], std::min(asleep, fields["blockanystalled"]));
            fields["runstalled"]
                = stalls.MostStalledWithin(fields["clickclock"], fields["clickclock"] + fields["shown"]);
            for (const auto& [key, value] : fields)
                samples[key].push_back(value);
        }
        if (samples.empty())
            continue;
        auto med = [&](const char* key) { return Median(samples[key]); };
        auto max = [&](const char* key) { return Max(samples[key]); };
        std::printf("create %s: shown %.1f ms (%.1f), longest block %.1f ms (%.1f), peak %.1f MB (%.1f)\n",
            which.c_str(), med("shown"), max("shown"), med("block"), max("block"), med("peak"), max("peak"));
        std::printf("    CPU time of the whole process during the run %.1f ms\n", med("cpu"));
        std::printf("    click handler %.1f ms, generated by +%.1f ms, hand-over %.1f ms, paint %.1f ms; "
                    "idle, the same measure gives %.1f ms; resident before the click %.1f MB\n",
            med("click"), med("generate"), med("handover"), med("paint"), med("idle"), med("before"));
        const auto worst = static_cast<std::size_t>(
            std::max_element(samples["block"].begin(), samples["block"].end()) - samples["block"].begin());
        const double worstBlock = samples["block"][worst];
        const double running = samples["blockrunning"][worst];
        const double waiting = samples["blockwaiting"][worst];
        std::printf("    worst block %.1f ms at +%.1f ms: running %.1f ms, waiting for a CPU %.1f ms, "
                    "asleep %.1f ms; meanwhile its CPU was held up %.1f ms, the most held-up CPU %.1f ms\n",
            worstBlock, samples["blockend"][worst] - worstBlock, running, waiting,
            std::max(0.0, worstBlock - running - waiting), samples["blockownstalled"][worst],
            samples["blockanystalled"][worst]);
        // The blocks with the machine's stalls taken out: what the program itself is answerable for.
        std::vector<double> ownBlocks;
        for (std::size_t i = 0; i < samples["block"].size(); ++i)
            ownBlocks.push_back(samples["block"][i] - samples["blockstalled"][i]);
        std::fflush(stdout);
        char text[200];
        if (count == kShownTargetCount) {
            std::vector<double> ownShown;
            for (std::size_t i = 0; i < samples["shown"].size(); ++i)
                ownShown.push_back(samples["shown"][i] - samples["runstalled"][i]);
            std::snprintf(text, sizeof text,
                "%s shown within %.0f ms: %.1f ms at worst, %.1f ms without the "
                "machine's stalls",
                which.c_str(), kShownTargetMs, max("shown"), Max(ownShown));
            verdicts.push_back({ text, max("shown") <= kShownTargetMs, Max(ownShown) <= kShownTargetMs });
        }
        std::snprintf(text, sizeof text,
            "%s never blocks over %.0f ms: %.1f ms at worst, %.1f ms without the "
            "machine's stalls",
            which.c_str(), kBlockTargetMs, max("block"), Max(ownBlocks));
        verdicts.push_back({ text, max("block") <= kBlockTargetMs, Max(ownBlocks) <= kBlockTargetMs });
        if (count == kPeakTargetCount) {
            std::snprintf(text, sizeof text, "%s peak under %.0f MB: %.1f MB at worst", which.c_str(), kPeakTargetMb,
                max("peak"));
            verdicts.push_back({ text, max("peak") < kPeakTargetMb });
        }
    }

    if (startupRuns > 0) {
        std::map<std::string, std::vector<double>> samples; // ms after the spawn
        for (int r = 0; r < startupRuns; ++r) {
            const ChildRun run = Spawn({ "--startup-child" });
            const auto line = run.output.find("frame ");
            if (!run.ok || line == std::string::npos) {
                std::fprintf(stderr, "bench_Create: a start-up run failed\n");
                failed = true;
                break;
            }
            for (const auto& [key, value] : Fields(run.output.substr(line)))
                samples[key].push_back((value - static_cast<double>(run.spawnedNs)) / 1e6);
        }
        if (!samples.empty()) {
            const double done = Median(samples["done"]);
            std::printf("startup: first paint after %.1f ms (%.1f); median of %zu\n", done, Max(samples["done"]),
                samples["done"].size());
            std::printf("    main entered at %.1f ms, application made by %.1f, window made by %.1f, shown by %.1f, "
                        "first paint event at %.1f\n",
                Median(samples["main"]), Median(samples["application"]), Median(samples["window"]),
                Median(samples["shown"]), Median(samples["paint"]));
            char text[200];
            std::snprintf(text, sizeof text, "start-up under %.0f ms: median %.1f ms", kStartupTargetMs, done);
            verdicts.push_back({ text, done < kStartupTargetMs });
        }
    }

    std::printf("targets:\n");
    for (const Verdict& verdict : verdicts)
        std::printf("    %-7s %s\n",
            verdict.met                    ? "met"
                : verdict.metWithoutStalls ? "STALLED"
                                           : "MISSED",
            verdict.what.c_str());
    if (std::any_of(verdicts.begin(), verdicts.end(), [](const Verdict& v) { return !v.met && v.metWithoutStalls; }))
        std::printf("STALLED: over the target only while the machine held the CPU up; run again on a quiet machine\n");
    std::fflush(stdout);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::int64_t mainEntered = NowNs();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--startup-child")
        return StartupChild(argc, argv, mainEntered);
    if (args.size() >= 3 && args[0] == "--create-child")
        return CreateChild(argc, argv, args[1] == "illyrian", std::atoll(args[2].c_str()),
            args.size() > 3 && args[3] == "again", args.size() > 4 && args[4] == "learned");
    return Parent(args);
}
