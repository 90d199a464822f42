// SPDX-License-Identifier: GPL-3.0-or-later
// Create as the user meets it, through the real main window: the time from the click to the names
// painted in the list, the longest stretch the window thread goes without handling events, and the
// peak memory of the run; and the time from process start to the window's first frame.
//
// Every measurement runs in a fresh child process of this program (the machinery is in harness/).
// Each Create is measured with an empty list and with the list holding the names of a run as
// large, which Create must clear first; and Escape during a long run, from the key to the names
// painted. Offscreen unless QT_QPA_PLATFORM says otherwise (for example QT_QPA_PLATFORM=xcb
// under xvfb-run).
//
// Then the same again as a screen reader's user meets it: under Xvfb, on a desktop bus and an
// accessibility bus of their own, each case without and with a client that listens to the
// window's events as a screen reader does. Skipped, with a line that says so, where Xvfb, the
// accessibility bus or python3-pyatspi is missing.
//
//   bench_Create [--repeats N] [--startup-runs N] [--counts 9999,99999,5000000]
//                [--escape-count 200000000] [--listener 1]
#include "app/Faqja0.h"
#include "app/GenerationWorker.h"
#include "app/KorvanelApplication.h"
#include "app/NameListView.h"
#include "app/Platform.h"
#include "harness/MeasuredChild.h"
#include "harness/Options.h"
#include "harness/Runs.h"
#include "harness/ScreenReader.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace korvanel;
using namespace korvanel::bench;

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
constexpr double kEscapeTargetMs = 100; // from Escape to the names painted
// With a screen reader listening: as fast as without one.
constexpr double kListeningShownMarginMs = 10; // 99,999 names, over the figure without one
constexpr double kListeningBlockTargetMs = 15; // 99,999 names
constexpr double kListeningLargeBlockTargetMs = 20; // 5,000,000 names

// How long a user takes from choosing a style in the menu to clicking Create, at the quickest: the
// menu closes, the pointer moves to the button.
constexpr int kUserPauseMs = 1000;

// How long a run goes before Escape: long enough for millions of names.
constexpr int kEscapeAfterMs = 500;

template <class T> T* Control(QWidget& form, const char* name)
{
    auto* found = form.findChild<T*>(QLatin1String(name));
    if (!found) {
        Complain("no control %s", name);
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
        Complain("the program reported: %s", qPrintable(text));
        std::exit(3);
    }
    // Starting the speech dispatcher takes seconds of CPU that a Create measured meanwhile would
    // pay for; start-up is measured with the real platform, speech and all.
    void startSpeech() override { }
};

// ---- child: one Create ------------------------------------------------------------------------

// again: the list already holds the names of a run as large, which the new run must clear.
// style: the names are like English names rather than letters at random, the style chosen
// kUserPauseMs before the click, as a user who then moves to Create, or right before it.
enum class Style { Random, ChosenBefore, ChosenNow };

int CreateChild(int argc, char** argv, bool illyrian, std::int64_t count, bool again, Style style)
{
    KorvanelApplication app(argc, argv);
    NoBoxes platform;
    TForm1 form;
    ShowAndSettle(form);

    Control<QLineEdit>(form, "Edit1")->setText(kModel);
    if (illyrian)
        Control<QRadioButton>(form, "RadioButton2")->click();
    Control<QLineEdit>(form, "Edit2")->setText(QString::number(count));
    QAction* english = form.findChild<QAction*>(QStringLiteral("SiEmnatAnglisht1"));
    if (!english) {
        Complain("no English style in the Style menu");
        return 2;
    }
    // The time the window thread takes to choose the style, which reads its lists.
    double choose = 0;
    const auto chooseStyle = [&] {
        const double before = NowMs();
        english->trigger();
        choose = NowMs() - before;
    };
    auto* create = Control<QPushButton>(form, "Button2");
    auto* memo = Control<NameListView>(form, "Memo1");
    Settle(100);
    if (style == Style::ChosenBefore) {
        chooseStyle();
        Settle(kUserPauseMs);
    }
    if (again) {
        QEventLoop firstRun;
        QObject::connect(&form, &TForm1::runFinished, &firstRun, &QEventLoop::quit);
        create->click();
        firstRun.exec();
        Settle(100);
    }

    MeasuredRun run;
    double finishedAt = -1;
    double shownAt = -1;
    PaintCounter listPaints(memo->viewport());
    int paints = 0;
    // Painted here, inside the run's end, rather than later from the event loop: the same work,
    // but its end is known exactly and it counts toward the block it belongs to.
    QObject::connect(&form, &TForm1::runFinished, &form, [&] {
        finishedAt = NowMs();
        const int before = listPaints.count;
        memo->viewport()->repaint();
        paints = listPaints.count - before;
        shownAt = run.end();
    });

    if (style == Style::ChosenNow)
        chooseStyle();
    const double clickAt = run.start();
    create->click();
    const double clickReturnedAt = run.beat();

    std::atomic<double> generatedAt { -1 };
    auto* worker = form.findChild<GenerationWorker*>();
    if (!worker || !form.isRunning()) {
        Complain("Create started no run");
        return 2;
    }
    QObject::connect(
        worker, &QThread::finished, worker, [&] { generatedAt = NowMs(); }, Qt::DirectConnection);
    if (worker->isFinished() && generatedAt < 0)
        generatedAt = NowMs(); // done before it could be watched: an upper bound

    if (!run.wait(300000)) {
        Complain("the run did not end");
        return 2;
    }
    if (!memo->names() || memo->names()->lineCount() != count || paints == 0) {
        Complain("the list shows %lld names, not %lld",
            static_cast<long long>(memo->names() ? memo->names()->lineCount() : 0), static_cast<long long>(count));
        return 2;
    }
    const double generated = generatedAt.load() < 0 ? finishedAt : generatedAt.load();
    run.report(
        { { "shown", shownAt - clickAt }, { "click", clickReturnedAt - clickAt }, { "generate", generated - clickAt },
            { "handover", finishedAt - generated }, { "paint", shownAt - finishedAt }, { "choose", choose } });
}

// ---- child: Escape during a long run ----------------------------------------------------------

int EscapeChild(int argc, char** argv, std::int64_t count)
{
    KorvanelApplication app(argc, argv);
    NoBoxes platform;
    TForm1 form;
    ShowAndSettle(form);

    Control<QLineEdit>(form, "Edit1")->setText(kModel);
    Control<QLineEdit>(form, "Edit2")->setText(QString::number(count));
    auto* create = Control<QPushButton>(form, "Button2");
    auto* memo = Control<NameListView>(form, "Memo1");
    Settle(100);

    MeasuredRun run;
    double escapeAt = -1;
    double finishedAt = -1;
    double shownAt = -1;
    QObject::connect(&form, &TForm1::runFinished, &form, [&] {
        finishedAt = NowMs();
        memo->viewport()->repaint();
        shownAt = run.end();
    });
    const double clickAt = run.start();
    create->click();
    run.beat();
    // The key as the window gets it: to the focused control, which leaves Escape to the window.
    QTimer::singleShot(kEscapeAfterMs, Qt::PreciseTimer, &form, [&] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        escapeAt = run.beat();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });

    if (!run.wait(300000)) {
        Complain("the run did not end");
        return 2;
    }
    const std::int64_t listed = memo->names() ? memo->names()->lineCount() : 0;
    if (escapeAt < 0 || finishedAt < escapeAt) {
        Complain("the run of %lld names ended before Escape", static_cast<long long>(count));
        return 2;
    }
    if (listed <= 0 || listed >= count) {
        Complain("after Escape the list shows %lld names of %lld", static_cast<long long>(listed),
            static_cast<long long>(count));
        return 2;
    }
    run.report(
        { { "shown", shownAt - escapeAt }, { "finish", finishedAt - escapeAt }, { "paint", shownAt - finishedAt },
            { "escape", escapeAt - clickAt }, { "names", static_cast<double>(listed) } });
}

// ---- child: start-up, as the program's own main does it ---------------------------------------

int StartupChild(int argc, char** argv, std::int64_t mainEntered)
{
    Stamps stamps;
    stamps.stamp("main", mainEntered);
    std::signal(SIGXFSZ, SIG_IGN);
    KorvanelApplication app(argc, argv);
    stamps.stamp("application");
    TForm1 form;
    stamps.stamp("window");
    FirstFrame watcher(&form, stamps);
    app.installEventFilter(&watcher);
    form.show();
    stamps.stamp("shown");
    return app.exec();
}

// ---- parent -----------------------------------------------------------------------------------

void MeasureCreate(const std::vector<std::int64_t>& counts, int repeats, Targets& targets, bool& failed)
{
    // Each case with an empty list, then with the list full of a run as large, which Create clears.
    // Then 99,999 names like English names, the style's model learned in the process: chosen a
    // user's pause before the click, which the window learns it in, and, the worst case, chosen
    // right before the click, where the run waits for the learning.
    struct Case {
        const char* alphabet;
        std::int64_t count;
        bool again;
        Style style;
    };
    std::vector<Case> cases;
    for (const char* alphabet : { "standard", "illyrian" })
        for (const std::int64_t count : counts)
            for (const bool again : { false, true })
                cases.push_back({ alphabet, count, again, Style::Random });
    for (const char* alphabet : { "standard", "illyrian" })
        for (const Style style : { Style::ChosenBefore, Style::ChosenNow })
            cases.push_back({ alphabet, 99'999, false, style });

    for (const auto& [alphabet, count, again, style] : cases) {
        const std::string which = std::string(alphabet) + ' ' + Grouped(count) + (again ? ", replacing as many" : "")
            + (style == Style::ChosenBefore     ? Format(", like English names chosen %d ms before", kUserPauseMs)
                    : style == Style::ChosenNow ? ", like English names chosen right before"
                                                : "");
        const char* styleArg = style == Style::ChosenBefore ? "learned-before"
            : style == Style::ChosenNow                     ? "learned-now"
                                                            : "random";
        const Series series = MeasureRuns(
            { "--create-child", alphabet, std::to_string(count), again ? "again" : "first", styleArg }, repeats);
        if (series.failed) {
            Complain("the run \"%s\" failed", which.c_str());
            failed = true;
        }
        const Samples& s = series.samples;
        if (s.empty())
            continue;
        std::printf("create %s: shown %.1f ms (%.1f), longest block %.1f ms (%.1f), peak %.1f MB (%.1f)\n",
            which.c_str(), s.median("shown"), s.max("shown"), s.median("block"), s.max("block"), s.median("peak"),
            s.max("peak"));
        std::printf("    CPU time of the whole process during the run %.1f ms\n", s.median("cpu"));
        std::printf("    click handler %.1f ms, generated by +%.1f ms, hand-over %.1f ms, paint %.1f ms; "
                    "idle, the same measure gives %.1f ms; resident before the click %.1f MB\n",
            s.median("click"), s.median("generate"), s.median("handover"), s.median("paint"), s.median("idle"),
            s.median("before"));
        if (style != Style::Random)
            std::printf(
                "    choosing the style took the window thread %.1f ms (%.1f)\n", s.median("choose"), s.max("choose"));
        PrintWorstBlock(s);
        std::fflush(stdout);

        // Chosen right before the click, the run learns the model: reported, not held to the target.
        if (count == kShownTargetCount && style != Style::ChosenNow) {
            const double own = s.maxLess("shown", "runstalled");
            targets.add(Format("%s shown within %.0f ms: %.1f ms at worst, %.1f ms without the machine's stalls",
                            which.c_str(), kShownTargetMs, s.max("shown"), own),
                s.max("shown") <= kShownTargetMs, own <= kShownTargetMs);
        }
        const double ownBlock = s.maxLess("block", "blockstalled");
        targets.add(Format("%s never blocks over %.0f ms: %.1f ms at worst, %.1f ms without the machine's stalls",
                        which.c_str(), kBlockTargetMs, s.max("block"), ownBlock),
            s.max("block") <= kBlockTargetMs, ownBlock <= kBlockTargetMs);
        if (count == kPeakTargetCount)
            targets.add(Format("%s peak under %.0f MB: %.1f MB at worst", which.c_str(), kPeakTargetMb, s.max("peak")),
                s.max("peak") < kPeakTargetMb);
    }
}

std::vector<std::string> EscapeArgs(std::int64_t count)
{
    return { "--escape-child", std::to_string(count) };
}

void PrintEscape(const std::string& which, const Samples& s)
{
    std::printf("%s: names painted %.1f ms (%.1f) after the key, longest block %.1f ms (%.1f), "
                "%.0f names listed\n",
        which.c_str(), s.median("shown"), s.max("shown"), s.median("block"), s.max("block"), s.median("names"));
    std::printf("    the run's end %.1f ms after the key, paint %.1f ms\n", s.median("finish"), s.median("paint"));
}

void AddEscapeTarget(const std::string& which, const Samples& s, Targets& targets)
{
    targets.add(Format("%s lists the names within %.0f ms: %.1f ms at worst, %.1f ms without the machine's stalls",
                    which.c_str(), kEscapeTargetMs, s.max("shown"), s.maxLess("shown", "runstalled")),
        s.max("shown") <= kEscapeTargetMs, s.maxLess("shown", "runstalled") <= kEscapeTargetMs);
}

void MeasureEscape(std::int64_t count, int repeats, Targets& targets, bool& failed)
{
    const std::string which = "Escape during " + Grouped(count);
    const Series series = MeasureRuns(EscapeArgs(count), repeats);
    if (series.failed) {
        Complain("the run \"%s\" failed", which.c_str());
        failed = true;
    }
    if (series.samples.empty())
        return;
    PrintEscape(which, series.samples);
    PrintWorstBlock(series.samples);
    AddEscapeTarget(which, series.samples, targets);
}

void MeasureStartup(int runs, Targets& targets, bool& failed)
{
    const Series series = MeasureStamps({ "--startup-child" }, runs);
    if (series.failed) {
        Complain("a start-up run failed");
        failed = true;
    }
    const Samples& s = series.samples;
    if (s.empty())
        return;
    const double done = s.median("done");
    std::printf("startup: first paint after %.1f ms (%.1f); median of %zu\n", done, s.max("done"), s["done"].size());
    std::printf("    main entered at %.1f ms, application made by %.1f, window made by %.1f, shown by %.1f, "
                "first paint event at %.1f\n",
        s.median("main"), s.median("application"), s.median("window"), s.median("shown"), s.median("paint"));
    targets.add(Format("start-up under %.0f ms: median %.1f ms", kStartupTargetMs, done), done < kStartupTargetMs);
}

// ---- with a screen reader listening ------------------------------------------------------------

// The figures of a case with a listener beside those without one.
void PrintListening(const std::string& which, const Samples& quiet, const Samples& heard,
    const std::map<std::string, double>& listener, bool escape)
{
    std::printf("%s\n", which.c_str());
    const auto line = [&](const char* how, const Samples& s) {
        std::printf("    %-19s shown %.1f ms (%.1f), longest block %.1f ms (%.1f)\n", how, s.median("shown"),
            s.max("shown"), s.median("block"), s.max("block"));
    };
    line("without a listener:", quiet);
    line("listening:", heard);
    if (!listener.empty())
        std::printf("    the listener heard %.0f events carrying %s characters, at most %s in one\n",
            listener.at("events"), Grouped(static_cast<std::int64_t>(listener.at("characters"))).c_str(),
            Grouped(static_cast<std::int64_t>(listener.at("largest"))).c_str());
    if (escape)
        std::printf("    %.0f names listed; the run's end %.1f ms after the key\n", heard.median("names"),
            heard.median("finish"));
    else
        std::printf("    listening: click handler %.1f ms, hand-over %.1f ms, paint %.1f ms\n", heard.median("click"),
            heard.median("handover"), heard.median("paint"));
    PrintWorstBlock(heard);
    std::fflush(stdout);
}

// On the buses of on_bus.sh: each case without a listener, then with one.
int ListeningParent(int repeats, const std::vector<std::int64_t>& counts, std::int64_t escapeCount)
{
    // Qt's warning of a missing runtime folder on every child's stderr is no news.
    char runtime[] = "/tmp/bench_Create-XXXXXX";
    const bool ownRuntime = !std::getenv("XDG_RUNTIME_DIR") && mkdtemp(runtime);
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    std::printf("\nwith a screen reader listening: platform %s under Xvfb, %d run(s) a case, each in a fresh "
                "process; figures are median (max)\n",
        std::getenv("QT_QPA_PLATFORM"), repeats);
    struct Case {
        std::string which;
        std::vector<std::string> childArgs;
        std::int64_t count;
        bool escape;
    };
    std::vector<Case> cases;
    for (const std::int64_t count : counts)
        for (const bool again : { false, true })
            cases.push_back({ "create standard " + Grouped(count) + (again ? ", replacing as many" : ""),
                { "--create-child", "standard", std::to_string(count), again ? "again" : "first", "random" }, count,
                false });
    if (escapeCount > 0)
        cases.push_back({ "Escape during " + Grouped(escapeCount), EscapeArgs(escapeCount), escapeCount, true });

    Targets targets;
    bool failed = false;
    for (const Case& c : cases) {
        const Series quiet = MeasureRuns(c.childArgs, repeats);
        Series heard;
        std::map<std::string, double> listener;
        {
            ScreenReader reader(KORVANEL_SCREEN_READER);
            if (!reader.ok()) {
                Complain("the listener did not come up on the accessibility bus");
                failed = true;
                break;
            }
            heard = MeasureRuns(c.childArgs, repeats);
            listener = reader.stop();
        }
        if (quiet.failed || heard.failed) {
            Complain("the run \"%s\" failed %s", c.which.c_str(), quiet.failed ? "without a listener" : "listening");
            failed = true;
        }
        if (quiet.samples.empty() || heard.samples.empty())
            continue;
        PrintListening(c.which, quiet.samples, heard.samples, listener, c.escape);

        const Samples& s = heard.samples;
        const std::string which = c.which + ", listening,";
        if (c.escape) {
            AddEscapeTarget(which, s, targets);
            continue;
        }
        if (c.count == kShownTargetCount) {
            const double over = s.median("shown") - quiet.samples.median("shown");
            targets.add(Format("%s shown within %.0f ms of the figure without a listener: %+.1f ms (medians)",
                            which.c_str(), kListeningShownMarginMs, over),
                over <= kListeningShownMarginMs);
        }
        const double target = c.count == kShownTargetCount ? kListeningBlockTargetMs
            : c.count == kPeakTargetCount                  ? kListeningLargeBlockTargetMs
                                                           : kBlockTargetMs;
        targets.add(Format("%s never blocks over %.0f ms: %.1f ms at worst, %.1f ms without the machine's stalls",
                        which.c_str(), target, s.max("block"), s.maxLess("block", "blockstalled")),
            s.max("block") <= target, s.maxLess("block", "blockstalled") <= target);
    }
    targets.print();
    if (ownRuntime)
        rmdir(runtime);
    return failed ? 1 : 0;
}

// Runs the listening cases on a desktop of their own, when this machine has what they need.
void MeasureListening(int repeats, const std::vector<std::int64_t>& counts, std::int64_t escapeCount, bool& failed)
{
    const char* missing = std::system("command -v Xvfb >/dev/null && command -v dbus-run-session >/dev/null") != 0
        ? "Xvfb or dbus-run-session"
        : std::system("test -x /usr/libexec/at-spi-bus-launcher") != 0         ? "at-spi2-core"
        : std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null") != 0 ? "python3-pyatspi"
                                                                               : nullptr;
    if (missing) {
        std::printf("\nwith a screen reader listening: skipped, %s is missing\n", missing);
        return;
    }
    std::string list;
    for (const std::int64_t count : counts)
        list += (list.empty() ? "" : ",") + std::to_string(count);
    // Named by its path: through the scripts' execs, /proc/self/exe would be theirs.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        Complain("cannot tell where this program is");
        failed = true;
        return;
    }
    std::vector<std::string> args { "bash", KORVANEL_ON_BUS, self, "--listening-parent", "--repeats",
        std::to_string(repeats), "--counts", list, "--escape-count", std::to_string(escapeCount) };
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "bash", nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid
        || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Complain("the runs with a screen reader listening failed");
        failed = true;
    }
}

int Parent(const std::vector<std::string>& args, bool listening)
{
    int repeats = 5;
    int startupRuns = 9;
    int listener = 1;
    std::vector<std::int64_t> counts { 9999, 99999, 5000000 };
    int escapeCount = 200000000;
    const Option options[] = {
        { "--repeats", "N", AtLeast(repeats, 1) },
        { "--startup-runs", "N", AtLeast(startupRuns, 0) },
        { "--counts", "a,b,...", NumberList(counts) },
        { "--escape-count", "N", AtLeast(escapeCount, 0) },
        { "--listener", "0|1", AtLeast(listener, 0) },
    };
    if (!ParseOptions(args, options))
        return 2;
    if (listening)
        return ListeningParent(repeats, counts, escapeCount);
    std::printf("platform %s, %d run(s) a case, each in a fresh process; figures are median (max)\n",
        std::getenv("QT_QPA_PLATFORM"), repeats);

    Targets targets;
    bool failed = false;
    MeasureCreate(counts, repeats, targets, failed);
    if (escapeCount > 0)
        MeasureEscape(escapeCount, repeats, targets, failed);
    if (startupRuns > 0)
        MeasureStartup(startupRuns, targets, failed);
    targets.print();
    if (listener > 0)
        MeasureListening(repeats, counts, escapeCount, failed);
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
            args.size() > 3 && args[3] == "again",
            args.size() <= 4                  ? Style::Random
                : args[4] == "learned-before" ? Style::ChosenBefore
                : args[4] == "learned-now"    ? Style::ChosenNow
                                              : Style::Random);
    if (args.size() >= 2 && args[0] == "--escape-child")
        return EscapeChild(argc, argv, std::atoll(args[1].c_str()));
    if (!args.empty() && args[0] == "--listening-parent")
        return Parent({ args.begin() + 1, args.end() }, true);
    return Parent(args, false);
}
