/*
 * Moves display settings and the main window's placement between structs and an ini profile.
 * Reading loads the file into an IniFile and picks values out of it. Writing loads the file,
 * changes this code's keys in memory and saves the whole. The functions taking an IniFile touch no
 * disk, so both kinds of value can share one load and one save.
 */
#include "data/events/Settings.h"

#include <algorithm>

#include "data/files/IniFile.h"

namespace plevo {

namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kShowDates = "ShowDates";
constexpr const char* kColorDates = "ColorDates";
constexpr const char* kWindow = "MainWindow";

// Everything else in the file is kept, so a file that exists but cannot be
// read is not replaced by one holding only our keys.
template <typename Fill>
FileResult UpdateSettingsFile(const std::string& settingsPath, const Fill& fill)
{
    // A failed load returns before `fill` runs, so nothing is saved over the file.
    IniFile ini;
    if (FileResult read = IniFile::Load(settingsPath, ini); !read)
        return read;
    fill(ini);
    return ini.Save(settingsPath);
}

} // namespace

std::array<BgrColor, kCategoryCount> DisplaySettings::DefaultColors()
{
    // Slots are found by category value, not by table order; one that Categories() did not name
    // would stay zero.
    std::array<BgrColor, kCategoryCount> colors{};
    for (const CategoryInfo& info : Categories())
        colors[static_cast<std::size_t>(info.category)] = info.defaultColor;
    return colors;
}

DisplaySettings ReadSettings(const std::string& settingsPath)
{
    // A file that cannot be read is as good as a missing one: the defaults.
    IniFile ini;
    (void)IniFile::Load(settingsPath, ini);
    return SettingsFromIni(ini);
}

DisplaySettings SettingsFromIni(const IniFile& ini)
{
    DisplaySettings s;
    // The struct's own initial value is the fallback, 5 seconds. The upper bound is 2147483647 /
    // 1000 = 2147483, so a stored 3000000 reads as 2147483 and -4 as 0.
    s.TimeShowHint =
        std::clamp(ini.ReadInteger(kOptions, "TimeShowHint", s.TimeShowHint), kMinHintSeconds, kMaxHintSeconds);
    s.ShowFutureEvent = ini.ReadBool(kShowDates, "ShowFutureEvent", s.ShowFutureEvent);
    for (const CategoryInfo& info : Categories())
        s.Show(info.category) = ini.ReadBool(kShowDates, info.showKey, true);
    for (const CategoryInfo& info : Categories()) {
        s.Color(info.category) = static_cast<BgrColor>(
            ini.ReadInteger(kColorDates, info.colorKey, static_cast<std::int32_t>(info.defaultColor)));
    }
    return s;
}

WindowPlacement ReadWindowPlacement(const std::string& settingsPath)
{
    IniFile ini;
    (void)IniFile::Load(settingsPath, ini);
    return WindowPlacementFromIni(ini);
}

WindowPlacement WindowPlacementFromIni(const IniFile& ini)
{
    WindowPlacement p;
    p.width = ini.ReadInteger(kWindow, "Width", 0);
    p.height = ini.ReadInteger(kWindow, "Height", 0);
    // Width=800 without a Height gives height 0, so the width is dropped too and an all-zero
    // placement returned.
    if (!p.Known())
        return {};
    p.left = ini.ReadInteger(kWindow, "Left", 0);
    p.top = ini.ReadInteger(kWindow, "Top", 0);
    p.maximized = ini.ReadBool(kWindow, "Maximized", false);
    return p;
}

// Writes whatever it is given; WriteSettings checks Known() first.
void WindowPlacementToIni(IniFile& ini, const WindowPlacement& placement)
{
    ini.WriteInteger(kWindow, "Left", placement.left);
    ini.WriteInteger(kWindow, "Top", placement.top);
    ini.WriteInteger(kWindow, "Width", placement.width);
    ini.WriteInteger(kWindow, "Height", placement.height);
    ini.WriteBool(kWindow, "Maximized", placement.maximized);
}

FileResult WriteSettings(const std::string& settingsPath, const DisplaySettings& settings)
{
    return UpdateSettingsFile(settingsPath, [&](IniFile& ini) { SettingsToIni(ini, settings); });
}

FileResult WriteSettings(const std::string& settingsPath, const DisplaySettings& settings,
                         const WindowPlacement& placement)
{
    return UpdateSettingsFile(settingsPath, [&](IniFile& ini) {
        SettingsToIni(ini, settings);
        // An unknown placement leaves the section's earlier values as they were.
        if (placement.Known())
            WindowPlacementToIni(ini, placement);
    });
}

// Sections and keys must match those in SettingsFromIni. The hint time is written unclamped; its
// range is applied on reading.
void SettingsToIni(IniFile& ini, const DisplaySettings& settings)
{
    ini.WriteInteger(kOptions, "TimeShowHint", settings.TimeShowHint);
    ini.WriteBool(kShowDates, "ShowFutureEvent", settings.ShowFutureEvent);
    for (const CategoryInfo& info : Categories())
        ini.WriteBool(kShowDates, info.showKey, settings.Show(info.category));
    for (const CategoryInfo& info : Categories())
        ini.WriteInteger(kColorDates, info.colorKey, static_cast<std::int32_t>(settings.Color(info.category)));
}

} // namespace plevo
