// SPDX-License-Identifier: GPL-3.0-or-later
// Which voice says a listed name, and what it is given to say.
#pragma once

#include "app/InterfaceTexts.h"
#include "engine/NameEngine.h"

#include <QLocale>
#include <QString>

namespace korvanel {

// The style of a run, as far as the voice of its names goes.
enum class RunStyle { Random, Albanian, English, French, OwnList };

enum class VoiceLanguage { Albanian, English, French };

// Every name under the Illyrian alphabet is an Albanian one; under the Standard alphabet a name
// like Albanian, English or French names is heard in that language, and letters at random or a
// list of the user's own in the window's language.
VoiceLanguage VoiceFor(TAlphabet alphabet, RunStyle style, TInterfaceLanguage window);

QLocale VoiceLocale(VoiceLanguage language);

// The name as its language writes it, so that the voice reads it rather than spells out the
// capitals: lower case (Ë becomes ë); the Illyrian digraphs are already Albanian spelling.
QString SpokenName(const QString& name, VoiceLanguage language);

} // namespace korvanel
