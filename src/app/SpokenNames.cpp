// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SpokenNames.h"

namespace korvanel {

namespace {

QLocale StyleVoice(TBuiltInStyle style)
{
    const std::string_view tag = BuiltInStyleVoice(style);
    return QLocale(QString::fromLatin1(tag.data(), static_cast<qsizetype>(tag.size())));
}

} // namespace

QLocale WindowVoice(TInterfaceLanguage window)
{
    // In the order of TInterfaceLanguage.
    constexpr TBuiltInStyle kWindowStyles[] = { bsAlbanian, bsEnglish, bsFrench };
    return StyleVoice(kWindowStyles[window]);
}

QLocale VoiceFor(TAlphabet alphabet, std::optional<TBuiltInStyle> style, TInterfaceLanguage window)
{
    if (alphabet == abIllyrian)
        return StyleVoice(bsAlbanian);
    return style ? StyleVoice(*style) : WindowVoice(window);
}

QString SpokenName(const QString& name)
{
    // Lower case by Unicode's own rules, not the voice's: a Turkish voice's would make every I a
    // dotless ı, while Turkish names are learned with both their i's folded to I, the dotted one
    // by far the commoner.
    return name.trimmed().toLower();
}

} // namespace korvanel
