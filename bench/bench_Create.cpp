// SPDX-License-Identifier: GPL-3.0-or-later
// Create as the user meets it, through the real main window: the time from the click to the names
// painted in the list, the longest stretch the window thread goes without handling events, and the
// peak memory of the run; and the time from process start to the window's first frame.
//
// Every measurement runs in a fresh child process of this program (the machinery is in harness/).
// Each Create is measured with an empty list and with the list holding the names of a run as
// large, which Create must clear first. Offscreen unless QT_QPA_PLATFORM says otherwise (for
// example QT_QPA_PLATFORM=xcb under xvfb-run).
//
//   bench_Create [--repeats N] [--startup-runs N] [--counts 9999,99999,5000000]
#include "Faqja0.h"
#include "GenerationWorker.h"
#include "KorvanelApplication.h"
#include "NameListView.h"
#include "Platform.h"
#include "harness/MeasuredChild.h"
#include "harness/Options.h"
#include "harness/Runs.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
};

// ---- child: one Create ------------------------------------------------------------------------

// again: the list already holds the names of a run as large, which the new run must clear.
// learned: the names are like English names rather than letters at random.
int CreateChild(int argc, char** argv, bool illyrian, std::int64_t count, bool again, bool learned)
{
    KorvanelApplication app(argc, argv);
    NoBoxes platform;
    TForm1 form;
    ShowAndSettle(form);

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
            { "handover", finishedAt - generated }, { "paint", shownAt - finishedAt } });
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
        const Series series = MeasureRuns({ "--create-child", alphabet, std::to_string(count),
                                              again ? "again" : "first", learned ? "learned" : "random" },
            repeats);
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
        PrintWorstBlock(s);
        std::fflush(stdout);

        if (count == kShownTargetCount) {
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

int Parent(const std::vector<std::string>& args)
{
    int repeats = 5;
    int startupRuns = 9;
    std::vector<std::int64_t> counts { 9999, 99999, 5000000 };
    const Option options[] = {
        { "--repeats", "N", AtLeast(repeats, 1) },
        { "--startup-runs", "N", AtLeast(startupRuns, 0) },
        { "--counts", "a,b,...", NumberList(counts) },
    };
    if (!ParseOptions(args, options))
        return 2;
    std::printf("platform %s, %d run(s) a case, each in a fresh process; figures are median (max)\n",
        std::getenv("QT_QPA_PLATFORM"), repeats);

    Targets targets;
    bool failed = false;
    MeasureCreate(counts, repeats, targets, failed);
    if (startupRuns > 0)
        MeasureStartup(startupRuns, targets, failed);
    targets.print();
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
