// SPDX-License-Identifier: GPL-3.0-or-later
// The speech service behind Platform's speech: the desktop's speech dispatcher through Qt's
// text to speech, on a thread of its own. Connecting to the dispatcher starts it when it is not
// running, which takes a second or two and would freeze the window; and no call made while
// speaking may keep the window waiting either.
#pragma once

#include "app/Platform.h"

#include <QList>
#include <QLocale>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <memory>

class QTextToSpeech;

namespace korvanel {

class SpeechService {
public:
    SpeechService();
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    // Every call returns at once; the work is done on the speech thread, in the order asked.
    void start();
    Platform::SpeechStatus status() const { return status_.load(); }
    bool hasVoice(const QLocale& locale) const;
    void speak(const QLocale& locale, const QStringList& texts);
    void stop();
    // Ends the speech thread, waiting for it a little; one still starting is left to the exit.
    void shutDown();

    // What is said for several texts: one utterance, with a sentence's pause between them.
    static QString Utterance(const QStringList& texts);

private:
    class Thread;
    void connectEngine();
    void sayNow(const QLocale& locale, const QString& text);
    bool handedOver(const QLocale& locale, const QString& text);
    QLocale voiceLocale(const QLocale& locale) const;

    std::unique_ptr<Thread> thread_;
    QObject* inbox_ = nullptr; // lives on the speech thread: what is posted to it runs there
    std::atomic<Platform::SpeechStatus> status_ { Platform::SpeechStatus::NotStarted };
    mutable QMutex mutex_;
    QList<QLocale> locales_; // the voices' languages, once the service is up
    QTextToSpeech* speech_ = nullptr; // on the speech thread only, which owns it
    bool sayFailed_ = false; // on the speech thread: the engine's say() did not reach the dispatcher
};

} // namespace korvanel
