// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodePage.h"

#include <QHash>
#include <QStringDecoder>

namespace korvanel {

namespace {

constexpr char kNoLetter = '?';

// The upper half of the code page, read back from Qt's own decoder so both directions agree.
const QHash<char16_t, char>& UpperHalf()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> units;
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char b = static_cast<char>(byte);
            const QString unit = decoder.decode(QByteArrayView(&b, 1));
            if (unit.size() == 1 && unit.front() != QChar::ReplacementCharacter)
                units.insert(unit.front().unicode(), b);
        }
        return units;
    }();
    return table;
}

} // namespace

std::string ToCp1252(QStringView text)
{
    const auto& upperHalf = UpperHalf();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar unit : text) {
        if (unit.unicode() < 0x80)
            bytes += static_cast<char>(unit.unicode());
        else
            bytes += upperHalf.value(unit.unicode(), kNoLetter);
    }
    return bytes;
}

QString FromCp1252(std::string_view bytes)
{
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace korvanel
