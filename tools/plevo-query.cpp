// plevo-query: the day view, the year view and the keyword search of Plevo
// Calendar in a terminal, computed by the same data library as the program,
// from the data beside this executable. It never writes a file.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "FileErrorText.h"
#include "data/files/AppPaths.h"
#include "data/text/Cp1251.h"
#include "data/dates/CivilDate.h"
#include "data/dates/DateRules.h"
#include "data/files/ErrorReasons.h"
#include "data/events/EventLine.h"
#include "data/events/EventStore.h"
#include "data/views/GridTable.h"
#include "data/events/Settings.h"
#include "data/views/Upcoming.h"
#include "data/text/Utf8.h"
#include "data/views/Views.h"
#include "IcsExport.h"

namespace {

using namespace plevo;

constexpr int kExitOk = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWriteFailed = 3;

constexpr std::string_view kUsage =
    "Использование:\n"
    "  plevo-query [--tsv] day [ГГГГ-ММ-ДД]       события дня (без даты: сегодня) и именинники\n"
    "  plevo-query [--tsv] year ГОД                события года, от -9999 до 9999\n"
    "  plevo-query [--tsv] search [--nocase] ТЕКСТ события, в тексте которых есть ТЕКСТ (от 3 символов)\n"
    "  plevo-query [--tsv] upcoming [N] [--from ГГГГ-ММ-ДД]\n"
    "                                              события и именины сегодня и в следующие N дней\n"
    "                                              (от 0 до 366, без N: 7), по дням; пустые дни пропускаются\n"
    "  plevo-query ics [--from ГОД] [--to ГОД] [--names] [--alarm ДНЕЙ] > даты.ics\n"
    "                                              показываемые события (с --names и именины)\n"
    "                                              в файле iCalendar для календаря на компьютере или телефоне\n"
    "\n"
    "  --tsv     вывод для скриптов: заголовок, затем строки таблицы со всеми ячейками через TAB;\n"
    "            для day после строки \"--\" имена, по одному в строке; для upcoming перед ячейками\n"
    "            каждой строки дата ГГГГ-ММ-ДД, а после \"--\" дата и имя; \\ \\t \\r \\n экранируются\n"
    "  --nocase  искать без учёта регистра букв\n"
    "  --from    upcoming: первый день (по умолчанию сегодня);\n"
    "            ics: первый год дней, отсчитанных от Пасхи (по умолчанию текущий)\n"
    "  --to      ics: последний год дней, отсчитанных от Пасхи (по умолчанию --from + 10,\n"
    "            не больше чем --from + 200)\n"
    "  --names   ics: добавить именины из names.inf\n"
    "  --alarm   ics: напоминание за ДНЕЙ дней (от 0 до 30) в 9:00, при 0 - в начале дня\n"
    "  --help    эта справка\n"
    "  --        конец параметров (для ТЕКСТА, который начинается с --)\n"
    "\n"
    "Данные (evdfile.ini, dates/, names.inf, PlevoCalendar.ini) лежат рядом с программой, если там\n"
    "есть evdfile.ini; иначе в $XDG_DATA_HOME/plevo-calendar (~/.local/share/plevo-calendar),\n"
    "которая при первом запуске заполняется образцом.\n"
    "Код возврата: 0 - ответ дан; 1 - не готова папка данных, не прочитан список файлов или файл\n"
    "имён (ответ по тому, что удалось загрузить); 2 - ошибка в аргументах; 3 - ответ не удалось\n"
    "вывести.\n";

enum class Command { Day, Year, Search, Upcoming, Ics };

struct Query {
    bool help = false;
    bool tsv = false;
    Command command = Command::Day;
    CivilDate date;     // of the day view, and the first day of upcoming
    int year = 0;       // of the year view
    int following = 7;  // upcoming: the days after the first
    std::string text;   // of the search, UTF-8
    bool caseSensitive = true;
    IcsRequest ics;
};

struct UsageError {
    std::string message;
};

std::optional<int> ReadDecimal(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

void ReadDate(std::string_view text, Query& query)
{
    const UsageError bad{"неверная дата \"" + std::string(text) + "\": нужна дата ГГГГ-ММ-ДД с годом от 1 до 9999"};
    const std::size_t first = text.find('-');
    const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos)
        throw bad;
    const auto year = ReadDecimal(text.substr(0, first), 4);
    const auto month = ReadDecimal(text.substr(first + 1, second - first - 1), 2);
    const auto day = ReadDecimal(text.substr(second + 1), 2);
    if (!year || !month || !day || *year < kMinCivilYear || *month < 1 || *month > 12)
        throw bad;
    const CivilDate date{*year, *month, *day};
    if (!IsValidDate(date))
        throw UsageError{"неверная дата \"" + std::string(text) + "\": в этом месяце нет такого дня"};
    query.date = date;
}

// A year of the calendar, 1..9999, given with an option.
int ReadOptionYear(std::string_view option, std::string_view text)
{
    const std::optional<int> year = ReadDecimal(text, 4);
    if (!year || *year < kMinCivilYear)
        throw UsageError{"неверный год \"" + std::string(text) + "\" после " + std::string(option) +
                         ": нужен год от 1 до 9999"};
    return *year;
}

struct IcsOptions {
    std::optional<std::string_view> from, to, alarm;
    bool names = false;
};

void ReadIcsOptions(const IcsOptions& options, CivilDate today, IcsRequest& request)
{
    // Dates lists reach ten years past the first one unless told otherwise.
    constexpr int kListYears = 10;
    request.firstYear = options.from ? ReadOptionYear("--from", *options.from) : today.Year;
    request.lastYear = options.to ? ReadOptionYear("--to", *options.to)
                                  : std::min(request.firstYear + kListYears, kMaxCivilYear);
    if (request.lastYear < request.firstYear)
        throw UsageError{"--to раньше, чем --from"};
    if (request.lastYear - request.firstYear > kMaxListedYears)
        throw UsageError{"--to дальше --from больше чем на " + std::to_string(kMaxListedYears) + " лет"};
    if (options.alarm) {
        const std::optional<int> days = ReadDecimal(*options.alarm, 2);
        if (!days || *days > kMaxAlarmDaysAhead)
            throw UsageError{"неверное число дней \"" + std::string(*options.alarm) + "\" после --alarm: нужно число от 0 до " +
                             std::to_string(kMaxAlarmDaysAhead)};
        request.alarmDaysAhead = *days;
    }
    request.nameDays = options.names;
}

Query ParseArguments(int argc, char** argv)
{
    Query query;
    bool nocase = false;
    IcsOptions ics;
    std::optional<std::string_view>& from = ics.from;
    bool optionsEnd = false;
    std::vector<std::string_view> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnd || arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (!optionsEnd && arg == "-h") {
                query.help = true;
                continue;
            }
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help") {
            query.help = true;
        } else if (arg == "--tsv") {
            query.tsv = true;
        } else if (arg == "--nocase") {
            nocase = true;
        } else if (arg == "--names") {
            ics.names = true;
        } else if (arg == "--from" || arg == "--to" || arg == "--alarm") {
            if (i + 1 == argc)
                throw UsageError{"после " + std::string(arg) + " нужно значение"};
            (arg == "--from" ? from : arg == "--to" ? ics.to : ics.alarm) = argv[++i];
        } else {
            throw UsageError{"неизвестный параметр " + std::string(arg)};
        }
    }
    if (query.help)
        return query;
    if (operands.empty())
        throw UsageError{"не указана команда: day, year, search, upcoming или ics"};

    const std::string_view command = operands.front();
    const std::size_t extra = operands.size() - 1;
    if (command == "day") {
        query.command = Command::Day;
        if (extra > 1)
            throw UsageError{"day принимает одну дату"};
        if (extra == 1)
            ReadDate(operands[1], query);
        else
            query.date = LocalToday();
    } else if (command == "year") {
        query.command = Command::Year;
        if (extra != 1)
            throw UsageError{"year принимает один год"};
        std::string_view text = operands[1];
        const bool negative = !text.empty() && text.front() == '-';
        if (negative)
            text.remove_prefix(1);
        const auto year = ReadDecimal(text, 4);
        if (!year)
            throw UsageError{"неверный год \"" + std::string(operands[1]) + "\": нужно целое число от -9999 до 9999"};
        query.year = negative ? -*year : *year;
    } else if (command == "search") {
        query.command = Command::Search;
        if (extra != 1)
            throw UsageError{"search принимает один текст (текст с пробелами заключите в кавычки)"};
        if (!utf8::Validate(operands[1]).valid)
            throw UsageError{"текст поиска не в кодировке UTF-8"};
        query.text = std::string(operands[1]);
    } else if (command == "upcoming") {
        query.command = Command::Upcoming;
        if (extra > 1)
            throw UsageError{"upcoming принимает одно число дней"};
        if (extra == 1) {
            const std::optional<int> following = ReadDecimal(operands[1], 3);
            if (!following || *following > DayWindow::kMaxFollowing)
                throw UsageError{"неверное число дней \"" + std::string(operands[1]) + "\": нужно число от 0 до " +
                                 std::to_string(DayWindow::kMaxFollowing)};
            query.following = *following;
        }
        if (from)
            ReadDate(*from, query);
        else
            query.date = LocalToday();
    } else if (command == "ics") {
        query.command = Command::Ics;
        if (extra != 0)
            throw UsageError{"ics не принимает других аргументов, кроме --from, --to, --names и --alarm"};
        ReadIcsOptions(ics, LocalToday(), query.ics);
    } else {
        throw UsageError{"неизвестная команда " + std::string(command)};
    }
    if (nocase && query.command != Command::Search)
        throw UsageError{"--nocase бывает только у search"};
    if (from && query.command != Command::Ics && query.command != Command::Upcoming)
        throw UsageError{"--from бывает только у upcoming и ics"};
    if ((ics.to || ics.names || ics.alarm) && query.command != Command::Ics)
        throw UsageError{"--to, --names и --alarm бывают только у ics"};
    if (query.tsv && query.command == Command::Ics)
        throw UsageError{"--tsv не бывает у ics"};
    query.caseSensitive = !nocase;
    return query;
}

// Every byte of UTF-8 text as a script reads it: "\\", TAB, CR and LF
// escaped, every other byte itself; at most two bytes, kept in the low bytes
// of a word so that each is one look-up and one store: an answer may hold
// millions of bytes.
struct ByteText {
    std::uint32_t bytes; // in memory order
    std::uint32_t size;
};

const std::array<ByteText, 256>& EscapedTable()
{
    static const std::array<ByteText, 256> table = [] {
        std::array<ByteText, 256> t{};
        for (int b = 0; b < 256; ++b) {
            std::string text;
            switch (static_cast<char>(b)) {
            case '\\': text = "\\\\"; break;
            case '\t': text = "\\t"; break;
            case '\r': text = "\\r"; break;
            case '\n': text = "\\n"; break;
            default: text = std::string(1, static_cast<char>(b));
            }
            ByteText& entry = t[static_cast<std::size_t>(b)];
            std::memcpy(&entry.bytes, text.data(), text.size());
            entry.size = static_cast<std::uint32_t>(text.size());
        }
        return t;
    }();
    return table;
}

// Writes the escaped text at `end`, which has room for EscapedRoom bytes;
// gives the new end.
char* EscapeInto(char* end, std::string_view text)
{
    const auto& table = EscapedTable();
    for (const char c : text) {
        const ByteText& escaped = table[static_cast<unsigned char>(c)];
        std::memcpy(end, &escaped.bytes, sizeof escaped.bytes);
        end += escaped.size;
    }
    return end;
}

// Two bytes per byte at most, and room for the last four-byte store.
constexpr std::size_t EscapedRoom(std::size_t textBytes) { return textBytes * 2 + 4; }

void AppendEscaped(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    out.resize(start + EscapedRoom(text.size()));
    char* const end = EscapeInto(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// Text from the data files goes to a terminal: control characters would be
// taken as commands by it, so they are shown as "?" (a tab as a space), the
// C1 controls U+0080..U+009F too.
void AppendForTerminal(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += ' ';
        } else if (b < 0x20 || b == 0x7F) {
            out += '?';
        } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += '?';
            ++i;
        } else {
            out += c;
        }
    }
}

// The length of the UTF-8 sequence at the front of `text`, 0 when it is not
// one (a stray or missing continuation byte, an overlong form, a surrogate or
// a number past U+10FFFF); `code` receives its code point.
std::size_t Utf8SequenceAt(std::string_view text, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// What the user typed, echoed in a message: C0 and C1 control characters and
// bytes that are no UTF-8 would be taken as commands by the terminal, so each
// shows as "?".
std::string Utf8ForTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = Utf8SequenceAt(text, code);
        if (length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F))
            out += '?';
        else
            out.append(text.substr(0, length));
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return out;
}

std::vector<std::string_view> SplitCrLf(std::string_view text)
{
    std::vector<std::string_view> lines;
    if (text.empty())
        return lines;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 2);
    }
    return lines;
}

void WriteTsv(std::string& out, const GridTable& grid, const std::string& caption,
              const std::vector<std::string>* nameDays)
{
    AppendEscaped(out, caption);
    out += '\n';
    for (int row = 1; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (col)
                out += '\t';
            AppendEscaped(out, grid.Cell(col, row));
        }
        out += '\n';
    }
    if (nameDays) {
        out += "--\n";
        for (const std::string& name : *nameDays) {
            AppendEscaped(out, name);
            out += '\n';
        }
    }
}

struct Style {
    bool colour = false;
    const DisplaySettings* settings = nullptr;

    // The row's category colour, as the grid draws it; black, the grid's own
    // text colour, stays the terminal's own so that it shows on a dark screen.
    std::string RowStart(std::string_view marker) const
    {
        if (!colour)
            return {};
        const RgbColor rgb = RgbOf(MarkerColor(*settings, marker));
        if (rgb == RgbOf(kBgrBlack))
            return {};
        return "\x1b[38;2;" + std::to_string(rgb.red) + ";" + std::to_string(rgb.green) + ";" +
               std::to_string(rgb.blue) + "m";
    }
    std::string_view Bold() const { return colour ? "\x1b[1m" : ""; }
    std::string_view Reset() const { return colour ? "\x1b[0m" : ""; }
};

void WriteTable(std::string& out, const GridTable& grid, const GridColumns& layout, const std::string& caption,
                const std::vector<std::string>* nameDays, const Style& style)
{
    std::vector<int> shown{layout.date};
    if (layout.elapsed >= 0)
        shown.push_back(layout.elapsed);
    shown.push_back(layout.description);

    // Widths count characters: every character of a cell takes one place on screen.
    std::vector<std::size_t> widths(shown.size(), 0);
    for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
        for (int row = 0; row < grid.RowCount(); ++row)
            widths[k] = std::max(widths[k], utf8::CountChars(TrimControls(grid.Cell(shown[k], row))));
    }
    std::size_t indent = 0;
    for (std::size_t k = 0; k + 1 < shown.size(); ++k)
        indent += widths[k] + 2;

    out += style.Bold();
    AppendForTerminal(out, caption);
    out += style.Reset();
    out += "\n\n";
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::string start = row == 0 ? std::string(style.Bold()) : style.RowStart(grid.Cell(layout.marker, row));
        out += start;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::string_view cell = TrimControls(grid.Cell(shown[k], row));
            AppendForTerminal(out, cell);
            if (k + 1 < shown.size())
                out.append(widths[k] - utf8::CountChars(cell) + 2, ' ');
        }
        const std::vector<std::string_view> comment = SplitCrLf(grid.Cell(layout.comment, row));
        for (std::size_t k = 1; k < comment.size(); ++k) {
            out += '\n';
            out.append(indent + 2, ' ');
            AppendForTerminal(out, comment[k]);
        }
        if (!start.empty())
            out += style.Reset();
        out += '\n';
    }
    if (nameDays && !nameDays->empty()) {
        out += '\n';
        out += style.Bold();
        out += "Именинники:";
        out += style.Reset();
        out += '\n';
        for (const std::string& name : *nameDays) {
            out += "  ";
            AppendForTerminal(out, TrimControls(name));
            out += '\n';
        }
    }
}

// 0 when every byte is written, otherwise the error number.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The answer on standard output, in full: a full disk, a closed output or a
// device that takes nothing is reported rather than passed off as an answer.
// Closing shows the errors a file system keeps until then.
int WriteAnswer(std::string_view bytes, int status)
{
    int err = WriteAll(STDOUT_FILENO, bytes);
    if (err == 0 && ::close(STDOUT_FILENO) != 0 && errno != EINTR)
        err = errno;
    if (err == 0)
        return status;
    WriteAll(STDERR_FILENO, "plevo-query: не удалось вывести ответ: " + ReasonText(err) + "\n");
    return kExitWriteFailed;
}

// "2026-12-16"
std::string IsoDate(std::chrono::year_month_day date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// upcoming --tsv: one line per event, the date and then the cells of the day
// view; after all of them "--" and one line per name, the date and the name
// as the day view gives it. Written to standard output day by day through one
// buffer of kept memory: a year ahead may hold millions of bytes.
class UpcomingTsvWriter {
public:
    UpcomingTsvWriter() { out_.reserve(2 * kFlushBytes); }

    void Day(std::chrono::year_month_day date, const GridTable& grid, const DayViewText& text)
    {
        const std::string iso = IsoDate(date);
        for (int row = 1; row <= text.count; ++row) {
            // One row is sized once: a year ahead may hold millions of cells.
            std::size_t room = iso.size() + 1;
            for (int col = 0; col < grid.ColCount(); ++col)
                room += 1 + EscapedRoom(grid.Cell(col, row).size());
            const std::size_t start = out_.size();
            out_.resize(start + room);
            char* end = std::copy(iso.begin(), iso.end(), out_.data() + start);
            for (int col = 0; col < grid.ColCount(); ++col) {
                *end++ = '\t';
                end = EscapeInto(end, grid.Cell(col, row));
            }
            *end++ = '\n';
            out_.resize(static_cast<std::size_t>(end - out_.data()));
        }
        for (const std::string& name : text.nameDays) {
            names_ += iso;
            names_ += '\t';
            AppendEscaped(names_, name);
            names_ += '\n';
        }
        if (out_.size() >= kFlushBytes) {
            WriteAll(STDOUT_FILENO, out_);
            out_.clear();
        }
    }

    void Finish()
    {
        out_ += "--\n";
        out_ += names_;
        WriteAll(STDOUT_FILENO, out_);
    }

private:
    static constexpr std::size_t kFlushBytes = 1 << 20;
    std::string out_;
    std::string names_;
};

// upcoming for people, day by day: a heading, the rows indented under it in
// columns that line up over all the days, each comment line under its row's
// text, then the name days; days with nothing are left out.
class UpcomingTableWriter {
public:
    UpcomingTableWriter(std::chrono::year_month_day today, const Style& style) : today_(today), style_(style) {}

    void Day(std::chrono::year_month_day date, const GridTable& grid, const DayViewText& text)
    {
        if (text.count == 0 && text.nameDays.empty())
            return;
        const GridColumns& layout = DayGridColumns();
        Shown& day = days_.emplace_back();
        day.heading = UpcomingHeading(date, today_);
        for (int row = 1; row <= text.count; ++row) {
            Row& r = day.rows.emplace_back();
            r.date = TrimControls(grid.Cell(layout.date, row));
            r.elapsed = TrimControls(grid.Cell(layout.elapsed, row));
            r.description = TrimControls(grid.Cell(layout.description, row));
            r.marker = grid.Cell(layout.marker, row);
            r.comment = grid.Cell(layout.comment, row);
            dateWidth_ = std::max(dateWidth_, utf8::CountChars(r.date));
            elapsedWidth_ = std::max(elapsedWidth_, utf8::CountChars(r.elapsed));
        }
        for (const std::string& name : text.nameDays) {
            const std::string_view trimmed = TrimControls(name);
            if (!trimmed.empty())
                day.names.emplace_back(trimmed);
        }
    }

    void Finish(std::string& out) const
    {
        constexpr std::size_t kIndent = 2;
        constexpr std::size_t kGap = 2;
        // Widths count characters: every character takes one place on screen.
        const std::size_t textColumn = kIndent + dateWidth_ + kGap + elapsedWidth_ + kGap;
        for (const Shown& day : days_) {
            if (&day != &days_.front())
                out += '\n';
            out += style_.Bold();
            AppendForTerminal(out, day.heading);
            out += style_.Reset();
            out += '\n';
            for (const Row& row : day.rows) {
                const std::string start = style_.RowStart(row.marker);
                out += start;
                out.append(kIndent, ' ');
                AppendForTerminal(out, row.date);
                out.append(dateWidth_ - utf8::CountChars(row.date) + kGap, ' ');
                AppendForTerminal(out, row.elapsed);
                out.append(elapsedWidth_ - utf8::CountChars(row.elapsed) + kGap, ' ');
                AppendForTerminal(out, row.description);
                // Under the text that follows the hint's "* ", as the day view puts it.
                const std::vector<std::string_view> comment = SplitCrLf(row.comment);
                for (std::size_t k = 1; k < comment.size(); ++k) {
                    out += '\n';
                    out.append(textColumn + kGap, ' ');
                    AppendForTerminal(out, comment[k]);
                }
                if (!start.empty())
                    out += style_.Reset();
                out += '\n';
            }
            if (!day.names.empty()) {
                out.append(kIndent, ' ');
                out += "Именинники: ";
                for (const std::string& name : day.names) {
                    if (&name != &day.names.front())
                        out += ", ";
                    AppendForTerminal(out, name);
                }
                out += '\n';
            }
        }
        if (days_.empty())
            out += "Событий и именин в эти дни нет.\n";
    }

private:
    struct Row {
        std::string date, elapsed, description, marker, comment;
    };
    struct Shown {
        std::string heading;
        std::vector<Row> rows;
        std::vector<std::string> names;
    };

    std::chrono::year_month_day today_;
    const Style& style_;
    std::vector<Shown> days_;
    std::size_t dateWidth_ = 0;
    std::size_t elapsedWidth_ = 0;
};

bool WantsColour()
{
    const char* noColour = std::getenv("NO_COLOR");
    return ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0');
}

int Run(const Query& query)
{
    const DataFolder folder = PrepareDataFolder();
    const AppPaths& paths = folder.Paths;
    int status = kExitOk;
    std::string errors;
    const auto noteText = [&](const std::string& message) {
        errors += "plevo-query: " + message + "\n";
        status = kExitLoadFailed;
    };
    const auto note = [&](const FileResult& result) {
        if (!result.ok())
            noteText(FileErrorText(result.error()));
    };
    if (!folder.Error.empty())
        noteText(folder.Error);
    const DisplaySettings settings = ReadSettings(paths.SettingsPath);
    if (query.command == Command::Ics) {
        const IcsOutput ics = ExportIcs(paths, settings, query.ics);
        WriteAll(STDERR_FILENO, errors + ics.notes);
        return WriteAnswer(ics.calendar, ics.loadFailed ? kExitLoadFailed : status);
    }
    if (query.command == Command::Upcoming) {
        const DayWindow window(YmdOf(query.date), query.following);
        EventStore lines;
        std::int32_t total = 0;
        // The window reads the whole date field, weekday names included: it
        // looks at the field as the store will hold it. A field of ASCII
        // (digits, separators) reads the same in both encodings; any other
        // is decoded alone, with the space that ends it. A line without a
        // space has no date field and falls on no day.
        std::string decoded;
        note(LoadEventStore(paths, lines, total, [&](std::string_view line, TextEncoding encoding) {
            if (encoding == TextEncoding::Utf8)
                return window.MayList(line);
            const std::size_t space = line.find(' ');
            if (space == std::string_view::npos)
                return false;
            const std::string_view field = line.substr(0, space + 1);
            if (std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                return window.MayList(field);
            decoded.clear();
            AppendAsUtf8(decoded, field, encoding);
            return window.MayList(decoded);
        }));
        NameDayList nameList;
        note(LoadNameDays(paths, nameList));
        const Style style{WantsColour(), &settings};
        WriteAll(STDERR_FILENO, errors);
        UpcomingTsvWriter tsv;
        UpcomingTableWriter table(YmdOf(LocalToday()), style);
        ShowUpcomingDays(lines, total, nameList, settings, window,
                         [&](std::chrono::year_month_day date, const GridTable& grid, const DayViewText& text) {
                             if (query.tsv)
                                 tsv.Day(date, grid, text);
                             else
                                 table.Day(date, grid, text);
                         });
        if (query.tsv) {
            tsv.Finish();
        } else {
            std::string out;
            table.Finish(out);
            WriteAll(STDOUT_FILENO, out);
        }
        return status;
    }

    EventStore lines;
    std::int32_t total = 0;
    GridTable grid;
    const auto reserveRows = [&] { grid.ReserveRows(static_cast<int>(lines.size()) + 2); };
    std::string caption;
    std::vector<std::string> nameDays;
    const std::vector<std::string>* names = nullptr;
    const GridColumns* layout = &EventGridColumns();
    switch (query.command) {
    case Command::Day: {
        note(LoadEventStore(paths, lines, total,
                            [&](std::string_view line, TextEncoding) { return MayListOnDay(line, query.date); }));
        reserveRows();
        NameDayList nameList;
        note(LoadNameDays(paths, nameList));
        DayViewText text = ShowDayEvents(grid, lines, total, nameList, settings, query.date);
        caption = std::move(text.caption);
        nameDays = std::move(text.nameDays);
        names = &nameDays;
        layout = &DayGridColumns();
        break;
    }
    case Command::Year:
        note(LoadEventStore(paths, lines, total,
                            [&](std::string_view line, TextEncoding) { return MayListInYear(line, query.year); }));
        reserveRows();
        caption = SearchYear(grid, lines, total, settings, query.year).caption;
        break;
    case Command::Search: {
        const SearchKey key = SearchKeyOf(query.text, query.caseSensitive);
        note(LoadEventStore(paths, lines, total, [&](std::string_view line, TextEncoding encoding) {
            return MayListForKey(line, encoding, key);
        }));
        reserveRows();
        caption = SearchKeyword(grid, lines, total, settings, query.text, query.caseSensitive).caption;
        break;
    }
    case Command::Upcoming:
    case Command::Ics:
        break; // answered above
    }

    std::string out;
    out.reserve(static_cast<std::size_t>(grid.RowCount()) * 160 + nameDays.size() * 32 + 256);
    if (query.tsv)
        WriteTsv(out, grid, caption, names);
    else
        WriteTable(out, grid, *layout, caption, names, Style{WantsColour(), &settings});
    WriteAll(STDERR_FILENO, errors);
    return WriteAnswer(out, status);
}

// A standard output or error that was closed is held by /dev/null opened for
// reading: no data file opened later takes its number and receives the
// answer, and writing there fails as writing to a closed output does.
void HoldClosedOutputs()
{
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (held >= 0 && held != fd) {
                ::dup2(held, fd);
                ::close(held);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    HoldClosedOutputs();
    Query query;
    try {
        query = ParseArguments(argc, argv);
    } catch (const UsageError& error) {
        // The message quotes the arguments as typed.
        WriteAll(STDERR_FILENO, "plevo-query: " + Utf8ForTerminal(error.message) + "\n\n" + std::string(kUsage));
        return kExitUsage;
    }
    if (query.help)
        return WriteAnswer(kUsage, kExitOk);
    try {
        return Run(query);
    } catch (const std::bad_alloc&) {
        // Data too large for the memory left: said, not a crash.
        WriteAll(STDERR_FILENO, "plevo-query: недостаточно памяти для ответа\n");
        return kExitLoadFailed;
    }
}
