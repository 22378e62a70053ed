/*
 * Tests the reading of the date field that opens an event line. ParseDateRule keeps what the field
 * says, such as a weekday rule, while ParseDateField works it out to a day, month and year for a
 * given default month and rule year. The first test fixes the results for well-formed and
 * malformed fields. The second compares two spellings of the same field, which take different
 * paths through ParseDateRule and must give equal rules.
 */
#include <gtest/gtest.h>

#include "data/dates/DateRules.h"

namespace plevo {
namespace {


struct FieldCase {
    const char* name;
    std::string field; // UTF-8, as the store holds it
    // The month for a weekday rule whose own month is empty or 0; with 0 here as well the rule has
    // no month and yields day 0.
    std::uint16_t defaultMonth;
    // The year in which a weekday rule is worked out. The year written in the field does not
    // replace it: "1вс.7.1990" with 2003 gives 6, the first Sunday of July 2003, although 1 July
    // 1990 was a Sunday.
    std::uint16_t ruleYear;
    // DateField lists day, month, year, the reverse of CivilDate.
    DateField expected;
};

TEST(ParseDateField, ReadsEveryFormOfTheField)
{
    // Malformed input yields values that match no date instead of an error. An empty month means
    // every month (0) in a field of two parts, but becomes 100 when a year follows. Numbers keep
    // their low 16 bits, so 65537 is 1 and -1 is 65535. A single number without a separator is
    // taken as the month, with day 0. A weekday rule with an impossible month gets day 100, and
    // one with a bad count or weekday gets day 0.
    const FieldCase cases[] = {
        {"dots", "12.04.1961", 0, 9999, {12, 4, 1961}},
        {"slashes", "12/04/1961", 0, 9999, {12, 4, 1961}},
        {"mixed separators", "12.04/1961", 0, 9999, {12, 4, 1961}},
        {"every month, zero", "25/0", 0, 9999, {25, 0, 0}},
        {"every month, empty", "25/", 0, 9999, {25, 0, 0}},
        {"empty month of three parts", "5//1990", 0, 9999, {5, 100, 1990}},
        {"month no number of three parts", "5/ab/1990", 0, 9999, {5, 100, 1990}},
        {"no separator", "15", 0, 9999, {0, 15, 0}},
        {"before the common era", "15.3.-44", 0, 9999, {15, 3, -44}},
        {"day and month", "9/5", 0, 9999, {9, 5, 0}},
        {"leading zero", "09/05", 0, 9999, {9, 5, 0}},
        {"hex day", "$A/5", 0, 9999, {10, 5, 0}},
        {"further separator spoils the year", "1/2/3/4", 0, 9999, {1, 2, 0}},
        {"empty year", "1/2/", 0, 9999, {1, 2, 0}},
        {"empty field", "", 0, 9999, {0, 0, 0}},
        {"day that is no number", "ab/5", 0, 9999, {0, 5, 0}},
        {"low 16 bits of the day", "65537/5", 0, 9999, {1, 5, 0}},
        {"low 16 bits of a negative month", "1/-1", 0, 9999, {1, 65535, 0}},
        {"second Sunday of August 2003", std::string("2вс/8"), 0, 2003, {10, 8, 0}},
        {"last Saturday of May 2003", std::string("5сб/5"), 0, 2003, {31, 5, 0}},
        {"last Monday of March 2003", std::string("5пн/3"), 0, 2003, {31, 3, 0}},
        {"last Sunday of March 2003", std::string("5вс/3"), 0, 2003, {30, 3, 0}},
        {"default month", std::string("1вс/"), 7, 2003, {6, 7, 0}},
        {"default month for zero", std::string("1вс/0"), 7, 2003, {6, 7, 0}},
        {"own year does not move the rule", std::string("1вс.7.1990"), 0, 2003, {6, 7, 1990}},
        {"month 13", std::string("1вс/13"), 0, 2003, {100, 13, 0}},
        {"default month 13", std::string("1вс/"), 13, 2003, {100, 13, 0}},
        {"n = 7", std::string("7пн/5"), 0, 2003, {0, 5, 0}},
        {"n not a digit", std::string("xпн/5"), 0, 2003, {0, 5, 0}},
        // Decisions of this system: no weekday, or no month to evaluate in,
        // match no day.
        {"capital letters", std::string("1ВС/5"), 0, 2003, {0, 5, 0}},
        {"three digits", "100/5", 0, 2003, {0, 5, 0}},
        {"no month for the year view", std::string("2вс/"), 0, 9999, {0, 0, 0}},
        {"no separator is no rule", std::string("1вс"), 0, 2003, {0, 0, 0}},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(ParseDateField(c.field, c.defaultMonth, c.ruleYear), c.expected) << c.name;
}

} // namespace
} // namespace plevo

namespace plevo {
namespace {

// A field of plain decimal numbers is read without the general parse; a
// blank before the month and the year (which the numbers' reading skips)
// sends the same field through the general parse, which must agree.
TEST(ParseDateRule, PlainNumbersReadAsTheGeneralParseReadsThem)
{
    int compared = 0;
    for (const char* day : {"0", "6", "06", "16", "31", "99"}) {
        for (const char* month : {"0", "6", "06", "12", "13", "99"}) {
            for (const char* year : {"", "0", "-0", "2003", "-44", "02003", "123456789", "-123456789"}) {
                for (const char separator : {'/', '.'}) {
                    std::string plain = std::string(day) + separator + month;
                    std::string general = std::string(day) + separator + " " + month;
                    // An empty year drops its separator too, so fields of two parts are compared
                    // as well as fields of three.
                    if (*year) {
                        plain += std::string(1, separator) + year;
                        general += std::string(1, separator) + " " + year;
                    }
                    EXPECT_EQ(ParseDateRule(plain), ParseDateRule(general)) << plain;
                    ++compared;
                }
            }
        }
    }
    // The count, 576, shows that no loop was skipped.
    EXPECT_EQ(compared, 6 * 6 * 8 * 2);
    // Weekday rules: a digit and two letters, the same way.
    int weekdays = 0;
    // The list includes counts and letters that name no real rule, such as 0вс, 1ВС and 1вв,
    // because both paths must treat the bad ones alike.
    for (const char* day : {"0вс", "1пн", "2вт", "3ср", "4чт", "5пт", "6сб", "9вс", "1ВС", "1вв"}) {
        for (const char* month : {"0", "6", "08", "12", "13"}) {
            for (const char* year : {"", "2003", "-44", "123456789"}) {
                std::string plain = std::string(day) + "/" + month;
                std::string general = std::string(day) + "/ " + month;
                if (*year) {
                    plain += std::string(".") + year;
                    general += std::string(". ") + year;
                }
                const DateRule rule = ParseDateRule(plain);
                EXPECT_EQ(rule, ParseDateRule(general)) << plain;
                weekdays += rule.weekday.has_value();
            }
        }
    }
    // All 200 fields carry a weekday part, the bad ones included. ParseDateRule only records the
    // digit and the letters; they are rejected when the rule is worked out, as the table above
    // shows with day 0.
    EXPECT_EQ(weekdays, 10 * 5 * 4);
    // Comparing two paths would miss an error they share, so one field is checked against fixed
    // values.
    const DateRule caesar = ParseDateRule("15.03.-44");
    EXPECT_EQ(caesar.day, 15);
    EXPECT_EQ(caesar.month, 3);
    EXPECT_EQ(caesar.year, -44);
}

} // namespace
} // namespace plevo
