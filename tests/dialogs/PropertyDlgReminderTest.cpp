/*
 * Checks that the settings dialog turns its reminder choice into an autostart entry and a
 * [Reminder] section in the settings file. The fixture points XDG_CONFIG_HOME at a temporary
 * folder before a test and puts the old value back afterwards, so the desktop's real autostart
 * folder isn't touched. Each test works the dialog inside RunAnswered, and those about OK and
 * Cancel look at the files on disk once it has closed.
 */
#include "PropertyDlgTestSupport.h"

#include "platform/Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>

namespace plevo::test {
namespace {

// The reminder's check box and spinner on the "Общие" tab, with the desktop's
// autostart folder in a folder of the test's own.
class PropertyDlgReminderTest : public PropertyDlgFixture {
protected:
    void SetUp() override
    {
        PropertyDlgFixture::SetUp();
        ASSERT_TRUE(config_.isValid());
        previousConfig_ = qgetenv("XDG_CONFIG_HOME");
        // qgetenv returns an empty array both for an unset variable and for an empty one. The flag
        // tells them apart, so TearDown can restore either state.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        WriteFileList("");
    }
    // The environment belongs to the whole process. Without this, later tests would inherit a path
    // to a folder that is deleted together with this fixture.
    void TearDown() override
    {
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", previousConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        PropertyDlgFixture::TearDown();
    }

    QString Entry() const { return config_.filePath(QStringLiteral("autostart/plevo-calendar-remind.desktop")); }
    // A file that doesn't exist reads as "<unreadable>", which the Cancel test uses to show that
    // none was made.
    std::string Settings() const { return ReadBytes(paths_.SettingsPath); }

    QTemporaryDir config_;
    QByteArray previousConfig_;
    bool hadConfig_ = false;
};

TEST_F(PropertyDlgReminderTest, TickingWritesTheEntryAndUntickingRemovesExactlyIt)
{
    const QString other = config_.filePath(QStringLiteral("autostart/other.desktop"));
    ASSERT_TRUE(QDir().mkpath(config_.filePath(QStringLiteral("autostart"))));
    WriteBytes(other.toStdString(), "[Desktop Entry]\n");

    RunAnswered([](TPropertyDlg& dlg) {
        auto* remind = Child<QCheckBox>(dlg, "CheckRemind");
        auto* days = Child<QSpinBox>(dlg, "EditRemindDays");
        EXPECT_FALSE(remind->isChecked());
        EXPECT_EQ(days->value(), ReminderSettings::kDefaultDaysAhead);
        EXPECT_FALSE(days->isEnabled()) << "the days wait for the box";
        QTest::mouseClick(remind, Qt::LeftButton);
        EXPECT_TRUE(days->isEnabled());
        days->setValue(12);
        ClickOk(dlg);
    });
    ASSERT_TRUE(QFileInfo::exists(Entry()));
    const std::string entry = ReadBytes(Entry().toStdString());
    const std::string exec = "Exec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\" --remind\n";
    EXPECT_NE(entry.find(exec), std::string::npos) << entry;
    QProcess validate;
    // An external program checks the entry's syntax, so the test needs it installed: if it can't
    // be started, waitForFinished returns false and the assertion below fails.
    validate.start(QStringLiteral("desktop-file-validate"), {Entry()});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    EXPECT_NE(Settings().find("[Reminder]\r\nAtLogin=1\r\nDaysAhead=12\r\n"), std::string::npos) << Settings();

    RunAnswered([](TPropertyDlg& dlg) {
        auto* remind = Child<QCheckBox>(dlg, "CheckRemind");
        EXPECT_TRUE(remind->isChecked());
        EXPECT_EQ(Child<QSpinBox>(dlg, "EditRemindDays")->value(), 12);
        QTest::mouseClick(remind, Qt::LeftButton);
        ClickOk(dlg);
    });
    EXPECT_FALSE(QFileInfo::exists(Entry()));
    EXPECT_TRUE(QFileInfo::exists(other)) << "only the program's own entry goes";
    // Unticking clears AtLogin but keeps the 12 days, so the number isn't reset to the default.
    EXPECT_NE(Settings().find("[Reminder]\r\nAtLogin=0\r\nDaysAhead=12\r\n"), std::string::npos) << Settings();
}

// A link at the entry's name to a file of the user's: OK puts the entry in
// the link's place, and neither ticking nor unticking touches the file.
TEST_F(PropertyDlgReminderTest, ALinkAtTheEntryLeavesTheFileItNamesAlone)
{
    const std::string notes = config_.filePath(QStringLiteral("notes.txt")).toStdString();
    const std::string text = "shopping: bread, milk\n";
    WriteBytes(notes, text);
    ASSERT_TRUE(QDir().mkpath(config_.filePath(QStringLiteral("autostart"))));
    // Writing through the link would overwrite notes.txt with the entry. The file's text is
    // therefore compared after ticking and again after unticking.
    ASSERT_TRUE(QFile::link(QString::fromStdString(notes), Entry()));
    // A click toggles the box, so the same steps serve twice: the first run ticks it, the second
    // finds it ticked and unticks it.
    const auto clickRemindAndOk = [](TPropertyDlg& dlg) {
        QTest::mouseClick(Child<QCheckBox>(dlg, "CheckRemind"), Qt::LeftButton);
        ClickOk(dlg);
    };

    RunAnswered(clickRemindAndOk);
    EXPECT_EQ(ReadBytes(notes), text);
    const QFileInfo written(Entry());
    EXPECT_FALSE(written.isSymLink());
    EXPECT_NE(ReadBytes(Entry().toStdString()).find(" --remind\n"), std::string::npos);

    RunAnswered(clickRemindAndOk);
    EXPECT_FALSE(QFileInfo::exists(Entry()));
    EXPECT_EQ(ReadBytes(notes), text);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PropertyDlgReminderTest, CancelWritesNothing)
{
    RunAnswered([](TPropertyDlg& dlg) {
        QTest::mouseClick(Child<QCheckBox>(dlg, "CheckRemind"), Qt::LeftButton);
        ClickCancel(dlg);
    });
    EXPECT_FALSE(QFileInfo::exists(Entry()));
    EXPECT_EQ(Settings(), "<unreadable>") << "no settings file was made";
}

TEST_F(PropertyDlgReminderTest, SitsAboveTheHintTimeAndIsReachedByTheKeyboard)
{
    RunAnswered([](TPropertyDlg& dlg) {
        Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(0);
        auto* remind = Child<QCheckBox>(dlg, "CheckRemind");
        auto* days = Child<QSpinBox>(dlg, "EditRemindDays");
        auto* hint = Child<QSpinBox>(dlg, "EditTimeHint");
        EXPECT_EQ(remind->text(), QStringLiteral("Напоминать при входе в систему"));
        EXPECT_EQ(days->minimum(), 0);
        EXPECT_EQ(days->maximum(), 30);
        EXPECT_LT(days->geometry().bottom(), hint->geometry().top());
        EXPECT_EQ(platform::NearestHelpContext(remind), platform::HelpContext::SettingsGeneralTab);
        const QWidget* page = remind->parentWidget();
        for (const QWidget* w : {static_cast<const QWidget*>(remind), static_cast<const QWidget*>(days)})
            EXPECT_TRUE(page->rect().contains(w->geometry())) << w->objectName().toStdString();

        // Keyboard focus is given only in an active window, so the hasFocus check below would fail
        // without the wait.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        remind->setFocus();
        // The box has to be ticked before Tab is pressed. While it is clear the day spinner is
        // disabled, and Tab passes over disabled widgets.
        QTest::keyClick(remind, Qt::Key_Space);
        EXPECT_TRUE(remind->isChecked());
        QTest::keyClick(remind, Qt::Key_Tab);
        EXPECT_TRUE(days->hasFocus()) << "the days follow the box";

        const QDir shots(QStringLiteral(PLEVO_BIN_DIR "/screenshots"));
        ASSERT_TRUE(QDir().mkpath(shots.path()));
        QTest::qWait(20);
        EXPECT_TRUE(dlg.grab().save(shots.filePath(QStringLiteral("settings-general.png"))));
        ClickCancel(dlg);
    });
}

} // namespace
} // namespace plevo::test
