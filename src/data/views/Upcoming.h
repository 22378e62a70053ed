#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/events/EventStore.h"
#include "data/views/GridTable.h"
#include "data/views/Views.h"

namespace plevo {

struct DateRule;
struct DisplaySettings;

// A run of consecutive days: the first one and the `following` days after it.
class DayWindow {
public:
    static constexpr int kMaxFollowing = 366;

    // `first` in the years 1..9999; `following` 0..kMaxFollowing, cut short at 31 December 9999.
    DayWindow(std::chrono::year_month_day first, int following);

    int DayCount() const { return static_cast<int>(days_.size()); }
    std::chrono::year_month_day Day(int offset) const { return days_[static_cast<std::size_t>(offset)]; }

    // The days of the window, as offsets from the first, on which the day
    // view lists a line of this date field when its year and category allow
    // it; ascending. A field falls on one day of a month at most, and the
    // window touches 14 months at most.
    struct Offsets {
        std::array<std::int16_t, 14> offset;
        int count = 0;
        const std::int16_t* begin() const { return offset.data(); }
        const std::int16_t* end() const { return offset.data() + count; }
    };
    Offsets DaysOf(const DateRule& rule) const;
    // The same for an event line, whose common date fields are read without the parser.
    Offsets DaysOfLine(std::string_view line) const;

    // False only for a line that no day of the window lists.
    bool MayList(std::string_view line) const { return DaysOfLine(line).count > 0; }
    // The same for a line's bytes as its file holds them, in `encoding`: the
    // test of every reader that loads only the lines of some days (the day
    // view's one day, the days ahead, the reminder's days).
    bool MayListBytes(std::string_view line, TextEncoding encoding) const
    {
        return MayPassFirstBytes(line) && MayListRest(line, encoding);
    }
    // The first part of that test, without a branch: false for a line that
    // begins with a plain day (one or two digits and a separator) the window
    // does not hold in any month, which is most lines, or with a weekday rule
    // whose weekday never falls in the window as the n-th of its month. A
    // table of the first two bytes, and a separator as the third, tells.
    bool MayPassFirstBytes(std::string_view line) const
    {
        if (line.size() < 3)
            return true;
        const auto byte = [&line](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(line[i])); };
        const std::uint8_t verdict = byFirstBytes_[kRowOfFirstByte[byte(0)]][byte(1)];
        return (verdict & (kNotListed | kSeparatorBit[byte(2)])) == 0;
    }

    // A second quick test, without a branch either, for a window that holds
    // most days of a month, where the first passes most plain days: false
    // for a line of six bytes or more that begins with a plain day and its
    // month (one or two digits each, the month ended by a blank or a
    // separator) which together fall on no day of the window.
    bool MayPassDayAndMonth(std::string_view line) const
    {
        if (line.size() < 6)
            return true;
        const auto byte = [&line](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(line[i])); };
        const auto isSeparator = [](unsigned c) { return (c == '/') | (c == '.'); };
        const auto ends = [&isSeparator](unsigned c) { return isSeparator(c) | (c == ' '); };
        const unsigned d0 = byte(0) - '0';
        const unsigned d1 = byte(1) - '0';
        const bool shortDay = isSeparator(byte(1));
        const bool plain = (d0 < 10) & (shortDay | ((d1 < 10) & isSeparator(byte(2))));
        const unsigned day = shortDay ? d0 : d0 * 10 + d1;
        const std::size_t at = shortDay ? 2 : 3; // the month's first digit; at + 2 < 6
        const unsigned m0 = byte(at) - '0';
        const unsigned m1 = byte(at + 1) - '0';
        const bool twoDigits = m1 < 10;
        const unsigned month = twoDigits ? m0 * 10 + m1 : m0;
        const bool monthRead = (m0 < 10) & (twoDigits ? ends(byte(at + 2)) : ends(byte(at + 1)));
        const bool known = plain & monthRead & (month <= 12) & (day <= kLongestDay);
        const std::size_t index = known ? month * 32 + day : 0;
        return !known | (((fixedDays_[index / 64] >> (index % 64)) & 1u) != 0);
    }

    // MayListBytes as the loader's `keep`, its first part as the quick test.
    struct LoaderTest {
        const DayWindow& window;
        bool Quick(std::string_view line) const { return window.MayPassFirstBytes(line); }
        bool operator()(std::string_view line, TextEncoding encoding) const
        {
            return window.MayListRest(line, encoding);
        }
    };
    LoaderTest ForLoader() const { return LoaderTest{*this}; }
    // The same with the day and month test too: for windows of many days.
    struct WideLoaderTest {
        const DayWindow& window;
        bool Quick(std::string_view line) const
        {
            return window.MayPassFirstBytes(line) & window.MayPassDayAndMonth(line);
        }
        bool operator()(std::string_view line, TextEncoding encoding) const
        {
            return window.MayListRest(line, encoding);
        }
    };
    WideLoaderTest ForWideLoader() const { return WideLoaderTest{*this}; }

private:
    struct Month {
        int year;
        int month;
    };
    static constexpr int kNoDay = -1;

    int OffsetOf(int year, int month, int day) const;
    Offsets FixedDay(int month, int day) const;
    bool MayListRest(std::string_view line, TextEncoding encoding) const;

    // What a line's first two bytes say (byFirstBytes_), as bits.
    static constexpr std::uint8_t kMayBeListed = 0;
    static constexpr std::uint8_t kNotListed = 1; // a plain day of one digit, or a weekday rule, not in the window
    static constexpr std::uint8_t kNotListedBeforeSeparator = 2; // two digits of such a day, if a separator follows
    // kNotListedBeforeSeparator for a separator, 0 for any other third byte.
    static constexpr std::array<std::uint8_t, 256> kSeparatorBit = [] {
        std::array<std::uint8_t, 256> bits{};
        bits['/'] = bits['.'] = kNotListedBeforeSeparator;
        return bits;
    }();

    std::vector<std::chrono::year_month_day> days_;
    std::vector<Month> months_;
    // By month of the window, n - 1 and weekday - 1: the offset of the day
    // the weekday rule names in that month, or kNoDay.
    using WeekdayDays = std::array<std::array<std::int16_t, 7>, 5>;
    std::vector<WeekdayDays> weekdayDays_;
    // By month * 32 + day: the window holds a day of the year twice at most
    // (367 days); month 0 stands for every month, and the window holds a day
    // of the month in 14 months at most.
    std::array<Offsets, 13 * 32> byMonthDay_{};
    // Bit d: day d of some month is in the window; bit m: month m is.
    std::uint32_t monthDays_ = 0;
    std::uint16_t windowMonths_ = 0;
    // Bit month * 32 + day: a plain day of that month (0: of every month) falls in the window.
    static constexpr unsigned kLongestDay = 31;
    std::array<std::uint64_t, 13 * 32 / 64 + 1> fixedDays_{};
    // The row of byFirstBytes_ for a first byte: its digit, or 10.
    static constexpr std::array<std::uint8_t, 256> kRowOfFirstByte = [] {
        std::array<std::uint8_t, 256> rows{};
        for (unsigned b = 0; b < 256; ++b)
            rows[b] = static_cast<std::uint8_t>(b >= '0' && b <= '9' ? b - '0' : 10);
        return rows;
    }();
    // By the first byte's row and the second byte; row 10, of a first byte
    // that is no digit, is kMayBeListed throughout.
    std::array<std::array<std::uint8_t, 256>, 11> byFirstBytes_{};
};

// The day view of every day of the window, in order, from one pass over the
// lines: onDay(date, grid, text) gets for each day the grid, caption, count
// and name days that ShowDayEvents gives for it. The grid is one and the same,
// refilled from day to day: onDay may take the texts out of its cells. `lines` is a part of the loaded lines, in their
// order, that holds every line the window may list (see DayWindow::MayList);
// `total` the count of all loaded lines.
using UpcomingDayHandler =
    std::function<void(std::chrono::year_month_day date, GridTable& grid, const DayViewText& text)>;
void ShowUpcomingDays(const EventStore& lines, std::int32_t total, const NameDayList& names,
                      const DisplaySettings& settings, const DayWindow& window, const UpcomingDayHandler& onDay);
// The same days as EventRows (see ShowDayEvents), refilled from day to day.
using UpcomingRowsHandler =
    std::function<void(std::chrono::year_month_day date, const EventRows& rows, const DayViewText& text)>;
void ShowUpcomingDays(const EventStore& lines, std::int32_t total, const NameDayList& names,
                      const DisplaySettings& settings, const DayWindow& window, const UpcomingRowsHandler& onDay);

// The coming days as one grid of the day grid's columns, for the window: for
// each day with events or name days a heading row (the heading as the
// description), the day's rows as the day view gives them, and a row of its
// name days ("Именинники: Иван, Мария"); days with neither are left out, as
// plevo-query's upcoming leaves them. When no day has anything, one row says so.
struct UpcomingRow {
    enum class Kind : std::uint8_t { Heading, Event, NameDays, Nothing };
    Kind kind;
    std::chrono::year_month_day date;
};
// The rows below the header, in order: rows[i] describes grid row i + 1.
std::vector<UpcomingRow> FillUpcomingGrid(GridTable& grid, const EventStore& lines, std::int32_t total,
                                          const NameDayList& names, const DisplaySettings& settings,
                                          const DayWindow& window, std::chrono::year_month_day today);

// The heading of a day in a list of days ahead, UTF-8: "Сегодня,
// среда, 16 декабря 2026", "Завтра, четверг, 17 декабря 2026", "пятница,
// 18 декабря 2026".
std::string UpcomingHeading(std::chrono::year_month_day date, std::chrono::year_month_day today);

} // namespace plevo
