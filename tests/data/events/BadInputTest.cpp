/*
 * Feeds damaged input to the event loader, the line and date parsers and the settings reader, and
 * checks that each gives a defined result. Random bytes come from fixed seeds; hand-written lines
 * add an overlong line and numbers too large to hold. Loaded lines then go through the same
 * splitting, labelling and sorting steps as in the views.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "data/DataTempDir.h"
#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/events/EventStore.h"
#include "data/files/IniFile.h"
#include "data/dates/Labels.h"
#include "data/events/Settings.h"

namespace plevo {
namespace {

using test::DataTempDir;

// The output of mt19937 is fixed by the standard, so a seed gives the same bytes on every run and
// a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// What every view does with a line; it must never read outside the line.
void RunLineThroughTheViews(std::string_view line)
{
    const LineParts parts = SplitEventLine(line);
    for (const std::uint16_t month : {std::uint16_t(0), std::uint16_t(7)}) {
        const DateField f = ParseDateField(parts.dateField, month, month == 0 ? 9999 : 2003);
        EXPECT_FALSE(FormatDateLabel(f).empty());
        EXPECT_GE(MakeSortKey(f).size(), 9u);
    }
    // The result is dropped on purpose: the call only has to get through the text.
    if (parts.hasMarker())
        SplitDescription(parts.rest, parts.marker());
}

TEST(BadInput, GarbageLinesAreHandled)
{
    DataTempDir dir;
    std::string garbage = RandomBytes(1 << 20, 7);
    // A Ctrl+Z would end the data before the cases below.
    std::replace(garbage.begin(), garbage.end(), '\x1A', '\x1B');
    // The leading line break ends the random bytes, so the 10 MiB of x form a line of their own.
    garbage += "\r\n" + std::string(10 * 1024 * 1024, 'x') + "\r\n";
    garbage += "12.04.1961\r\n";             // only a date field
    garbage += "99999999999/5 !overflow\r\n"; // numbers beyond 32 bits
    garbage += "1/99999999999/99999999999 %overflow\r\n";
    dir.Write("dates/bad.evd", garbage);
    dir.Write("evdfile.ini", "bad.evd\r\n");
    const AppPaths paths = AppPaths::FromAppDir(dir.Dir());
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths, store).ok());
    // The four lines appended after the random bytes must all have been kept.
    ASSERT_GE(store.size(), 4u);

    bool sawLong = false;
    for (std::size_t i = 0; i < store.size(); ++i) {
        RunLineThroughTheViews(store[i]);
        // Matches the exact length, so a long line cut short or split would not count.
        sawLong = sawLong || store[i].size() == 10 * 1024 * 1024;
    }
    EXPECT_TRUE(sawLong);

    EXPECT_EQ(SplitEventLine("12.04.1961").dateField, "");
    EXPECT_FALSE(SplitEventLine("12.04.1961 ").hasMarker());
    // A day that overflows becomes 0 while the month 5 is still read. In the next case the month
    // becomes 100 and the year 0. 2147483648 is one more than a signed 32-bit number holds, and
    // that year also becomes 0.
    EXPECT_EQ(ParseDateField("99999999999/5", 0, 9999), (DateField{0, 5, 0}));
    EXPECT_EQ(ParseDateField("1/99999999999/99999999999", 0, 9999), (DateField{1, 100, 0}));
    EXPECT_EQ(ParseDateField("1/1/2147483648", 0, 9999), (DateField{1, 1, 0}));
}

TEST(BadInput, IniOfRandomBytesGivesDefaults)
{
    DataTempDir dir;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::string path = dir.Write("PlevoCalendar.ini", RandomBytes(4096 * seed, seed));
        EXPECT_EQ(ReadSettings(path), DisplaySettings{}) << seed;
        // Writes over the random bytes, so the second read checks that settings can be saved into
        // a damaged file.
        ASSERT_TRUE(WriteSettings(path, DisplaySettings{}));
        EXPECT_EQ(ReadSettings(path), DisplaySettings{}) << seed;
    }
    // The literal is broken before the 7 because a hex escape takes in all hex digits after it,
    // and "\x007" would be a single character.
    const IniFile ini(std::string("[Options\x00]\r\nTimeShowHint=\x00" "7\r\n[\r\n]\r\n=\r\n[]=[\r\n", 38));
    EXPECT_EQ(ini.ReadInteger("Options", "TimeShowHint", 5), 5);
}

} // namespace
} // namespace plevo
