// The settings tab "Публикация": its fields in the settings file (never the
// password), and publishing in the background through a stand-in for
// plevo-query that records how it was run.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>

#include "dialogs/PropertyDlgTestSupport.h"
#include "dialogs/PublishPage.h"

namespace plevo::test {
namespace {

using Outcome = TPropertyDlg::Outcome;

class PublishPageTest : public PropertyDlgFixture {
protected:
    void SetUp() override
    {
        PropertyDlgFixture::SetUp();
        WriteFileList("");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); // no secret store: the password stays in the window
        record_ = dir_.path().toStdString() + "/run.txt";
    }

    // A plevo-query that records its arguments and password, says its progress
    // slowly, and ends with `status` and `said` on standard error.
    void StandIn(int status, const std::string& said)
    {
        const std::string script = dir_.path().toStdString() + "/plevo-query";
        WriteBytes(script, "#!/bin/sh\n"
                           "echo \"$@|$PLEVO_CALDAV_PASSWORD|$PLEVO_PUBLISH_PROGRESS\" >> '" + record_ + "'\n"
                           "echo 'ход: 1 из 4'; sleep 0.3; echo 'ход: 4 из 4'\n"
                           "echo 'добавлено: 4, изменено: 0, удалено: 0'\n"
                           "printf '%s' '" + said + "' >&2\n"
                           "exit " + std::to_string(status) + "\n");
        QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::ExeOwner);
        dlg_.Publishing().Program = QString::fromStdString(script);
    }

    void WaitForPublish()
    {
        QElapsedTimer clock;
        clock.start();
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
        QTest::keyClicks(Child<QLineEdit>(dlg, "PublishPassword"), "secret-123");
        ClickOk(dlg);
    });
    ASSERT_EQ(outcome, Outcome::Accepted);
    const std::string ini = ReadBytes(paths_.SettingsPath);
    EXPECT_NE(ini.find("Address=https://dav.example.org/anna/plevo/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("User=anna"), std::string::npos) << ini;
    EXPECT_NE(ini.find("OnEveryChange=0"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("123"), std::string::npos) << "no password in the settings file";
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(record_))) << "not published: not asked to";

    // Shown again, the fields say the same, the password held for this run.
    RunAnswered([](TPropertyDlg& dlg) {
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
    WaitForPublish();
    EXPECT_FALSE(dlg_.Publishing().Running());
    EXPECT_EQ(ReadBytes(record_), "publish https://dav.example.org/anna/plevo/ --user anna|secret|1\n"
                                  "publish https://dav.example.org/anna/plevo/ --user anna|secret|1\n");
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
        EXPECT_FALSE(Child<QProgressBar>(dlg, "PublishProgress")->isHidden());
        WaitForPublish();
        EXPECT_TRUE(Child<QProgressBar>(dlg, "PublishProgress")->isHidden());
        Click(dlg, "PublishNow");
        WaitForPublish();
        ClickCancel(dlg);
    });
    const QString said = "сервер dav.example.org не принял имя anna и пароль (ответ 401)";
    EXPECT_EQ(dlg_.Publishing().Status(), said);
    ASSERT_EQ(boxes_.size(), 1u) << "the same failure again shows no second box";
    EXPECT_EQ(boxes_[0].text, said);
    EXPECT_EQ(ReadBytes(record_), "publish https://dav.example.org/anna/plevo/ --user anna||1\n"
                                  "publish https://dav.example.org/anna/plevo/ --user anna||1\n")
        << "the fields are published without OK; no password: the secret store is plevo-query's to ask";
    EXPECT_EQ(ReadBytes(paths_.SettingsPath).find("Address="), std::string::npos) << "cancelled: nothing stored";
}

} // namespace
} // namespace plevo::test
