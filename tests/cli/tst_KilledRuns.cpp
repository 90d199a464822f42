// SPDX-License-Identifier: GPL-3.0-or-later
// korvanel-names ended by signals while it writes a large --output file: the file is never seen
// half written.
#include "TempFolder.h"
#include "engine/NameEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korvanel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

// 20,000,000 names of 4 letters with CR LF: 120 MB.
constexpr std::int64_t kNames = 20'000'000;
constexpr std::size_t kLineBytes = 6;
constexpr int kKills = 20;
constexpr std::uint64_t kDefaultSeed = 20240613;

std::vector<std::string> Arguments(const fs::path& output)
{
    return { KORVANEL_NAMES_EXE, "--slots", "CVCV", "--count", std::to_string(kNames), "--crlf", "--output",
        output.string() };
}

// The environment the runs start in. Under AddressSanitizer a run killed as it ends may be in the
// middle of its leak check, whose tracer then reports that it lost the run's threads: the runs
// here are killed on purpose, so they check no leaks (the other tests of the program do).
std::vector<std::string> RunEnvironment()
{
    std::vector<std::string> variables;
    bool sanitizerOptions = false;
    for (char** variable = environ; *variable; ++variable) {
        variables.emplace_back(*variable);
        if (variables.back().starts_with("ASAN_OPTIONS=")) {
            variables.back() += ":detect_leaks=0";
            sanitizerOptions = true;
        }
    }
    if (!sanitizerOptions)
        variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    return variables;
}

pid_t Start(const fs::path& output)
{
    const std::vector<std::string> args = Arguments(output);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    static const std::vector<std::string> variables = RunEnvironment();
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

// The /proc entry of the file the process writes in the folder, once it has one open.
std::optional<fs::path> FileBeingWritten(pid_t pid, const fs::path& folder)
{
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(fd.path(), error);
        if (!error && target.parent_path() == folder)
            return fd.path();
    }
    return std::nullopt;
}

// Until the process's file holds that many bytes, or it has closed the file to link it and end;
// a process that never opens one is waited for a minute at most.
void WaitUntilWritten(pid_t pid, const fs::path& folder, double bytes)
{
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    std::optional<fs::path> file;
    while (Clock::now() < deadline) {
        if (!file)
            file = FileBeingWritten(pid, folder);
        struct stat status { };
        if (file && (stat(file->c_str(), &status) != 0 || static_cast<double>(status.st_size) >= bytes))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// Empty when the file holds exactly the names asked for, each a consonant, a vowel, a consonant
// and a vowel of the Standard alphabet ended by CR LF; else what is wrong.
std::string Incomplete(const fs::path& file)
{
    std::string text(fs::file_size(file), '\0');
    std::ifstream(file, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
    if (text.size() != static_cast<std::size_t>(kNames) * kLineBytes)
        return "holds " + std::to_string(text.size()) + " bytes";
    std::array<std::array<bool, 256>, kLineBytes> allowed {};
    for (int k = 0; k < 4; ++k)
        for (const std::string& letter : LetterTable(abStandard, k % 2 == 0 ? lcConsonant : lcVowel))
            allowed[k][static_cast<unsigned char>(letter[0])] = true;
    allowed[4]['\r'] = true;
    allowed[5]['\n'] = true;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!allowed[i % kLineBytes][static_cast<unsigned char>(text[i])])
            return "line " + std::to_string(i / kLineBytes + 1) + " is no name";
    return {};
}

class KilledRuns : public ::testing::Test {
protected:
    void SetUp() override { unnamed_ = korvanel::test::UnnamedFilesWork(folder_); }

    // Files other than the target: none, or hidden temporary files where a kill could leave them.
    std::vector<std::string> Strays(const fs::path& target, bool killed) const
    {
        std::vector<std::string> strays;
        const std::string hiddenStem = "." + target.filename().string() + ".";
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            const bool leftByAKill = killed && !unnamed_ && name.starts_with(hiddenStem);
            if (entry.path() != target && !leftByAKill)
                strays.push_back(name);
        }
        return strays;
    }

    korvanel::test::TempFolder temp_;
    const fs::path& folder_ = temp_.path();
    bool unnamed_ = true;
};

} // namespace

// Interrupted from the terminal or asked to end: the run stops and nothing of it stays.
TEST_F(KilledRuns, AnInterruptedRunLeavesNoFile)
{
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path target = folder_ / ("names-" + std::to_string(signal) + ".txt");
        const pid_t pid = Start(target);
        ASSERT_GT(pid, 0);
        WaitUntilWritten(pid, folder_, 10e6); // signalled once it has written 10 MB
        kill(pid, signal);
        const int status = Wait(pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the run ended before the signal came";
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(Strays(target, /*killed=*/true), std::vector<std::string> {});
    }
}

// Killed at random moments, from its start to its end: the file is absent or holds every name,
// and nothing else is left but, where the file system lacks unnamed files, a hidden temporary
// file. A moment is a share of the list written and a few random microseconds more, so that the
// kills spread over the whole run however fast the machine is; shares past 100% fall while the
// run flushes, links and ends.
TEST_F(KilledRuns, AKilledRunLeavesNoFileOrAWholeOne)
{
    const char* seedText = std::getenv("KORVANEL_KILL_SEED");
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : kDefaultSeed;
    std::printf("kill moments: seed %llu (KORVANEL_KILL_SEED), unnamed temporary files: %s\n",
        static_cast<unsigned long long>(seed), unnamed_ ? "yes" : "no");

    // A run left alone makes a whole file, as the check below expects it; it also shows how long
    // flushing, linking and ending take after the last byte.
    const fs::path whole = folder_ / "whole.txt";
    const pid_t first = Start(whole);
    ASSERT_GT(first, 0);
    const double fileBytes = static_cast<double>(kNames * kLineBytes);
    WaitUntilWritten(first, folder_, 1.0 * fileBytes);
    const auto lastByte = Clock::now();
    const int firstStatus = Wait(first);
    const auto closing = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - lastByte);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    ASSERT_EQ(Incomplete(whole), "");
    fs::remove(whole);
    std::printf("after the last byte a run takes %lld ms to end\n", static_cast<long long>(closing.count() / 1000));

    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.15);
    std::uniform_int_distribution<int> jitter(0, 2000);
    int killedMidRun = 0;
    int wholeFiles = 0;
    for (int i = 0; i < kKills; ++i) {
        const fs::path target = folder_ / ("names-" + std::to_string(i) + ".txt");
        const double written = share(random);
        // Past 100%, up to 1.5 times the time the first run took to end.
        const auto extra = std::chrono::microseconds(jitter(random))
            + std::chrono::duration_cast<std::chrono::microseconds>(closing * (std::max(0.0, written - 1.0) * 10));
        const auto started = Clock::now();
        const pid_t pid = Start(target);
        ASSERT_GT(pid, 0);
        WaitUntilWritten(pid, folder_, std::min(written, 1.0) * fileBytes);
        std::this_thread::sleep_for(extra);
        kill(pid, SIGKILL);
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        const int status = Wait(pid);
        const bool killed = WIFSIGNALED(status);
        killedMidRun += killed;
        SCOPED_TRACE("kill " + std::to_string(i + 1) + " at " + std::to_string(written));
        const bool exists = fs::exists(target);
        const std::string fault = exists ? Incomplete(target) : "";
        EXPECT_EQ(fault, "");
        if (exists)
            wholeFiles += fault.empty();
        else
            EXPECT_TRUE(killed) << "a run that ended by itself left no file";
        EXPECT_EQ(Strays(target, killed), std::vector<std::string> {});
        std::printf("kill %2d at %5.1f%% written + %4lld us, %4lld ms after the start: %s, %s\n", i + 1, written * 100,
            static_cast<long long>(extra.count()), static_cast<long long>(after.count()),
            killed ? "killed during the run" : "the run had ended",
            !exists             ? "no file"
                : fault.empty() ? "a whole file"
                                : "a PARTIAL file");
        for (const auto& entry : fs::directory_iterator(folder_))
            fs::remove(entry.path());
    }
    std::printf(
        "%d kills, %d during the run, %d left a whole file, none a partial one\n", kKills, killedMidRun, wholeFiles);
    // Moments are drawn inside the run; if most kills came after it, the test proved little.
    EXPECT_GE(killedMidRun, kKills / 2);
}
