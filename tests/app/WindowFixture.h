// SPDX-License-Identifier: GPL-3.0-or-later
// A main window shown over a fake platform, and its controls by name, for the window tests.
#pragma once

#include "FakePlatform.h"
#include "Faqja0.h"

#include <QComboBox>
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

    FakePlatform* platform = nullptr;
    TForm1* form = nullptr;
};
