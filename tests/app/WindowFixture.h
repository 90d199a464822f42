// SPDX-License-Identifier: GPL-3.0-or-later
// A main window shown over a fake platform, and its controls by name, for the window tests.
#pragma once

#include "FakePlatform.h"
#include "app/Faqja0.h"
#include "app/NameListView.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class WindowFixture {
protected:
    void openWindow()
    {
        platform = new FakePlatform;
        form = new TForm1;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void closeWindow()
    {
        delete form;
        form = nullptr;
        delete platform;
        platform = nullptr;
    }

    template <class T> T* control(const char* name) const
    {
        auto* found = form->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Slot lists count from 1, as the window numbers them.
    QComboBox* slotList(int k) const { return control<QComboBox>(qPrintable(QStringLiteral("ComboBox%1").arg(k))); }
    korvanel::TSlotValues slotValues() const
    {
        korvanel::TSlotValues values {};
        for (int k = 0; k < korvanel::kSlotCount; ++k)
            values[k] = slotList(k + 1)->currentIndex();
        return values;
    }
    // "VCVC---------" as the lists show, "?" for no selection.
    QString slotClasses() const { return QString::fromStdString(korvanel::PatternText(slotValues())); }

    // The names the list shows.
    QStringList listedNames() const
    {
        auto* memo = control<korvanel::NameListView>("Memo1");
        if (memo->isEmpty())
            return {};
        QStringList names;
        for (std::int64_t i = 0; i < memo->names()->lineCount(); ++i)
            names << QString::fromLatin1(memo->names()->line(i)); // Windows-1252 letters used are Latin-1 too
        return names;
    }
    // Clicks Create and waits for the run's end; false when no run started.
    bool create()
    {
        QSignalSpy finished(form, &TForm1::runFinished);
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        return form->isRunning() && finished.wait(60000);
    }
    bool create(const QString& model, const QString& count)
    {
        control<QLineEdit>("Edit1")->setText(model);
        control<QLineEdit>("Edit2")->setText(count);
        return create();
    }
    // Pastes as a user does, past the filters that see typed keys only.
    void paste(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    }

    FakePlatform* platform = nullptr;
    TForm1* form = nullptr;
};
