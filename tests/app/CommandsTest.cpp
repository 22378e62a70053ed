/*
 * Tests what the main window does once its settings dialog or its editor closes: which views are
 * rebuilt, which keep their old rows, and what reaches the settings file. Both dialogs hold
 * control until they close, so a test first queues a zero timer that acts as the user inside the
 * dialog, and then clicks the tool button. The click returns when the dialog is gone, and the
 * checks follow. Queued after the click, the timer would come too late and the dialog would wait
 * for input.
 */
#include "AppFixture.h"

#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "dialogs/TPropertyDlg.h"
#include "dialogs/TevdEdit.h"
#include "platform/Hints.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace plevo::testing {
namespace {

// The settings dialog and the editor as the program wires them, on a fixture folder.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests close windows in the middle of the run. With Qt's default, closing the last
        // one asks the application to quit, which would end event loops that are still needed.
        QApplication::setQuitOnLastWindowClosed(false);
        form = std::make_unique<TForm1>(folder.Paths(), nullptr, TestClock());
        dialog = new TPropertyDlg(form.get());
        editor = new TevdEdit(form.get());
        form->SetPropertyDlg(dialog);
        form->SetEditor(editor);
        // A year search whose rows must survive a reload.
        form->findChild<QSpinBox*>(QStringLiteral("EditYear"))->setValue(1961);
        form->ButtonChronoClick();
        // Taken after the search. The caption includes the total number of events, so a year view
        // filled again after a reload with another total would no longer match it.
        yearCaption = Text("Label2");
    }
    QString Text(const char* label) const { return form->findChild<QLabel*>(QString::fromLatin1(label))->text(); }
    void Click(const char* button) { QTest::mouseClick(form->findChild<QToolButton*>(QString::fromLatin1(button)), Qt::LeftButton); }

    // Members are destroyed in reverse order: the window goes first, while the box recorder and
    // the folder it works on still exist.
    AppFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;
    TPropertyDlg* dialog = nullptr;
    TevdEdit* editor = nullptr;
    QString yearCaption;
};

TEST_F(CommandsTest, SettingsAcceptedReloadTheEventsAndRebuildOnlyTheDayView)
{
    QTimer::singleShot(0, dialog, [this] {
        auto* files = dialog->findChild<QListWidget*>(QStringLiteral("FilesCheck1"));
        for (int i = 0; i < files->count(); ++i) {
            // Only names containing "more" lose their check mark, which leaves main.evd and its
            // four events for the counts below.
            if (files->item(i)->text().contains(QStringLiteral("more")))
                files->item(i)->setCheckState(Qt::Unchecked);
        }
        dialog->findChild<QSpinBox*>(QStringLiteral("EditTimeHint"))->setValue(3);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    Click("sbTools");

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form->Settings().TimeShowHint, 3);
    EXPECT_EQ(platform::HintDisplayTime(), std::chrono::seconds(3));
    EXPECT_EQ(form->Events().size(), 4u); // main.evd alone
    EXPECT_TRUE(Text("DateText1").endsWith(QStringLiteral(" из 4"))) << Text("DateText1").toStdString();
    // The year view keeps its rows and caption until the next search.
    EXPECT_EQ(Text("Label2"), yearCaption);
    // Row 0 is the heading, so 2 means one row under it, from the 1961 search in SetUp.
    EXPECT_EQ(form->findChild<TPlevoStringGrid1*>(QStringLiteral("SGChronolog"))->Table().RowCount(), 2);
}

TEST_F(CommandsTest, ColourChosenInSettingsStaysWhenTheDialogIsCancelled)
{
    // Takes the place of the colour picker, so the click on Panel3 gets this value at once and no
    // further dialog waits for input.
    dialog->PickColor = [](std::uint32_t) { return std::optional<std::uint32_t>(0x00FF00); };
    const auto hintTime = platform::HintDisplayTime();
    QTimer::singleShot(0, dialog, [this] {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Panel3")), Qt::LeftButton); // Event
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    });
    Click("sbTools");

    // The pick itself writes the colour into the settings, and Cancel does not take it back.
    EXPECT_EQ(form->Settings().Color(EventCategory::Event), 0x00FF00u);
    EXPECT_EQ(platform::HintDisplayTime(), hintTime);
    EXPECT_EQ(form->Events().size(), static_cast<std::size_t>(folder.Total()));

    // Written at exit like any other setting.
    form->close();
    EXPECT_EQ(ReadSettings(folder.Paths().SettingsPath).Color(EventCategory::Event), 0x00FF00u);
}

TEST_F(CommandsTest, EditorClosedReloadsEventsAndNameDays)
{
    QTimer::singleShot(0, editor, [this] {
        ASSERT_TRUE(editor->isVisible());
        // What the user saved in the editor, written here directly.
        QStringList lines = folder.eventLines.mid(0, 4);
        lines << DayMonth(kTestToday) + QStringLiteral(" *Новая запись пользователя");
        WriteCp1251(folder.Path("dates/main.evd"), lines);
        WriteCp1251(folder.Path("names.inf"), {DayMonth(kTestToday) + QStringLiteral(" Пётр")});
        editor->close();
    });
    Click("sbEdit");

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(form->Events().size(), static_cast<std::size_t>(folder.Total() + 1));
    EXPECT_TRUE(Text("DateText1").endsWith(QStringLiteral(" из %1").arg(folder.Total() + 1)));
    const auto* day = form->findChild<TPlevoStringGrid1*>(QStringLiteral("SGCalendar"));
    bool listed = false;
    // Starts below the heading row; column 2 of the day grid holds the description.
    for (int row = 1; row < day->Table().RowCount(); ++row)
        listed = listed || platform::FromUtf8(day->Table().Cell(2, row)).contains(QStringLiteral("Новая запись"));
    EXPECT_TRUE(listed);
    // What follows the day and month in the file is shown as it stands, so the leading space
    // belongs to the expected text.
    EXPECT_EQ(form->findChild<QPlainTextEdit*>(QStringLiteral("NameMemo"))->toPlainText(), QStringLiteral(" Пётр"));
    EXPECT_EQ(Text("Label2"), yearCaption);
}

} // namespace
} // namespace plevo::testing
