#include "data/dates/Recurrence.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/dates/CivilDate.h"

namespace plevo {

namespace {

constexpr int kFirstYear = kMinCivilYear;
constexpr int kLastYear = kMaxCivilYear;
constexpr int kLastWeekday = 5; // the n of "5вс": the last one of the month
constexpr int kLongestMonth = 31;
constexpr int kLeapFebruary = 29;
constexpr int kALeapYear = 2000; // where every month has its longest length

std::chrono::year_month_day Ymd(int year, int month, int day)
{
    return YmdOf(CivilDate{year, month, day});
}

bool IsValidWeekdayRule(const DateRule::Weekday& rule)
{
    return rule.nth >= 1 && rule.nth <= kLastWeekday && rule.weekday >= 1 && rule.weekday <= 7;
}

// The year of the first day listed: the event's own from its year on, and any
// year when the future-event rule shows events before their year too; nothing
// when the year lies after every year the calendar has.
std::optional<int> StartYear(const DateRule& rule, DateFieldUse use, const RecurrenceStart& start)
{
    if (use == DateFieldUse::NameDay || rule.year == 0)
        return start.firstYear;
    if (rule.year < kFirstYear || rule.year > kLastYear) {
        // Before the common era every year lies after the event; past 9999 none does.
        if (rule.year < kFirstYear || start.showFutureEvents)
            return start.firstYear;
        return std::nullopt;
    }
    return start.showFutureEvents ? std::min(rule.year, start.firstYear) : rule.year;
}

// Every day of the listed years that the rule counts from an Easter: the
// Easters of the year before and after count too, as an offset of up to 400
// days reaches into the years next to its Easter's.
std::optional<Recurrence> ListFromEaster(const DateRule::FromEaster& rule, const RecurrenceStart& start)
{
    using namespace std::chrono;
    const sys_days first = DaysOf(CivilDate{start.firstListedYear, 1, 1});
    const sys_days last = DaysOf(CivilDate{start.lastListedYear, 12, 31});
    Recurrence recurrence;
    recurrence.every = Recurrence::Every::Listed;
    for (int year = std::max(start.firstListedYear - 1, kFirstYear);
         year <= std::min(start.lastListedYear + 1, kLastYear); ++year) {
        const sys_days day = EasterOf(year, rule.kind) + std::chrono::days{rule.offset};
        if (day >= first && day <= last)
            recurrence.listed.push_back({year, year_month_day(day)});
    }
    if (!recurrence.listed.empty())
        recurrence.start = recurrence.listed.front().day;
    return recurrence;
}

} // namespace

std::optional<Recurrence> RecurrenceOf(const DateRule& rule, DateFieldUse use, const RecurrenceStart& start)
{
    // A day counted from Easter has no year and no month: every view and the
    // name-day box list it on its day of whatever year.
    if (rule.easter)
        return ListFromEaster(*rule.easter, start);

    const std::optional<int> firstYear = StartYear(rule, use, start);
    if (!firstYear)
        return std::nullopt;
    // Month 0: the day view puts the chosen month in its place, the name-day box only for a weekday rule.
    const bool everyMonth = rule.month == 0 && (use == DateFieldUse::Event || rule.weekday);
    if (!everyMonth && (rule.month < 1 || rule.month > 12))
        return std::nullopt;

    Recurrence recurrence;
    recurrence.every = everyMonth ? Recurrence::Every::Month : Recurrence::Every::Year;
    const int month = everyMonth ? 1 : rule.month; // a monthly rule starts in January
    if (rule.weekday) {
        if (!IsValidWeekdayRule(*rule.weekday))
            return std::nullopt;
        recurrence.weekday = rule.weekday;
        recurrence.start =
            Ymd(*firstYear, month, NthWeekdayInMonth(*firstYear, month, rule.weekday->nth, rule.weekday->weekday));
        return recurrence;
    }

    if (rule.day < 1 || rule.day > kLongestMonth)
        return std::nullopt;
    // A monthly day starts in January, which has every day; a yearly one in
    // the first year whose month has it, which only 29 February may postpone.
    int year = *firstYear;
    while (year <= kLastYear && rule.day > MonthLength(year, month)) {
        if (rule.day > MonthLength(kALeapYear, month))
            return std::nullopt;
        ++year;
    }
    if (year > kLastYear)
        return std::nullopt;
    recurrence.start = Ymd(year, month, rule.day);
    return recurrence;
}

std::string RecurrenceRuleText(const Recurrence& recurrence)
{
    static constexpr std::array<const char*, 7> kDays = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    if (recurrence.every == Recurrence::Every::Listed)
        return {};
    const bool yearly = recurrence.every == Recurrence::Every::Year;
    const auto month = static_cast<unsigned>(recurrence.start.month());
    const auto day = static_cast<unsigned>(recurrence.start.day());

    std::string text = yearly ? "FREQ=YEARLY" : "FREQ=MONTHLY";
    if (recurrence.weekday) {
        if (yearly)
            text += ";BYMONTH=" + std::to_string(month);
        const int nth = recurrence.weekday->nth == kLastWeekday ? -1 : recurrence.weekday->nth;
        text += ";BYDAY=" + std::to_string(nth) + kDays[static_cast<std::size_t>(recurrence.weekday->weekday - 1)];
    } else if (!yearly) {
        text += ";BYMONTHDAY=" + std::to_string(day);
    } else if (month == 2 && day == kLeapFebruary) {
        text += ";BYMONTH=2;BYMONTHDAY=29";
    }
    return text;
}

} // namespace plevo
