// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a names text to a new file, never replacing one.
#pragma once

#include <QString>

#include <string>

namespace korvanel {

// The last four characters, lower-cased, are ".txt".
bool HasTxtEnding(const QString& name);

enum class WriteResult { Written, Exists };

// Creates the file exclusively and writes the names as UTF-8 after a byte-order mark.
// Returns Exists when a file of that name is already there (it is left untouched); throws a
// UserError when the file cannot be created or written, and then leaves no file behind.
WriteResult WriteNamesFile(const QString& path, const std::string& cp1252Text);

} // namespace korvanel
