// plevo-query: the day view, the year view and the keyword search of Plevo
// Calendar in a terminal, computed by the same data library as the program,
// from the data beside this executable. It never writes a file.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "FileErrorText.h"
#include "data/AppPaths.h"
#include "data/DateRules.h"
#include "data/EventLine.h"
#include "data/EventStore.h"
#include "data/GridTable.h"
#include "data/Settings.h"
#include "data/Utf8.h"
#include "data/Views.h"
#include "IcsExport.h"

namespace {

using namespace plevo;

constexpr int kExitOk = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Использование:\n"
    "  plevo-query [--tsv] day [ГГГГ-ММ-ДД]       события дня (без даты: сегодня) и именинники\n"
    "  plevo-query [--tsv] year ГОД                события года, от -9999 до 9999\n"
    "  plevo-query [--tsv] search [--nocase] ТЕКСТ события, в тексте которых есть ТЕКСТ (от 3 символов)\n"
    "  plevo-query ics [--from ГОД] [--to ГОД] [--names] > даты.ics\n"
    "                                              показываемые события (с --names и именины)\n"
    "                                              в файле iCalendar для календаря на компьютере или телефоне\n"
    "\n"
    "  --tsv     вывод для скриптов: заголовок, затем строки таблицы со всеми ячейками через TAB;\n"
    "            для day после строки \"--\" имена, по одному в строке; \\ \\t \\r \\n экранируются\n"
    "  --nocase  искать без учёта регистра букв\n"
    "  --from    ics: год, с которого повторяются события без года (по умолчанию текущий)\n"
    "  --to      ics: последний год списков дат (по умолчанию --from + 10)\n"
    "  --names   ics: добавить именины из names.inf\n"
    "  --help    эта справка\n"
    "  --        конец параметров (для ТЕКСТА, который начинается с --)\n"
    "\n"
    "Данные (evdfile.ini, dates/, names.inf, PlevoCalendar.ini) лежат рядом с программой, если там\n"
    "есть evdfile.ini; иначе в $XDG_DATA_HOME/plevo-calendar (~/.local/share/plevo-calendar),\n"
    "которая при первом запуске заполняется образцом.\n"
    "Код возврата: 0 - ответ дан; 1 - не готова папка данных, не прочитан список файлов или файл\n"
    "имён (ответ по тому, что удалось загрузить); 2 - ошибка в аргументах.\n";

enum class Command { Day, Year, Search, Ics };

struct Query {
    bool help = false;
    bool tsv = false;
    Command command = Command::Day;
    int year = 0, month = 0, day = 0;
    std::string text; // UTF-8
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
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12)
        throw bad;
    if (*day < 1 || *day > DaysInMonthOf(*month, *year))
        throw UsageError{"неверная дата \"" + std::string(text) + "\": в этом месяце нет такого дня"};
    query.year = *year;
    query.month = *month;
    query.day = *day;
}

// A year of the calendar, 1..9999, given with an option.
int ReadOptionYear(std::string_view option, std::string_view text)
{
    const std::optional<int> year = ReadDecimal(text, 4);
    if (!year || *year < 1)
        throw UsageError{"неверный год \"" + std::string(text) + "\" после " + std::string(option) +
                         ": нужен год от 1 до 9999"};
    return *year;
}

void ReadIcsOptions(std::optional<std::string_view> from, std::optional<std::string_view> to, bool names,
                    const Query& today, IcsRequest& request)
{
    // Dates lists reach ten years past the first one unless told otherwise.
    constexpr int kListYears = 10;
    constexpr int kLastCalendarYear = 9999;
    request.firstYear = from ? ReadOptionYear("--from", *from) : today.year;
    request.lastYear = to ? ReadOptionYear("--to", *to) : std::min(request.firstYear + kListYears, kLastCalendarYear);
    if (request.lastYear < request.firstYear)
        throw UsageError{"--to раньше, чем --from"};
    request.nameDays = names;
}

void Today(Query& query)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    query.year = local.tm_year + 1900;
    query.month = local.tm_mon + 1;
    query.day = local.tm_mday;
}

Query ParseArguments(int argc, char** argv)
{
    Query query;
    bool nocase = false;
    bool names = false;
    std::optional<std::string_view> from, to;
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
            names = true;
        } else if (arg == "--from" || arg == "--to") {
            if (i + 1 == argc)
                throw UsageError{"после " + std::string(arg) + " нужен год"};
            (arg == "--from" ? from : to) = argv[++i];
        } else {
            throw UsageError{"неизвестный параметр " + std::string(arg)};
        }
    }
    if (query.help)
        return query;
    if (operands.empty())
        throw UsageError{"не указана команда: day, year, search или ics"};

    const std::string_view command = operands.front();
    const std::size_t extra = operands.size() - 1;
    if (command == "day") {
        query.command = Command::Day;
        if (extra > 1)
            throw UsageError{"day принимает одну дату"};
        if (extra == 1)
            ReadDate(operands[1], query);
        else
            Today(query);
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
    } else if (command == "ics") {
        query.command = Command::Ics;
        if (extra != 0)
            throw UsageError{"ics не принимает других аргументов, кроме --from, --to и --names"};
        Query today;
        Today(today);
        ReadIcsOptions(from, to, names, today, query.ics);
    } else {
        throw UsageError{"неизвестная команда " + std::string(command)};
    }
    if (nocase && query.command != Command::Search)
        throw UsageError{"--nocase бывает только у search"};
    if ((from || to || names) && query.command != Command::Ics)
        throw UsageError{"--from, --to и --names бывают только у ics"};
    if (query.tsv && query.command == Command::Ics)
        throw UsageError{"--tsv не бывает у ics"};
    query.caseSensitive = !nocase;
    return query;
}

void AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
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

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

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
        WriteAll(STDOUT_FILENO, ics.calendar);
        return ics.loadFailed ? kExitLoadFailed : status;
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
                            [&](std::string_view line, TextEncoding) { return MayListOnDay(line, query.day, query.month); }));
        reserveRows();
        NameDayList nameList;
        note(LoadNameDays(paths, nameList));
        DayViewText text = ShowDayEvents(grid, lines, total, nameList, settings, query.year, query.month, query.day);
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
    WriteAll(STDOUT_FILENO, out);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Query query;
    try {
        query = ParseArguments(argc, argv);
    } catch (const UsageError& error) {
        WriteAll(STDERR_FILENO, "plevo-query: " + error.message + "\n\n" + std::string(kUsage));
        return kExitUsage;
    }
    if (query.help) {
        WriteAll(STDOUT_FILENO, kUsage);
        return kExitOk;
    }
    return Run(query);
}
