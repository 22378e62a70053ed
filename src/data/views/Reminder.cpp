#include "data/views/Reminder.h"

#include <algorithm>

#include "data/views/CappedList.h"
#include "data/text/Cp1251.h"
#include "data/events/EventLine.h"
#include "data/views/GridTable.h"
#include "data/files/IniFile.h"
#include "data/dates/Labels.h"
#include "data/views/Upcoming.h"
#include "data/text/Utf8.h"
#include "data/views/Views.h"

namespace plevo {

namespace {

constexpr const char* kSection = "Reminder";
constexpr const char* kAtLoginKey = "AtLogin";
constexpr const char* kDaysAheadKey = "DaysAhead";

// A notification is read at a glance: longer lists end in "… и ещё N".
constexpr std::size_t kMostToday = 10;
constexpr std::size_t kMostAhead = 8;
constexpr std::size_t kMostNameDays = 20;
// and a very long event line is cut to what a notification can show.
constexpr std::size_t kMostEventChars = 200;

bool IsBirthMarker(std::string_view marker)
{
    return marker.size() == 1 && (CategoryOfMarker(marker.front()) == EventCategory::Birthday ||
                                  CategoryOfMarker(marker.front()) == EventCategory::Born);
}

// The row's text as the day view shows it, without the mark that points to
// its hint, and how many years ago it was where the event has a year.
std::string EventText(const GridTable& grid, int row)
{
    static const std::string kNoYear = ElapsedYearsText(0, 1);
    const GridColumns& columns = DayGridColumns();
    std::string_view shown = TrimControls(grid.Cell(columns.description, row));
    if (!grid.Cell(columns.comment, row).empty() && shown.substr(0, kCommentMark.size()) == kCommentMark)
        shown.remove_prefix(kCommentMark.size());
    // A NUL or an escape sequence in the line would cut the notification or
    // act on a terminal: control characters show as plevo-query shows them.
    const std::string_view kept = utf8::FirstChars(shown, kMostEventChars);
    std::string text;
    utf8::AppendPrintable(text, kept);
    if (kept.size() < shown.size())
        text += "…";
    const std::string_view elapsed = TrimControls(grid.Cell(columns.elapsed, row));
    if (!elapsed.empty() && elapsed != kNoYear)
        text += " (" + std::string(elapsed) + ")";
    return text;
}

} // namespace

ReminderSettings ReadReminderSettings(const std::string& settingsPath)
{
    // A file that cannot be read is as good as a missing one: the defaults.
    IniFile ini;
    (void)IniFile::Load(settingsPath, ini);
    return ReminderSettingsFromIni(ini);
}

ReminderSettings ReminderSettingsFromIni(const IniFile& ini)
{
    ReminderSettings reminder;
    reminder.atLogin = ini.ReadBool(kSection, kAtLoginKey, reminder.atLogin);
    reminder.daysAhead = std::clamp(ini.ReadInteger(kSection, kDaysAheadKey, reminder.daysAhead), 0,
                                    ReminderSettings::kMaxDaysAhead);
    return reminder;
}

FileResult WriteReminderSettings(const std::string& settingsPath, const ReminderSettings& reminder)
{
    // Everything else in the file is kept, so a file that exists but cannot be
    // read is not replaced by one holding only these two keys.
    IniFile ini;
    if (FileResult read = IniFile::Load(settingsPath, ini); !read)
        return read;
    ini.WriteBool(kSection, kAtLoginKey, reminder.atLogin);
    ini.WriteInteger(kSection, kDaysAheadKey, reminder.daysAhead);
    return ini.Save(settingsPath);
}

ReminderText ComposeReminder(const EventStore& lines, std::int32_t total, const NameDayList& names,
                             const DisplaySettings& settings, std::chrono::year_month_day today, int daysAhead)
{
    static const std::string kNameDays = std::string("Именинники: ");
    static const std::string kTomorrow = std::string("Завтра");

    std::vector<std::string> todays;
    std::vector<std::string> todaysNames;
    std::string nameDays;
    std::vector<std::string> ahead;
    const GridColumns& columns = DayGridColumns();
    const DayWindow window(today, std::clamp(daysAhead, 0, ReminderSettings::kMaxDaysAhead));
    ShowUpcomingDays(lines, total, names, settings, window,
                     [&](std::chrono::year_month_day date, const GridTable& grid, const DayViewText& view) {
                         const auto offset = (std::chrono::sys_days(date) - std::chrono::sys_days(today)).count();
                         for (int row = 1; row <= view.count; ++row) {
                             if (offset == 0) {
                                 todays.push_back(EventText(grid, row));
                             } else if (IsBirthMarker(grid.Cell(columns.marker, row))) {
                                 const std::string when =
                                     offset == 1 ? kTomorrow
                                                 : FormatDateLabel({static_cast<std::uint16_t>(unsigned(date.day())),
                                                                    static_cast<std::uint16_t>(unsigned(date.month())), 0});
                                 ahead.push_back(when + ": " + EventText(grid, row));
                             }
                         }
                         if (offset != 0)
                             return;
                         for (const std::string& name : view.nameDays) {
                             const std::string_view trimmed = TrimControls(name);
                             if (!trimmed.empty()) {
                                 utf8::AppendPrintable(todaysNames.emplace_back(), trimmed);
                             }
                         }
                     });
    if (!todaysNames.empty()) {
        std::vector<std::string> shown;
        AppendCapped(shown, todaysNames, kMostNameDays);
        nameDays = kNameDays;
        for (std::size_t i = 0; i < shown.size(); ++i)
            nameDays += (i == 0 ? "" : ", ") + shown[i];
    }

    ReminderText text;
    if (todays.empty() && nameDays.empty() && ahead.empty())
        return text;
    text.summary = UpcomingHeading(today, today);
    AppendCapped(text.lines, todays, kMostToday);
    if (!nameDays.empty())
        text.lines.push_back(nameDays);
    AppendCapped(text.lines, ahead, kMostAhead);
    return text;
}

} // namespace plevo
