#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace plevo {

struct ExportedEvent;

// An iCalendar file (RFC 5545) of the events, written by libical: UTF-8,
// CR LF, lines folded at 75 octets, text escaped. One all-day VEVENT per
// event, transparent, so that memorable dates never block time. `stamp`
// (UTC) is the DTSTAMP of every event: the same data and stamp give the
// same bytes.
std::string WriteICalendar(const std::vector<ExportedEvent>& events, std::time_t stamp);

} // namespace plevo
