// SPDX-License-Identifier: GPL-3.0-or-later
// Every names file the program saves is written here: a new file, all or nothing.
#pragma once

#include "files/NamesEncoder.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvanel::files {

struct NamesFileFormat {
    bool byteOrderMark = false;
    bool crlf = false; // line ends CR LF instead of LF
};

class NamesFileError : public std::runtime_error {
public:
    enum class Kind {
        Exists, // a file of that name is there: it is left untouched
        Create, // the folder takes no new file
        Write, // writing, flushing or linking the file failed
    };

    NamesFileError(Kind kind, int error, const std::string& path);

    Kind kind() const { return kind_; }
    // The errno value; 0 for Exists.
    int error() const { return error_; }

private:
    Kind kind_;
    int error_;
};

// Writes a names file under a name that must not exist yet. The names go into a temporary file in
// the target's folder, which Commit() flushes to disk and links under the target name, never
// replacing a file. So the name is at every moment absent or holds the whole list. The temporary
// file has no name (O_TMPFILE) where the file system allows; elsewhere it is hidden, named after
// the target with a dot in front, and only a kill of the process can leave it behind.
//
// Failures are thrown as NamesFileError; after one, and whenever the writer is destroyed before
// Commit(), nothing is left in the folder.
class NamesFileWriter {
public:
    enum class Temporary { UnnamedWherePossible, Hidden };

    // Checks that the name is free, so that a long run is not wasted on a taken name, and makes
    // the temporary file.
    NamesFileWriter(std::string path, NamesFileFormat format, Temporary temporary = Temporary::UnnamedWherePossible);
    NamesFileWriter(const NamesFileWriter&) = delete;
    NamesFileWriter& operator=(const NamesFileWriter&) = delete;
    ~NamesFileWriter();

    // Appends the engine's text: Windows-1252, lines ended by CR LF.
    void Append(std::string_view cp1252Text);
    // Writes what is held, flushes the file to disk, links it under its name and flushes the
    // folder. Throws Exists when the name was taken meanwhile.
    void Commit();

    // Whether the temporary file has a hidden name.
    bool hiddenTemporary() const { return hidden_; }

private:
    void Write(std::string_view bytes);
    void OpenUnnamed();
    void OpenHidden();
    void Link();
    [[noreturn]] void Fail(NamesFileError::Kind kind, int error);
    void Discard() noexcept;

    const std::string path_;
    std::string folderPath_;
    std::string name_; // within the folder
    int folder_ = -1;
    bool folderSyncable_ = true;
    int file_ = -1;
    bool hidden_ = false;
    std::string hiddenName_; // until it is linked or removed
    bool committed_ = false;
    NamesEncoder encoder_;
};

} // namespace korvanel::files
