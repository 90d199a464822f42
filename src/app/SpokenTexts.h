// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that only assistive technology speaks: the names and descriptions of controls that
// have no caption of their own. Each language has them all; "%1" is the slot's number.
#pragma once

#include <array>

enum TSpokenText {
    stSlot,
    stSlotDescription,
    stModelDescription,
    stCountDescription,
    stNamesDescription,
    stProgress,
    stArtwork,
    stBanner,
    stCount_
};

// In the order of TInterfaceLanguage: Albanian, English, French.
constexpr std::array<std::array<const char*, stCount_>, 3> kSpokenTexts { {
    { "Vendi %1", "Një zanore, një bashkëtingëllore ose asgjë në këtë vend të emrit", "Deri në 13 shkronja nga A te Z",
        "Të paktën 9", "Emrat e krijuar, një për rresht", "Ecuria e krijimit të emrave", "Ilustrimi i Korvanelit",
        "Baneri i Korvanelit" },
    { "Slot %1", "A vowel, a consonant or nothing at this place of the name", "Up to 13 letters from A to Z",
        "At least 9", "The created names, one a line", "Progress of the names being created", "Korvanel artwork",
        "Korvanel banner" },
    { "Emplacement %1", "Une voyelle, une consonne ou rien à cette place du nom", "Jusqu'à 13 lettres de A à Z",
        "Au moins 9", "Les noms créés, un par ligne", "Progression de la création des noms", "Illustration de Korvanel",
        "Bannière de Korvanel" },
} };
