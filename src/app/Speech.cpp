// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Speech.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTextToSpeech>
#include <QThread>

namespace korvanel {

namespace {

constexpr unsigned long kShutDownWaitMs = 2000;

} // namespace

class SpeechService::Thread : public QThread {
public:
    explicit Thread(SpeechService& service)
        : service_(service)
    {
        setObjectName(QStringLiteral("speech"));
    }

protected:
    void run() override
    {
        // The one step that blocks: the engine connects to the dispatcher, starting it if need be.
        QTextToSpeech speech(QStringLiteral("speechd"));
        service_.engineUp(speech);
        exec();
        service_.speech_ = nullptr;
    }

private:
    SpeechService& service_;
};

SpeechService::SpeechService()
    : thread_(std::make_unique<Thread>(*this))
    , inbox_(new QObject)
{
    inbox_->moveToThread(thread_.get());
}

SpeechService::~SpeechService()
{
    shutDown();
    if (thread_->isRunning()) {
        // Still connecting: let the exit end it rather than destroy a running thread.
        (void)thread_.release();
        return;
    }
    delete inbox_;
}

void SpeechService::start()
{
    Platform::SpeechStatus expected = Platform::SpeechStatus::NotStarted;
    if (!status_.compare_exchange_strong(expected, Platform::SpeechStatus::Starting))
        return;
    if (auto* app = QCoreApplication::instance())
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, inbox_, [this] { shutDown(); }, Qt::DirectConnection);
    thread_->start();
}

void SpeechService::engineUp(QTextToSpeech& speech)
{
    const bool up = speech.state() != QTextToSpeech::Error;
    {
        QMutexLocker lock(&mutex_);
        if (up)
            locales_ = speech.availableLocales();
    }
    speech_ = &speech;
    status_ = up ? Platform::SpeechStatus::Ready : Platform::SpeechStatus::Unavailable;
}

bool SpeechService::hasVoice(const QLocale& locale) const
{
    if (status_ != Platform::SpeechStatus::Ready)
        return status_ != Platform::SpeechStatus::Unavailable;
    return voiceLocale(locale) != QLocale::c();
}

// The voice locale of the same language, the same country first; QLocale::c() when none.
QLocale SpeechService::voiceLocale(const QLocale& locale) const
{
    QMutexLocker lock(&mutex_);
    QLocale found = QLocale::c();
    for (const QLocale& voice : locales_) {
        if (voice.language() != locale.language())
            continue;
        if (voice.territory() == locale.territory())
            return voice;
        if (found == QLocale::c())
            found = voice;
    }
    return found;
}

QString SpeechService::Utterance(const QStringList& texts)
{
    return texts.join(QStringLiteral(". "));
}

void SpeechService::speak(const QLocale& locale, const QStringList& texts)
{
    start();
    const QString text = Utterance(texts);
    QMetaObject::invokeMethod(
        inbox_, [this, locale, text] { sayNow(locale, text); }, Qt::QueuedConnection);
}

void SpeechService::sayNow(const QLocale& locale, const QString& text)
{
    if (!speech_ || status_ != Platform::SpeechStatus::Ready)
        return;
    const QLocale voice = voiceLocale(locale);
    if (voice == QLocale::c())
        return;
    speech_->stop();
    if (speech_->locale() != voice)
        speech_->setLocale(voice);
    speech_->say(text);
}

void SpeechService::stop()
{
    QMetaObject::invokeMethod(
        inbox_,
        [this] {
            if (speech_)
                speech_->stop();
        },
        Qt::QueuedConnection);
}

void SpeechService::shutDown()
{
    if (!thread_ || !thread_->isRunning())
        return;
    thread_->quit();
    thread_->wait(kShutDownWaitMs);
}

} // namespace korvanel
