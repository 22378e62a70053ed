#include "app/Reminder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <cstdio>
#include <new>

#include "data/files/AppPaths.h"
#include "data/files/Autostart.h"
#include "data/dates/CivilDate.h"
#include "data/events/EventStore.h"
#include "data/views/Reminder.h"
#include "data/events/Settings.h"
#include "data/views/Upcoming.h"
#include "platform/QtText.h"

namespace plevo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Plevo Calendar");
const QString kDesktopEntry = QStringLiteral("plevo-calendar");
const QString kOpenAction = QStringLiteral("default");
// A call may start the service first (D-Bus activation); login must not wait long.
constexpr int kCallTimeoutMs = 1000;
// A notification kept in the desktop's list may be clicked much later; after
// this the reminder lets go, and a click does nothing.
constexpr std::chrono::hours kClickWait{1};
constexpr int kDefaultExpiry = -1;
constexpr uchar kNormalUrgency = 1;

ReminderText Compose()
{
    const DataFolder data = PrepareDataFolder();
    const AppPaths& paths = data.Paths;
    const DisplaySettings settings = ReadSettings(paths.SettingsPath);
    const ReminderSettings reminder = ReadReminderSettings(paths.SettingsPath);
    const std::chrono::year_month_day today = YmdOf(LocalToday());
    // Only the lines that may fall on one of the days are kept, as plevo-query keeps them.
    const DayWindow window(today, reminder.daysAhead);
    EventStore lines;
    std::int32_t total = 0;
    NameDayList names;
    // What cannot be read reminds of nothing; the window tells about it when it starts.
    (void)LoadEventStore(paths, lines, total, [&](std::string_view line, TextEncoding encoding) {
        return window.MayListBytes(line, encoding);
    });
    (void)LoadNameDays(paths, names);
    return ComposeReminder(lines, total, names, settings, today, reminder.daysAhead);
}

QString Body(const ReminderText& text, bool markup)
{
    QStringList lines;
    for (const std::string& line : text.lines)
        lines << platform::FromUtf8(line);
    const QString body = lines.join(QLatin1Char('\n'));
    // A server that reads markup would take "<" and "&" of an event as tags.
    return markup ? body.toHtmlEscaped() : body;
}

void Print(const ReminderText& text)
{
    const QByteArray out =
        (platform::FromUtf8(text.summary) + QLatin1Char('\n') + Body(text, false) + QLatin1Char('\n')).toUtf8();
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);
}

// The program itself, started on its own: it opens on today. Its output goes
// nowhere, as a program started from the desktop's menu.
void OpenMainWindow()
{
    QProcess program;
    program.setProgram(QCoreApplication::applicationFilePath());
    program.setStandardInputFile(QProcess::nullDevice());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.startDetached();
}

// Waits for the user's click on the notification, or for its closing.
class ClickWatch : public QObject {
    Q_OBJECT

public:
    // Set once the notification is sent: the signals are listened to before,
    // so that an answer that comes at once is not missed.
    void Watch(uint id) { id_ = id; }
    bool clicked = false;

public slots:
    void ActionInvoked(uint id, const QString& key)
    {
        if (id != id_)
            return;
        clicked = key == kOpenAction;
        QCoreApplication::quit();
    }
    void NotificationClosed(uint id, uint)
    {
        if (id == id_)
            QCoreApplication::quit();
    }

private:
    uint id_ = 0; // no notification bears 0
};

// Reminds of the dates: by notification, or on standard output.
int Remind(QCoreApplication& app)
{
    const ReminderText text = Compose();
    if (text.empty())
        return 0;

    QDBusConnection bus = QDBusConnection::sessionBus();
    QStringList capabilities;
    if (bus.isConnected()) {
        const QDBusMessage reply = bus.call(
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
            QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            Print(text);
            return 0;
        }
        capabilities = reply.arguments().value(0).toStringList();
    } else {
        Print(text);
        return 0;
    }

    const bool actions = capabilities.contains(QStringLiteral("actions"));
    const QString icon = QString::fromStdString(ProgramIcon(DataEnvironment::OfThisProcess()));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency));
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    notify << kAppName << uint(0) << icon << platform::FromUtf8(text.summary)
           << Body(text, capabilities.contains(QStringLiteral("body-markup")))
           << (actions ? QStringList{kOpenAction, QStringLiteral("Открыть календарь")} : QStringList{}) << hints
           << kDefaultExpiry;
    ClickWatch watch;
    if (actions) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &watch,
                    SLOT(ActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &watch,
                    SLOT(NotificationClosed(uint, uint)));
    }
    const QDBusMessage sent = bus.call(notify, QDBus::Block, kCallTimeoutMs);
    if (sent.type() != QDBusMessage::ReplyMessage) {
        Print(text);
        return 0;
    }
    if (!actions)
        return 0;

    watch.Watch(sent.arguments().value(0).toUInt());
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(kClickWait), &app,
                       &QCoreApplication::quit);
    QCoreApplication::exec();
    if (watch.clicked)
        OpenMainWindow();
    return 0;
}

} // namespace

int RunReminder(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Data too large for the memory left reminds of nothing, as data that
    // cannot be read; the login goes on. The window tells more when it starts.
    try {
        return Remind(app);
    } catch (const std::bad_alloc&) {
        std::fputs("PlevoCalendar --remind: недостаточно памяти, чтобы напомнить о датах\n", stderr);
        return 0;
    }
}

} // namespace plevo

#include "Reminder.moc"
