// SPDX-License-Identifier: GPL-3.0-or-later
// Which voice says a listed name, and what it is given to say.
#pragma once

#include "app/InterfaceTexts.h"
#include "engine/NameEngine.h"
#include "engine/NameStyle.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace korvanel {

// The voice of names in the window's language: that of the built-in style of its language.
QLocale WindowVoice(TInterfaceLanguage window);

// Every name under the Illyrian alphabet is an Albanian one; under the Standard alphabet a name
// like a built-in style's names is heard in the style's language (BuiltInStyles.def), and letters
// at random or a list of the user's own (no built-in style) in the window's language.
QLocale VoiceFor(TAlphabet alphabet, std::optional<TBuiltInStyle> style, TInterfaceLanguage window);

// The name as its language writes it, so that the voice reads it rather than spells out the
// capitals: lower case (Ë becomes ë), the same whatever the voice; the Illyrian digraphs are
// already Albanian spelling.
QString SpokenName(const QString& name);

} // namespace korvanel
