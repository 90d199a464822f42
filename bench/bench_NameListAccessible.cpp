// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader asks of the name list, with 5,000,000 names in it: the character count, a
// line, a name or a character at an offset, the caret, a short range. Each answer touches one
// line and a few entries of the names text's index, wherever in the list the offset points, so
// it takes the same time for any number of names. Offscreen unless QT_QPA_PLATFORM says otherwise.
#include "app/NameListView.h"
#include "engine/NameEngine.h"

#include <QAccessible>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace korvanel;

namespace {

constexpr std::int64_t kNames = 5'000'000;

// The longest names Create makes, Illyrian, 13 to 26 letters, in a list as the window has it:
// the longer ones wrap, so that a line is a row of a name.
struct List {
    NameListView view;
    QAccessibleTextInterface* text = nullptr;
    std::vector<int> offsets; // spread over the whole text, in no order

    List()
    {
        SeedRandom(1);
        view.setNames(std::make_shared<const NamesText>(
            GenerateNames(JobFor(abIllyrian, NormalizeSlots(*SlotsFromText("CVCVCVCVCVCVC")), kNames))));
        QFont font;
        font.setFamilies({ QStringLiteral("Courier New"), QStringLiteral("Liberation Mono") });
        font.setPixelSize(16);
        view.setFont(font);
        view.resize(209, 458);
        view.show();
        text = QAccessible::queryAccessibleInterface(&view)->textInterface();
        std::mt19937 random(1);
        std::uniform_int_distribution<int> anywhere(0, text->characterCount());
        for (int i = 0; i < 4096; ++i)
            offsets.push_back(anywhere(random));
    }
};

// Made by the first benchmark that asks for it; a widget, so let go while the application still
// exists rather than among the statics at exit.
std::unique_ptr<List> theList;

List& TheList()
{
    if (!theList)
        theList = std::make_unique<List>();
    return *theList;
}

void BM_CharacterCount(benchmark::State& state)
{
    List& list = TheList();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.text->characterCount());
    state.counters["characters"] = list.text->characterCount();
}

void BM_TextAtOffset(benchmark::State& state, QAccessible::TextBoundaryType boundary)
{
    List& list = TheList();
    std::size_t i = 0;
    int start = 0;
    int end = 0;
    for (auto _ : state) {
        const QString found = list.text->textAtOffset(list.offsets[i++ % list.offsets.size()], boundary, &start, &end);
        benchmark::DoNotOptimize(found.data());
    }
}

void BM_TextAfterOffset(benchmark::State& state)
{
    List& list = TheList();
    std::size_t i = 0;
    int start = 0;
    int end = 0;
    for (auto _ : state) {
        const QString found = list.text->textAfterOffset(
            list.offsets[i++ % list.offsets.size()], QAccessible::LineBoundary, &start, &end);
        benchmark::DoNotOptimize(found.data());
    }
}

void BM_TextRange(benchmark::State& state)
{
    List& list = TheList();
    std::size_t i = 0;
    for (auto _ : state) {
        const int from = list.offsets[i++ % list.offsets.size()];
        const QString found = list.text->text(from, from + 200);
        benchmark::DoNotOptimize(found.data());
    }
}

// The caret where a reader put it, and asked back.
void BM_CaretOffset(benchmark::State& state)
{
    List& list = TheList();
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list.text->setCursorPosition(list.offsets[i++ % list.offsets.size()]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.text->cursorPosition());
    }
}

// Moving the caret there, the list scrolled to show it.
void BM_SetCaret(benchmark::State& state)
{
    List& list = TheList();
    std::size_t i = 0;
    for (auto _ : state)
        list.text->setCursorPosition(list.offsets[i++ % list.offsets.size()]);
}

} // namespace

BENCHMARK(BM_CharacterCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextAtOffset, line, QAccessible::LineBoundary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextAtOffset, name, QAccessible::ParagraphBoundary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextAtOffset, word, QAccessible::WordBoundary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextAtOffset, character, QAccessible::CharBoundary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextAfterOffset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaretOffset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetCaret)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    theList.reset();
    benchmark::Shutdown();
    return 0;
}
