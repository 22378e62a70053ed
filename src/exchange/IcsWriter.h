#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plevo {

struct ExportedEvent;

// The property of every entry that holds the line's own date field and
// marker (ExportedEvent::source), so that an import gives the line back.
inline constexpr std::string_view kSourceProperty = "X-PLEVO-FIELD";

struct EntryOptions {
    // The DTSTAMP of every entry (UTC): the same data and stamp give the same
    // bytes. A time outside the years 1..9999 is taken as the nearest one inside.
    std::time_t stamp = 0;
    // A VALARM in every entry that reminds that many days ahead (0..30) at
    // 09:00, or at the start of the day for 0.
    std::optional<int> alarmDaysAhead;
    // Lines that go into every entry after its own, each ending in CR LF.
    std::string extraLines;
};

// The entries of events in iCalendar (RFC 5545), written by libical: UTF-8,
// CR LF, lines folded at 75 octets, text escaped. Each entry is an all-day
// VEVENT, transparent, so that memorable dates never block time. An event
// with a recurrence rule is one entry; a list of days one entry per day.
class EntryWriter {
public:
    explicit EntryWriter(const EntryOptions& options);

    static std::size_t EntryCount(const ExportedEvent& event);
    static std::string EntryUid(const ExportedEvent& event, std::size_t entry);
    // Appends the VEVENT of entry `entry` (< EntryCount) of the event.
    void AppendEntry(const ExportedEvent& event, std::size_t entry, std::string& out);

    // What a whole calendar has before its VEVENTs, and after them.
    const std::string& CalendarStart() const { return frameStart_; }
    const std::string& CalendarEnd() const { return frameEnd_; }

private:
    const std::string& Body(const ExportedEvent& event);

    EntryOptions options_;
    std::string stamp_;
    std::string transparent_;
    std::string frameStart_;
    std::string frameEnd_;
    std::unordered_map<std::string, std::string> rules_;
    std::unordered_map<std::string, std::string> categories_;
    // The lines of the last event's entries after the dates: every entry of a list has them.
    const ExportedEvent* bodyOf_ = nullptr;
    std::string bodyUid_;
    std::string body_;
};

// An iCalendar file of every entry of the events.
std::string WriteICalendar(const std::vector<ExportedEvent>& events, const EntryOptions& options);

} // namespace plevo
