// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Output.h"

#include "cli/Failure.h"
#include "files/NamesEncoder.h"
#include "files/NamesFileWriter.h"

#include <cstring>

namespace korvanel::cli {

namespace {

// Sends the names to a stream or to a new file behind one interface, and reports trouble as a
// Failure with kExitFailure. MakeNamesWriter picks the writer by whether a file was given. Text
// for a stream passes through the encoder, whose callback hands the bytes to WriteStream, which
// checks the stream after the write. Text for a file goes to NamesFileWriter, and Translated
// rewords its errors. A caller appends, then ends with Finish or FinishShort, which differ only
// for a file.
void CheckStream(const std::ostream& out)
{
    if (!out)
        throw Failure { kExitFailure,
            "cannot write to the standard output; it must take all the names (is a disk full?)" };
}

class StreamWriter final : public NamesWriter {
public:
    // The callback captures this, so the writer must stay where it was built; MakeNamesWriter
    // keeps it on the heap.
    StreamWriter(std::ostream& out, bool crlf)
        : out_(out)
        , encoder_(crlf, [this](std::string_view bytes) { WriteStream(out_, bytes); })
    {
    }

    void Append(std::string_view text) override { encoder_.Append(text); }
    void Finish() override
    {
        // The encoder empties into the stream before the stream is flushed, and the check comes
        // last because a full disk may show only when buffered bytes go out.
        encoder_.Flush();
        out_.flush();
        CheckStream(out_);
    }
    void FinishShort() override { Finish(); }

private:
    std::ostream& out_;
    files::NamesEncoder encoder_;
};

// A file made for this run alone: an existing file is never touched, and the names appear under
// the file's name only once they are all written.
class FileWriter final : public NamesWriter {
public:
    FileWriter(std::string path, bool crlf)
        : path_(std::move(path))
    {
        // The file is opened here rather than in the initializer list so that a failure to create
        // it is reworded too; path_ is already set for the message.
        Translated([&] { file_.emplace(path_, files::NamesFileFormat { .crlf = crlf }); });
    }

    void Append(std::string_view text) override
    {
        Translated([&] { file_->Append(text); });
    }
    void Finish() override
    {
        Translated([&] { file_->Commit(); });
    }
    // Dropping the writer without Commit keeps a short list from appearing under the file's name.
    // Append and Finish use file_ unchecked, so neither may follow.
    void FinishShort() override { file_.reset(); }

private:
    // The shared writer's failures in this command's words.
    template <class F> void Translated(F&& step) const
    {
        try {
            step();
        } catch (const files::NamesFileError& failure) {
            switch (failure.kind()) {
            case files::NamesFileError::Kind::Exists:
                throw Failure { kExitFailure,
                    Quoted(path_) + " already exists; give the name of a file that does not exist yet" };
            case files::NamesFileError::Kind::Create:
                throw Failure { kExitFailure,
                    "cannot create " + Quoted(path_) + ": " + std::strerror(failure.error())
                        + "; give a file in a folder you can write to" };
            case files::NamesFileError::Kind::Write:
                break;
            }
            throw Failure { kExitFailure,
                "cannot write " + Quoted(path_) + ": " + std::strerror(failure.error())
                    + "; the unfinished file is removed, make room or choose another place" };
        }
    }

    std::string path_;
    std::optional<files::NamesFileWriter> file_;
};

} // namespace

void WriteStream(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CheckStream(out);
}

std::unique_ptr<NamesWriter> MakeNamesWriter(std::ostream& out, const std::optional<std::string>& file, bool crlf)
{
    if (file)
        return std::make_unique<FileWriter>(*file, crlf);
    return std::make_unique<StreamWriter>(out, crlf);
}

} // namespace korvanel::cli
