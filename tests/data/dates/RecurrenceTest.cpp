/*
 * Runs date fields as a user types them through ParseDateRule and RecurrenceOf, and checks the
 * recurrence that comes out: its rule text, its first day, or no recurrence at all. A table drives
 * the first test, one generated test per row. A second test covers fields counted from Easter,
 * which give a list of days and no rule text. The last one walks a calendar day by day with
 * EvaluateDateRule, so that the start of a recurrence and the evaluation of single days cannot
 * drift apart.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/dates/DateRules.h"
#include "data/dates/Recurrence.h"

namespace {

using namespace plevo;

// One row of the table. The name also becomes the name of the generated test, so two rows must
// still differ once every character but ASCII letters and digits has turned into an underscore.
struct RuleCase {
    const char* name;
    const char* field; // UTF-8, as typed in a file
    DateFieldUse use;
    int firstYear;
    bool showFuture;
    const char* rule;  // "" when the field falls on no day
    const char* start; // YYYY-MM-DD
};

// The chrono types do not convert to numbers by themselves, hence the casts. The year is padded to
// four digits, so the year 1 gives "0001-01-01" as the table expects.
std::string Iso(std::chrono::year_month_day date)
{
    // Ten characters and the NUL for an ordinary date; the longest year, month and day values the
    // chrono types hold still fit.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

constexpr auto E = DateFieldUse::Event;
constexpr auto N = DateFieldUse::NameDay;

// A leading 5 in a weekday rule means the last such weekday, not the fifth: November 2027 has
// Sundays on 7, 14, 21 and 28, and "5вс/11" gives the 28th with BYDAY=-1SU. 1900 is no leap year,
// so "29/2/1900" starts in 1904. From 9998 the next leap year would be 10000, out of range, so
// nothing is left. The day 65542 is 65536 + 6 and comes out as 6.
const RuleCase kRuleCases[] = {
    {"yearly day without a year starts in the first year", "9/5", E, 2027, false, "FREQ=YEARLY", "2027-05-09"},
    {"yearly day with a year starts in its year", "6/06/1799", E, 2027, false, "FREQ=YEARLY", "1799-06-06"},
    {"dots are slashes", "6.06.1799", E, 2027, false, "FREQ=YEARLY", "1799-06-06"},
    {"a later year starts in that year", "6/6/2050", E, 2027, false, "FREQ=YEARLY", "2050-06-06"},
    {"future events shown: a later year starts in the first year", "6/6/2050", E, 2027, true, "FREQ=YEARLY",
     "2027-06-06"},
    {"future events shown: an earlier year still starts in its year", "6/6/1799", E, 2027, true, "FREQ=YEARLY",
     "1799-06-06"},
    {"a year past 9999 is never reached", "6/6/20000", E, 2027, false, "", ""},
    {"a year past 9999 with future events shown", "6/6/20000", E, 2027, true, "FREQ=YEARLY", "2027-06-06"},
    {"a year before the common era starts in the first year", "15.03.-44", E, 2027, false, "FREQ=YEARLY",
     "2027-03-15"},
    {"the year 1", "1/1/1", E, 2027, false, "FREQ=YEARLY", "0001-01-01"},
    {"29 February without a year waits for a leap year", "29/2", E, 2027, false,
     "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", "2028-02-29"},
    {"29 February of a year without one starts four years on", "29/2/1900", E, 2027, false,
     "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", "1904-02-29"},
    {"29 February of a leap year", "29.02.2024", E, 2027, false, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
     "2024-02-29"},
    {"no 29 February left before 10000", "29/2", E, 9998, false, "", ""},
    {"every month with month 0", "25/0", E, 2027, false, "FREQ=MONTHLY;BYMONTHDAY=25", "2027-01-25"},
    {"every month with nothing after the slash", "25/", E, 2027, false, "FREQ=MONTHLY;BYMONTHDAY=25",
     "2027-01-25"},
    {"every month on the 31st", "31/0", E, 2027, false, "FREQ=MONTHLY;BYMONTHDAY=31", "2027-01-31"},
    {"every month from a year", "15/0/2028", E, 2027, false, "FREQ=MONTHLY;BYMONTHDAY=15", "2028-01-15"},
    {"second Sunday of August", "2вс/8", E, 2027, false, "FREQ=YEARLY;BYMONTH=8;BYDAY=2SU", "2027-08-08"},
    {"last Sunday of November", "5вс/11", E, 2027, false, "FREQ=YEARLY;BYMONTH=11;BYDAY=-1SU", "2027-11-28"},
    {"last Saturday of a leap February", "5сб/2", E, 2028, false, "FREQ=YEARLY;BYMONTH=2;BYDAY=-1SA",
     "2028-02-26"},
    {"weekday rule with a year starts on its day of that year", "3пт/3/1990", E, 2027, false,
     "FREQ=YEARLY;BYMONTH=3;BYDAY=3FR", "1990-03-16"},
    {"weekday rule of every month", "5пт/0", E, 2027, false, "FREQ=MONTHLY;BYDAY=-1FR", "2027-01-29"},
    {"weekday rule of every month, nothing after the slash", "1вс/", E, 2027, false, "FREQ=MONTHLY;BYDAY=1SU",
     "2027-01-03"},
    {"hexadecimal day", "$A/5", E, 2027, false, "FREQ=YEARLY", "2027-05-10"},
    {"a day that does not fit keeps its low 16 bits", "65542/1", E, 2027, false, "FREQ=YEARLY", "2027-01-06"},
    {"31 April", "31/4", E, 2027, false, "", ""},
    {"30 February", "30/2", E, 2027, false, "", ""},
    {"day 0", "0/5", E, 2027, false, "", ""},
    {"month 13", "6/13", E, 2027, false, "", ""},
    {"month that is no number", "6/x/1990", E, 2027, false, "", ""},
    {"sixth Sunday", "6вс/5", E, 2027, false, "", ""},
    {"no such weekday", "2хх/5", E, 2027, false, "", ""},
    {"weekday rule in month 13", "2вс/13", E, 2027, false, "", ""},
    {"no date field at all", "", E, 2027, false, "", ""},
    {"name day on a fixed day", "6/6", N, 2027, false, "FREQ=YEARLY", "2027-06-06"},
    {"name day ignores its year", "7/6/2050", N, 2027, false, "FREQ=YEARLY", "2027-06-07"},
    {"name day of month 0 is no day", "6/0", N, 2027, false, "", ""},
    {"name day by a weekday rule of every month", "1вс/", N, 2027, false, "FREQ=MONTHLY;BYDAY=1SU", "2027-01-03"},
};

class RecurrenceOfField : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RecurrenceOfField, GivesTheRuleAndTheFirstDay)
{
    const RuleCase& c = GetParam();
    // The last two numbers bound the years for which days are listed. They matter to fields
    // counted from Easter, and this table has none.
    const std::optional<Recurrence> recurrence =
        RecurrenceOf(ParseDateRule(std::string(c.field)), c.use,
                     RecurrenceStart{c.firstYear, c.showFuture, c.firstYear, c.firstYear + 10});
    if (*c.rule == '\0') {
        // The streamed text is evaluated only when the expectation fails, which is when there is a
        // recurrence to dereference.
        EXPECT_FALSE(recurrence) << RecurrenceRuleText(*recurrence) << " from " << Iso(recurrence->start);
        return;
    }
    // Has to stop the test here, because the lines below dereference the optional.
    ASSERT_TRUE(recurrence);
    EXPECT_EQ(RecurrenceRuleText(*recurrence), c.rule);
    EXPECT_EQ(Iso(recurrence->start), c.start);
}

INSTANTIATE_TEST_SUITE_P(Table, RecurrenceOfField, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             // GoogleTest accepts only ASCII letters, digits and underscores in a
                             // parameter name, so "29 February" becomes "29_February". The cast to
                             // unsigned char is needed because isalnum is undefined for negative
                             // values.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A day counted from Easter is a list of the days of the asked years, those
// reached from the Easters of the years next to them included, each with the
// year of its Easter (Easters from dateutil.easter).
TEST(RecurrenceOf, DaysCountedFromEasterAreListedForTheAskedYears)
{
    const struct {
        const char* name;
        const char* field;
        DateFieldUse use;
        // Each entry is the year of the Easter, a colon and the day itself. Orthodox Easter of
        // 2026 is 12 April; 400 days on is 17 May 2027, hence "2026:2027-05-17".
        std::vector<std::string> days;
    } rows[] = {
        {"Orthodox Easter", "Пасха", DateFieldUse::Event, {"2027:2027-05-02", "2028:2028-04-16"}},
        {"Western Easter", "Easter", DateFieldUse::Event, {"2027:2027-03-28", "2028:2028-04-16"}},
        {"400 days on, from the Easter of the year before", "Пасха+400", DateFieldUse::Event,
         {"2026:2027-05-17", "2027:2028-06-05"}},
        {"400 days back, from the Easter of the year after", "Пасха-400", DateFieldUse::Event,
         {"2028:2027-03-13", "2029:2028-03-04"}},
        {"a name day", "Пасха+49", DateFieldUse::NameDay, {"2027:2027-06-20", "2028:2028-06-04"}},
    };
    for (const auto& row : rows) {
        // The first year 1900 does not pull the list back: only days within 2027 to 2028 are
        // expected.
        const std::optional<Recurrence> recurrence =
            RecurrenceOf(ParseDateRule(std::string(row.field)), row.use, RecurrenceStart{1900, false, 2027, 2028});
        ASSERT_TRUE(recurrence) << row.name;
        EXPECT_EQ(recurrence->every, Recurrence::Every::Listed) << row.name;
        EXPECT_EQ(RecurrenceRuleText(*recurrence), "") << row.name;
        // Skips the four digits of the Easter year and the colon, leaving the date.
        EXPECT_EQ(Iso(recurrence->start), row.days.front().substr(5)) << row.name;
        std::vector<std::string> days;
        // Rebuilt in the order of the list, so the comparison below also catches a wrong order, a
        // missing day or a repeated one.
        for (const ListedDay& listed : recurrence->listed)
            days.push_back(std::to_string(listed.easterYear) + ":" + Iso(listed.day));
        EXPECT_EQ(days, row.days) << row.name;
    }
    // An offset that is no number makes the whole field fall on no day, instead of counting as
    // Easter itself.
    EXPECT_FALSE(
        RecurrenceOf(ParseDateRule("Пасха+x"), DateFieldUse::Event, RecurrenceStart{1900, false, 2027, 2028}));
}

// The start of a rule is a day the day view lists: for every form, over the
// days of four years, the first day on which the parsed field names the day is
// the start the recurrence gives.
TEST(RecurrenceOf, StartIsTheFirstDayTheFieldFallsOn)
{
    const char* const fields[] = {"2вс/8", "5вс/11", "1пн/", "5сб/0", "4чт/12", "29/2", "31/0", "25/0", "1/1"};
    using namespace std::chrono;
    for (const char* field : fields) {
        const DateRule rule = ParseDateRule(std::string(field));
        // No years for listed days are given, since none of these fields counts from Easter.
        const std::optional<Recurrence> recurrence = RecurrenceOf(rule, DateFieldUse::Event, {2025, false});
        ASSERT_TRUE(recurrence) << field;
        // Four years are needed for "29/2", whose first day from 2025 on is 2028-02-29.
        for (sys_days d = sys_days(2025y / January / 1); d < sys_days(2029y / January / 1); d += days(1)) {
            const year_month_day ymd(d);
            const auto month = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
            DateField date = EvaluateDateRule(rule, month, static_cast<std::uint16_t>(int(ymd.year())));
            // Month 0 stands for every month, as in "25/0", so the result counts for the month
            // being asked about.
            if (date.month == 0)
                date.month = month;
            // The day number alone is not enough: "2вс/8" falls on 10 August in 2025 and must not
            // match 10 January.
            if (date.day == static_cast<unsigned>(ymd.day()) && date.month == month) {
                EXPECT_EQ(Iso(ymd), Iso(recurrence->start)) << field;
                // Only the first matching day is the start; later ones belong to the repetition.
                break;
            }
        }
    }
}

} // namespace
