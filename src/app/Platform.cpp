// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Platform.h"

#include "app/Speech.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include <limits>
#include <sys/resource.h>

namespace korvanel {

namespace {

// Carries out the windows' system requests through Qt dialogs, desktop services and the system's
// resource limits, and passes speech on to one service shared by the whole process. Callers reach
// it through instance(), which looks at this pointer on each call and falls back to a built-in
// object when it is null. The speech calls return without waiting for the engine, which lives on
// its own thread.
Platform* g_installed = nullptr;

// "description | pattern" pairs, as the window words them, in Qt's "description (pattern)" form.
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes the parts two at a time: "Text files | *.txt" becomes "Text files (*.txt)". A last
    // part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), parts[i + 1].trimmed());
    return filters.join(QStringLiteral(";;"));
}

std::uint64_t MemAvailable()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    // The largest value stands for "not known", so that the minimum taken in availableMemory still
    // yields the process's own limit if there is one.
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::numeric_limits<std::uint64_t>::max();
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2)
                return fields[1].toULongLong() * 1024;
        }
    }
    return std::numeric_limits<std::uint64_t>::max();
}

// Made on first use and never destroyed: the speech thread is ended as the application quits,
// and one still connecting then is left to the exit.
SpeechService& Speech()
{
    static auto* service = new SpeechService;
    return *service;
}

} // namespace

QString Platform::documentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

QString Platform::saveFileName(QWidget* parent, const QString& folder, const QString& filter)
{
    // The window adds the ending and refuses existing files itself.
    return QFileDialog::getSaveFileName(
        parent, QString(), folder, QtFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
}

QString Platform::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, QtFilter(filter));
}

bool Platform::fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

void Platform::errorMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void Platform::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void Platform::exceptionBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

std::uint64_t Platform::availableMemory()
{
    std::uint64_t available = MemAvailable();
    rlimit limit {};
    // The soft limit can only lower the figure. When it is unlimited or cannot be read, the figure
    // stays as it was.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        available = std::min<std::uint64_t>(available, limit.rlim_cur);
    return available;
}

void Platform::startSpeech()
{
    Speech().start();
}

Platform::SpeechStatus Platform::speechStatus()
{
    // Asking for the status makes the service on first use but does not start its thread;
    // startSpeech or speak does that.
    return Speech().status();
}

bool Platform::hasVoice(const QLocale& locale)
{
    return Speech().hasVoice(locale);
}

void Platform::speak(const QLocale& locale, const QStringList& texts)
{
    // Starts the service itself if nobody has, then queues the text for the speech thread, so
    // startSpeech need not come first.
    Speech().speak(locale, texts);
}

void Platform::stopSpeaking()
{
    // Queued behind earlier speak requests, so it takes effect after those have been handed over.
    Speech().stop();
}

Platform& Platform::instance()
{
    static Platform real;
    // Chosen anew on each call, so a reference kept from before a setInstance still leads to the
    // earlier object.
    return g_installed ? *g_installed : real;
}

void Platform::setInstance(Platform* platform)
{
    // Only the pointer is kept: the object must outlive its time here, and be replaced or reset
    // with nullptr before it is destroyed.
    g_installed = platform;
}

} // namespace korvanel
