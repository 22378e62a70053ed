#pragma once

#include <string>
#include <string_view>

#include "data/dates/CivilDate.h"
#include "data/views/CalendarExport.h"

// The command line of plevo-query and of its companion plevo-exchange: both
// read it by the same rules, so that a command handed on to the companion
// means there what it meant here.
namespace plevo::query {

enum class Command {
    Day,      // the day view
    Year,     // the year view
    Search,   // the keyword search
    Upcoming, // the day views of today and the days ahead
    Ics,      // the calendar file (plevo-exchange)
    Publish,  // the events put on a CalDAV server (plevo-exchange)
};

// The command's word on the command line: "day", "ics".
std::string_view CommandName(Command command);

// Whether the command is carried out by plevo-exchange, the companion that
// links the calendar-file library.
bool IsExchangeCommand(Command command);

// Where and how the events are published.
struct PublishRequest {
    std::string url;           // the calendar collection, as typed
    std::string user;          // empty: no login
    std::string passwordFile;  // empty: the environment or the secret store
    bool force = false;        // overwrite what changed on the server
    int timeoutSeconds = 30;   // the longest wait for an answer
};

struct Query {
    bool help = false;
    bool tsv = false;
    Command command = Command::Day;
    CivilDate date;     // of the day view, and the first day of upcoming
    int year = 0;       // of the year view
    int following = 7;  // upcoming: the days after the first
    std::string text;   // of the search, UTF-8
    bool caseSensitive = true;
    CalendarExportOptions ics; // of ics and publish
    PublishRequest publish;
};

// A command line that asks for nothing that can be done; the message is
// said with the usage.
struct UsageError {
    std::string message;
};

// The usage, for --help and after a usage error.
std::string_view Usage();

// Throws UsageError.
Query ParseArguments(int argc, char** argv);

} // namespace plevo::query
