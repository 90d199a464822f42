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
#include "texts/InterfaceTexts.def"
#undef KORVANEL_WINDOW_TEXT
#undef KORVANEL_PAGE_TEXT
};
static_assert(std::size(kTexts) == itTextCount_, "a text in each language for every TInterfaceText");

} // namespace

QString InterfaceText(TInterfaceLanguage language, TInterfaceText text)
{
    const TTranslations& row = kTexts[text];
    return QString::fromUtf8(language == ilIllyrian ? row.illyrian : language == ilEnglish ? row.english : row.french);
}
