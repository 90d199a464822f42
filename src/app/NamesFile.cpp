// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamesFile.h"

#include "CodePage.h"
#include "KorvanelApplication.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace korvanel {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool HasTxtEnding(const QString& name)
{
    QString ending = name.right(4);
    for (QChar& c : ending)
        c = c.toLower();
    return ending == QStringLiteral(".txt");
}

WriteResult WriteNamesFile(const QString& path, const std::string& cp1252Text)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST)
            return WriteResult::Exists;
        throw UserError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    }

    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    bool ok = WriteAll(fd, kByteOrderMark, 3);
    const std::string_view text(cp1252Text);
    for (std::size_t offset = 0; ok && offset < text.size(); offset += kChunkBytes) {
        const QByteArray utf8 = FromCp1252(text.substr(offset, kChunkBytes)).toUtf8();
        ok = WriteAll(fd, utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        // A partial list would pass for a good one and block the next save under this name.
        ::unlink(encodedPath.constData());
        throw UserError(QStringLiteral("Stream write error"));
    }
    return WriteResult::Written;
}

} // namespace korvanel
