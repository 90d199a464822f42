// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/NameEngine.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace korvanel {

class TNameStyle;

// Learns a style's model for an alphabet on a thread of its own as soon as the window's user
// chooses the style, the sex or the alphabet, so that Create usually finds it ready, and spells
// the words the style avoids for the alphabet. The style keeps what is learned, each part made
// once whoever asks first: a run that comes before the learning is done waits for it on the run's
// own thread, never on the window's. Only the latest choice is learned: one
// made while another is being learned replaces any still waiting.
class StyleLearner {
public:
    StyleLearner() = default;
    // Drops a choice still waiting and waits for the one being learned.
    ~StyleLearner();
    StyleLearner(const StyleLearner&) = delete;
    StyleLearner& operator=(const StyleLearner&) = delete;

    void learn(std::shared_ptr<const TNameStyle> style, TAlphabet alphabet);

private:
    struct Choice {
        std::shared_ptr<const TNameStyle> style;
        TAlphabet alphabet = abStandard;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Choice> waiting_;
    bool ending_ = false;
    std::thread thread_; // started by the first choice
};

} // namespace korvanel
