// SPDX-License-Identifier: GPL-3.0-or-later
// A name list as the main window shows it, alone, and names to put in it, for the list's tests.
#pragma once

#include "app/NameListView.h"
#include "engine/Cp1252.h"
#include "engine/NamesText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace korvanel::test {

// "Ë" as the names text holds it.
inline const QString kLetterE
    = QString(QChar(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(kCapitalEDiaeresis)))));

inline std::shared_ptr<const NamesText> Names(std::string text)
{
    return std::make_shared<const NamesText>(std::move(text));
}

// "N0000000" and on, one a line: nine characters each with the line break.
inline std::shared_ptr<const NamesText> Numbered(int count)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 10);
    char line[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "N%07d\r\n", i);
        text += line;
    }
    return Names(std::move(text));
}

// The window's monospace font at its size, so that letters are counted in equal widths.
inline QFont ListFont()
{
    QFont font;
    font.setFamilies({ QStringLiteral("Courier New"), QStringLiteral("Liberation Mono") });
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(16);
    return font;
}

// The list at the window's size, shown.
inline std::unique_ptr<NameListView> ShownList()
{
    auto view = std::make_unique<NameListView>();
    view->setFont(ListFont());
    view->resize(209, 458);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qFatal("the name list was not shown");
    return view;
}

// Opens the list's context menu at a point of the list, hands it to `use` once it shows, and
// closes it.
inline void WithContextMenu(
    NameListView* list, QPoint at, QContextMenuEvent::Reason reason, const std::function<void(QMenu*)>& use)
{
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        watch.stop();
        use(menu);
        menu->close();
    });
    watch.start(10);
    QContextMenuEvent event(reason, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

// The entries of the list's context menu as it opens at a point of the list; the first is chosen
// when asked, else the menu closes.
inline QStringList ContextMenuTexts(NameListView* list, QPoint at, bool chooseFirst = false)
{
    QStringList texts;
    WithContextMenu(list, at, QContextMenuEvent::Mouse, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        if (chooseFirst)
            menu->actions().constFirst()->trigger();
    });
    return texts;
}

} // namespace korvanel::test
