// SPDX-License-Identifier: GPL-3.0-or-later
// The few operating-system services the windows use, behind one interface that tests replace.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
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

    // Speech. The service starts in the background: the first start can take a second or two,
    // which neither the window's start nor its first name should wait for.
    enum class SpeechStatus { NotStarted, Starting, Ready, Unavailable };
    virtual void startSpeech();
    virtual SpeechStatus speechStatus();
    // Whether a voice speaks the locale's language; taken as yes until the service is up.
    virtual bool hasVoice(const QLocale& locale);
    // Says the texts in turn, with a short pause between them, in a voice of the locale's
    // language, in place of anything still being said. Returns at once; a request made while
    // the service starts is said once it is up.
    virtual void speak(const QLocale& locale, const QStringList& texts);
    virtual void stopSpeaking();

    static Platform& instance();
    // Tests install a fake; nullptr restores the real one. The caller keeps ownership.
    static void setInstance(Platform* platform);
};

} // namespace korvanel
