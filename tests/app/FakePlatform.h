// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the dialogs, boxes, browser and memory figures while a test drives a window.
#pragma once

#include "app/Platform.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <limits>

class FakePlatform : public korvanel::Platform {
public:
    FakePlatform() { setInstance(this); }
    ~FakePlatform() override { setInstance(nullptr); }

    QString documentsFolder() override
    {
        ++documentsLookups;
        return documents;
    }
    QString saveFileName(QWidget*, const QString& folder, const QString& filter) override
    {
        dialogFolders << folder;
        dialogFilters << filter;
        if (beforeAnswer)
            beforeAnswer();
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        openCaptions << caption;
        dialogFolders << folder;
        dialogFilters << filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    bool fileExists(const QString& path) override
    {
        const bool exists = Platform::fileExists(path);
        if (afterExistsTest)
            afterExistsTest(path);
        return exists;
    }
    void errorMessage(const QString& title, const QString& text) override { messages << qMakePair(title, text); }
    void openUrl(const QUrl& url) override { urls << url; }
    void exceptionBox(const QString& title, const QString& text) override { exceptions << qMakePair(title, text); }
    std::uint64_t availableMemory() override { return memory; }
    void startSpeech() override { ++speechStarts; }
    SpeechStatus speechStatus() override { return speech; }
    bool hasVoice(const QLocale& locale) override { return !silentLanguages.contains(locale.language()); }
    void speak(const QLocale& locale, const QStringList& texts) override { spoken << qMakePair(locale, texts); }
    void stopSpeaking() override { ++speechStops; }

    QString documents;
    int documentsLookups = 0;
    QStringList answers; // what the save dialog returns, one per opening; then Cancel
    QStringList openAnswers; // what the open dialog returns, likewise
    std::function<void()> beforeAnswer; // runs while the dialog is "open"
    std::function<void(const QString&)> afterExistsTest; // another program's move, just too late
    QStringList dialogFolders;
    QStringList dialogFilters;
    QStringList openCaptions;
    QList<QPair<QString, QString>> messages;
    QList<QPair<QString, QString>> exceptions;
    QList<QUrl> urls;
    std::uint64_t memory = std::numeric_limits<std::uint64_t>::max();
    SpeechStatus speech = SpeechStatus::Ready;
    QList<QLocale::Language> silentLanguages; // no voice speaks these
    QList<QPair<QLocale, QStringList>> spoken; // what each request gave the voice
    int speechStarts = 0;
    int speechStops = 0;
};
