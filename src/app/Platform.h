// SPDX-License-Identifier: GPL-3.0-or-later
// The few operating-system services the windows use, behind one interface that tests replace.
#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>

class QWidget;

namespace korvanel {

class Platform {
public:
    virtual ~Platform() = default;

    // The user's documents folder, created if missing; empty when it cannot be had.
    virtual QString documentsFolder();
    // The file chosen in a save dialog, or an empty text when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& folder, const QString& filter);
    // The file chosen in an open dialog, or an empty text when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
    virtual bool fileExists(const QString& path);
    // A message box with no owner window, the error icon and a single OK button.
    virtual void errorMessage(const QString& title, const QString& text);
    // Hands the address to the user's browser; a failure is not reported.
    virtual void openUrl(const QUrl& url);
    // The application's exception box: error icon, one OK button.
    virtual void exceptionBox(const QString& title, const QString& text);
    // Memory a new run may still use, in bytes.
    virtual std::uint64_t availableMemory();

    static Platform& instance();
    // Tests install a fake; nullptr restores the real one. The caller keeps ownership.
    static void setInstance(Platform* platform);
};

} // namespace korvanel
