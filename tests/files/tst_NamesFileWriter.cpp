// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempFolder.h"
#include "files/NamesFileWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvanel::files {
// Test names and messages show the kind of temporary file by name.
void PrintTo(NamesFileWriter::Temporary temporary, std::ostream* out)
{
    *out << (temporary == NamesFileWriter::Temporary::Hidden ? "Hidden" : "UnnamedWherePossible");
}
} // namespace korvanel::files

using namespace korvanel::files;
using korvanel::test::ReadFile;
namespace fs = std::filesystem;
using Temporary = NamesFileWriter::Temporary;
using Kind = NamesFileError::Kind;

namespace {

// What a folder holds, hidden files included, sorted.
std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator returns entries in no set order, so they are sorted before being
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// A names text as the engine makes it: Windows-1252, lines ended by CR LF.
std::string Utf8Lines(int lines, const std::string& name, const char* end)
{
    // The ending is a parameter because the same lines serve as input, with CR LF, and as the
    // expected file, with either ending.
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += name + end;
    return text;
}

std::string EngineText(int lines, const std::string& name = "ADAM")
{
    return Utf8Lines(lines, name, "\r\n");
}

// Reaches PrintTo above through PrintToString. Its two results hold letters alone, as GoogleTest
// wants of names for parameterized tests.
std::string TemporaryName(const ::testing::TestParamInfo<Temporary>& info)
{
    return ::testing::PrintToString(info.param);
}

// A fresh folder per test; every case runs with both kinds of temporary file.
class Writer : public ::testing::TestWithParam<Temporary> {
protected:
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // The constructor can already throw, and the tests for refused names rely on that by calling
    // this inside Failure().
    NamesFileWriter Make(const std::string& name, NamesFileFormat format = {}) const
    {
        return NamesFileWriter(Path(name), format, GetParam());
    }
    // Runs the step and returns the kind of failure it threw, or nothing.
    template <class F> static std::optional<std::pair<Kind, int>> Failure(F&& step)
    {
        try {
            // Other exception types are not caught here and fail the test by themselves. A step
            // that throws nothing gives nullopt, which equals no pair, so the comparison fails
            // too.
            step();
        } catch (const NamesFileError& failure) {
            return std::pair { failure.kind(), failure.error() };
        }
        return std::nullopt;
    }

    // Must stay declared before folder_, which is bound to its path: members are initialized in
    // order of declaration.
    korvanel::test::TempFolder temp_;
    const fs::path& folder_ = temp_.path();
};

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Temporaries, Writer, ::testing::Values(Temporary::UnnamedWherePossible, Temporary::Hidden), TemporaryName);

// ---- what is written ----------------------------------------------------------------------------

TEST_P(Writer, WritesTheNamesInTheChosenFormat)
{
    // 300,000 lines of 8 bytes, 2,400,000 bytes in all.
    const std::string twoMebibytes = EngineText(300'000, "KORVAN"); // spans several blocks
    // The byte CB is Ë in Windows-1252 and becomes the two bytes C3 8B in UTF-8. In the row cut
    // between CR and LF, the writer has to remember the CR from one Append() to the next to write
    // a single LF.
    const struct {
        const char* what;
        NamesFileFormat format;
        std::vector<std::string> pieces;
        std::string expected;
    } cases[] = {
        { "LF, no mark", {},
            { "ADAM\r\n\xCB"
              "LIRA\r\n" },
            "ADAM\n\xC3\x8BLIRA\n" },
        { "CR LF after a mark", { .byteOrderMark = true, .crlf = true },
            { "ADAM\r\n\xCB"
              "LIRA\r\n" },
            "\xEF\xBB\xBF"
            "ADAM\r\n\xC3\x8BLIRA\r\n" },
        { "CR LF cut between CR and LF", { .crlf = false }, { "AD", "AM\r", "\nOTA\r\n" }, "ADAM\nOTA\n" },
        { "nothing but the mark", { .byteOrderMark = true }, {}, "\xEF\xBB\xBF" },
        { "several blocks", { .crlf = true }, { twoMebibytes, "ZANA\r\n" },
            Utf8Lines(300'000, "KORVAN", "\r\n") + "ZANA\r\n" },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "names" + std::to_string(index++) + ".txt";
        {
            NamesFileWriter writer = Make(name, c.format);
            for (const std::string& piece : c.pieces)
                writer.Append(piece);
            writer.Commit();
            // Asking for an unnamed file is not enough: where the folder does not support one, the
            // writer falls back to a hidden file and says so.
            EXPECT_EQ(writer.hiddenTemporary(),
                GetParam() == Temporary::Hidden || !korvanel::test::UnnamedFilesWork(folder_));
        }
        EXPECT_EQ(ReadFile(Path(name)), c.expected);
    }
    // Built in number order, which matches the sorted listing as long as the numbers have one
    // digit; "names10.txt" would sort before "names2.txt".
    std::vector<std::string> expectedFiles;
    for (int i = 0; i < index; ++i)
        expectedFiles.push_back("names" + std::to_string(i) + ".txt");
    EXPECT_EQ(Listing(folder_), expectedFiles); // and no temporary file left
}

TEST_P(Writer, TheNameAppearsOnlyWhenCommitted)
{
    NamesFileWriter writer = Make("names.txt");
    writer.Append(EngineText(100'000));
    const std::vector<std::string> during = Listing(folder_);
    // A hidden temporary shows up in the listing under a name made from the final one, while an
    // unnamed file has no entry at all.
    if (writer.hiddenTemporary()) {
        ASSERT_EQ(during.size(), 1u);
        EXPECT_TRUE(during[0].starts_with(".names.txt.")) << during[0];
    } else {
        EXPECT_EQ(during, std::vector<std::string> {});
    }
    writer.Commit();
    EXPECT_EQ(Listing(folder_), std::vector<std::string> { "names.txt" });
    EXPECT_EQ(ReadFile(Path("names.txt")), Utf8Lines(100'000, "ADAM", "\n"));
}

TEST_P(Writer, AWriterLeftUncommittedLeavesNothing)
{
    {
        NamesFileWriter writer = Make("names.txt", { .byteOrderMark = true });
        writer.Append(EngineText(1000));
    }
    // The block above ends the writer's life, so its destructor has already run when the folder is
    // listed.
    EXPECT_EQ(Listing(folder_), std::vector<std::string> {});
}

// The new file gets the permissions any new file of the user gets.
TEST_P(Writer, PermissionsFollowTheUmask)
{
    // The umask belongs to the whole process, so it is put back once the file is made. A new file
    // asks for 0666, and without the bits of 027 that leaves 0640.
    const mode_t saved = umask(027);
    {
        NamesFileWriter writer = Make("names.txt");
        writer.Commit();
    }
    umask(saved);
    struct stat status { };
    ASSERT_EQ(stat(Path("names.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_P(Writer, TakesTheLongestFileName)
{
    // Exactly NAME_MAX characters with the ending. Dots and a suffix added to the full name would
    // make a hidden temporary's name too long, so the writer has to fit it.
    const std::string name = std::string(NAME_MAX - 4, 'n') + ".txt";
    NamesFileWriter writer = Make(name);
    writer.Append("ADAM\r\n");
    writer.Commit();
    EXPECT_EQ(Listing(folder_), std::vector<std::string> { name });
}

TEST_P(Writer, ARelativeNameIsInTheWorkingFolder)
{
    const fs::path saved = fs::current_path();
    // Also a setting of the whole process. Both the opening and the commit happen before it is
    // restored.
    fs::current_path(folder_);
    {
        NamesFileWriter writer("names.txt", {}, GetParam());
        writer.Append("ADAM\r\n");
        writer.Commit();
    }
    fs::current_path(saved);
    EXPECT_EQ(ReadFile(Path("names.txt")), "ADAM\n");
}

// ---- never replacing a file ---------------------------------------------------------------------

TEST_P(Writer, AnExistingNameIsRefusedAtTheStart)
{
    std::ofstream(Path("file.txt")) << "keep me";
    fs::create_directory(Path("folder"));
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    for (const char* name : { "file.txt", "folder", "dangling", "." }) {
        SCOPED_TRACE(name);
        // Refused in the constructor, before a name is appended. No system error goes with it,
        // hence 0.
        EXPECT_EQ(Failure([&] { Make(name); }), std::pair(Kind::Exists, 0));
    }
    EXPECT_EQ(ReadFile(Path("file.txt")), "keep me");
    EXPECT_FALSE(fs::exists(Path("nowhere"))); // the link was not followed
    EXPECT_EQ(Listing(folder_), (std::vector<std::string> { "dangling", "file.txt", "folder" }));
}

// Another program takes the name while the names are written: its file stays, ours goes.
TEST_P(Writer, ANameTakenMeanwhileIsRefusedAtCommit)
{
    NamesFileWriter writer = Make("names.txt");
    writer.Append(EngineText(1000));
    std::ofstream(Path("names.txt")) << "someone else's";
    EXPECT_EQ(Failure([&] { writer.Commit(); }), std::pair(Kind::Exists, 0));
    EXPECT_EQ(ReadFile(Path("names.txt")), "someone else's");
    // The writer is still alive here, so a hidden temporary must have been removed by the failed
    // Commit() and not by the destructor.
    EXPECT_EQ(Listing(folder_), std::vector<std::string> { "names.txt" });
}

// ---- failures -----------------------------------------------------------------------------------

TEST_P(Writer, AFolderThatTakesNoFileIsReported)
{
    std::ofstream(Path("plain")) << "a file, not a folder";
    // In order: a folder that does not exist, a plain file used as a folder, a path ending in a
    // slash with no file name, and a name one character too long. Unlike Exists, these carry the
    // system's error number.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        { Path("missing/names.txt"), ENOENT },
        { Path("plain/names.txt"), ENOTDIR },
        { Path("names/"), EISDIR },
        { Path(std::string(NAME_MAX + 1, 'n')), ENAMETOOLONG },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Failure([&] { NamesFileWriter(c.path, {}, GetParam()); }), std::pair(Kind::Create, c.error));
    }
    EXPECT_EQ(Listing(folder_), std::vector<std::string> { "plain" });
}

TEST_P(Writer, AFailedWriteLeavesNothing)
{
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone, so the saved value can be set again without privileges. The
    // names would take 5,000,000 bytes with LF endings, far beyond it.
    small.rlim_cur = 100'000; // a write fails part-way
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The failure is kept rather than checked at once, so the limit and the handler are restored
    // before any expectation runs. The writer is local to the step and is destroyed as the
    // exception leaves it.
    const auto failure = Failure([&] {
        NamesFileWriter writer = Make("names.txt");
        writer.Append(EngineText(1'000'000));
        writer.Commit();
    });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(failure, std::pair(Kind::Write, EFBIG));
    EXPECT_EQ(Listing(folder_), std::vector<std::string> {});
}
