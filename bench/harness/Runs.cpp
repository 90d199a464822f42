// SPDX-License-Identifier: GPL-3.0-or-later
#include "Runs.h"

#include "Clock.h"
#include "MeasuredChild.h"
#include "StallWatch.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Spawns this program as a child, reads one tagged line of key=value figures from its standard
// output and gathers the figures of several such runs for summing up. MeasureRuns and
// MeasureStamps each hand Repeat a function that calls RunChild and adjusts what Fields parsed;
// Repeat adds the result to a Series until a run fails. Samples keeps one vector per key, and the
// n-th entries of different keys are taken to be of the same run. Targets, Format and Grouped
// serve the printed report.
extern char** environ;

namespace korvanel::bench {

namespace {

using Figures = std::map<std::string, double>;

struct Child {
    std::int64_t spawnedNs = 0;
    Figures figures;
};

std::string SelfPath()
{
    char path[4096];
    // readlink writes no terminator, so the string is built from the size it returns.
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string("/proc/self/exe");
}

// "key=value key=value" after the line's first word.
Figures Fields(const std::string& line)
{
    Figures fields;
    std::istringstream words(line);
    std::string word;
    words >> word;
    while (words >> word) {
        const auto equals = word.find('=');
        // A word without '=' is skipped, a repeated key keeps its last value, and a value that is
        // no number reads as 0.
        if (equals != std::string::npos)
            fields[word.substr(0, equals)] = std::strtod(word.c_str() + equals + 1, nullptr);
    }
    return fields;
}

// Runs this program with args and reads the figures of the line of its output that begins with
// tag; nothing when the child failed or printed no such line.
std::optional<Child> RunChild(const std::vector<std::string>& args, const std::string& tag)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child's program; the copy that dup2 puts on
    // its standard output does not inherit the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const std::string self = SelfPath();
    // argv only borrows the characters of self and args, so both must stay unchanged until
    // posix_spawn returns.
    std::vector<char*> argv { const_cast<char*>(self.c_str()) };
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Child child;
    // Taken just before the spawn, so that the times MeasureStamps derives from it include the
    // creation of the process.
    child.spawnedNs = NowNs();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before the reading starts: while it is open, read
    // never reports the end of the output and the loop below would hang.
    close(pipeFds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        // The output is read to its end before waitpid, since a child that fills the pipe blocks
        // until someone reads and would never exit.
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    // A child ended by a signal counts as failed, just as one with a nonzero exit status does.
    const bool ok = spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto line = output.find(tag + ' ');
    if (!ok || line == std::string::npos)
        return std::nullopt;
    // Without a closing newline find gives npos, and substr then stops at the end of the output.
    child.figures = Fields(output.substr(line, output.find('\n', line) - line));
    return child;
}

// Runs one child after another through `one`, which gives its figures or nothing when it failed.
template <class One> Series Repeat(int runs, One one)
{
    Series series;
    for (int r = 0; r < runs; ++r) {
        const std::optional<Figures> figures = one();
        // The runs before the failure stay in samples, so a caller has to look at failed as well.
        if (!figures) {
            series.failed = true;
            break;
        }
        series.samples.add(*figures);
    }
    return series;
}

// Works on its own copy, so the caller's values keep their run order. 3, 1, 10, 2 sort to 1, 2, 3,
// 10 and give (2 + 3) / 2 = 2.5; no values give 0.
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

} // namespace

void Samples::add(const Figures& figures)
{
    // Entries line up by run only while every run brings the same keys; maxLess and
    // PrintWorstBlock depend on that.
    for (const auto& [key, value] : figures)
        values_[key].push_back(value);
}

const std::vector<double>& Samples::operator[](const std::string& key) const
{
    // An unknown key gets this shared empty vector, so the lookup can return a reference without
    // adding the key to the map.
    static const std::vector<double> none;
    const auto found = values_.find(key);
    return found == values_.end() ? none : found->second;
}

double Samples::median(const std::string& key) const
{
    return Median((*this)[key]);
}

double Samples::max(const std::string& key) const
{
    return Max((*this)[key]);
}

// Subtracts within each run before taking the largest: values 10 and 8 less 9 and 1 give 1 and 7,
// so 7, where the difference of the two maxima would be 1.
double Samples::maxLess(const std::string& key, const std::string& less) const
{
    const std::vector<double>& values = (*this)[key];
    const std::vector<double>& taken = (*this)[less];
    std::vector<double> differences;
    for (std::size_t i = 0; i < values.size() && i < taken.size(); ++i)
        differences.push_back(values[i] - taken[i]);
    return Max(differences);
}

Series MeasureRuns(const std::vector<std::string>& childArgs, int runs)
{
    return Repeat(runs, [&]() -> std::optional<Figures> {
        // Made before the child is spawned and alive until the figures are worked out, so its
        // threads watch the whole run; each run has its own.
        StallWatch stalls;
        std::optional<Child> child = RunChild(childArgs, MeasuredRun::kTag);
        if (!child)
            return std::nullopt;
        Figures& fields = child->figures;
        // Running or waiting, the thread is held up only by a stall of its own CPU; asleep, it
        // may be waiting for a thread on another one (Qt's painter hands large fills to pool
        // threads and waits for them), so a stall of any CPU can account for the time asleep.
        const double blockBegin = fields["blockendclock"] - fields["block"];
        // What is neither running nor waiting counts as sleep, held at 0 in case the separately
        // measured parts add up to more than the block.
        const double asleep = std::max(0.0, fields["block"] - fields["blockrunning"] - fields["blockwaiting"]);
        fields["blockownstalled"]
            = stalls.StalledWithin(static_cast<int>(fields["blockcpu"]), blockBegin, fields["blockendclock"]);
        fields["blockanystalled"] = stalls.MostStalledWithin(blockBegin, fields["blockendclock"]);
        // A block of 40 ms with 10 running and 5 waiting slept 25. With 8 ms stalled on its own
        // CPU and 30 on the worst one, min(25, 30) = 25 outweighs 8, so 25 ms are put down to the
        // machine.
        fields["blockstalled"] = std::max(fields["blockownstalled"], std::min(asleep, fields["blockanystalled"]));
        fields["runstalled"] = stalls.MostStalledWithin(fields["startclock"], fields["endclock"]);
        return fields;
    });
}

Series MeasureStamps(const std::vector<std::string>& childArgs, int runs)
{
    return Repeat(runs, [&]() -> std::optional<Figures> {
        std::optional<Child> child = RunChild(childArgs, Stamps::kTag);
        if (!child)
            return std::nullopt;
        // Nanoseconds on the clock to milliseconds since the spawn: a stamp of 17,500,000 after a
        // spawn at 5,000,000 becomes 12.5. The child must stamp with the same clock as NowNs.
        for (auto& [step, at] : child->figures)
            at = (at - static_cast<double>(child->spawnedNs)) / 1e6;
        return child->figures;
    });
}

// Finds the run with the longest block, the first of equals, and reads the other figures at that
// same index. The samples must hold at least one run.
void PrintWorstBlock(const Samples& samples)
{
    const std::vector<double>& blocks = samples["block"];
    const auto worst = static_cast<std::size_t>(std::max_element(blocks.begin(), blocks.end()) - blocks.begin());
    const double worstBlock = blocks[worst];
    const double running = samples["blockrunning"][worst];
    const double waiting = samples["blockwaiting"][worst];
    // The block's start is its end less its length: 40 ms ending at 100 is shown at +60.
    std::printf("    worst block %.1f ms at +%.1f ms: running %.1f ms, waiting for a CPU %.1f ms, "
                "asleep %.1f ms; meanwhile its CPU was held up %.1f ms, the most held-up CPU %.1f ms\n",
        worstBlock, samples["blockend"][worst] - worstBlock, running, waiting,
        std::max(0.0, worstBlock - running - waiting), samples["blockownstalled"][worst],
        samples["blockanystalled"][worst]);
}

void Targets::add(std::string what, bool met, bool metWithoutStalls)
{
    verdicts_.push_back({ std::move(what), met, metWithoutStalls });
}

void Targets::print() const
{
    // met is looked at first, so metWithoutStalls matters only for a target that was missed.
    std::printf("targets:\n");
    for (const Verdict& verdict : verdicts_)
        std::printf("    %-7s %s\n",
            verdict.met                    ? "met"
                : verdict.metWithoutStalls ? "STALLED"
                                           : "MISSED",
            verdict.what.c_str());
    if (std::any_of(verdicts_.begin(), verdicts_.end(), [](const Verdict& v) { return !v.met && v.metWithoutStalls; }))
        std::printf("STALLED: over the target only while the machine held the CPU up; run again on a quiet machine\n");
    std::fflush(stdout);
}

std::string Format(const char* format, ...)
{
    // Longer text is cut to 199 characters and the terminator.
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string Grouped(std::int64_t n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits is left: 1234567 has 6 left at i = 1 and 3
        // at i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace korvanel::bench
