/*
 * Turns argv into a checked Query or throws a UsageError. One pass sorts the arguments into flags,
 * raw option values and operands without knowing the command, so options may stand before or after
 * it. The first operand then picks a branch that checks the remaining operands and converts the
 * values it uses through the small readers. Last, options that were given but do not belong to the
 * command are refused, so that nothing typed is silently ignored.
 */
#include "QueryArguments.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "data/events/EventLine.h"
#include "data/text/Utf8.h"
#include "data/views/Upcoming.h"
#include "data/views/Views.h"

namespace plevo::query {

namespace {

// The limits and defaults here are written out by hand, while the code takes them from constants
// such as kMaxTimeout, kListYears and DayWindow::kMaxFollowing. Whoever changes a constant has to
// change this text too.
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
    "  plevo-query import [--category ЗНАК] [--skip-known ФАЙЛ-ИЛИ-ПАПКА] ФАЙЛ...\n"
    "                                              строки событий из файлов контактов (vCard), календарей\n"
    "                                              (iCalendar) и calendar(1); итог - в stderr\n"
    "  plevo-query publish АДРЕС [--user ИМЯ] [--password-file ФАЙЛ] [--force] [--timeout СЕКУНД]\n"
    "                                              показываемые события в календаре CalDAV по АДРЕСУ\n"
    "                                              (https://, http:// только к этому компьютеру)\n"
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
    "  --category import: знак категории всего, что не день рождения (по умолчанию %)\n"
    "  --skip-known import: пропустить события, чьи дата и описание уже есть в файле событий\n"
    "            или в файлах .evd папки\n"
    "  --alarm   ics: напоминание за ДНЕЙ дней (от 0 до 30) в 9:00, при 0 - в начале дня\n"
    "  --user    publish: имя для входа на сервер; пароль - первая строка --password-file\n"
    "            (файл не должен быть доступен другим), иначе PLEVO_CALDAV_PASSWORD, иначе\n"
    "            хранилище паролей рабочего стола\n"
    "  --force   publish: заменить наши записи, изменённые или удалённые на сервере\n"
    "  --timeout publish: самое долгое ожидание сервера, от 1 до 600 секунд (по умолчанию 30)\n"
    "  --help    эта справка\n"
    "  --        конец параметров (для ТЕКСТА, который начинается с --)\n"
    "\n"
    "Данные (evdfile.ini, dates/, names.inf, PlevoCalendar.ini) лежат рядом с программой, если там\n"
    "есть evdfile.ini; иначе в $XDG_DATA_HOME/plevo-calendar (~/.local/share/plevo-calendar),\n"
    "которая при первом запуске заполняется образцом.\n"
    "Код возврата: 0 - ответ дан; 1 - не готова папка данных, не прочитан список файлов или файл\n"
    "имён (ответ по тому, что удалось загрузить); 2 - ошибка в аргументах; 3 - ответ не удалось\n"
    "вывести; для publish: 4 - сервер не принял имя и пароль или пароля нет; 5 - календаря нет\n"
    "и сервер его не создал; 6 - сервер недоступен, сертификат отвергнут или нет ответа вовремя;\n"
    "7 - изменённые на сервере записи оставлены; 8 - другая ошибка сервера.\n";

// Accepts ASCII digits alone, without sign or spaces, and gives nullopt for empty, overlong or
// other text. Zero is a proper result, so callers test the optional first and the range after it.
// Leading zeros count towards maxDigits: with 2, "07" gives 7 and "007" is refused. The limit also
// keeps the int from overflowing, since callers pass at most 4.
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

// Sets query.date, or throws and leaves the query as it was. It serves both the operand of day and
// the --from of upcoming. Leading zeros may be left out: "2024-2-9" is 9 February 2024.
void ReadDate(std::string_view text, Query& query)
{
    const UsageError bad{"неверная дата \"" + std::string(text) + "\": нужна дата ГГГГ-ММ-ДД с годом от 1 до 9999"};
    const std::size_t first = text.find('-');
    // A missing first dash is carried over as npos, so the one test below covers a text with no
    // dash and a text with a single one.
    const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos)
        throw bad;
    const auto year = ReadDecimal(text.substr(0, first), 4);
    // Two dashes in a row leave the month empty, which ReadDecimal refuses. A third dash falls
    // into the day: "2024-05-06-7" leaves "06-7", longer than two characters.
    const auto month = ReadDecimal(text.substr(first + 1, second - first - 1), 2);
    const auto day = ReadDecimal(text.substr(second + 1), 2);
    if (!year || !month || !day || *year < kMinCivilYear || *month < 1 || *month > 12)
        throw bad;
    // Year and month have passed their own tests, so what is left to go wrong is the day:
    // 2023-02-29 gets a message of its own.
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

// The calendar options as typed, still unconverted views into argv. An unset value means that the
// option was not given, which decides both the defaults and whether the option is out of place
// with another command.
struct IcsOptions {
    std::optional<std::string_view> from, to, alarm;
    bool names = false;
};

// A number of seconds given with --timeout.
int ReadTimeout(std::string_view text)
{
    constexpr int kMaxTimeout = 600;
    // Three digits still admit 601 to 999, so the upper bound needs its own test.
    const std::optional<int> seconds = ReadDecimal(text, 3);
    if (!seconds || *seconds < 1 || *seconds > kMaxTimeout)
        throw UsageError{"неверное число секунд \"" + std::string(text) + "\" после --timeout: нужно число от 1 до " +
                         std::to_string(kMaxTimeout)};
    return *seconds;
}

// Fills the request for ics and publish alike. Of today only the year is used, and only when
// --from is missing.
void ReadIcsOptions(const IcsOptions& options, CivilDate today, CalendarExportOptions& request)
{
    // Dates lists reach ten years past the first one unless told otherwise.
    constexpr int kListYears = 10;
    request.firstYear = options.from ? ReadOptionYear("--from", *options.from) : today.Year;
    // --from 2024 alone gives 2024 to 2034. Close to the end of the calendar the default stops at
    // kMaxCivilYear, whereas a typed --to is taken as it is and checked below.
    request.lastYear = options.to ? ReadOptionYear("--to", *options.to)
                                  : std::min(request.firstYear + kListYears, kMaxCivilYear);
    // This also meets a --to given alone that lies before the current year, because firstYear is
    // then the year of today.
    if (request.lastYear < request.firstYear)
        throw UsageError{"--to раньше, чем --from"};
    // The difference is compared, not the number of years: with the limit of 200 that the usage
    // names, 2000 to 2200 passes and 2000 to 2201 does not.
    if (request.lastYear - request.firstYear > kMaxListedYears)
        throw UsageError{"--to дальше --from больше чем на " + std::to_string(kMaxListedYears) + " лет"};
    // Without --alarm the request keeps its default. That is not the same as --alarm 0, which asks
    // for a reminder at the start of the day itself.
    if (options.alarm) {
        const std::optional<int> days = ReadDecimal(*options.alarm, 2);
        if (!days || *days > kMaxAlarmDaysAhead)
            throw UsageError{"неверное число дней \"" + std::string(*options.alarm) +
                             "\" после --alarm: нужно число от 0 до " + std::to_string(kMaxAlarmDaysAhead)};
        request.alarmDaysAhead = *days;
    }
    request.nameDays = options.names;
}

} // namespace

Query ParseArguments(int argc, char** argv)
{
    Query query;
    bool nocase = false;
    IcsOptions ics;
    // upcoming reads --from as a full date, ics and publish as a year. The loop cannot know which
    // is meant, so it keeps the text and the command's branch converts it.
    std::optional<std::string_view>& from = ics.from;
    std::optional<std::string_view> category, skipKnown;
    std::optional<std::string_view> user, passwordFile, timeout;
    bool force = false;
    bool optionsEnd = false;
    std::vector<std::string_view> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A single dash does not make an option, so "year -44" hands on its year as an operand.
        // After "--" everything is an operand, even "-h".
        if (optionsEnd || arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (!optionsEnd && arg == "-h") {
                query.help = true;
                continue;
            }
            operands.push_back(arg);
        } else if (arg == "--") {
            // The "--" itself is dropped, so "search -- --abc" looks for "--abc".
            optionsEnd = true;
        } else if (arg == "--help") {
            query.help = true;
        } else if (arg == "--tsv") {
            query.tsv = true;
        } else if (arg == "--nocase") {
            nocase = true;
        } else if (arg == "--names") {
            ics.names = true;
        } else if (arg == "--force") {
            force = true;
        } else if (arg == "--from" || arg == "--to" || arg == "--alarm" || arg == "--user" ||
                   arg == "--password-file" || arg == "--timeout" || arg == "--category" || arg == "--skip-known") {
            // The next argument becomes the value whatever it looks like: "--from --to" gives
            // --from the text "--to". When an option is repeated, the last value stays.
            if (i + 1 == argc)
                throw UsageError{"после " + std::string(arg) + " нужно значение"};
            (arg == "--from"       ? from
             : arg == "--to"       ? ics.to
             : arg == "--alarm"    ? ics.alarm
             : arg == "--user"     ? user
             : arg == "--timeout"  ? timeout
             : arg == "--category" ? category
             : arg == "--skip-known" ? skipKnown
                                     : passwordFile) = argv[++i];
        } else {
            throw UsageError{"неизвестный параметр " + std::string(arg)};
        }
    }
    // Help comes before any complaint about the command or its operands. The loop has already run
    // to its end, though, so an unknown option is an error even beside --help.
    if (query.help)
        return query;
    if (operands.empty())
        throw UsageError{"не указана команда: day, year, search, upcoming, ics, publish или import"};

    // extra counts the operands after the command; each branch checks it before it reads
    // operands[1].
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
        // ReadDecimal knows no sign, so it is taken off here and put back below: "-44" is read as
        // 44 and stored as -44. A lone "-" leaves an empty text and is refused.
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
        // The encoding is checked first, so that a search key is made only from valid UTF-8.
        if (!utf8::Validate(operands[1]).valid)
            throw UsageError{"текст поиска не в кодировке UTF-8"};
        // The window searches nothing for such a text and says nothing; a
        // script is told, rather than handed an empty answer.
        if (!SearchKeyOf(operands[1], true).Searches())
            throw UsageError{"текст поиска короче трёх символов"};
        query.text = std::string(operands[1]);
    } else if (command == "upcoming") {
        query.command = Command::Upcoming;
        if (extra > 1)
            throw UsageError{"upcoming принимает одно число дней"};
        // Without a number query.following keeps its default of 7. A typed 0 is valid and means
        // the first day alone.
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
    } else if (command == "import") {
        query.command = Command::Import;
        if (extra == 0)
            throw UsageError{"import принимает один или несколько файлов"};
        query.files.assign(operands.begin() + 1, operands.end());
        if (category) {
            // The size is tested before front() is called, which an empty value would not allow.
            if (category->size() != 1 || !CategoryOfMarker(category->front()))
                throw UsageError{"неверный знак категории \"" + std::string(*category) + "\": нужен один из ! : % | = + *"};
            query.category = category->front();
        }
        if (skipKnown)
            query.skipKnown = std::string(*skipKnown);
    } else if (command == "publish") {
        query.command = Command::Publish;
        if (extra != 1)
            throw UsageError{"publish принимает один адрес календаря"};
        query.publish.url = std::string(operands[1]);
        ReadIcsOptions(ics, LocalToday(), query.ics);
        if (user && user->empty())
            throw UsageError{"пустое имя после --user"};
        if (passwordFile && !user)
            throw UsageError{"--password-file бывает только вместе с --user"};
        // An empty --user was refused above, so an empty user in the request can only mean that no
        // login was asked for.
        query.publish.user = std::string(user.value_or(""));
        query.publish.passwordFile = std::string(passwordFile.value_or(""));
        query.publish.force = force;
        if (timeout)
            query.publish.timeoutSeconds = ReadTimeout(*timeout);
    } else {
        throw UsageError{"неизвестная команда " + std::string(command)};
    }
    // The tests from here on ask whether an option was given, not what it holds, as its value may
    // never have been read: "day --from x" is told that --from is out of place, not that the date
    // is wrong. A new option needs a test here as well, or other commands will accept it and do
    // nothing with it.
    if (nocase && query.command != Command::Search)
        throw UsageError{"--nocase бывает только у search"};
    // ics and publish write the shown events; import reads other files.
    const bool calendar = query.command == Command::Ics || query.command == Command::Publish;
    if (from && !calendar && query.command != Command::Upcoming)
        throw UsageError{"--from бывает только у upcoming, ics и publish"};
    if ((ics.to || ics.names || ics.alarm) && !calendar)
        throw UsageError{"--to, --names и --alarm бывают только у ics и publish"};
    if ((user || passwordFile || timeout || force) && query.command != Command::Publish)
        throw UsageError{"--user, --password-file, --force и --timeout бывают только у publish"};
    if ((category || skipKnown) && query.command != Command::Import)
        throw UsageError{"--category и --skip-known бывают только у import"};
    if (query.tsv && calendar)
        throw UsageError{"--tsv не бывает у ics и publish"};
    if (query.tsv && query.command == Command::Import)
        throw UsageError{"--tsv не бывает у import"};
    // Only search can end up without case sensitivity, since --nocase with another command has
    // thrown above.
    query.caseSensitive = !nocase;
    return query;
}

std::string_view Usage()
{
    return kUsage;
}

std::string_view CommandName(Command command)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // command missing here. The empty view after the switch is for a value outside the
    // enumerators.
    switch (command) {
    case Command::Day: return "day";
    case Command::Year: return "year";
    case Command::Search: return "search";
    case Command::Upcoming: return "upcoming";
    case Command::Ics: return "ics";
    case Command::Import: return "import";
    case Command::Publish: return "publish";
    }
    return {};
}

// A new command counts as one that needs no companion until it is added to this list.
bool IsExchangeCommand(Command command)
{
    return command == Command::Ics || command == Command::Publish || command == Command::Import;
}

} // namespace plevo::query
