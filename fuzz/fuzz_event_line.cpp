#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/dates/Labels.h"
#include "data/events/Settings.h"
#include "data/files/TextFile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Everything a view does with one line of an event file.
void RunLine(std::string_view line, std::uint16_t month, std::uint16_t year)
{
    const plevo::LineParts parts = plevo::SplitEventLine(line);
    Check(parts.dateField.size() + parts.rest.size() <= line.size());
    for (const auto& [m, y] : {std::pair{month, year}, std::pair{std::uint16_t(0), std::uint16_t(9999)}}) {
        const plevo::DateField f = plevo::ParseDateField(parts.dateField, m, y);
        Check(!plevo::FormatDateLabel(f).empty());
        const std::string key = plevo::MakeSortKey(f);
        Check(key.size() >= 9 && (key[0] == 'a' || key[0] == 'b' || key[0] == 'c'));
        Check(!plevo::ElapsedYearsText(f.year, y).empty());
    }
    // A day counted from Easter: its offset within the form's range, its rule
    // as a label and a key among the yearless ones, and its day found in any
    // year the line's bytes choose.
    const plevo::DateRule rule = plevo::ParseDateRule(parts.dateField);
    if (rule.easter) {
        Check(rule.easter->offset >= -plevo::kMaxEasterOffset && rule.easter->offset <= plevo::kMaxEasterOffset);
        std::string label;
        plevo::AppendDateLabel(label, *rule.easter);
        std::string key;
        plevo::AppendSortKey(key, *rule.easter);
        Check(!label.empty() && key.size() >= 9 && key[0] == 'a');
        const int chosenYear = 1 + year % plevo::kMaxCivilYear;
        const plevo::MovableFeasts feasts(plevo::CivilDate{chosenYear, 1 + month % 12, 1 + month % 28});
        feasts.FallsOn(*rule.easter);
    }
    if (parts.hasMarker()) {
        const plevo::Description d = plevo::SplitDescription(parts.rest, parts.marker());
        Check(d.comment.empty() || d.comment.compare(0, 2, "\r\n") == 0);
        plevo::IsCategoryShown(plevo::DisplaySettings{}, parts.marker());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first bytes choose the month and year a weekday rule is evaluated in;
    // the rest is the text of an event file.
    if (size < 3)
        return 0;
    const std::uint16_t month = static_cast<std::uint16_t>(data[0] % 14);
    const std::uint16_t year = static_cast<std::uint16_t>(1 + (data[1] | (data[2] << 8)) % 9999);
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    plevo::ForEachTextLine(text, [&](std::string_view line) { RunLine(line, month, year); });
    RunLine(text, month, year);
    return 0;
}
