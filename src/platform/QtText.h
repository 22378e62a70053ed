#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Where the data core's UTF-8 text meets Qt strings.
namespace plevo::platform {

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
