// SPDX-License-Identifier: GPL-3.0-or-later
// "Hear the Name" through the real main window and the real speech service: the time from the
// key (Ctrl+H in the name list) to the first sound, and the window thread's longest stall while
// a name is said. The sound is played into a null sink of a sound server of the benchmark's own
// (tools/with-sound.sh, started here when not already around it) and read back from its monitor:
// a null sink plays in real time, so the count of samples read is a clock.
//
//   bench_Hear [--names N]    N names heard one after another (10 by default)
//
// Targets: the first sound within 300 ms of the key, no stall of the window thread over 50 ms.
// Figures and verdicts are printed; the exit status tells only whether the measuring worked.
#include "app/Faqja0.h"
#include "app/KorvanelApplication.h"
#include "app/NameListView.h"
#include "app/Platform.h"
#include "harness/Clock.h"
#include "harness/Heartbeat.h"
#include "harness/Runs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvanel;
using namespace korvanel::bench;

namespace {

constexpr int kRate = 16000;
constexpr int kWindow = kRate / 100; // 10 ms
constexpr double kLoud = 0.01; // RMS of full scale, about -40 dBFS
constexpr double kKeyToSoundTargetMs = 300;
constexpr double kStallTargetMs = 50;

// The sink's monitor, read on a thread of its own.
class Recorder {
public:
    explicit Recorder(const char* source)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        const std::string device = std::string("--device=") + source;
        const char* args[] = { "parec", device.c_str(), "--format=s16le", "--rate=16000", "--channels=1",
            "--latency-msec=5", "--raw", nullptr };
        const bool spawned
            = posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char* const*>(args), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (!spawned) {
            close(ends[0]);
            pid_ = -1;
            return;
        }
        fd_ = ends[0];
        thread_ = std::thread([this] { Read(); });
    }
    ~Recorder()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::size_t count()
    {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }
    // The first loud 10 ms from `start` on, in samples from `start`; -1 when there is none yet.
    long onset(std::size_t start)
    {
        std::lock_guard lock(mutex_);
        for (std::size_t at = start; at + kWindow <= samples_.size(); at += kWindow)
            if (Loud(at))
                return static_cast<long>(at - start);
        return -1;
    }
    // The samples since the last loud 10 ms after `start`.
    long quietFor(std::size_t start)
    {
        std::lock_guard lock(mutex_);
        std::size_t lastLoud = start;
        for (std::size_t at = start; at + kWindow <= samples_.size(); at += kWindow)
            if (Loud(at))
                lastLoud = at + kWindow;
        return static_cast<long>(samples_.size() - lastLoud);
    }

private:
    void Read()
    {
        char buffer[4096];
        std::string pending; // an odd byte waits for its pair
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return;
            pending.append(buffer, static_cast<std::size_t>(got));
            const std::size_t whole = pending.size() / 2;
            std::lock_guard lock(mutex_);
            const std::size_t at = samples_.size();
            samples_.resize(at + whole);
            std::memcpy(samples_.data() + at, pending.data(), whole * 2);
            pending.erase(0, whole * 2);
        }
    }
    bool Loud(std::size_t at) const
    {
        double power = 0;
        for (int i = 0; i < kWindow; ++i)
            power += double(samples_[at + i]) * samples_[at + i];
        return std::sqrt(power / kWindow) / 32768 > kLoud;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
};

// Runs the event loop until the test holds or the time is up.
template <class Test> bool Until(Test test, int ms)
{
    const double end = NowMs() + ms;
    while (!test()) {
        if (NowMs() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int names = 10;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--names") && i + 1 < argc)
            names = std::max(1, std::atoi(argv[++i]));
    }
    const char* monitor = std::getenv("KORVANEL_SOUND_MONITOR");
    if (!monitor) {
        // Around itself, a sound server with a null sink of its own.
        std::vector<char*> args { const_cast<char*>("bash"), const_cast<char*>(KORVANEL_WITH_SOUND) };
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("bash", args.data());
        std::perror("bench_Hear: bash");
        return 2;
    }

    KorvanelApplication app(argc, argv);
    Platform& platform = Platform::instance();
    TForm1 form;
    const double shownAt = NowMs();
    form.show();
    if (!Until(
            [&] {
                return platform.speechStatus() == Platform::SpeechStatus::Ready
                    || platform.speechStatus() == Platform::SpeechStatus::Unavailable;
            },
            60000)
        || platform.speechStatus() != Platform::SpeechStatus::Ready) {
        std::fprintf(stderr, "bench_Hear: the speech service did not come up\n");
        return 2;
    }
    std::printf("hear: speech service up %.0f ms after the window was shown\n", NowMs() - shownAt);

    auto* memo = form.findChild<NameListView*>(QStringLiteral("Memo1"));
    form.findChild<QAction*>(QStringLiteral("SiEmnatShqip1"))->trigger();
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("ARDITA"));
    form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QString::number(std::max(names, 9)));
    bool finished = false;
    QObject::connect(&form, &TForm1::runFinished, [&] { finished = true; });
    form.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    if (!Until([&] { return finished; }, 60000) || memo->isEmpty()) {
        std::fprintf(stderr, "bench_Hear: no names were made\n");
        return 2;
    }

    Recorder recorder(monitor);
    if (!recorder.ok() || !Until([&] { return recorder.count() > kRate / 10; }, 10000)) {
        std::fprintf(stderr, "bench_Hear: cannot record the sink's monitor %s\n", monitor);
        return 2;
    }

    Heartbeat heartbeat;
    std::vector<double> latencies;
    std::vector<double> stalls;
    memo->setFocus();
    for (int i = 0; i < names; ++i) {
        const QString name = memo->text(memo->caretOffset(), memo->caretOffset() + 64).section(u'\n', 0, 0);
        const std::size_t mark = recorder.count();
        heartbeat.restart(NowMs());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier);
        QCoreApplication::sendEvent(memo, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_H, Qt::ControlModifier);
        QCoreApplication::sendEvent(memo, &release);
        long onset = -1;
        // Heard once it sounded and 0.6 s of silence followed.
        const bool heard = Until(
            [&] {
                onset = recorder.onset(mark);
                return onset >= 0 && recorder.quietFor(mark + onset) > kRate * 6 / 10;
            },
            30000);
        if (!heard) {
            std::fprintf(stderr, "bench_Hear: %s was not heard within 30 s\n", qPrintable(name));
            return 2;
        }
        const double latency = onset * 1000.0 / kRate;
        latencies.push_back(latency);
        stalls.push_back(heartbeat.longest().ms);
        std::printf("hear: %-14s sound after %4.0f ms; window thread's longest stall %5.1f ms\n", qPrintable(name),
            latency, heartbeat.longest().ms);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(memo, &down);
    }
    heartbeat.stop();

    const double worstStall = *std::max_element(stalls.begin(), stalls.end());
    std::printf("hear: key to sound: median %.0f ms, worst %.0f ms over %d names\n", Median(latencies),
        *std::max_element(latencies.begin(), latencies.end()), names);
    std::printf("hear: window thread's longest stall while speaking: %.1f ms\n", worstStall);
    Targets targets;
    targets.add(
        Format("key to sound under %.0f ms (median)", kKeyToSoundTargetMs), Median(latencies) < kKeyToSoundTargetMs);
    targets.add(
        Format("no window-thread stall over %.0f ms while speaking", kStallTargetMs), worstStall <= kStallTargetMs);
    targets.print();
    form.close();
    return 0;
}
