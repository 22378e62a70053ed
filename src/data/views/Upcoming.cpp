#include "data/views/Upcoming.h"

#include <algorithm>
#include <span>
#include <utility>

#include "data/dates/CivilDate.h"
#include "data/text/Cp1251.h"
#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/text/TextEncoding.h"
#include "data/views/EventRows.h"
#include "data/views/GridTable.h"
#include "data/views/Views.h"

namespace plevo {

namespace {

constexpr int kLastYear = 9999;
constexpr int kLongestMonth = 31;

int YearOf(std::chrono::year_month_day date) { return static_cast<int>(date.year()); }
int MonthOf(std::chrono::year_month_day date) { return static_cast<int>(static_cast<unsigned>(date.month())); }
int DayOf(std::chrono::year_month_day date) { return static_cast<int>(static_cast<unsigned>(date.day())); }

std::size_t MonthDayIndex(int month, int day) { return static_cast<std::size_t>(month * 32 + day); }

} // namespace

DayWindow::DayWindow(std::chrono::year_month_day first, int following)
{
    using namespace std::chrono;
    following = std::clamp(following, 0, kMaxFollowing);
    const sys_days start(first);
    for (int offset = 0; offset <= following; ++offset) {
        const year_month_day day(start + days(offset));
        if (YearOf(day) > kLastYear)
            break;
        days_.push_back(day);
        if (months_.empty() || months_.back().month != MonthOf(day))
            months_.push_back({YearOf(day), MonthOf(day)});
        monthDays_ |= std::uint32_t{1} << DayOf(day);
        windowMonths_ |= static_cast<std::uint16_t>(1u << MonthOf(day));
        for (const int month : {MonthOf(day), 0}) {
            const std::size_t index = MonthDayIndex(month, DayOf(day));
            fixedDays_[index / 64] |= std::uint64_t{1} << (index % 64);
            Offsets& offsets = byMonthDay_[index];
            offsets.offset[static_cast<std::size_t>(offsets.count++)] = static_cast<std::int16_t>(offset);
        }
    }
    // Every weekday rule's day in every month of the window, worked out once:
    // the loader and the days ahead ask for thousands of rules.
    for (const Month& m : months_) {
        WeekdayDays& days = weekdayDays_.emplace_back();
        for (int nth = 1; nth <= 5; ++nth) {
            for (int weekday = 1; weekday <= 7; ++weekday) {
                const int day = NthWeekdayInMonth(m.year, m.month, nth, weekday);
                const int offset = day >= 1 && day <= kLongestMonth ? OffsetOf(m.year, m.month, day) : kNoDay;
                days[static_cast<std::size_t>(nth - 1)][static_cast<std::size_t>(weekday - 1)] =
                    static_cast<std::int16_t>(offset);
            }
        }
    }
    // A day part of one digit and a separator, or of two digits (then a
    // separator): the plain day MayPassFirstBytes reads.
    const auto inWindow = [this](unsigned day) { return day <= kLongestMonth && ((monthDays_ >> day) & 1u) != 0; };
    // A digit and a byte that begins a weekday's letters: a weekday rule
    // ("2вс"), the only field of such a start that falls on any day (a day
    // part of other than three characters is then no number, and a weekday
    // rule's letters are the lower-case abbreviations). Bit w - 1 of
    // nthWeekdays[n] says that weekday w falls on a day of the window as the
    // n-th of its month (5: the last).
    std::array<std::uint8_t, 10> nthWeekdays{};
    for (const std::chrono::year_month_day& day : days_) {
        const auto weekday = std::chrono::weekday(std::chrono::sys_days(day)).c_encoding(); // 0 Sunday
        const auto dayOfMonth = static_cast<unsigned>(day.day());
        const auto lastDay = static_cast<unsigned>((day.year() / day.month() / std::chrono::last).day());
        nthWeekdays[(dayOfMonth - 1) / 7 + 1] |= static_cast<std::uint8_t>(1u << weekday);
        if (dayOfMonth + 7 > lastDay)
            nthWeekdays[5] |= static_cast<std::uint8_t>(1u << weekday);
    }
    // The weekdays each such byte may begin, Sunday bit 0: the letters в
    // (вс, вт), п (пн, пт), с (ср, сб), ч (чт) in code page 1251, and their
    // lead bytes in UTF-8 (D0: в, п; D1: с, ч); in the other encoding each
    // of these bytes begins no weekday.
    constexpr std::uint8_t kV = 0b0000101, kP = 0b0100010, kS = 0b1001000, kCh = 0b0010000;
    const std::array<std::pair<unsigned char, std::uint8_t>, 6> weekdayStarts{
        {{0xE2, kV}, {0xEF, kP}, {0xF1, kS}, {0xF7, kCh}, {0xD0, kV | kP}, {0xD1, kS | kCh}}};
    for (unsigned first = 0; first < 10; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            std::uint8_t& verdict = byFirstBytes_[first][second];
            if (second == '/' || second == '.')
                verdict = inWindow(first) ? kMayBeListed : kNotListed;
            else if (second >= '0' && second <= '9')
                verdict = inWindow(first * 10 + (second - '0')) ? kMayBeListed : kNotListedBeforeSeparator;
            else
                verdict = kMayBeListed;
        }
        for (const auto& [byte, weekdays] : weekdayStarts)
            byFirstBytes_[first][byte] = (nthWeekdays[first] & weekdays) != 0 ? kMayBeListed : kNotListed;
    }
}

int DayWindow::OffsetOf(int year, int month, int day) const
{
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok())
        return kNoDay;
    const auto offset = (sys_days(date) - sys_days(days_.front())).count();
    return offset >= 0 && offset < DayCount() ? static_cast<int>(offset) : kNoDay;
}

DayWindow::Offsets DayWindow::FixedDay(int month, int day) const
{
    // The day view puts the chosen month in the place of month 0.
    if (month > 12 || day < 1 || day > kLongestMonth)
        return {};
    return byMonthDay_[MonthDayIndex(month, day)];
}

DayWindow::Offsets DayWindow::DaysOf(const DateRule& rule) const
{
    if (rule.easter) {
        // The Easters whose day, moved by up to 400 days, may land in the
        // window: those of its years and of the years next to them.
        Offsets result;
        const int firstYear = std::max(YearOf(days_.front()) - 1, kMinCivilYear);
        const int lastYear = std::min(YearOf(days_.back()) + 1, kMaxCivilYear);
        for (int year = firstYear; year <= lastYear; ++year) {
            const std::chrono::year_month_day day{EasterOf(year, rule.easter->kind)
                                                  + std::chrono::days{rule.easter->offset}};
            const int offset = OffsetOf(YearOf(day), MonthOf(day), DayOf(day));
            if (offset != kNoDay)
                result.offset[static_cast<std::size_t>(result.count++)] = static_cast<std::int16_t>(offset);
        }
        return result;
    }
    if (!rule.weekday)
        return FixedDay(rule.month, rule.day);
    // A weekday rule falls in each month of the window that it names (month
    // 0: every month) on the day the day view's evaluation gives, looked up;
    // an n outside 1..5 or a weekday of no name names no day.
    Offsets result;
    const int nth = rule.weekday->nth;
    const int weekday = rule.weekday->weekday;
    if (nth < 1 || nth > 5 || weekday < 1 || weekday > 7)
        return result;
    for (std::size_t k = 0; k < months_.size(); ++k) {
        if (rule.month != 0 && rule.month != months_[k].month)
            continue;
        const std::int16_t offset =
            weekdayDays_[k][static_cast<std::size_t>(nth - 1)][static_cast<std::size_t>(weekday - 1)];
        if (offset != kNoDay)
            result.offset[static_cast<std::size_t>(result.count++)] = offset;
    }
    return result;
}

DayWindow::Offsets DayWindow::DaysOfLine(std::string_view line) const
{
    const QuickDate quick = QuickDateOf(line);
    if (quick.dayKind == QuickDate::Day::Plain && quick.month >= 0)
        return FixedDay(quick.month, quick.day);
    if (quick.dayKind == QuickDate::Day::WeekdayRule && quick.month > 12)
        return {};
    if (quick.dayKind == QuickDate::Day::WeekdayRule && quick.month > 0) {
        const bool inWindow =
            std::any_of(months_.begin(), months_.end(), [&](const Month& m) { return m.month == quick.month; });
        if (!inWindow)
            return {};
    }
    return DaysOf(ParseDateRule(SplitEventLine(line).dateField));
}

bool DayWindow::MayListRest(std::string_view line, TextEncoding encoding) const
{
    // The first bytes settle most of the other lines too, before any
    // decoding, in either encoding: the digits and separators of a date field
    // are ASCII. A plain day with its month is a fixed day, and the answer of
    // DaysOfLine; a plain day without a month the parser reads falls on that
    // day of some month or on none. A weekday rule with its month written
    // falls in that month or in none: its three characters are three bytes
    // in code page 1251, and its field is read as a weekday rule there too.
    const QuickDate quick = QuickDateOf(line);
    switch (quick.dayKind) {
    case QuickDate::Day::Plain:
        if (quick.month >= 0)
            return FixedDay(quick.month, quick.day).count > 0;
        if (quick.day > kLongestMonth || ((monthDays_ >> quick.day) & 1u) == 0)
            return false;
        break;
    case QuickDate::Day::WeekdayRule:
        if (quick.month > 12 || (quick.month > 0 && ((windowMonths_ >> quick.month) & 1u) == 0))
            return false;
        break;
    case QuickDate::Day::Unknown:
        break;
    }
    if (encoding == TextEncoding::Utf8)
        return MayList(line);
    // The window reads the whole date field, weekday names included, as the
    // store will hold it. A field of ASCII (digits, separators) reads the
    // same in both encodings; any other is decoded alone, with the space that
    // ends it. A line without a space has no date field and falls on no day.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    const std::string_view field = line.substr(0, space + 1);
    if (std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return MayList(field);
    thread_local std::string decoded;
    decoded.clear();
    AppendAsUtf8(decoded, field, encoding);
    return MayList(decoded);
}

namespace {

void ReserveFor(GridTable& grid, std::span<const std::string_view> lines)
{
    grid.ReserveRows(static_cast<int>(lines.size()) + 2);
}

void ReserveFor(EventRows& rows, std::span<const std::string_view> lines)
{
    rows.Reserve(lines.size(), RowTextBytes(lines));
}

// Each day of the window in turn in `table`, a GridTable or EventRows kept
// from day to day.
template <class Table, class OnDay>
void UpcomingDaysOf(Table& table, const EventStore& lines, std::int32_t total, const NameDayList& names,
                    const DisplaySettings& settings, const DayWindow& window, const OnDay& onDay)
{
    // One pass finds the days every line falls on; each day is then the day
    // view over its own few lines, in the order of the store, and all days
    // share one list and one table whose memory is kept from day to day.
    struct Hit {
        std::int16_t offset;
        std::uint32_t line;
    };
    // Most lines fall on one day of the window, a line of every month on two
    // of a month's window: room that is never written costs nothing, and a
    // list that grows is written twice.
    std::vector<Hit> hits;
    hits.reserve(2 * lines.size());
    std::vector<std::size_t> firstHit(static_cast<std::size_t>(window.DayCount()) + 1, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const std::int16_t offset : window.DaysOfLine(lines[i])) {
            hits.push_back({offset, static_cast<std::uint32_t>(i)});
            ++firstHit[static_cast<std::size_t>(offset) + 1];
        }
    }
    // Ordered by day, and within a day by line, as the pass found them.
    for (std::size_t offset = 1; offset < firstHit.size(); ++offset)
        firstHit[offset] += firstHit[offset - 1];
    std::vector<std::uint32_t> byDay(hits.size());
    std::vector<std::size_t> next(firstHit.begin(), firstHit.end() - 1);
    for (const Hit& hit : hits)
        byDay[next[static_cast<std::size_t>(hit.offset)]++] = hit.line;

    // The day's lines are read where they are loaded, never copied: a line
    // of hundreds of megabytes is held once. The list and the table have
    // room for the largest day from the start, not regrown from day to day.
    std::vector<std::string_view> dayLines;
    std::size_t largest = 0;
    for (std::size_t offset = 0; offset + 1 < firstHit.size(); ++offset) {
        if (firstHit[offset + 1] - firstHit[offset] > firstHit[largest + 1] - firstHit[largest])
            largest = offset;
    }
    for (std::size_t k = firstHit[largest]; k < firstHit[largest + 1]; ++k)
        dayLines.push_back(lines[byDay[k]]);
    ReserveFor(table, dayLines);
    for (int offset = 0; offset < window.DayCount(); ++offset) {
        dayLines.clear();
        const std::size_t begin = firstHit[static_cast<std::size_t>(offset)];
        const std::size_t end = firstHit[static_cast<std::size_t>(offset) + 1];
        for (std::size_t k = begin; k < end; ++k)
            dayLines.push_back(lines[byDay[k]]);
        const std::chrono::year_month_day date = window.Day(offset);
        const DayViewText text = ShowDayEvents(table, dayLines, total, names, settings, CivilOf(date));
        onDay(date, table, text);
    }
}

} // namespace

void ShowUpcomingDays(const EventStore& lines, std::int32_t total, const NameDayList& names,
                      const DisplaySettings& settings, const DayWindow& window, const UpcomingDayHandler& onDay)
{
    GridTable grid;
    UpcomingDaysOf(grid, lines, total, names, settings, window, onDay);
}

void ShowUpcomingDays(const EventStore& lines, std::int32_t total, const NameDayList& names,
                      const DisplaySettings& settings, const DayWindow& window, const UpcomingRowsHandler& onDay)
{
    EventRows rows;
    UpcomingDaysOf(rows, lines, total, names, settings, window, onDay);
}

std::vector<UpcomingRow> FillUpcomingGrid(GridTable& grid, const EventStore& lines, std::int32_t total,
                                          const NameDayList& names, const DisplaySettings& settings,
                                          const DayWindow& window, std::chrono::year_month_day today)
{
    static const std::string kNameDays = std::string("Именинники: ");
    static const std::string kNothing = std::string("Событий и именин в эти дни нет.");

    const GridColumns& columns = DayGridColumns();
    ResetGrid(grid, columns);
    std::vector<UpcomingRow> rows;
    const auto addRow = [&](UpcomingRow::Kind kind, std::chrono::year_month_day date) {
        rows.push_back({kind, date});
        grid.SetRowCount(static_cast<int>(rows.size()) + 1);
        return static_cast<int>(rows.size());
    };
    ShowUpcomingDays(lines, total, names, settings, window,
                     [&](std::chrono::year_month_day date, GridTable& day, const DayViewText& text) {
                         std::string nameDays;
                         for (const std::string& name : text.nameDays) {
                             const std::string_view trimmed = TrimControls(name);
                             if (trimmed.empty())
                                 continue;
                             nameDays += nameDays.empty() ? kNameDays : std::string(", ");
                             nameDays += trimmed;
                         }
                         if (text.count == 0 && nameDays.empty())
                             return;
                         grid.SetCell(columns.description, addRow(UpcomingRow::Kind::Heading, date),
                                      UpcomingHeading(date, today));
                         for (int row = 1; row <= text.count; ++row) {
                             const int to = addRow(UpcomingRow::Kind::Event, date);
                             for (int col = 0; col < day.ColCount(); ++col)
                                 grid.SetCell(col, to, std::move(*day.EditCell(col, row)));
                         }
                         if (!nameDays.empty())
                             grid.SetCell(columns.description, addRow(UpcomingRow::Kind::NameDays, date),
                                          std::move(nameDays));
                     });
    if (rows.empty())
        grid.SetCell(columns.description, addRow(UpcomingRow::Kind::Nothing, window.Day(0)), kNothing);
    return rows;
}

std::string UpcomingHeading(std::chrono::year_month_day date, std::chrono::year_month_day today)
{
    static const std::array<std::string, 7> kWeekdays = {
        std::string("воскресенье"), std::string("понедельник"), std::string("вторник"), std::string("среда"),
        std::string("четверг"),     std::string("пятница"),     std::string("суббота"),
    };
    static const std::array<std::string, 12> kMonthsOf = {
        std::string("января"), std::string("февраля"), std::string("марта"),    std::string("апреля"),
        std::string("мая"),    std::string("июня"),    std::string("июля"),     std::string("августа"),
        std::string("сентября"), std::string("октября"), std::string("ноября"), std::string("декабря"),
    };
    static const std::string kToday = std::string("Сегодня, ");
    static const std::string kTomorrow = std::string("Завтра, ");

    using namespace std::chrono;
    const auto fromToday = (sys_days(date) - sys_days(today)).count();
    std::string heading = fromToday == 0 ? kToday : fromToday == 1 ? kTomorrow : std::string();
    heading += kWeekdays[static_cast<std::size_t>(WeekdayOf(std::chrono::sys_days(date)) - 1)];
    heading += ", " + std::to_string(DayOf(date)) + " " + kMonthsOf[static_cast<std::size_t>(MonthOf(date) - 1)] +
               " " + std::to_string(YearOf(date));
    return heading;
}

} // namespace plevo
