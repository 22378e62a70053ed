#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "data/files/AtomicFile.h"
#include "data/events/EventLine.h"

namespace plevo {

class IniFile;

// The hint time is stored in seconds and used in milliseconds, as an int: a
// stored value is taken within the range where that product exists. A
// negative time means nothing and reads as 0.
inline constexpr std::int32_t kMillisecondsPerSecond = 1000;
inline constexpr std::int32_t kMinHintSeconds = 0;
inline constexpr std::int32_t kMaxHintSeconds = std::numeric_limits<int>::max() / kMillisecondsPerSecond;

// The user's display choices: read once at start-up, written back at exit.
struct DisplaySettings {
    std::int32_t TimeShowHint = 5; // seconds, kMinHintSeconds..kMaxHintSeconds once read
    bool ShowFutureEvent = false;
    std::array<bool, kCategoryCount> show{true, true, true, true, true, true, true};
    std::array<BgrColor, kCategoryCount> colors = DefaultColors();

    bool& Show(EventCategory c) { return show[static_cast<int>(c)]; }
    bool Show(EventCategory c) const { return show[static_cast<int>(c)]; }
    BgrColor& Color(EventCategory c) { return colors[static_cast<int>(c)]; }
    BgrColor Color(EventCategory c) const { return colors[static_cast<int>(c)]; }

    static std::array<BgrColor, kCategoryCount> DefaultColors();
    friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// Where the main window stood when it closed: its place and size as a
// normal window, in pixels of the desktop, and whether it was maximised.
struct WindowPlacement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0; // 0: none kept, the window opens in its default place and size
    std::int32_t height = 0;
    bool maximized = false;

    bool Known() const { return width > 0 && height > 0; }
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// Missing file, section, key or a value that is no integer: the default.
DisplaySettings ReadSettings(const std::string& settingsPath);
// A missing or partial placement reads as none kept.
WindowPlacement ReadWindowPlacement(const std::string& settingsPath);

// Writes all sixteen values, keeping every other section, key and comment.
FileResult WriteSettings(const std::string& settingsPath, const DisplaySettings& settings);
// The same, and the window's placement in its own section, in one write.
FileResult WriteSettings(const std::string& settingsPath, const DisplaySettings& settings,
                         const WindowPlacement& placement);

// The sixteen values of a profile already in memory, and their writing into it.
DisplaySettings SettingsFromIni(const IniFile& ini);
void SettingsToIni(IniFile& ini, const DisplaySettings& settings);
WindowPlacement WindowPlacementFromIni(const IniFile& ini);
void WindowPlacementToIni(IniFile& ini, const WindowPlacement& placement);

} // namespace plevo
