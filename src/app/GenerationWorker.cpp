// SPDX-License-Identifier: GPL-3.0-or-later
#include "GenerationWorker.h"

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
        std::string text = GenerateNames(job_, progress);
        if (state_.load(std::memory_order_relaxed) == Stopped)
            return;
        auto names = std::make_shared<const NamesText>(std::move(text));
        std::lock_guard lock(resultMutex_);
        names_ = std::move(names);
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

QString GenerationWorker::error() const
{
    std::lock_guard lock(resultMutex_);
    return error_;
}

} // namespace korvanel
