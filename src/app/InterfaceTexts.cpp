// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InterfaceTexts.h"

#include <iterator>

namespace {

struct TTranslations {
    const char* illyrian;
    const char* english;
    const char* french;
};

// In the order of TInterfaceText.
constexpr TTranslations kTexts[] = {
#define KORVANEL_WINDOW_TEXT(text, illyrian, english, french) { illyrian, english, french },
#define KORVANEL_PAGE_TEXT(text, illyrian, english, french)
#define KORVANEL_STYLE_CAPTION(style, illyrian, english, french)
#include "texts/InterfaceTexts.def"
#undef KORVANEL_WINDOW_TEXT
#undef KORVANEL_PAGE_TEXT
#undef KORVANEL_STYLE_CAPTION
};
static_assert(std::size(kTexts) == itTextCount_, "a text in each language for every TInterfaceText");

// The captions of the built-in styles, one row a style, in the order of BuiltInStyles.def. They
// are the window's and the page's texts like every other, not the engine's, which never shows
// them. Each row names its style, so that one out of place fails the build instead of captioning
// another style.
struct TStyleCaption {
    korvanel::TBuiltInStyle style;
    TTranslations caption; // "Like Italian Names": "Si emnat italisht", "Comme des noms italiens"
};

constexpr TStyleCaption kStyleCaptions[] = {
#define KORVANEL_WINDOW_TEXT(text, illyrian, english, french)
#define KORVANEL_PAGE_TEXT(text, illyrian, english, french)
#define KORVANEL_STYLE_CAPTION(style, illyrian, english, french) { korvanel::style, { illyrian, english, french } },
#include "texts/InterfaceTexts.def"
#undef KORVANEL_WINDOW_TEXT
#undef KORVANEL_PAGE_TEXT
#undef KORVANEL_STYLE_CAPTION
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
