#include "data/files/Autostart.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "data/files/AppPaths.h"
#include "data/files/AtomicFile.h"

namespace plevo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEntryName = "plevo-calendar-remind.desktop";
constexpr const char* kAutostartFolder = "autostart/";
constexpr const char* kDefaultConfigHome = ".config";
constexpr const char* kIconName = "plevo-calendar";
// The largest of the icons installed beside the program, from its folder: a
// folder install keeps share/ inside it, a system one beside bin/.
constexpr const char* kIconFromExe[] = {
    "share/icons/hicolor/256x256/apps/plevo-calendar.png",
    "../share/icons/hicolor/256x256/apps/plevo-calendar.png",
};

// A value of a desktop entry: "\" and the control characters it can hold are escaped.
std::string EscapedValue(std::string_view text)
{
    std::string value;
    for (const char c : text) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

// One argument of an Exec line, always in double quotes, inside which '"',
// '`', '$' and '\' take a backslash; '%' is doubled, as it starts a field
// code. The backslashes are then escaped once more as the value's own.
std::string QuotedArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EscapedValue(quoted);
}

} // namespace

std::string AutostartEntryPath(const DataEnvironment& env)
{
    std::string configHome;
    if (!env.XdgConfigHome.empty() && env.XdgConfigHome.front() == '/')
        configHome = env.XdgConfigHome;
    else if (!env.Home.empty())
        configHome = env.Home + "/" + kDefaultConfigHome;
    else
        return {};
    if (configHome.back() != '/')
        configHome += '/';
    return configHome + kAutostartFolder + kEntryName;
}

std::string AutostartEntryText(const std::string& programPath, const std::string& icon)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Plevo Calendar — напоминание\n"
           "Comment=Памятные даты сегодня и дни рождения в ближайшие дни\n"
           "Exec=" + QuotedArgument(programPath) + " --remind\n"
           "Icon=" + EscapedValue(icon) + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string ProgramIcon(const DataEnvironment& env)
{
    for (const char* relative : kIconFromExe) {
        std::error_code ec;
        const fs::path icon = fs::canonical(fs::path(env.ExeDir) / relative, ec);
        if (!ec && fs::is_regular_file(icon, ec))
            return icon.string();
    }
    return kIconName;
}

FileResult WriteAutostartEntry(const std::string& entryPath, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(fs::path(entryPath).parent_path(), ec);
    if (ec)
        return FileResult::Failed(FileError::Action::Write, entryPath, ec.value());
    return WriteFileAtomic(entryPath, text, AtLink::Replace);
}

FileResult RemoveAutostartEntry(const std::string& entryPath)
{
    struct stat st {};
    if (::lstat(entryPath.c_str(), &st) != 0)
        return errno == ENOENT ? FileResult{} : FileResult::Failed(FileError::Action::Write, entryPath, errno);
    if (S_ISREG(st.st_mode) && ::unlink(entryPath.c_str()) != 0 && errno != ENOENT)
        return FileResult::Failed(FileError::Action::Write, entryPath, errno);
    return {};
}

} // namespace plevo
