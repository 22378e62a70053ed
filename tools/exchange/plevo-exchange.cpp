// plevo-exchange: the commands of plevo-query that read or write the calendar
// files of other programs, through libical. plevo-query hands them on to it
// with its own arguments, so it reads them by the same rules and ends the same
// way; run by itself, it carries out only its own commands.

#include "Exchange.h"
#include "QueryReply.h"
#include "data/events/Settings.h"
#include "data/files/ErrorReasons.h"
#include "data/files/TextFile.h"
#include "exchange/IcsExport.h"
#include "exchange/Import.h"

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
    const IcsOutput ics = ExportIcs(folder.Paths, settings, query.ics);
    for (const FileError& error : ics.unread)
        reply.Fail(FileErrorText(error));
    if (ics.neverListed > 0)
        reply.Note("пропущено строк, которые не выпадают ни на один день (дата или знак категории с ошибкой): " +
                   std::to_string(ics.neverListed));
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
