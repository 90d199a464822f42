// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/NameEngine.h"
#include "engine/NamesText.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

namespace korvanel {

// One run of the generator on its own thread. The job is fixed when the run is made; the window
// polls progress() on a timer instead of receiving a signal per name.
class GenerationWorker : public QThread {
    Q_OBJECT

public:
    explicit GenerationWorker(const TGenerationJob& job, QObject* parent = nullptr);
    ~GenerationWorker() override;

    const TGenerationJob& job() const { return job_; }
    std::int64_t progress() const { return progress_.load(std::memory_order_relaxed); }
    // Asks the run to end at the next name and drop its names; safe from any thread.
    void requestStop() { state_.store(Stopped, std::memory_order_relaxed); }
    // Asks the run to end at the next name and keep the names finished so far; a stop asked for
    // earlier stands.
    void requestFinish()
    {
        int running = Running;
        state_.compare_exchange_strong(running, Finished, std::memory_order_relaxed);
    }

    // Read after finished(): the names, or an empty pointer and an error text.
    std::shared_ptr<const NamesText> names() const;
    QString error() const;
    // The style's examples, the rules or the names already made left too few new names: the
    // run ended early, and names() holds those it made.
    bool exhausted() const;

protected:
    void run() override;

private:
    const TGenerationJob job_;
    std::atomic<std::int64_t> progress_ { 0 };
    enum State { Running, Finished, Stopped };
    std::atomic<int> state_ { Running };
    // The result is handed over under our own lock rather than relying on QThread::wait() alone,
    // so that the hand-over is visible to ThreadSanitizer, which does not see inside Qt.
    mutable std::mutex resultMutex_;
    std::shared_ptr<const NamesText> names_;
    QString error_;
    bool exhausted_ = false;
};

} // namespace korvanel
