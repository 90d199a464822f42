// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InterfaceTexts.h"

namespace {

struct TTranslations {
    const char* illyrian;
    const char* english;
    const char* french;
};

// In the order of TInterfaceText.
constexpr TTranslations kTexts[] = {
    { "Maj Men Emnat...", "Save Names As..", "Enregistrez Noms Sous.." },
    { "Per Korvanel", "About Korvanel", "A propos de Korvanel" },
    { "Emni Model", "Model Name", "Nom Modèle" },
    { "Ranisi..", "Arrange..", "Arrangez.." },
    { "Vetit e Emnit", "Name Options", "Options de Nom" },
    { "Emnat e Marum", "Created Names", "Noms Créés" },
    { "Korvanel..", "Create Names..", "Créez des noms.." },
    { "Sa Emna don mi maru", "How much of Names you want tu create", "Combien de Noms vous voulez créez" },
    { "Egziston nje skedar me t'njejtin Emen!", "File name exists!            ",
        "Le nom du fichier existe!            " },

    { "Stili", "Style", "Style" },
    { "Shkronja rastësisht", "Letters at Random", "Lettres au hasard" },
    { "Si emnat e një skedari…", "Like Names from a File…", "Comme des noms d'un fichier…" },
    { "Asnjë emën dy herë", "No Name Twice", "Aucun nom deux fois" },
    { "Emna grash ose burrash", "Female or Male Names", "Noms féminins ou masculins" },
    { "Emna grash", "Female Names", "Noms féminins" },
    { "Emna burrash", "Male Names", "Noms masculins" },
    { "Një listë emnash nuk thotë a janë emna grash apo burrash: zgjidh emnat shqip, anglisht ose frëngjisht për këtë.",
        "A list of names does not say which are women's and which men's: choose Albanian, English or French names for "
        "this.",
        "Une liste de noms ne dit pas lesquels sont féminins ou masculins : choisissez des noms albanais, anglais ou "
        "français pour cela." },
    { "Shkronjat rastësisht nuk kanë gjini: zgjidh emnat shqip, anglisht ose frëngjisht për këtë.",
        "Letters at random have no sex: choose Albanian, English or French names for this.",
        "Des lettres au hasard n'ont pas de sexe : choisissez des noms albanais, anglais ou français pour cela." },
    { "Zgjidh një listë emnash", "Choose a List of Names", "Choisissez une liste de noms" },

    { "Gabim", "Error", "Erreur" },

    { "\"%1\" nuk asht tekst UTF-8 (rreshti %2). Ruaje listën si tekst UTF-8, një emën për rresht.",
        "\"%1\" is not UTF-8 text (line %2). Save the list as UTF-8 text, one name a line.",
        "« %1 » n'est pas un texte UTF-8 (ligne %2). Enregistrez la liste en texte UTF-8, un nom par ligne." },
    { "\"%1\" asht ma i madh se 64 MB. Zgjidh një listë emnash deri në 64 MB.",
        "\"%1\" is larger than 64 MB. Choose a list of names of at most 64 MB.",
        "« %1 » dépasse 64 Mo. Choisissez une liste de noms de 64 Mo au plus." },
    { "\"%1\" nuk ka asnjë emën për me mësue. Shkruej një emën për rresht, me shkronja latine.",
        "\"%1\" holds no name to learn from. Give one name a line, in Latin letters.",
        "« %1 » ne contient aucun nom à apprendre. Donnez un nom par ligne, en lettres latines." },
    { "\"%1\" nuk mundet me u lexue: %2.", "\"%1\" cannot be read: %2.", "« %1 » ne peut pas être lu : %2." },
    { "Nuk u gjetën ma emna të rij për këtë model: janë listue %1 nga %2 emnat e kërkuem.",
        "No more new names turned up for this pattern: %1 of the %2 names asked for are listed.",
        "Aucun nouveau nom ne se présentait plus pour ce modèle : %1 des %2 noms demandés sont listés." },
    // %2 is the menu item's text.
    { "Ky model nuk ka ma shumë se %1 emna të ndryshëm. Kërko ma pak emna, ose hiqe \"%2\".",
        "This pattern has no more than %1 different names. Ask for fewer names, or turn \"%2\" off.",
        "Ce modèle n'a pas plus de %1 noms différents. Demandez moins de noms, ou désactivez « %2 »." },

    { "&Kopjo", "&Copy", "&Copier" },
    { "Zgjidh &të gjitha", "Select &All", "Tout &sélectionner" },
    { "&Dëgjo emnin", "&Hear the Name", "Écouter le &nom" },
    { "Emni nuk mundet me u dëgjue: në këtë kompjuter nuk punon asnjë shërbim i të folunit.",
        "The name cannot be heard: no speech service works on this computer.",
        "Le nom ne peut pas être écouté : aucun service de synthèse vocale ne fonctionne sur cet ordinateur." },
    { "Emni nuk mundet me u dëgjue: nuk asht instalue asnjë zë shqip.",
        "The name cannot be heard: no Albanian voice is installed.",
        "Le nom ne peut pas être écouté : aucune voix albanaise n'est installée." },
    { "Emni nuk mundet me u dëgjue: nuk asht instalue asnjë zë anglisht.",
        "The name cannot be heard: no English voice is installed.",
        "Le nom ne peut pas être écouté : aucune voix anglaise n'est installée." },
    { "Emni nuk mundet me u dëgjue: nuk asht instalue asnjë zë frëngjisht.",
        "The name cannot be heard: no French voice is installed.",
        "Le nom ne peut pas être écouté : aucune voix française n'est installée." },
    { "Emni nuk mundet me u dëgjue: nuk asht instalue asnjë zë për \"%1\".",
        "The name cannot be heard: no voice is installed for \"%1\".",
        "Le nom ne peut pas être écouté : aucune voix n'est installée pour « %1 »." },

    { "Vendi %1", "Slot %1", "Emplacement %1" },
    { "Një zanore, një bashkëtingëllore ose asgjë në këtë vend të emrit",
        "A vowel, a consonant or nothing at this place of the name",
        "Une voyelle, une consonne ou rien à cette place du nom" },
    { "Deri në 13 shkronja nga A te Z", "Up to 13 letters from A to Z", "Jusqu'à 13 lettres de A à Z" },
    { "Të paktën 9", "At least 9", "Au moins 9" },
    { "Emrat e krijuar, një për rresht", "The created names, one a line", "Les noms créés, un par ligne" },
    { "Ecuria e krijimit të emrave", "Progress of the names being created", "Progression de la création des noms" },
    { "Ilustrimi i Korvanelit", "Korvanel artwork", "Illustration de Korvanel" },
    { "Baneri i Korvanelit", "Korvanel banner", "Bannière de Korvanel" },

    { "Emra të krijuar: %1", "Names created: %1", "Noms créés : %1" },
};
static_assert(std::size(kTexts) == itTextCount_, "a text in each language for every TInterfaceText");

// The captions of the built-in styles, one row a style, in the order of BuiltInStyles.def. They
// are here, not in that list, because they are the window's texts like every other: the engine and
// the command line never show them, the README's rule keeps all the window says in this file, and
// whoever moves the window's texts into a data file takes this table with the rest. Each row names
// its style, so that one out of place fails the build instead of captioning another style.
struct TStyleCaption {
    korvanel::TBuiltInStyle style;
    TTranslations caption; // "Like Italian Names": "Si emnat italisht", "Comme des noms italiens"
};

constexpr TStyleCaption kStyleCaptions[] = {
    { korvanel::bsAlbanian, { "Si emnat shqip", "Like Albanian Names", "Comme des noms albanais" } },
    { korvanel::bsEnglish, { "Si emnat anglisht", "Like English Names", "Comme des noms anglais" } },
    { korvanel::bsFrench, { "Si emnat frëngjisht", "Like French Names", "Comme des noms français" } },
};

constexpr bool EveryStyleInItsPlace()
{
    if (std::size(kStyleCaptions) != korvanel::kBuiltInStyleCount)
        return false;
    for (std::size_t s = 0; s < std::size(kStyleCaptions); ++s)
        if (kStyleCaptions[s].style != static_cast<korvanel::TBuiltInStyle>(s))
            return false;
    return true;
}
static_assert(EveryStyleInItsPlace(), "one caption row for every built-in style, in the order of BuiltInStyles.def");

QString Translated(TInterfaceLanguage language, const TTranslations& row)
{
    return QString::fromUtf8(language == ilIllyrian ? row.illyrian : language == ilEnglish ? row.english : row.french);
}

} // namespace

QString InterfaceText(TInterfaceLanguage language, TInterfaceText text)
{
    return Translated(language, kTexts[text]);
}

QString StyleCaption(TInterfaceLanguage language, korvanel::TBuiltInStyle style)
{
    return Translated(language, kStyleCaptions[style].caption);
}
