// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/NameListFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace korvanel {

namespace {

// Turns a path into a name list: folders and regular files known to be too large are turned down
// before opening, then the bytes are read in pieces and parsed by ReadNameList. Failures found on
// the way come back in the list's error, with a reason unless it is TooLarge.
constexpr std::size_t kPieceBytes = 64 * 1024;

} // namespace

TNameList ReadNameListFile(const std::string& path)
{
    TNameList list;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        list.error = TNameListError::CannotRead;
        list.reason = error.message();
        return list;
    }
    if (std::filesystem::is_directory(status)) {
        list.error = TNameListError::CannotRead;
        list.reason = std::strerror(EISDIR);
        return list;
    }
    // A failed file_size returns the largest value, which !error keeps from counting as TooLarge;
    // the loop below then enforces the limit.
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, error) > kMaxNameListBytes
        && !error) {
        list.error = TNameListError::TooLarge;
        return list;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        list.error = TNameListError::CannotRead;
        list.reason = std::strerror(errno);
        return list;
    }
    // Read in pieces up to the limit, so that a file which grows or reports no size is caught too.
    std::string text;
    char piece[kPieceBytes];
    do {
        file.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kMaxNameListBytes) {
            list.error = TNameListError::TooLarge;
            return list;
        }
    } while (file);
    // Reaching the end sets only eofbit and failbit, so badbit means a real read error.
    if (file.bad()) {
        list.error = TNameListError::CannotRead;
        list.reason = std::strerror(errno);
        return list;
    }
    return ReadNameList(text);
}

} // namespace korvanel
