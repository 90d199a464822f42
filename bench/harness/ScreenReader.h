// SPDX-License-Identifier: GPL-3.0-or-later
// A client of the accessibility bus that listens as a screen reader does (screen_reader.py), for
// the runs measured while one listens. Only on a desktop bus of its own: see bench_Create.
#pragma once

#include <map>
#include <string>

#include <sys/types.h>

namespace korvanel::bench {

class ScreenReader {
public:
    // Starts the listener and waits until it is registered for its events; ok() says whether it is.
    explicit ScreenReader(const std::string& script);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool ok() const { return pid_ > 0; }
    // Ends the listener and gives what it heard: "events", "characters" (of the text the events
    // carried) and "largest" (the most any one event carried); empty when it could not tell.
    std::map<std::string, double> stop();

private:
    // The next line of the listener's output, or "" when none came within the time.
    std::string readLine(int timeoutMs);

    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

} // namespace korvanel::bench
