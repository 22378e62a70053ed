#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "data/events/EventStore.h"
#include "data/files/FileResult.h"

namespace plevo {

class IniFile;
struct DisplaySettings;

// Whether the program reminds of the dates at login, and how many days ahead
// it looks for birthdays. Kept in a section of its own of the settings file.
struct ReminderSettings {
    static constexpr int kMaxDaysAhead = 30;
    static constexpr int kDefaultDaysAhead = 7;

    bool atLogin = false;
    int daysAhead = kDefaultDaysAhead; // 0..kMaxDaysAhead
    friend bool operator==(const ReminderSettings&, const ReminderSettings&) = default;
};

// A missing file, section or key gives the defaults; days out of range are
// brought to the nearer limit.
ReminderSettings ReadReminderSettings(const std::string& settingsPath);
ReminderSettings ReminderSettingsFromIni(const IniFile& ini);
// Writes the two values and keeps every other section, key and comment.
FileResult WriteReminderSettings(const std::string& settingsPath, const ReminderSettings& reminder);

// What the reminder says, UTF-8: a heading, then today's events and
// name days and the birthdays (|) and births (=) of the days ahead, a line
// each. Nothing at all when none of these is there.
struct ReminderText {
    std::string summary;            // "Сегодня, среда, 16 декабря 2026"
    std::vector<std::string> lines; // "День Победы", "род. А. С. Пушкин (227 лет)", "Именинники: …", "Завтра: …"
    bool empty() const { return lines.empty(); }
};

// From the loaded lines (or a part that holds every line the days may list,
// see DayWindow::MayList) through the day view of each day. Long lists end in
// a line saying how many more there are.
ReminderText ComposeReminder(const EventStore& lines, std::int32_t total, const NameDayList& names,
                             const DisplaySettings& settings, std::chrono::year_month_day today, int daysAhead);

} // namespace plevo
