#include "app/Reminder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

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
// The connection and both calls together.
constexpr std::chrono::seconds kDeliveryWait{4};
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
    (void)LoadEventStore(paths, lines, total, window.ForLoader());
    (void)LoadNameDays(paths, names);
    return ComposeReminder(lines, total, names, settings, today, reminder.daysAhead);
}

QString Lines(const ReminderText& text)
{
    QStringList lines;
    for (const std::string& line : text.lines)
        lines << platform::FromUtf8(line);
    return lines.join(QLatin1Char('\n'));
}

// The body of the notification, whose text never becomes markup or a link. A
// server that announces markup gets "<", ">" and "&" escaped. Others should
// show the text as it is, but some read markup without announcing it: for
// them the three characters go as look-alikes that no markup reads.
QString Body(const ReminderText& text, bool markup)
{
    const QString body = Lines(text);
    if (markup)
        return body.toHtmlEscaped();
    QString plain = body;
    plain.replace(QLatin1Char('<'), QChar(0x02C2)); // MODIFIER LETTER LEFT ARROWHEAD
    plain.replace(QLatin1Char('>'), QChar(0x02C3)); // MODIFIER LETTER RIGHT ARROWHEAD
    plain.replace(QLatin1Char('&'), QChar(0xFF06)); // FULLWIDTH AMPERSAND
    return plain;
}

void Print(const ReminderText& text)
{
    const QByteArray out =
        (platform::FromUtf8(text.summary) + QLatin1Char('\n') + Lines(text) + QLatin1Char('\n')).toUtf8();
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);
}

// Connecting to the bus and the two calls end within kDeliveryWait whatever
// the bus does: a socket that accepts and never answers, or a stopped bus
// daemon, would hold a connection attempt for ever. Past the wait, the text
// is printed as when no service runs, and the reminder ends there.
class DeliveryDeadline {
public:
    explicit DeliveryDeadline(const ReminderText& text)
        : text_(text)
        , watch_([this] { Watch(); })
    {
    }
    ~DeliveryDeadline()
    {
        Settle();
        watch_.join();
    }
    DeliveryDeadline(const DeliveryDeadline&) = delete;
    DeliveryDeadline& operator=(const DeliveryDeadline&) = delete;

    // Ends the wait; false when it has already run out and the text is printed.
    bool Settle()
    {
        {
            const std::lock_guard lock(mutex_);
            if (settled_)
                return false;
            settled_ = true;
        }
        settledChanged_.notify_one();
        return true;
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        if (settledChanged_.wait_for(lock, kDeliveryWait, [this] { return settled_; }))
            return;
        settled_ = true;
        lock.unlock();
        Print(text_);
        // The main thread is stuck inside the bus library: nothing to wait for.
        std::_Exit(0);
    }

    const ReminderText& text_;
    std::mutex mutex_;
    std::condition_variable settledChanged_;
    bool settled_ = false;
    std::thread watch_;
};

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

    DeliveryDeadline deadline(text);
    const auto printInstead = [&] {
        if (deadline.Settle())
            Print(text);
        return 0;
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return printInstead();
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")), QDBus::Block,
        kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return printInstead();
    const QStringList capabilities = reply.arguments().value(0).toStringList();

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
    if (sent.type() != QDBusMessage::ReplyMessage)
        return printInstead();
    // Sent: the wait for a click is the user's, and has a bound of its own.
    if (!deadline.Settle() || !actions)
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
