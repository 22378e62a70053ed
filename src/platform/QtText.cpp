#include "platform/QtText.h"

#include "data/text/Cp1251.h"

namespace plevo::platform {

QString FromCp1251(std::string_view bytes)
{
    return FromUtf8(cp1251::ToUtf8(bytes));
}

std::optional<std::string> ToCp1251(const QString& text, qsizetype* badIndex)
{
    const QByteArray utf8 = text.toUtf8();
    std::size_t badChar = 0;
    std::optional<std::string> bytes = cp1251::FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &badChar);
    if (!bytes && badIndex) {
        // Characters counted by the codec are code points; step through the
        // UTF-16 text to the same code point.
        qsizetype unit = 0;
        for (std::size_t cp = 0; cp < badChar && unit < text.size(); ++cp)
            unit += text.at(unit).isHighSurrogate() && unit + 1 < text.size() ? 2 : 1;
        *badIndex = unit;
    }
    return bytes;
}

} // namespace plevo::platform
