// SPDX-License-Identifier: GPL-3.0-or-later
// Names per second for 99,999 names of 13 alternating positions, against a plain baseline; and
// what a learned style costs before its first name: learning its letter model, and conditioning
// it on a pattern.
#include "engine/ConditionedModel.h"
#include "engine/LetterPositions.h"
#include "engine/LetterRuns.h"
#include "engine/NameEngine.h"
#include "engine/NameStyle.h"
#include "files/NameListFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace korvanel;

namespace {

constexpr std::int64_t kNames = 99999;

TGenerationJob AlternatingJob(TAlphabet alphabet)
{
    return JobFor(alphabet, NormalizeSlots(*SlotsFromText("CVCVCVCVCVCVC")), kNames);
}

void Report(benchmark::State& state, std::size_t bytesPerRun)
{
    state.counters["names/s"]
        = benchmark::Counter(static_cast<double>(kNames), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerRun));
}

void BM_GenerateNames(benchmark::State& state, TAlphabet alphabet)
{
    SeedRandom(1);
    const TGenerationJob job = AlternatingJob(alphabet);
    std::int64_t lastIndex = 0;
    auto progress = [&lastIndex](std::int64_t n) {
        lastIndex = n;
        return true;
    };
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = GenerateNames(job, progress);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    benchmark::DoNotOptimize(lastIndex);
    Report(state, bytes);
}

// The same names, but like English names: each letter drawn from the learned model
// conditioned on the whole pattern; with no name twice, each name drawn with the names before it
// taken out. With slots, names of a short, crowded pattern instead, where the likeliest names are
// damped and a draw may be turned down and drawn again.
void BM_GenerateLearnedNames(benchmark::State& state, TAlphabet alphabet, bool unique, const char* slots = nullptr)
{
    SeedRandom(1);
    TGenerationJob job = AlternatingJob(alphabet);
    if (slots) {
        const TSlotPattern pattern = NormalizeSlots(*SlotsFromText(slots));
        job.classes = pattern.classes;
        job.length = pattern.length;
    }
    job.style = BuiltInStyle(bsEnglish);
    job.rules.unique = unique;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = GenerateNames(job);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Report(state, bytes);
}

// One short job after another, as the window makes them: nine names of a five-letter pattern in a
// built-in style, most of the time spent conditioning the model on the pattern and finding the
// names and words of the style the pattern can spell, which the run leaves out.
void BM_ShortLearnedJob(benchmark::State& state, TBuiltInStyle style, TAlphabet alphabet)
{
    SeedRandom(3);
    TGenerationJob job = JobFor(alphabet, NormalizeSlots(*SlotsFromText("CVCVC")), 9);
    job.style = BuiltInStyle(style);
    GenerateNames(job); // the style's first run, which learns its model
    for (auto _ : state) {
        std::string text = GenerateNames(job);
        benchmark::DoNotOptimize(text.data());
    }
}

// Reading a list of 100,000 names from a file and learning its letter model, as choosing
// "like names from a file" and the first run do.
void BM_PrepareStyleFrom100000Names(benchmark::State& state)
{
    SeedRandom(2);
    TGenerationJob job = AlternatingJob(abStandard);
    job.style = BuiltInStyle(bsEnglish);
    std::string list;
    for (const char* slots : { "CVCV", "VCVCV", "CVCCVC", "CCVCVCV", "CVCVCCVC" }) {
        job.count = 20'000;
        const TSlotPattern pattern = NormalizeSlots(*SlotsFromText(slots));
        job.classes = pattern.classes;
        job.length = pattern.length;
        list += GenerateNames(job);
    }
    const std::string path = std::filesystem::temp_directory_path() / "korvanel-bench-names.txt";
    std::ofstream(path, std::ios::binary) << list;
    for (auto _ : state) {
        const TNameList names = ReadNameListFile(path);
        const TNameStyle style(names.words);
        benchmark::DoNotOptimize(&style.Model(abStandard));
    }
    std::filesystem::remove(path);
}

// Learning a built-in style's letter model from both sexes' names, as pressing Create does the first
// time; with a sex, from its names set against the other sex's. Counts the model's states.
void BM_LearnStyleModel(benchmark::State& state, TBuiltInStyle style, TAlphabet alphabet, TNameSex sex)
{
    const std::vector<TExampleName> female = ReadWeightedNames(BuiltInNames(style, nsFemale));
    const std::vector<TExampleName> male = ReadWeightedNames(BuiltInNames(style, nsMale));
    const std::vector<TExampleName> either = EitherSex(female, male);
    const std::vector<TExampleName>& learned = sex == nsFemale ? female : either;
    const std::vector<TExampleName>* contrast = sex == nsFemale ? &male : nullptr;
    std::size_t states = 0;
    for (auto _ : state) {
        const TLetterModel model(alphabet, learned, {}, contrast);
        states = model.stateCount();
        benchmark::DoNotOptimize(model.row(0));
    }
    state.counters["states"] = static_cast<double>(states);
}

// Conditioning a style's learned model on 13 alternating positions, as each run does before its
// first name, with each entry's chance kept as no name twice needs. Counts the tables' entries.
void BM_ConditionOnPattern(benchmark::State& state, TBuiltInStyle style, TAlphabet alphabet)
{
    TGenerationJob job = AlternatingJob(alphabet);
    job.style = BuiltInStyle(style);
    const TLetterModel& model = job.style->Model(alphabet);
    std::vector<detail::Position> positions = detail::LetterPositions(job);
    const detail::RunLayers runs = detail::LayRuns(model.runs(), positions);
    for (auto _ : state) {
        detail::ConditionOnPattern(model, runs, positions, true);
        benchmark::DoNotOptimize(positions.back().table.data());
    }
    std::size_t entries = 0;
    for (const detail::Position& position : positions)
        entries += position.table.size();
    state.counters["entries"] = static_cast<double>(entries);
}

// The obvious way: a standard generator and distribution, one std::string per name.
void BM_PlainBaseline(benchmark::State& state, TAlphabet alphabet)
{
    const TGenerationJob job = AlternatingJob(alphabet);
    std::mt19937 random(1);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        for (std::int64_t n = 0; n < job.count; ++n) {
            std::string name;
            for (int k = 0; k < job.length; ++k) {
                const auto& table = LetterTable(job.alphabet, job.classes[k]);
                std::uniform_int_distribution<std::size_t> pick(0, table.size() - 1);
                name += table[pick(random)];
            }
            text += name;
            text += "\r\n";
        }
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Report(state, bytes);
}

BENCHMARK_CAPTURE(BM_GenerateNames, standard, abStandard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateNames, illyrian, abIllyrian)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLearnedNames, standard, abStandard, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLearnedNames, illyrian, abIllyrian, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLearnedNames, unique_standard, abStandard, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLearnedNames, unique_illyrian, abIllyrian, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLearnedNames, maria_standard, abStandard, false, "CVCVV")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortLearnedJob, english, bsEnglish, abStandard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShortLearnedJob, french, bsFrench, abStandard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShortLearnedJob, albanian, bsAlbanian, abIllyrian)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LearnStyleModel, english, bsEnglish, abStandard, nsEither)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LearnStyleModel, english_women, bsEnglish, abStandard, nsFemale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LearnStyleModel, albanian_illyrian, bsAlbanian, abIllyrian, nsEither)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConditionOnPattern, english, bsEnglish, abStandard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConditionOnPattern, albanian_illyrian, bsAlbanian, abIllyrian)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConditionOnPattern, english_illyrian, bsEnglish, abIllyrian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareStyleFrom100000Names)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainBaseline, standard, abStandard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainBaseline, illyrian, abIllyrian)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
