// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReader.h"

#include "Clock.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a Python script as a child process and talks to it through its standard output and SIGTERM.
// The constructor spawns it and waits for the line "listening"; stop() asks it to end, parses its
// "heard" line of key=value counts and reaps it. pid_ is positive only while there is a child to
// end, and readLine keeps unread output in pending_ between calls.
extern char** environ;

namespace korvanel::bench {

namespace {

constexpr int kStartMs = 30000;
// The longest stop() waits for the counts before it kills the listener.
constexpr int kStopMs = 10000;

} // namespace

ScreenReader::ScreenReader(const std::string& script)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::string python = "/usr/bin/python3";
    std::vector<char*> argv { python.data(), const_cast<char*>(script.c_str()), nullptr };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    // Kept even when the spawn failed, so that the destructor closes it.
    output_ = pipeFds[0];
    if (spawned != 0)
        return;
    // Set before the wait, because stop() needs it to end a listener that does not report in time.
    pid_ = pid;
    if (readLine(kStartMs) != "listening")
        stop();
}

ScreenReader::~ScreenReader()
{
    stop();
    if (output_ >= 0)
        close(output_);
}

std::map<std::string, double> ScreenReader::stop()
{
    std::map<std::string, double> heard;
    // A second call, such as the destructor's after an explicit stop(), finds no child and gives
    // an empty map.
    if (pid_ <= 0)
        return heard;
    kill(pid_, SIGTERM);
    const std::string line = readLine(kStopMs);
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "heard")
        while (words >> word)
            if (const auto equals = word.find('='); equals != std::string::npos)
                heard[word.substr(0, equals)] = std::strtod(word.c_str() + equals + 1, nullptr);
    kill(pid_, SIGKILL); // gone already unless it hung
    // The pid stays reserved until this reaps the child, so the SIGKILL before it cannot reach
    // another process.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return heard;
}

std::string ScreenReader::readLine(int timeoutMs)
{
    // One deadline for the whole line: output arriving in pieces does not extend it.
    const double deadline = NowMs() + timeoutMs;
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            // Text after the newline stays for the next call.
            pending_.erase(0, end + 1);
            return line;
        }
        const double left = deadline - NowMs();
        pollfd readable { output_, POLLIN, 0 };
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0)
            return {};
        char buffer[512];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got <= 0)
            return {};
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace korvanel::bench
