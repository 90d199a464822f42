// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GenerationWorker.h"

#include "engine/NameGenerator.h"

#include <algorithm>
#include <new>

namespace korvanel {

namespace {

// Makes a job's names on a worker thread, piece by piece into one text, then publishes them under
// a mutex that the getters also take. Relaxed atomics carry progress out and stop or finish
// requests in, while the names themselves pass only through the lock.
constexpr std::int64_t kNamesAPiece = 256 * 1024;

} // namespace

GenerationWorker::GenerationWorker(const TGenerationJob& job, QObject* parent)
    : QThread(parent)
    , job_(job)
{
}

GenerationWorker::~GenerationWorker()
{
    // A QThread must not be destroyed while running, and run() uses these members until it
    // returns.
    requestStop();
    wait();
}

void GenerationWorker::run()
{
    try {
        NameGenerator generator(job_);
        // Indexed piece by piece as the names are made, so that a run ended early lists its names
        // at once, however many are finished.
        NamesText::Builder builder;
        std::string& text = builder.text();
        const std::uint64_t bound = MaxTextBytes(job_);
        // Checked before the cast, which could otherwise truncate the 64-bit bound where size_t is
        // narrower.
        if (bound > text.max_size())
            throw std::bad_alloc();
        text.reserve(static_cast<std::size_t>(bound));
        TRunEnd end = TRunEnd::Finished;
        while (end == TRunEnd::Finished && generator.made() < job_.count) {
            const std::int64_t before = generator.made();
            auto progress = [this, before](std::int64_t index) {
                // The index restarts with each piece, hence the offset.
                progress_.store(before + index, std::memory_order_relaxed);
                return state_.load(std::memory_order_relaxed) == Running;
            };
            // 600,000 names take three pieces: 262,144, 262,144 and 75,712.
            end = generator.Generate(std::min(kNamesAPiece, job_.count - before), text, progress);
            builder.IndexNew();
        }
        // A stop leaves both names and error empty; a finish request goes on to publish.
        if (state_.load(std::memory_order_relaxed) == Stopped)
            return;
        auto names = std::make_shared<const NamesText>(std::move(builder).Finish());
        std::lock_guard lock(resultMutex_);
        names_ = std::move(names);
        exhausted_ = end == TRunEnd::Exhausted;
    } catch (const std::bad_alloc&) {
        std::lock_guard lock(resultMutex_);
        error_ = QStringLiteral("Out of memory: the %1 names could not be made").arg(job_.count);
    }
}

std::shared_ptr<const NamesText> GenerationWorker::names() const
{
    std::lock_guard lock(resultMutex_);
    return names_;
}

bool GenerationWorker::exhausted() const
{
    std::lock_guard lock(resultMutex_);
    return exhausted_;
}

QString GenerationWorker::error() const
{
    std::lock_guard lock(resultMutex_);
    return error_;
}

} // namespace korvanel
