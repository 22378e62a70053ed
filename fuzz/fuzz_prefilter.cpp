// The views' quick pre-filters (the day window's test, the year test, the key
// test) may keep a line the view then does not list, but must never drop one
// it would: plevo-query and the reminder load only the lines they keep. Each line of the input is run through the
// full view alone, with every category shown and later years listed, and
// through its pre-filter.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/dates/CivilDate.h"
#include "data/events/EventStore.h"
#include "data/views/GridTable.h"
#include "data/views/Upcoming.h"
#include "data/events/Settings.h"
#include "data/files/TextFile.h"
#include "data/text/TextEncoding.h"
#include "data/text/Utf8.h"
#include "data/views/Views.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Query {
    plevo::CivilDate date; // 1..9999, the day view's date
    int following = 0;     // the days after it in the window of days
    int chronoYear = 0; // -9999..9999, the year view's year
    bool caseSensitive = true;
    std::string key; // as typed into the keyword search
};

// The first bytes choose the query; the rest is the text of an event file.
bool ReadQuery(std::string_view& data, Query& q)
{
    constexpr std::size_t kHead = 8;
    if (data.size() < kHead)
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    q.date.Year = 1 + (byte(0) | byte(1) << 8) % plevo::kMaxCivilYear;
    q.date.Month = 1 + byte(2) % 12;
    q.date.Day = 1 + byte(3) % plevo::MonthLength(q.date.Year, q.date.Month);
    q.chronoYear = static_cast<int>((byte(4) | byte(5) << 8) % 19999) - 9999;
    q.caseSensitive = byte(6) & 1;
    // Mostly short windows, as the reminder's, and now and then the longest.
    q.following = byte(6) >> 1 >= 120 ? plevo::DayWindow::kMaxFollowing : byte(6) >> 1;
    const std::size_t keyLength = byte(7) % 8;
    data.remove_prefix(kHead);
    if (data.size() < keyLength)
        return false;
    q.key.assign(data.substr(0, keyLength));
    data.remove_prefix(keyLength);
    return true;
}

// The views over one stored (UTF-8) line against the quick tests, asked about
// the bytes the loader shows them: `raw` in `encoding`.
void CheckStored(std::string_view line, std::string_view raw, plevo::TextEncoding encoding, const Query& q,
                 const plevo::DisplaySettings& settings)
{
    plevo::EventStore one;
    one.push_back(line);
    plevo::GridTable grid;

    // Every day of the window the day view lists the line on is one of the
    // window's days for it, and the loader's test keeps it in either form.
    const plevo::DayWindow window(plevo::YmdOf(q.date), q.following);
    const plevo::DayWindow::Offsets offsets = window.DaysOfLine(line);
    for (int offset = 0; offset < window.DayCount(); ++offset) {
        const plevo::CivilDate day = plevo::CivilOf(window.Day(offset));
        if (plevo::ShowDayEvents(grid, one, plevo::NameDayList(), settings, day).count == 0)
            continue;
        Check(std::find(offsets.begin(), offsets.end(), offset) != offsets.end());
        Check(window.MayListBytes(line, plevo::TextEncoding::Utf8) && window.MayListBytes(raw, encoding));
    }

    if (plevo::SearchYear(grid, one, settings, q.chronoYear).count > 0)
        Check(plevo::MayListInYear(line, q.chronoYear) && plevo::MayListInYear(raw, q.chronoYear));

    // The search text is typed: UTF-8, here the key's bytes read as the code page.
    std::string typed;
    plevo::AppendAsUtf8(typed, q.key, plevo::TextEncoding::Cp1251);
    if (plevo::SearchKeyword(grid, one, settings, typed, q.caseSensitive).count > 0) {
        const plevo::SearchKey key = plevo::SearchKeyOf(typed, q.caseSensitive);
        Check(plevo::MayListForKey(line, plevo::TextEncoding::Utf8, key));
        Check(plevo::MayListForKey(raw, encoding, key));
    }
}

// A line of a code page file, and the same bytes as a line of a UTF-8 file
// where they are well-formed UTF-8.
void CheckLine(std::string_view raw, const Query& q, const plevo::DisplaySettings& settings)
{
    std::string decoded;
    plevo::AppendAsUtf8(decoded, raw, plevo::TextEncoding::Cp1251);
    CheckStored(decoded, raw, plevo::TextEncoding::Cp1251, q, settings);
    if (plevo::utf8::Validate(raw).valid)
        CheckStored(raw, raw, plevo::TextEncoding::Utf8, q, settings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Query query;
    if (!ReadQuery(text, query))
        return 0;
    plevo::DisplaySettings settings;
    settings.ShowFutureEvent = true;
    plevo::ForEachTextLine(text, [&](std::string_view line) { CheckLine(line, query, settings); });
    return 0;
}
