// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the main window that follows its language, in each of the three.
#pragma once

#include "engine/NameStyle.h"

#include <QString>

enum TInterfaceLanguage { ilIllyrian, ilEnglish, ilFrench };

enum TInterfaceText {
    // The window's original captions and its overwrite message.
    itSave,
    itAbout,
    itModel,
    itArrange,
    itOptions,
    itNames,
    itCreate,
    itCount,
    itFileExists,
    // The Style menu.
    itStyle,
    itRandom, // the built-in styles' captions follow it, from StyleCaption
    itLikeFile,
    itUnique,
    itEitherSex,
    itFemale,
    itMale,
    itSexFromFile, // why the three above are greyed out
    itSexAtRandom,
    itChooseList, // the title of the dialog that opens a list of names
    // Messages of the styles and of no name twice, and the title of their box; %1, %2 are filled in.
    itError,
    itNotUtf8,
    itTooLarge,
    itNoName,
    itCannotRead,
    itTooFewNew,
    itTooManyUnique,
    // The name list's context menu.
    itCopy,
    itSelectAll,
    itHear,
    // Why the names cannot be heard, told with the greyed-out "Hear the Name": the voices of the
    // window's languages, in the order of TInterfaceLanguage, then that of another built-in style,
    // whose caption is %1.
    itNoSpeech,
    itNoAlbanianVoice,
    itNoEnglishVoice,
    itNoFrenchVoice,
    itNoStyleVoice,
    // Heard only: the names and descriptions of controls without a caption of their own.
    itSlot,
    itSlotDescription,
    itModelDescription,
    itCountDescription,
    itNamesDescription,
    itProgress,
    itArtwork,
    itBanner,
    // Heard only: how many names a run made, told as it ends; %1 is the count.
    itNamesMade,
    itTextCount_
};

QString InterfaceText(TInterfaceLanguage language, TInterfaceText text);
// The caption of the built-in style's item in the Style menu, such as "Like Albanian Names".
QString StyleCaption(TInterfaceLanguage language, korvanel::TBuiltInStyle style);
