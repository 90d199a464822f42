// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Speech.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTextToSpeech>
#include <QThread>

#include <utility>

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
        service_.connectEngine();
        exec();
        delete std::exchange(service_.speech_, nullptr);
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

// The one step that blocks: the engine connects to the dispatcher, starting it if need be.
void SpeechService::connectEngine()
{
    delete std::exchange(speech_, nullptr);
    auto* speech = new QTextToSpeech(QStringLiteral("speechd"));
    // The engine tells a text it could not hand to the dispatcher only so.
    QObject::connect(speech, &QTextToSpeech::errorOccurred, speech, [this] { sayFailed_ = true; });
    const bool up = speech->state() != QTextToSpeech::Error;
    {
        QMutexLocker lock(&mutex_);
        locales_ = up ? speech->availableLocales() : QList<QLocale> {};
    }
    speech_ = speech;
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
    if (!speech_ || status_ != Platform::SpeechStatus::Ready || handedOver(locale, text))
        return;
    // The dispatcher the engine connected to is gone: it crashed, or the desktop's speech was
    // restarted. The engine never connects again by itself, so a new one does, which starts a
    // dispatcher again where it can; where none comes, the status says so and the window greys
    // "Hear the Name" out.
    status_ = Platform::SpeechStatus::Starting;
    connectEngine();
    if (status_ == Platform::SpeechStatus::Ready)
        handedOver(locale, text);
}

// Whether the text reached the dispatcher, or needs no voice it has; false when the connection
// is gone.
bool SpeechService::handedOver(const QLocale& locale, const QString& text)
{
    const QLocale voice = voiceLocale(locale);
    if (voice == QLocale::c())
        return true;
    speech_->stop();
    if (speech_->locale() != voice)
        speech_->setLocale(voice);
    sayFailed_ = false;
    speech_->say(text);
    return !sayFailed_;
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
