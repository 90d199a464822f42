// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SpokenNames.h"

namespace korvanel {

VoiceLanguage VoiceFor(TAlphabet alphabet, RunStyle style, TInterfaceLanguage window)
{
    if (alphabet == abIllyrian)
        return VoiceLanguage::Albanian;
    switch (style) {
    case RunStyle::Albanian:
        return VoiceLanguage::Albanian;
    case RunStyle::English:
        return VoiceLanguage::English;
    case RunStyle::French:
        return VoiceLanguage::French;
    case RunStyle::Random:
    case RunStyle::OwnList:
        break;
    }
    switch (window) {
    case ilIllyrian:
        return VoiceLanguage::Albanian;
    case ilFrench:
        return VoiceLanguage::French;
    case ilEnglish:
        break;
    }
    return VoiceLanguage::English;
}

QLocale VoiceLocale(VoiceLanguage language)
{
    switch (language) {
    case VoiceLanguage::Albanian:
        return QLocale(QLocale::Albanian, QLocale::Albania);
    case VoiceLanguage::French:
        return QLocale(QLocale::French, QLocale::France);
    case VoiceLanguage::English:
        break;
    }
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

QString SpokenName(const QString& name, VoiceLanguage language)
{
    return VoiceLocale(language).toLower(name.trimmed());
}

} // namespace korvanel
