#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The one place where the data core's code page 1251 bytes meet Qt strings.
namespace plevo::platform {

QString FromCp1251(std::string_view bytes);

// Nothing when the text holds a character the code page cannot hold;
// `badIndex` then receives the index (in UTF-16 units) of the first such character.
std::optional<std::string> ToCp1251(const QString& text, qsizetype* badIndex = nullptr);

// UTF-8 text of the data core (messages, captions of categories) to Qt.
inline QString FromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The UTF-16 text of a Qt string, for the data core's text functions; valid
// while the string lives unchanged.
inline std::u16string_view Utf16View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

inline QString FromUtf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

} // namespace plevo::platform
