// SPDX-License-Identifier: GPL-3.0-or-later
// Where the names of korvanel-names go: the standard output or a new file.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace korvanel::cli {

// The engine's text (Windows-1252, lines ended by CR LF) in, UTF-8 with the chosen line ends out.
class NamesWriter {
public:
    virtual ~NamesWriter() = default;
    virtual void Append(std::string_view text) = 0;
    // Makes sure every name has arrived.
    virtual void Finish() = 0;
    // The run ends short of its count: the names made so far still go to a stream, while a file
    // that would hold fewer names than asked for is not made.
    virtual void FinishShort() = 0;
};

// To the stream, or to a file made for this run alone: an existing file is never touched, and the
// names appear under the file's name only once they are all written.
std::unique_ptr<NamesWriter> MakeNamesWriter(std::ostream& out, const std::optional<std::string>& file, bool crlf);

// Writes the bytes as they are, and fails when the stream does not take them.
void WriteStream(std::ostream& out, std::string_view bytes);

} // namespace korvanel::cli
