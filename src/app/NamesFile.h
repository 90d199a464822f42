// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the names from the window: the shared writer with the window's format and messages.
#pragma once

#include <QString>

#include <string>

namespace korvanel {

// The last four characters, lower-cased, are ".txt".
bool HasTxtEnding(const QString& name);

enum class WriteResult { Written, Exists };

// Writes the names as UTF-8 after a byte-order mark, lines ended by CR LF, into a new file that
// appears whole or not at all. Returns Exists when a file of that name is already there (it is
// left untouched); throws a UserError when the file cannot be created or written, and then
// leaves nothing behind.
WriteResult WriteNamesFile(const QString& path, const std::string& cp1252Text);

} // namespace korvanel
