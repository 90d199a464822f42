// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NamesFile.h"

#include "app/Errors.h"
#include "files/NamesFileWriter.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace korvanel {

// Checks a file name's ending without regard to case, and saves names by handing them to the
// shared writer, whose failures become either a result the caller can act on or a message for the
// user.
bool HasTxtEnding(const QString& name)
{
    QString ending = name.right(4);
    for (QChar& c : ending)
        c = c.toLower();
    return ending == QStringLiteral(".txt");
}

WriteResult WriteNamesFile(const QString& path, const std::string& cp1252Text)
{
    try {
        files::NamesFileWriter file(QFile::encodeName(path).toStdString(), { .byteOrderMark = true, .crlf = true });
        file.Append(cp1252Text);
        // Must follow the last Append. Any writer failure up to here lands in the handler below,
        // so Written is returned only after the commit has gone through.
        file.Commit();
        return WriteResult::Written;
    } catch (const files::NamesFileError& failure) {
        switch (failure.kind()) {
        case files::NamesFileError::Kind::Exists:
            return WriteResult::Exists;
        case files::NamesFileError::Kind::Create:
            throw UserError(
                QStringLiteral("Cannot create file \"%1\". %2")
                    .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(failure.error()))));
        case files::NamesFileError::Kind::Write:
            break;
        }
        throw UserError(QStringLiteral("Stream write error"));
    }
}

} // namespace korvanel
