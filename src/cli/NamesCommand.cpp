// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/NamesCommand.h"

#include "cli/Failure.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Pattern.h"
#include "engine/NameGenerator.h"

#include <algorithm>
#include <new>

#ifndef KORVANEL_VERSION
#error "the build defines KORVANEL_VERSION"
#endif

namespace korvanel::cli {

namespace {

// Takes a run from its arguments to its exit status. RunNames parses the options, makes the job,
// then the writer, seeds the draws if asked, and lets WriteNames pass text from the generator to
// the writer in batches. Problems travel as exceptions to RunNames, which turns each kind it
// catches into a message on err and a status.
constexpr std::string_view kProgram = "korvanel-names";

// Names per engine call: the engine holds a call's whole text, so this bounds the memory.
constexpr std::int64_t kBatchNames = 1'000'000;

// The job's names, batch by batch.
void WriteNames(const TGenerationJob& job, NamesWriter& writer)
{
    NameGenerator generator(job);
    std::string text;
    // 2,500,000 names take batches of 1,000,000, 1,000,000 and 500,000, all from the one
    // generator.
    for (std::int64_t remaining = job.count; remaining > 0;) {
        const std::int64_t batch = std::min(remaining, kBatchNames);
        text.clear();
        const TRunEnd end = generator.Generate(batch, text);
        writer.Append(text);
        remaining -= batch;
        if (end != TRunEnd::Exhausted)
            continue;
        // UsageError throws, so RunNames never reaches Finish() on this path; the writer has to be
        // closed off here, after the last partial batch was appended.
        writer.FinishShort();
        const std::int64_t made = generator.made();
        const std::string names = std::to_string(made) + (made == 1 ? " name" : " names");
        UsageError("only " + names + " turned up that the style's examples, " + OptionName(OptionId::Exclude) + " and "
            + OptionName(OptionId::Unique) + " let through before new ones became too rare; give at most " + names
            + " for this pattern, or fewer rules");
    }
}

} // namespace

int RunNames(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    try {
        const Options options = ParseOptions(args);
        if (options.help || options.version) {
            WriteStream(out, options.help ? HelpText() : std::string(kProgram) + " " + KORVANEL_VERSION + "\n");
            out.flush();
            WriteStream(out, {});
            return kExitOk;
        }
        // The job comes before the writer, so a request that MakeJob rejects never gets as far as
        // the output.
        const TGenerationJob job = MakeJob(options);
        const std::unique_ptr<NamesWriter> writer = MakeNamesWriter(out, options.output, options.crlf);
        if (options.seed)
            SeedRandom(*options.seed);
        WriteNames(job, *writer);
        writer->Finish();
        return kExitOk;
    } catch (const Failure& failure) {
        err << kProgram << ": " << failure.message << '\n';
        return failure.status;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler must stay ahead of the
        // general one, which would call it a fault of the program.
        err << kProgram << ": not enough memory; ask for fewer names (" << OptionName(OptionId::Unique)
            << " keeps every name it prints in memory)\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        err << kProgram << ": " << e.what() << "; this is a fault of the program\n";
        return kExitFailure;
    }
}

} // namespace korvanel::cli
