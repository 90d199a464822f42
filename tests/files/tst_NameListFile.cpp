// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a list of names from a file: what cannot be read, what is too large, and a file longer
// than one read.
#include "TempFolder.h"
#include "files/NameListFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace korvanel;

namespace {

TEST(ReadNameList, Files)
{
    const korvanel::test::TempFolder folder;
    const auto good = folder / "good.txt";
    std::ofstream(good) << "Teuta\nAgron\n";
    EXPECT_EQ(ReadNameListFile(good.string()).words, (std::vector<std::string> { "TEUTA", "AGRON" }));

    const TNameList missing = ReadNameListFile("/nonexistent/names.txt");
    EXPECT_EQ(missing.error, TNameListError::CannotRead);
    EXPECT_FALSE(missing.reason.empty());
    EXPECT_EQ(ReadNameListFile(std::filesystem::temp_directory_path().string()).error, TNameListError::CannotRead);

    // One byte over the limit; sparse, so it costs no disk.
    const auto large = folder / "large.txt";
    std::ofstream(large).close();
    std::filesystem::resize_file(large, kMaxNameListBytes + 1);
    EXPECT_EQ(ReadNameListFile(large.string()).error, TNameListError::TooLarge);
    // No size to look at first: read up to the limit and no further.
    EXPECT_EQ(ReadNameListFile("/dev/zero").error, TNameListError::TooLarge);

    // Longer than one read (88 KB): every name arrives whole.
    const auto many = folder / "many.txt";
    std::string list;
    for (int n = 0; n < 26 * 26 * 26; ++n)
        list += { 'A', static_cast<char>('A' + n / 676 % 26), static_cast<char>('A' + n / 26 % 26),
            static_cast<char>('A' + n % 26), '\n' };
    std::ofstream(many, std::ios::binary) << list;
    const TNameList read = ReadNameListFile(many.string());
    ASSERT_EQ(read.words.size(), 26u * 26 * 26);
    EXPECT_EQ(read.words.back(), "AZZZ");
}

} // namespace
