// The settings tab "Публикация": its fields in the settings file (never the
// password), and publishing in the background through a stand-in for
// plevo-query that records how it was run.

#include <filesystem>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>

#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dialogs/PropertyDlgTestSupport.h"
#include "dialogs/PublishPage.h"
#include "exchange/caldav/Password.h"

namespace plevo::test {
namespace {

using Outcome = TPropertyDlg::Outcome;

class PublishPageTest : public PropertyDlgFixture {
protected:
    void SetUp() override
    {
        // The base must run first, since it fills the paths that the next lines use.
        PropertyDlgFixture::SetUp();
        WriteFileList("");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); // no secret store: the password stays in the window
        record_ = dir_.path().toStdString() + "/run.txt";
    }

    // A plevo-query that records its arguments and password, says its progress
    // slowly, and ends with `status` and `said` on standard error.
    void StandIn(int status, const std::string& said)
    {
        // Each recorded line has three parts split by "|": the arguments joined by spaces, the
        // password variable and the progress variable. The text in `said` is placed between single
        // quotes in the shell script, so it must not contain one itself. The 0.3 s sleep keeps a
        // run alive long enough for tests to see it in progress.
        const std::string script = dir_.path().toStdString() + "/plevo-query";
        WriteBytes(script, "#!/bin/sh\n"
                           "echo \"$@|$PLEVO_CALDAV_PASSWORD|$PLEVO_PUBLISH_PROGRESS\" >> '" + record_ + "'\n"
                           "echo 'ход: 1 из 4'; sleep 0.3; echo 'ход: 4 из 4'\n"
                           "echo 'добавлено: 4, изменено: 0, удалено: 0'\n"
                           "printf '%s' '" + said + "' >&2\n"
                           "exit " + std::to_string(status) + "\n");
        // The script needs the execute bit to be started and the read bit for the shell to load
        // it. It loses its write bit here, so call StandIn once per test.
        QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::ExeOwner);
        dlg_.Publishing().Program = QString::fromStdString(script);
    }

    void WaitForPublish()
    {
        QElapsedTimer clock;
        clock.start();
        // qWait keeps handling events, which is how the end of the process reaches the page; a
        // plain sleep would hold that back. Reaching the 10 s limit raises no failure here, so the
        // tests check the result themselves.
        while (dlg_.Publishing().Running() && clock.elapsed() < 10000)
            QTest::qWait(20);
        QTest::qWait(50); // the box follows the end
    }

    std::string record_;
};

TEST_F(PublishPageTest, FieldsGoToTheSettingsFileButThePasswordNever)
{
    const Outcome outcome = RunAnswered([](TPropertyDlg& dlg) {
        Child<QLineEdit>(dlg, "PublishAddress")->setText("https://dav.example.org/anna/plevo/");
        Child<QLineEdit>(dlg, "PublishUser")->setText("anna");
        // Typed as keystrokes because these emit textEdited, as a user's typing does, while
        // setText emits just textChanged.
        QTest::keyClicks(Child<QLineEdit>(dlg, "PublishPassword"), "secret-123");
        ClickOk(dlg);
    });
    ASSERT_EQ(outcome, Outcome::Accepted);
    const std::string ini = ReadBytes(paths_.SettingsPath);
    EXPECT_NE(ini.find("Address=https://dav.example.org/anna/plevo/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("User=anna"), std::string::npos) << ini;
    EXPECT_NE(ini.find("OnEveryChange=0"), std::string::npos) << ini;
    // Looking for the last three characters also catches a password that was stored in part.
    EXPECT_EQ(ini.find("123"), std::string::npos) << "no password in the settings file";
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(record_))) << "not published: not asked to";

    // Shown again, the fields say the same, the password held for this run.
    RunAnswered([](TPropertyDlg& dlg) {
        // This is the same dialog object as in the first run, so the password can come from memory
        // without any store.
        EXPECT_EQ(Child<QLineEdit>(dlg, "PublishUser")->text(), "anna");
        EXPECT_EQ(Child<QLineEdit>(dlg, "PublishPassword")->text(), "secret-123");
        ClickCancel(dlg);
    });
}

TEST_F(PublishPageTest, EveryChangeIsPublishedInTheBackgroundWithThePasswordInTheEnvironment)
{
    StandIn(0, "");
    QElapsedTimer clock;
    RunAnswered([&clock](TPropertyDlg& dlg) {
        Child<QLineEdit>(dlg, "PublishAddress")->setText("https://dav.example.org/anna/plevo/");
        Child<QLineEdit>(dlg, "PublishUser")->setText("anna");
        QTest::keyClicks(Child<QLineEdit>(dlg, "PublishPassword"), "secret");
        Child<QCheckBox>(dlg, "PublishOnEveryChange")->setChecked(true);
        clock.start();
        ClickOk(dlg);
    });
    EXPECT_LT(clock.elapsed(), 250) << "OK does not wait for the server";
    EXPECT_TRUE(dlg_.Publishing().Running());
    // An editor save meanwhile is published after it.
    dlg_.Publishing().PublishIfWanted(paths_);
    // This wait has to span both runs, the one started by OK and the one requested while it was
    // going, each lasting at least 0.3 s.
    WaitForPublish();
    EXPECT_FALSE(dlg_.Publishing().Running());
    // The password is found in the environment part and not among the arguments. Exactly two lines
    // show that the request made during the first run was neither dropped nor repeated.
    EXPECT_EQ(ReadBytes(record_), "publish https://dav.example.org/anna/plevo/ --user anna|secret|1\n"
                                  "publish https://dav.example.org/anna/plevo/ --user anna|secret|1\n");
    // The status takes in the summary line of the standard output, without the progress lines that
    // came before it.
    EXPECT_EQ(dlg_.Publishing().Status(), "Опубликовано. добавлено: 4, изменено: 0, удалено: 0");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PublishPageTest, FailureShowsInTheTabAndOnceInABox)
{
    StandIn(4, "plevo-query: сервер dav.example.org не принял имя anna и пароль (ответ 401)\n");
    RunAnswered([this](TPropertyDlg& dlg) {
        Child<QLineEdit>(dlg, "PublishAddress")->setText("https://dav.example.org/anna/plevo/");
        Child<QLineEdit>(dlg, "PublishUser")->setText("anna");
        Click(dlg, "PublishNow");
        // isHidden tells whether the bar itself was hidden. isVisible would also be false whenever
        // the tab holding the bar is not the current one.
        EXPECT_FALSE(Child<QProgressBar>(dlg, "PublishProgress")->isHidden());
        // Waiting inside the answer keeps the dialog open, so the bar can be checked again after
        // the run has ended.
        WaitForPublish();
        EXPECT_TRUE(Child<QProgressBar>(dlg, "PublishProgress")->isHidden());
        Click(dlg, "PublishNow");
        WaitForPublish();
        ClickCancel(dlg);
    });
    // The expected text is the standard error output without the "plevo-query: " prefix and the
    // final line break.
    const QString said = "сервер dav.example.org не принял имя anna и пароль (ответ 401)";
    EXPECT_EQ(dlg_.Publishing().Status(), said);
    ASSERT_EQ(boxes_.size(), 1u) << "the same failure again shows no second box";
    EXPECT_EQ(boxes_[0].text, said);
    // Two lines prove that the second click really ran the program, so the single box is not due
    // to a skipped run. The part between the bars is empty because no password was typed.
    EXPECT_EQ(ReadBytes(record_), "publish https://dav.example.org/anna/plevo/ --user anna||1\n"
                                  "publish https://dav.example.org/anna/plevo/ --user anna||1\n")
        << "the fields are published without OK; no password: the secret store is plevo-query's to ask";
    // A settings file that was never created passes as well, because ReadBytes then returns its
    // marker.
    EXPECT_EQ(ReadBytes(paths_.SettingsPath).find("Address="), std::string::npos) << "cancelled: nothing stored";
}

// The password in a real Secret Service: Debian's gnome-keyring, started
// unlocked on a private session bus of the test's own (no service is started
// on demand there). Skipped when either cannot start.
class PublishPageSecretStore : public PublishPageTest {
protected:
    void SetUp() override
    {
        // The base clears the bus address from the environment, so it has to run before the
        // private address is set below.
        PublishPageTest::SetUp();
        for (const char* exe : {"/usr/bin/dbus-daemon", "/usr/bin/dbus-send", "/usr/bin/gnome-keyring-daemon"}) {
            if (!QFileInfo(QString::fromLatin1(exe)).isExecutable())
                GTEST_SKIP() << exe << " is missing: Debian's dbus-daemon, dbus-bin and gnome-keyring";
        }
        const std::string root = dir_.path().toStdString() + "/secrets";
        for (const char* sub : {"/run", "/home", "/data"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + sub)));
        // The XDG base directory rules require a runtime folder that its owner alone can access.
        QFile::setPermissions(QString::fromStdString(root + "/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The configuration lists no service folders, so the bus has nothing to start by itself.
        // The secrets name can then get an owner only from a process that connects, here the
        // keyring daemon started below.
        WriteBytes(root + "/bus.conf",
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:path=" + root + "/bus</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Both end with the test, also when it crashes.
        for (QProcess* process : {&bus_, &keyring_})
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // With --nofork the daemon stays the direct child of this QProcess, so that TearDown can
        // kill it. It prints its address to standard output, and the first output therefore also
        // signals that the bus is up.
        bus_.start("/usr/bin/dbus-daemon",
                   {"--config-file=" + QString::fromStdString(root) + "/bus.conf", "--nofork", "--print-address=1"});
        if (!bus_.waitForReadyRead(10000))
            GTEST_SKIP() << "no private session bus: " << bus_.readAllStandardError().toStdString();
        // readLine keeps the line break, which must not become part of the address.
        address_ = bus_.readLine().trimmed();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.constData(), 1);

        // The test process has its own bus address set above; the daemon gets it explicitly,
        // together with private folders, so that its keyring files land under the temporary folder
        // and not among the user's own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address_));
        environment.insert("HOME", QString::fromStdString(root + "/home"));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(root + "/data"));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(root + "/run"));
        keyring_.setProcessEnvironment(environment);
        // In the foreground the daemon remains a child that can be watched and killed. --unlock
        // makes it read the keyring password from standard input.
        keyring_.start("/usr/bin/gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        if (!keyring_.waitForStarted(10000))
            GTEST_SKIP() << "gnome-keyring-daemon does not start";
        keyring_.write("the keyring's own password");
        // Closing the channel gives the daemon the end of input, which completes the password.
        keyring_.closeWriteChannel();
        QElapsedTimer clock;
        clock.start();
        // A started process has not necessarily claimed its bus name yet, so this polls until it
        // has. A daemon that exits early ends the wait at once instead of using up the 10 s.
        while (!ServiceOnTheBus()) {
            if (clock.elapsed() > 10000 || keyring_.state() == QProcess::NotRunning)
                GTEST_SKIP() << "no Secret Service on the private bus: "
                             << keyring_.readAllStandardError().toStdString();
            QTest::qWait(50);
        }
        keyrings_ = root + "/data/keyrings";
    }

    void TearDown() override
    {
        // The keyring goes before the bus it is connected to. GoogleTest calls TearDown after a
        // skip in SetUp too, so either process may never have been started, hence the state check.
        for (QProcess* process : {&keyring_, &bus_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        PublishPageTest::TearDown();
    }

    bool ServiceOnTheBus()
    {
        QProcess ask;
        ask.start("/usr/bin/dbus-send",
                  {"--bus=" + QString::fromLatin1(address_), "--print-reply", "--dest=org.freedesktop.DBus",
                   "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
        // NameHasOwner asks about the name without trying to start a service. A query that fails
        // or times out counts as "not yet".
        return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
    }

    // An address on this computer where nothing listens.
    static std::string ClosedAddress()
    {
        // The port stays 0 in the zeroed address, so bind lets the system pick a free one and
        // getsockname reads it back. After close nothing listens there, and a connection is
        // refused quickly. ntohs turns the port into host order: a chosen port 40000 appears in
        // the URL as ":40000".
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/anna/plevo/";
    }

    // plevo-query publish, beside the fixture's data, on the private bus, with no password given.
    struct Run {
        int status = -1;
        std::string said;
    };
    Run Publish(const std::string& url, const std::string& user)
    {
        const QString dir = dir_.path();
        // The programs are copied next to the fixture's data so that they run from that folder.
        // QFile::copy does not overwrite, so a second call in the same test keeps the copies it
        // finds.
        for (const char* exe : {"plevo-query", "plevo-exchange"}) {
            if (!QFile::exists(dir + "/" + exe))
                QFile::copy(QStringLiteral(PLEVO_BIN_DIR "/") + exe, dir + "/" + exe);
        }
        QProcess publish;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable may be set in the shell that runs the tests, and would then supply a
        // password that did not come from the store.
        environment.remove("PLEVO_CALDAV_PASSWORD");
        environment.remove("XDG_DATA_HOME");
        environment.insert("HOME", dir + "/home");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address_));
        publish.setProcessEnvironment(environment);
        publish.start(dir + "/plevo-query",
                      {"publish", QString::fromStdString(url), "--user", QString::fromStdString(user), "--timeout", "5"});
        // The limit is far above the 5 s given to the program with --timeout, so the program
        // should report the failure itself before this wait gives up.
        publish.waitForFinished(60000);
        // Both outputs are joined, so a check that the password is never said covers the two of
        // them.
        return {publish.exitCode(), (publish.readAllStandardOutput() + publish.readAllStandardError()).toStdString()};
    }

    QProcess bus_;
    QProcess keyring_;
    QByteArray address_;
    std::string keyrings_;
};

TEST_F(PublishPageSecretStore, ThePasswordIsKeptThereOnlyAndPublishTakesItFromThere)
{
    const std::string url = ClosedAddress();
    const std::string password = "store pw 7f3e-42";
    RunAnswered([&](TPropertyDlg& dlg) {
        Child<QLineEdit>(dlg, "PublishAddress")->setText(QString::fromStdString(url));
        Child<QLineEdit>(dlg, "PublishUser")->setText("anna");
        QTest::keyClicks(Child<QLineEdit>(dlg, "PublishPassword"), QString::fromStdString(password));
        ClickOk(dlg);
    });
    // The store is written in the background; what publish reads comes from it.
    caldav::PasswordLookup stored;
    QElapsedTimer clock;
    clock.start();
    // Each round asks the store afresh, and the last answer is kept so that its error can be shown
    // if the password never arrives.
    while (!(stored = caldav::ReadStoredPassword(caldav::SecretKey(url, "anna"))).password && clock.elapsed() < 10000)
        QTest::qWait(50);
    ASSERT_TRUE(stored.password) << stored.error << " / " << dlg_.Publishing().Status().toStdString();
    EXPECT_EQ(*stored.password, password);
    // The key is built from address and user together, so another user at the same address must
    // find nothing.
    EXPECT_FALSE(caldav::ReadStoredPassword(caldav::SecretKey(url, "boris")).password);

    // In clear nowhere: not in the settings file, not in the keyring's files, not in the tab.
    EXPECT_EQ(ReadBytes(paths_.SettingsPath).find(password), std::string::npos);
    // directory_iterator throws if the folder does not exist, so a wrong keyring path fails the
    // test instead of passing with no files read.
    for (const auto& file : std::filesystem::directory_iterator(keyrings_))
        EXPECT_EQ(ReadBytes(file.path().string()).find(password), std::string::npos) << file.path();
    EXPECT_FALSE(dlg_.Publishing().Status().contains(QString::fromStdString(password)));

    // A fresh tab reads it back from the store.
    PublishPage page;
    // This page has never seen the typed password. It gets the paths, with the settings file saved
    // by OK, and the password field fills in later, which is why the loop below polls it.
    page.Load(paths_);
    clock.restart();
    auto* field = page.findChild<QLineEdit*>("PublishPassword");
    ASSERT_NE(field, nullptr);
    while (field->text().isEmpty() && clock.elapsed() < 10000)
        QTest::qWait(50);
    EXPECT_EQ(field->text().toStdString(), password);

    // publish with neither a password file nor the variable: the store's
    // password takes it to the server (which is not there), and it is never said.
    const Run anna = Publish(url, "anna");
    // Status 6 with the "unavailable" message means the program got as far as connecting. Without
    // a password it would have stopped earlier with status 4, as the second user does below, so
    // this one was found in the store.
    EXPECT_EQ(anna.status, 6) << anna.said;
    EXPECT_NE(anna.said.find("недоступен"), std::string::npos) << anna.said;
    EXPECT_EQ(anna.said.find(password), std::string::npos) << anna.said;
    // The address is the same and just the user differs, which ties the different result to the
    // stored password and not to the closed port.
    const Run boris = Publish(url, "boris");
    EXPECT_EQ(boris.status, 4) << boris.said;
    EXPECT_NE(boris.said.find("нет пароля для boris"), std::string::npos) << boris.said;
}

} // namespace
} // namespace plevo::test
