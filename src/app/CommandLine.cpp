/*
 * Turns the argument list into a CommandLine value: an action and the text to show with it. It
 * prints nothing and doesn't exit, leaving both to the caller. A QCommandLineParser sorts the
 * arguments, any mistake is settled before the options are looked at, and the usage text is built
 * around the name the program was started by.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace plevo {

namespace {

QString Usage(const QString& program)
{
    // Pads the name on the right to 14 characters, the length of plevo-calendar, so the
    // descriptions start at column 30 as the continuation line does. A longer name is not cut and
    // shifts its lines to the right.
    const QString p = QStringLiteral("  %1").arg(program, -14);
    return QStringLiteral("Использование:\n") +
           p + QStringLiteral("              окно календаря\n") +
           p + QStringLiteral(" --remind     уведомление о сегодняшних датах и днях рождения впереди,\n"
                              "                              без окна (так его запускают при входе в систему)\n") +
           p + QStringLiteral(" --help       эта справка\n") +
           p + QStringLiteral(" --version    версия программы\n"
                              "\n"
                              "Принимаются и параметры Qt: -platform ИМЯ, -style ИМЯ, -reverse и другие.\n"
                              "Справка по окну - клавиша F1; файлы данных описаны в man 5 plevo-calendar.\n");
}

// The argument as typed that holds the unknown option name.
QString AsTyped(const QStringList& arguments, const QString& name)
{
    // Starts at 1 to skip the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QStringLiteral("--"))
            break;
        // The parser names an unknown option without dashes or value, so both are stripped to
        // compare: -foo=1 becomes foo, and -foo is returned.
        QString bare = arg.section(QLatin1Char('='), 0, 0);
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (arg.startsWith(QLatin1Char('-')) && bare == name)
            return arg.section(QLatin1Char('='), 0, 0);
    }
    return QStringLiteral("--") + name;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    // An empty list has no first element to take the name from.
    const QString program = arguments.isEmpty() ? QStringLiteral("plevo-calendar")
                                                : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // As Qt reads its own options: -platform and --platform alike.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption remind(QStringLiteral("remind"));
    parser.addOptions({help, version, remind});
    // What QGuiApplication and QApplication take from the command line themselves.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "session", "display", "geometry", "name", "style",
                             "stylesheet", "qmljsdebugger"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), {}, QStringLiteral("value")));
    // These take no value, so a word after one of them counts as an extra argument.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    QString error;
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Parsing also fails with no unknown option, as when -platform comes last without its
        // value; the parser's own message serves then.
        error = unknown.isEmpty() ? parser.errorText()
                                  : QStringLiteral("неизвестный параметр %1").arg(AsTyped(arguments, unknown.first()));
    } else if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("лишний аргумент %1").arg(parser.positionalArguments().first());
    }
    // Comes before the options, so --help beside a mistake still gives Error.
    if (!error.isEmpty())
        return {CommandLine::Action::Error, program + QStringLiteral(": ") + error + QStringLiteral("\n\n") + Usage(program)};
    // With several options given, help wins over version, and version over remind.
    if (parser.isSet(help))
        return {CommandLine::Action::Help, Usage(program)};
    if (parser.isSet(version))
        return {CommandLine::Action::Version, QStringLiteral("Plevo Calendar %1\n").arg(QStringLiteral(PLEVO_VERSION))};
    if (parser.isSet(remind))
        return {CommandLine::Action::Remind, {}};
    return {};
}

} // namespace plevo
