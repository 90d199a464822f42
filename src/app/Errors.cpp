// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Errors.h"

#include "app/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korvanel {

// Builds the title and text of the exception box and hands both to the platform to show.
QString ExceptionBoxTitle(const QString& programPath)
{
    QString title = QFileInfo(programPath).fileName();
    const qsizetype dot = title.indexOf(u'.');
    if (dot >= 0)
        title.truncate(dot);
    for (qsizetype i = 1; i < title.size(); ++i)
        title[i] = title[i].toLower();
    return title;
}

QString ExceptionBoxText(const QString& message)
{
    // Compares character codes: letters and digits lie above the full stop and gain one, while
    // "Done." and "Done!" stay as they are.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowException(const QString& message)
{
    Platform::instance().exceptionBox(
        ExceptionBoxTitle(QCoreApplication::applicationFilePath()), ExceptionBoxText(message));
}

} // namespace korvanel
