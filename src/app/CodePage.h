// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window's text meets the engine's Windows-1252 bytes.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace korvanel {

// One byte per UTF-16 unit; a unit with no Windows-1252 byte becomes one that is no letter.
std::string ToCp1252(QStringView text);

QString FromCp1252(std::string_view bytes);

} // namespace korvanel
