// SPDX-License-Identifier: GPL-3.0-or-later
// The parent's side: runs this program again as a measured child (see MeasuredChild.h), each run
// in a fresh process so that a peak belongs to one run alone and start-up is cold, and sums up
// the figures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvanel::bench {

// The figures of a series of runs, each in run order.
class Samples {
public:
    void add(const std::map<std::string, double>& figures);
    bool empty() const { return values_.empty(); }
    const std::vector<double>& operator[](const std::string& key) const;

    double median(const std::string& key) const;
    double max(const std::string& key) const;
    // The largest of key less less, run by run: a figure with the machine's share taken out.
    double maxLess(const std::string& key, const std::string& less) const;

private:
    std::map<std::string, std::vector<double>> values_;
};

struct Series {
    Samples samples;
    bool failed = false; // a run failed, which ended the series
};

// A MeasuredRun in the child, `runs` times, each while a StallWatch looks on: the child's figures,
// with the time the machine held the CPUs up during its longest block ("blockstalled", of which
// "blockownstalled" on the block's own CPU and "blockanystalled" on the most held-up one) and
// during the whole run ("runstalled").
Series MeasureRuns(const std::vector<std::string>& childArgs, int runs);

// The child's Stamps, `runs` times, each in ms after its process was spawned.
Series MeasureStamps(const std::vector<std::string>& childArgs, int runs);

// The worst block of a MeasureRuns series, and what it was made of.
void PrintWorstBlock(const Samples& samples);

// What the figures were meant to reach, printed with the verdicts at the end.
class Targets {
public:
    // metWithoutStalls: met once the machine's stalls are taken out, so that a miss is the machine's.
    void add(std::string what, bool met, bool metWithoutStalls = false);
    void print() const;

private:
    struct Verdict {
        std::string what;
        bool met;
        bool metWithoutStalls;
    };
    std::vector<Verdict> verdicts_;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 5000000 as "5,000,000".
std::string Grouped(std::int64_t n);

} // namespace korvanel::bench
