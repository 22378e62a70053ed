/*
 * Checks that a second start of the calendar on the same data folder passes its arguments to the
 * first and ends. The first run listens on a local socket; a later one connects by the same name,
 * and the first then emits ArgumentsReceived, which brings its window forward. Two tests play both
 * sides within one process, and the last starts the real executable twice. The socket's name comes
 * from a runtime folder and the data folder, both made for the test, so a calendar already running
 * on the machine is not met.
 */
#include "AppFixture.h"

#include "app/SingleInstance.h"
#include "app/TForm1.h"
#include "controls/TvxCalendar.h"
#include "controls/calendar/CalendarDates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plevo::testing {
namespace {

// A socket file as a run that crashed leaves it: bound, and nobody listening.
void LeaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // sun_path is a short array of fixed size, so a long path has to stop here before it is
    // copied. The strict comparison leaves room for the closing zero, which the zeroed address
    // already holds.
    ASSERT_LT(static_cast<std::size_t>(bytes.size()), sizeof address.sun_path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    // bind() creates the socket file, and closing the descriptor does not remove it. As listen()
    // is not called, a later connect finds the file but is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(runtime.isValid());
        // The result is a full path: the tests look for it as a file, and LeaveStaleSocket binds
        // to it.
        name = SingleInstance::ServerName(runtime.path(), folder.Paths().AppDir);
    }

    AppFolder folder;
    BoxRecorder boxes;
    QTemporaryDir runtime;
    QString name;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsArgumentsToTheFirstWhoseWindowComesToTheFront)
{
    // Built without TestClock, so the checks below ask the calendar itself for today.
    TForm1 window(folder.Paths());
    SingleInstance first(name);
    ASSERT_TRUE(first.Listen());
    // Connected before the spy, and slots run in the order of connection, so BringToFront has been
    // called by the time the spy records the signal.
    QObject::connect(&first, &SingleInstance::ArgumentsReceived, &window, &TForm1::BringToFront);
    QSignalSpy received(&first, &SingleInstance::ArgumentsReceived);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* calendar = window.findChild<TvxCalendar*>(QStringLiteral("vxCalendar1"));
    // Another page, a date 40 days back and a minimized window: each differs from the state a
    // start gives, so the checks at the end hold only if BringToFront resets them all.
    tabs->setCurrentIndex(2);
    calendar->SetDate(calendar->Today() - 40);
    window.showMinimized();
    QApplication::processEvents();

    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(SingleInstance(name).HandOver({QStringLiteral("--какой-то"), QStringLiteral("аргумент")}));
    EXPECT_LT(took.elapsed(), 1000) << "a second start ends at once";
    // wait() needs a signal that arrives while it waits. Both ends share this thread, so the first
    // gets the arguments only here, after HandOver has already returned.
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList({QStringLiteral("--какой-то"), QStringLiteral("аргумент")}));
    QApplication::processEvents();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(calendar->CurrentDate(), SerialToDate(calendar->Today())) << "on today, as a start opens";
}

TEST_F(SingleInstanceTest, AStaleSocketDoesNotStopAStartAndNobodyListeningIsToldAtOnce)
{
    LeaveStaleSocket(name);
    ASSERT_TRUE(QFileInfo::exists(name));
    QElapsedTimer took;
    took.start();
    // The file exists but the connection is refused, so HandOver has to answer false without
    // waiting for a time limit.
    EXPECT_FALSE(SingleInstance(name).HandOver({}));
    EXPECT_LT(took.elapsed(), 1000);
    SingleInstance first(name);
    // A socket cannot be bound to a path that exists, so Listen has to get past the leftover file.
    ASSERT_TRUE(first.Listen());
    QSignalSpy received(&first, &SingleInstance::ArgumentsReceived);
    // An empty list must be delivered as well, since a second start without arguments still has to
    // bring the window forward.
    EXPECT_TRUE(SingleInstance(name).HandOver({}));
    EXPECT_TRUE(received.wait(5000));

    // Another data folder is another program.
    EXPECT_FALSE(SingleInstance(SingleInstance::ServerName(runtime.path(), "/elsewhere/")).HandOver({}));
}

// The program itself: a second start with the first running ends quickly,
// leaves the first running and writes no settings of its own.
TEST_F(SingleInstanceTest, TheSecondProgramEndsAndTheFirstRunsOn)
{
    // The executable is copied into the sample's folder, so that this folder is the data folder of
    // both processes.
    const QString program = folder.Path("PlevoCalendar");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLEVO_BIN_DIR "/PlevoCalendar"), program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Both processes and the name computed below must use the same runtime folder, or the second
    // would not find the first.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Taken from the canonical path, because the name has to match the one the program makes for
    // itself; a temporary folder reached through a link would give another.
    const QString socket = SingleInstance::ServerName(runtime.path(), QDir(folder.dir.path()).canonicalPath().toStdString() + "/");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // waitForStarted() tells only that the process runs, not that it listens. The socket file is
    // the sign of that; a second process started earlier could become the first itself.
    while (!QFileInfo::exists(socket) && waited.elapsed() < 20000)
        QTest::qWait(50);
    ASSERT_TRUE(QFileInfo::exists(socket)) << socket.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer took;
    took.start();
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(first.state(), QProcess::Running);
    // Closing a window writes the settings, and the first is still open, so a file here could only
    // come from the second.
    EXPECT_FALSE(QFileInfo::exists(folder.Path("PlevoCalendar.ini"))) << "the second start wrote no settings";
    // Killed rather than closed, and waited for, so the process is gone before its folders are
    // removed.
    first.kill();
    first.waitForFinished();
}

} // namespace
} // namespace plevo::testing
