/*
 * Replaces the running process with a companion program, looked for first in the folder of this
 * executable and then under the neighbouring libexec, and reports through the reply when neither
 * can be started. Once started from libexec, the companion maps its own folder back to bin, so
 * that both programs work from the same data environment.
 */
#include "Exchange.h"

#include <cerrno>
#include <string>
#include <string_view>

#include <unistd.h>

#include "data/files/ErrorReasons.h"

namespace plevo::query {

namespace {

constexpr std::string_view kExchangeName = "plevo-exchange";
// From the folder of plevo-query, and the same from the prefix.
constexpr std::string_view kFromBin = "../libexec/plevo-calendar/";
constexpr std::string_view kLibexec = "libexec/plevo-calendar/";

} // namespace

void HandOnToExchange(std::string_view command, char** argv, Reply& reply)
{
    const std::string exeDir = DataEnvironment::OfThisProcess().ExeDir;
    const std::string beside = exeDir + std::string(kExchangeName);
    const std::string installed = exeDir + std::string(kFromBin) + std::string(kExchangeName);
    // The companion speaks as plevo-query, whose command it carries out.
    std::string program = reply.Program();
    argv[0] = program.data();
    for (const std::string& path : {beside, installed}) {
        ::execv(path.c_str(), argv);
        // execv returns only on failure. A missing file leads on to the next path; any other error
        // ends the search and names that path.
        if (errno != ENOENT) {
            reply.Fail("не удалось запустить программу " + path + ": " + ReasonText(errno));
            return;
        }
    }
    reply.Fail("не найдена программа " + std::string(kExchangeName) + ", которая выполняет команду " +
               std::string(command) + ": её нет ни в " + exeDir + ", ни в " + exeDir + std::string(kFromBin));
}

DataEnvironment ExchangeDataEnvironment()
{
    DataEnvironment env = DataEnvironment::OfThisProcess();
    // "/usr/libexec/plevo-calendar/" becomes "/usr/bin/". The slash before the suffix keeps
    // "/opt/mylibexec/plevo-calendar/" from matching, and the size test keeps that index in range.
    const std::string_view dir = env.ExeDir;
    // ExeDir is a real path ending in "/": ".../libexec/plevo-calendar/".
    if (dir.size() > kLibexec.size() && dir.ends_with(kLibexec) && dir[dir.size() - kLibexec.size() - 1] == '/')
        env.ExeDir = std::string(dir.substr(0, dir.size() - kLibexec.size())) + "bin/";
    return env;
}

} // namespace plevo::query
