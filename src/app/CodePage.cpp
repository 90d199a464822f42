// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CodePage.h"

#include "engine/Cp1252.h"

namespace korvanel {

// Both directions go through UTF-16, the form Qt strings already hold, so the engine's converters
// need no Qt type.
std::string ToCp1252(QStringView text)
{
    return Utf16ToCp1252(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

QString FromCp1252(std::string_view bytes)
{
    return QString::fromStdU16String(Cp1252ToUtf16(bytes));
}

} // namespace korvanel
