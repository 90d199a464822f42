// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StyleLearner.h"

#include "engine/AvoidedWords.h"
#include "engine/NameStyle.h"

#include <new>

namespace korvanel {

StyleLearner::~StyleLearner()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        waiting_.reset();
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void StyleLearner::learn(std::shared_ptr<const TNameStyle> style, TAlphabet alphabet)
{
    if (!style)
        return;
    {
        std::lock_guard lock(mutex_);
        waiting_ = Choice { std::move(style), alphabet };
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void StyleLearner::run()
{
    for (;;) {
        Choice choice;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || waiting_; });
            if (ending_)
                return;
            choice = std::move(*waiting_);
            waiting_.reset();
        }
        // Learned with the lock let go: a new choice can wait meanwhile. The words the style avoids
        // are spelled for the alphabet on a thread of their own meanwhile, so that a run waiting
        // for both waits for the longer only. Bad memory ends either here; the run that needs it
        // makes it again and reports it.
        const TNameStyle& style = *choice.style;
        const TAlphabet alphabet = choice.alphabet;
        std::jthread words([&style, alphabet] {
            try {
                if (const detail::AvoidedWords* avoided = style.avoided())
                    avoided->Prepare(alphabet);
            } catch (const std::bad_alloc&) {
            }
        });
        try {
            style.Model(alphabet);
        } catch (const std::bad_alloc&) {
        }
    }
}

} // namespace korvanel
