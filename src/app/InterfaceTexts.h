// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the main window that follows its language, in each of the three, from the list
// the web page reads too (src/texts/InterfaceTexts.def).
#pragma once

#include "engine/NameStyle.h"

#include <QString>

enum TInterfaceLanguage { ilIllyrian, ilEnglish, ilFrench };

enum TInterfaceText {
#define KORVANEL_WINDOW_TEXT(text, illyrian, english, french) text,
#define KORVANEL_PAGE_TEXT(text, illyrian, english, french)
#define KORVANEL_STYLE_CAPTION(style, illyrian, english, french)
#include "texts/InterfaceTexts.def"
#undef KORVANEL_WINDOW_TEXT
#undef KORVANEL_PAGE_TEXT
#undef KORVANEL_STYLE_CAPTION
    itTextCount_
};

QString InterfaceText(TInterfaceLanguage language, TInterfaceText text);
// The caption of the built-in style's item in the Style menu, such as "Like Albanian Names".
QString StyleCaption(TInterfaceLanguage language, korvanel::TBuiltInStyle style);
