// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/NamesFileWriter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanel::files {

namespace {

std::string Describe(NamesFileError::Kind kind, int error, const std::string& path)
{
    switch (kind) {
    case NamesFileError::Kind::Exists:
        return "'" + path + "' already exists";
    case NamesFileError::Kind::Create:
        return "cannot create '" + path + "': " + std::strerror(error);
    case NamesFileError::Kind::Write:
        break;
    }
    return "cannot write '" + path + "': " + std::strerror(error);
}

// The path through which an open file, even one without a name, can be linked without privilege.
std::string ProcPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Six letters or digits, different for every call of the process and unlikely to repeat across
// processes.
std::string RandomSuffix()
{
    static std::atomic<std::uint64_t> calls { 0 };
    std::uint64_t x = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ (calls.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 6; ++i, x /= 62)
        suffix += kDigits[x % 62];
    return suffix;
}

// A file system that cannot sync a file or folder says EINVAL: there is nothing more to wait for.
bool Sync(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

} // namespace

NamesFileError::NamesFileError(Kind kind, int error, const std::string& path)
    : std::runtime_error(Describe(kind, error, path))
    , kind_(kind)
    , error_(error)
{
}

NamesFileWriter::NamesFileWriter(std::string path, NamesFileFormat format, Temporary temporary)
    : path_(std::move(path))
    , encoder_(format.crlf, [this](std::string_view bytes) { Write(bytes); })
{
    const std::size_t slash = path_.rfind('/');
    folderPath_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (name_.empty())
        Fail(NamesFileError::Kind::Create, EISDIR);
    if (name_ == "." || name_ == "..")
        Fail(NamesFileError::Kind::Exists, 0);

    folder_ = ::open(folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 && errno == EACCES) {
        // A folder one may write to but not list still takes files; it just cannot be synced.
        folder_ = ::open(folderPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        folderSyncable_ = false;
    }
    if (folder_ < 0)
        Fail(NamesFileError::Kind::Create, errno);
    struct stat status { };
    if (::fstatat(folder_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        Fail(NamesFileError::Kind::Exists, 0);
    if (errno != ENOENT)
        Fail(NamesFileError::Kind::Create, errno); // a name too long, say: better now than after the writing

    if (temporary == Temporary::UnnamedWherePossible)
        OpenUnnamed();
    if (file_ < 0)
        OpenHidden();
    if (format.byteOrderMark)
        Write("\xEF\xBB\xBF");
}

NamesFileWriter::~NamesFileWriter()
{
    if (!committed_)
        Discard();
}

void NamesFileWriter::OpenUnnamed()
{
    const int fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A file system or kernel without O_TMPFILE answers one of these; the hidden file stands in.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return;
        Fail(NamesFileError::Kind::Create, errno);
    }
    struct stat status { };
    if (::stat(ProcPath(fd).c_str(), &status) != 0) {
        ::close(fd); // without /proc the file could not be linked
        return;
    }
    file_ = fd;
}

void NamesFileWriter::OpenHidden()
{
    // Cut long names so that the dot, the name and the suffix still make a valid file name.
    const std::string stem = "." + name_.substr(0, NAME_MAX - 8) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string hidden = stem + RandomSuffix();
        const int fd = ::openat(folder_, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = fd;
            hiddenName_ = std::move(hidden);
            hidden_ = true;
            return;
        }
        if (errno != EEXIST)
            Fail(NamesFileError::Kind::Create, errno);
    }
    Fail(NamesFileError::Kind::Create, EEXIST);
}

void NamesFileWriter::Append(std::string_view cp1252Text)
{
    encoder_.Append(cp1252Text);
}

void NamesFileWriter::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(file_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail(NamesFileError::Kind::Write, errno);
        if (written == 0)
            Fail(NamesFileError::Kind::Write, EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void NamesFileWriter::Commit()
{
    encoder_.Flush();
    if (!Sync(file_))
        Fail(NamesFileError::Kind::Write, errno);
    Link();
    if (folderSyncable_ && !Sync(folder_)) {
        const int error = errno;
        // The name would not survive a crash for sure; take it back rather than leave a doubt.
        ::unlinkat(folder_, name_.c_str(), 0);
        Fail(NamesFileError::Kind::Write, error);
    }
    committed_ = true;
    // The data is on disk already: closing can no longer lose it.
    ::close(file_);
    ::close(folder_);
    file_ = folder_ = -1;
}

void NamesFileWriter::Link()
{
    // Neither call replaces a file: a name taken meanwhile gives EEXIST.
    const int linked = hidden_ ? ::linkat(folder_, hiddenName_.c_str(), folder_, name_.c_str(), 0)
                               : ::linkat(AT_FDCWD, ProcPath(file_).c_str(), folder_, name_.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0) {
        const int error = errno;
        if (error == EEXIST)
            Fail(NamesFileError::Kind::Exists, 0);
        Fail(NamesFileError::Kind::Write, error);
    }
    if (hidden_) {
        ::unlinkat(folder_, hiddenName_.c_str(), 0);
        hiddenName_.clear();
    }
}

void NamesFileWriter::Fail(NamesFileError::Kind kind, int error)
{
    Discard();
    throw NamesFileError(kind, error, path_);
}

void NamesFileWriter::Discard() noexcept
{
    if (!hiddenName_.empty())
        ::unlinkat(folder_, hiddenName_.c_str(), 0);
    hiddenName_.clear();
    if (file_ >= 0)
        ::close(file_);
    if (folder_ >= 0)
        ::close(folder_);
    file_ = folder_ = -1;
}

} // namespace korvanel::files
