// plevo-exchange: the commands of plevo-query that read or write the calendar
// files of other programs, through libical. plevo-query hands them on to it
// with its own arguments, so it reads them by the same rules and ends the same
// way; run by itself, it carries out only its own commands.

#include <cstdlib>

#include <QCoreApplication>

#include "Exchange.h"
#include "QueryReply.h"
#include "data/events/Settings.h"
#include "data/files/ErrorReasons.h"
#include "data/files/TextFile.h"
#include "exchange/IcsExport.h"
#include "exchange/IcsWriter.h"
#include "exchange/Import.h"
#include "exchange/caldav/Password.h"
#include "exchange/caldav/PublishState.h"
#include "exchange/caldav/Publisher.h"

namespace {

using namespace plevo;
using namespace plevo::query;

// Event lines of the files on standard output, file after file, and what
// came in and what was left out on standard error. It reads only the files it
// is given (and the known events), whatever the data folder holds.
void AnswerImport(const Query& query, Reply& reply)
{
    KnownEvents known;
    if (!query.skipKnown.empty()) {
        // Without them everything would come in again: nothing is imported.
        if (const FileResult loaded = known.Load(query.skipKnown); !loaded.ok()) {
            reply.Fail("не прочитаны известные события: " + FileErrorText(loaded.error()));
            return;
        }
    }
    ImportOutput output;
    output.LeaveOutKnown(query.skipKnown.empty() ? nullptr : &known);
    const ImportOptions options{query.category};
    std::string bytes;
    for (const std::string& file : query.files) {
        if (const FileResult read = ReadFileBytes(file, bytes); !read.ok()) {
            reply.Check(read);
            continue;
        }
        ImportBytes(bytes, options, output);
        reply.Write(output.TakeLines());
    }
    bytes = {};
    reply.Note(output.Summary());
}

void NoteNeverListed(std::int32_t count, Reply& reply)
{
    if (count > 0)
        reply.Note("пропущено строк, которые не выпадают ни на один день (дата или знак категории с ошибкой): " +
                   std::to_string(count));
}

// The password of the login: from the file named, from the environment, or
// from the desktop's secret store, in that order; nullopt when there is none
// (the reply then says why).
std::optional<std::string> PasswordOf(const PublishRequest& request, const std::string& url, Reply& reply)
{
    caldav::PasswordLookup lookup;
    if (!request.passwordFile.empty()) {
        lookup = caldav::ReadPasswordFile(request.passwordFile);
    } else if (const char* env = std::getenv("PLEVO_CALDAV_PASSWORD"); env != nullptr && *env != '\0') {
        lookup.password = env;
    } else {
        lookup = caldav::ReadStoredPassword(caldav::SecretKey(url, request.user));
        if (!lookup.password && lookup.error.empty())
            lookup.error = "нет пароля для " + request.user +
                           ": его нет в хранилище паролей рабочего стола; укажите --password-file ФАЙЛ "
                           "или переменную PLEVO_CALDAV_PASSWORD";
    }
    if (!lookup.password)
        reply.Fail(lookup.error, kExitLogin);
    return lookup.password;
}

void Publish(const Query& query, const DataFolder& folder, const DisplaySettings& settings, Reply& reply)
{
    std::string error;
    const std::optional<std::string> url = caldav::CheckAddress(query.publish.url, error);
    if (!url)
        throw UsageError{error};
    // What is published is kept beside the data, which may not be written.
    if (!folder.Paths.WritesRefused.empty()) {
        reply.Fail(folder.Paths.WritesRefused + " Календарь не опубликован.");
        return;
    }
    const LoadedExport loaded = LoadExport(folder.Paths, settings, query.ics);
    NoteNeverListed(loaded.calendar.neverListed, reply);
    if (!loaded.unread.empty()) {
        // The events of a file that was not read would be deleted from the server.
        for (const FileError& unread : loaded.unread)
            reply.Fail(FileErrorText(unread));
        reply.Fail("календарь не опубликован: прочитаны не все файлы с событиями");
        return;
    }

    int argc = 1;
    char name[] = "plevo-query";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);

    caldav::PublishTarget target{*url, query.publish.user, {}, query.publish.force,
                                 query.publish.timeoutSeconds * 1000,
                                 caldav::PublishStatePath(folder.Paths.AppDir, *url)};
    if (!target.user.empty()) {
        std::optional<std::string> password = PasswordOf(query.publish, *url, reply);
        if (!password)
            return;
        target.password = std::move(*password);
    }
    // The window follows the sending by lines "ход: N из M", one per hundredth.
    caldav::PublishProgress progress;
    if (const char* wanted = std::getenv("PLEVO_PUBLISH_PROGRESS"); wanted != nullptr && *wanted != '\0') {
        progress = [&reply, said = std::size_t{0}](std::size_t done, std::size_t total) mutable {
            if (done * 100 / total == said && done != total)
                return;
            said = done * 100 / total;
            reply.Write("ход: " + std::to_string(done) + " из " + std::to_string(total) + "\n");
        };
    }
    const caldav::PublishResult result =
        caldav::Publish(loaded.calendar.events, {loaded.stamp, query.ics.alarmDaysAhead, {}}, target, progress);

    for (const std::string& conflict : result.conflicts)
        reply.Note(conflict);
    if (result.stateError)
        reply.Fail("не удалось сохранить, что опубликовано (следующая публикация проверит события на сервере): " +
                   FileErrorText(*result.stateError));
    using Stop = caldav::PublishResult::Stop;
    switch (result.stop) {
    case Stop::None:
        if (!result.conflicts.empty())
            reply.Fail("события, изменённые на сервере, оставлены как есть (--force заменит их); остальное "
                       "опубликовано",
                       kExitConflict);
        break;
    case Stop::Login: reply.Fail(result.message, kExitLogin); break;
    case Stop::NoCollection: reply.Fail(result.message, kExitNoCollection); break;
    case Stop::Unreachable: reply.Fail(result.message, kExitUnreachable); break;
    case Stop::Refused: reply.Fail(result.message, kExitRefused); break;
    }
    reply.Write("добавлено: " + std::to_string(result.created) + ", изменено: " + std::to_string(result.updated) +
                ", удалено: " + std::to_string(result.deleted) + ", без изменений: " +
                std::to_string(result.unchanged) + ", запросов к серверу: " + std::to_string(result.requests) + "\n");
}

void AnswerExchange(const Query& query, Reply& reply)
{
    if (!IsExchangeCommand(query.command))
        throw UsageError{"команду " + std::string(CommandName(query.command)) + " выполняет plevo-query"};
    if (query.command == Command::Import) {
        AnswerImport(query, reply);
        return;
    }
    const DataFolder folder = PrepareDataFolder(ExchangeDataEnvironment());
    if (!folder.Error.empty())
        reply.Fail(folder.Error);
    const DisplaySettings settings = ReadSettings(folder.Paths.SettingsPath);
    if (query.command == Command::Publish) {
        Publish(query, folder, settings, reply);
        return;
    }
    const IcsOutput ics = ExportIcs(folder.Paths, settings, query.ics);
    for (const FileError& error : ics.unread)
        reply.Fail(FileErrorText(error));
    NoteNeverListed(ics.neverListed, reply);
    reply.Write(ics.calendar);
}

} // namespace

int main(int argc, char** argv)
{
    // Started by plevo-query, it speaks by the name plevo-query gave it.
    const std::string_view called = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    const std::size_t slash = called.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? called : called.substr(slash + 1);
    return QueryMain(argc, argv, name.empty() ? "plevo-exchange" : std::string(name), AnswerExchange);
}
