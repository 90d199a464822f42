// SPDX-License-Identifier: GPL-3.0-or-later
#include "GenerationWorker.h"

#include "NameGenerator.h"

#include <new>

namespace korvanel {

GenerationWorker::GenerationWorker(const TGenerationJob& job, QObject* parent)
    : QThread(parent)
    , job_(job)
{
}

GenerationWorker::~GenerationWorker()
{
    requestStop();
    wait();
}

void GenerationWorker::run()
{
    auto progress = [this](std::int64_t index) {
        progress_.store(index, std::memory_order_relaxed);
        return state_.load(std::memory_order_relaxed) == Running;
    };
    try {
        NameGenerator generator(job_);
        std::string text;
        const std::uint64_t bound = MaxTextBytes(job_);
        if (bound > text.max_size())
            throw std::bad_alloc();
        text.reserve(static_cast<std::size_t>(bound));
        const TRunEnd end = generator.Generate(job_.count, text, progress);
        if (state_.load(std::memory_order_relaxed) == Stopped)
            return;
        auto names = std::make_shared<const NamesText>(std::move(text));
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
