/*
 * Works the settings dialog as a user would and checks what it shows, what it stores and what it
 * writes. A test prepares the event files, the file list and settings_, then calls RunAnswered,
 * whose callback handles the open dialog and closes it. Afterwards the test looks at the outcome,
 * at settings_, at the list's bytes and at the recorded message boxes. Check boxes, hint time and
 * ticked files take effect only on OK, while a chosen colour is stored at once and outlives
 * Cancel. The fixture keeps one dialog for all runs within a test, so its last tab carries over
 * from one run to the next.
 */
#include <QColorDialog>
#include <QLineEdit>
#include <array>
#include <optional>

#include "controls/TPlevoStringGrid1.h"
#include "dialogs/PropertyDlgTestSupport.h"
#include "platform/Help.h"
#include "platform/QtColor.h"

namespace plevo::test {
namespace {

using Outcome = TPropertyDlg::Outcome;

// One row of the tab: the object names of its check box and its panel, the caption in UTF-8 and
// the category both stand for. The numbers in the names can't be derived from each other:
// CheckBox6 goes with Panel6, but CheckBox7 goes with Panel8 and CheckBox8 with Panel9.
struct RowCase {
    const char* check;
    const char* panel;
    const char* caption;
    EventCategory category;
};

// The rows of the "События" tab, top to bottom.
constexpr std::array<RowCase, kCategoryCount> kRowCases = {{
    {"CheckBox2", "Panel2", "Праздники", EventCategory::Holyday},
    {"CheckBox3", "Panel3", "Общие события", EventCategory::Event},
    {"CheckBox4", "Panel4", "Дни рождения", EventCategory::Birthday},
    {"CheckBox5", "Panel5", "Родился", EventCategory::Born},
    {"CheckBox6", "Panel6", "Траур", EventCategory::Memory},
    {"CheckBox7", "Panel8", "Церковные праздники", EventCategory::Christ},
    {"CheckBox8", "Panel9", "События пользователя", EventCategory::Users},
}};

using PropertyDlgTest = PropertyDlgFixture;

TEST_F(PropertyDlgTest, DefaultsAreShownAndCancelChangesNothing)
{
    WriteFileList("");
    const DisplaySettings before = settings_;
    const Outcome outcome = RunAnswered([](TPropertyDlg& dlg) {
        EXPECT_EQ(Child<QSpinBox>(dlg, "EditTimeHint")->value(), 5);
        EXPECT_FALSE(Child<QCheckBox>(dlg, "CheckBox1")->isChecked());
        for (const RowCase& row : kRowCases)
            EXPECT_TRUE(Child<QCheckBox>(dlg, row.check)->isChecked()) << row.check;
        EXPECT_EQ(Child<QTabWidget>(dlg, "PageControl1")->currentIndex(), 2) << "the first showing opens on the files";
        // Changes made in the dialog and then cancelled.
        Child<QCheckBox>(dlg, "CheckBox1")->setChecked(true);
        Child<QCheckBox>(dlg, "CheckBox4")->setChecked(false);
        Child<QSpinBox>(dlg, "EditTimeHint")->setValue(9);
        ClickCancel(dlg);
    });
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_EQ(settings_, before);
    EXPECT_EQ(FileList(), "");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PropertyDlgTest, HintTimeShowsAsTheNearerLimitAndOkStoresIt)
{
    // The spinner takes 2 to 10, and a stored value outside that range shows as the nearer limit:
    // 20 as 10, -7 as 2. OK stores what is shown, so pressing it without a change turns a stored
    // 20 into 10.
    struct Case {
        std::int32_t stored;
        int shown;
    };
    for (const Case c : {Case{20, 10}, Case{1, 2}, Case{-7, 2}, Case{2, 2}, Case{7, 7}, Case{10, 10}}) {
        SCOPED_TRACE(c.stored);
        WriteFileList("");
        settings_.TimeShowHint = c.stored;
        int shown = 0;
        EXPECT_EQ(RunAnswered([&](TPropertyDlg& dlg) {
            shown = Child<QSpinBox>(dlg, "EditTimeHint")->value();
            ClickOk(dlg);
        }),
            Outcome::Accepted);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(settings_.TimeShowHint, c.shown);
    }
}

TEST_F(PropertyDlgTest, HintTimeSpinnerKeepsItsLastValidValue)
{
    WriteFileList("");
    settings_.TimeShowHint = 6;
    struct Typed {
        const char* text;
        int expected;
    };
    // Only 8 is a complete value within 2 to 10. 1 is too small, 11 too large, and abc and the
    // empty text are no numbers, so in those cases OK has to store the 6 that was there before.
    for (const Typed t : {Typed{"8", 8}, Typed{"1", 6}, Typed{"11", 6}, Typed{"abc", 6}, Typed{"", 6}}) {
        SCOPED_TRACE(t.text);
        settings_.TimeShowHint = 6;
        RunAnswered([&](TPropertyDlg& dlg) {
            auto* spin = Child<QSpinBox>(dlg, "EditTimeHint");
            Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(0);
            spin->setFocus();
            // The keys go to the spinner's inner line edit, as real typing does; setValue would
            // skip the handling of half-typed text that is tested here.
            auto* edit = spin->findChild<QLineEdit*>();
            edit->selectAll();
            // The old text is deleted by a key of its own, because for the empty case keyClicks
            // sends nothing and the 6 would stay in the field.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromUtf8(t.text));
            ClickOk(dlg);
        });
        EXPECT_EQ(settings_.TimeShowHint, t.expected);
    }

    // The arrows stop at the limits instead of wrapping round.
    RunAnswered([&](TPropertyDlg& dlg) {
        auto* spin = Child<QSpinBox>(dlg, "EditTimeHint");
        spin->setValue(10);
        spin->stepUp();
        EXPECT_EQ(spin->value(), 10);
        spin->setValue(2);
        spin->stepDown();
        EXPECT_EQ(spin->value(), 2);
        ClickCancel(dlg);
    });
}

TEST_F(PropertyDlgTest, EachRowPairsItsCheckBoxAndPanelWithOneCategory)
{
    WriteFileList("");
    settings_.ShowFutureEvent = false;
    for (const RowCase& row : kRowCases) {
        SCOPED_TRACE(row.caption);
        // The previous pass left its own category hidden, so all are shown again before the next
        // check box is clicked.
        settings_.show.fill(true);
        settings_.Color(row.category) = 0x123456;
        RunAnswered([&](TPropertyDlg& dlg) {
            auto* panel = Child<QPushButton>(dlg, row.panel);
            EXPECT_EQ(panel->text(), QString::fromUtf8(row.caption));
            EXPECT_EQ(panel->toolTip(), QStringLiteral("Для изменения цвета\nнажми кнопку мышки"));
            auto* check = Child<QCheckBox>(dlg, row.check);
            EXPECT_TRUE(check->text().isEmpty());
            // The check box sits one pixel (scaled) below its panel's top, left of it.
            EXPECT_LT(check->geometry().right(), panel->geometry().left());
            // The tolerance of 1 accepts a check box 0 to 2 pixels below the panel's top, which
            // leaves room for rounding when the layout is scaled.
            EXPECT_NEAR(check->geometry().top(), panel->geometry().top() + 1, 1);
            Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(1);
            QTest::mouseClick(check, Qt::LeftButton);
            Click(dlg, "CheckBox1");
            ClickOk(dlg);
        });
        // Goes through all categories, so a check box wired to a second category, or to the wrong
        // one, fails as well.
        for (const CategoryInfo& info : Categories())
            EXPECT_EQ(settings_.Show(info.category), info.category != row.category) << info.colorKey;
        EXPECT_TRUE(settings_.ShowFutureEvent);
        // The click on CheckBox1 toggles it. It has to start clear in the next pass too, or the
        // click would switch the option off.
        settings_.ShowFutureEvent = false;
    }
}

TEST_F(PropertyDlgTest, RowsStandInTheTableOrder)
{
    WriteFileList("");
    RunAnswered([](TPropertyDlg& dlg) {
        // Starts at -1 so that a first row at the very top, at 0, would still pass.
        int previousTop = -1;
        for (const RowCase& row : kRowCases) {
            const int top = Child<QPushButton>(dlg, row.panel)->geometry().top();
            EXPECT_GT(top, previousTop) << row.panel;
            previousTop = top;
        }
        ClickCancel(dlg);
    });
}

TEST_F(PropertyDlgTest, ChosenColourStaysThroughCancel)
{
    WriteFileList("");
    std::vector<std::uint32_t> presets;
    int repaints = 0;
    dlg_.OnColorChanged = [&] { ++repaints; };
    // Stands in for the colour dialog: it receives the colour now in force and returns the chosen
    // one, or nullopt when the user cancels. Recording the argument shows what the real dialog
    // would have been preset to.
    dlg_.PickColor = [&](std::uint32_t current) -> std::optional<std::uint32_t> {
        presets.push_back(current);
        return 0x00123456;
    };
    settings_.ShowFutureEvent = false;
    const Outcome outcome = RunAnswered([&](TPropertyDlg& dlg) {
        Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(1);
        Click(dlg, "Panel2");
        EXPECT_EQ(settings_.Color(EventCategory::Holyday), 0x123456u) << "stored the moment it is chosen";
        EXPECT_EQ(repaints, 1);
        // A check box changed in the same run as the colour: Cancel has to drop this one and keep
        // the other.
        Child<QCheckBox>(dlg, "CheckBox1")->setChecked(true);
        ClickCancel(dlg);
    });
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_EQ(presets, std::vector<std::uint32_t>{0xFF00FF}) << "preset to the category's colour";
    EXPECT_EQ(settings_.Color(EventCategory::Holyday), 0x123456u);
    EXPECT_FALSE(settings_.ShowFutureEvent);
    EXPECT_EQ(settings_.Color(EventCategory::Christ), 0x4080FFu);

    // The next showing presets the picker to the colour now in force.
    RunAnswered([&](TPropertyDlg& dlg) {
        Click(dlg, "Panel2");
        ClickCancel(dlg);
    });
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[1], 0x123456u);
}

TEST_F(PropertyDlgTest, CancelledPickerChangesNothing)
{
    WriteFileList("");
    int repaints = 0;
    dlg_.OnColorChanged = [&] { ++repaints; };
    // The picker is cancelled but the settings are accepted with OK, so an unchanged settings_
    // comes from the empty result and not from Cancel.
    dlg_.PickColor = [](std::uint32_t) -> std::optional<std::uint32_t> { return std::nullopt; };
    const DisplaySettings before = settings_;
    RunAnswered([&](TPropertyDlg& dlg) {
        Click(dlg, "Panel9");
        ClickOk(dlg);
    });
    EXPECT_EQ(settings_, before);
    EXPECT_EQ(repaints, 0);
}

TEST_F(PropertyDlgTest, ColourPickerIsPresetAndItsChoiceKeepsTheByteOrder)
{
    WriteFileList("");
    settings_.Color(EventCategory::Christ) = 0x4080FF; // orange: red FF, green 80, blue 40
    QColor preset;
    RunAnswered([&](TPropertyDlg& dlg) {
        Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(1);
        // Click on the panel doesn't return until the colour dialog closes, so the answer has to
        // be arranged beforehand. A timer of 0 ms fires as soon as the colour dialog's event loop
        // runs, and the handler finds the dialog by name, reads its preset, picks a colour and
        // accepts.
        QTimer picker;
        picker.setSingleShot(true);
        QObject::connect(&picker, &QTimer::timeout, [&] {
            auto* colors = dlg.findChild<QColorDialog*>(QStringLiteral("ColorDialog1"));
            ASSERT_NE(colors, nullptr);
            preset = colors->currentColor();
            colors->setCurrentColor(QColor(0x11, 0x22, 0x33));
            colors->accept();
        });
        picker.start(0);
        Click(dlg, "Panel8");
        ClickCancel(dlg);
    });
    EXPECT_EQ(preset, QColor(0xFF, 0x80, 0x40));
    // Settings keep blue in the high byte and red in the low one, so red 11, green 22, blue 33
    // become 0x332211. With red and blue swapped the result would be 0x112233; a grey couldn't
    // tell the two apart.
    EXPECT_EQ(settings_.Color(EventCategory::Christ), 0x332211u);
}

TEST_F(PropertyDlgTest, CodePageFileNamesShowReadablyAndMatchWithoutRegardToCase)
{
    const std::string lower = "\xEF\xF0\xE0\xE7\xE4.evd"; // "празд.evd" in code page 1251
    AddEventFile(lower);
    WriteFileList("\xCF\xD0\xC0\xC7\xC4.EVD\r\n"); // "ПРАЗД.EVD"
    std::vector<std::string> shown;
    RunAnswered([&](TPropertyDlg& dlg) {
        shown = ShownFiles(dlg);
        ClickOk(dlg);
    });
    EXPECT_EQ(shown, std::vector<std::string>{"+празд.evd"});
    // OK writes the name as the folder spells it, so the capitals of the old list give way to the
    // small letters, still as code page bytes.
    EXPECT_EQ(FileList(), lower + "\r\n");
}

TEST_F(PropertyDlgTest, PanelDrawsItsCaptionInTheCategoryColourOnTheGridBackground)
{
    WriteFileList("");
    settings_.Color(EventCategory::Born) = 0x0000C0; // a strong red, BGR order
    RunAnswered([&](TPropertyDlg& dlg) {
        Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(1);
        const QImage image = Child<QPushButton>(dlg, "Panel5")->grab().toImage();
        // Four pixels below the top edge and half-way across lies above the caption, so this point
        // shows the plain background.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 4), platform::ToQColor(TPlevoStringGrid1::kBackgroundBgr));
        int captionPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The caption's red is 0xC0, and smoothed edges blend it with the background, so
                // pixels count from red above 0x90 with little green and blue. A caption drawn
                // with red and blue swapped would have no such pixel.
                if (c.red() > 0x90 && c.green() < 0x60 && c.blue() < 0x60)
                    ++captionPixels;
            }
        }
        EXPECT_GT(captionPixels, 10) << "the caption is drawn in red";
        ClickCancel(dlg);
    });
}

TEST_F(PropertyDlgTest, FilesAreOfferedSortedAndTickedWithoutRegardToCase)
{
    AddEventFile("holidays.evd", "1/1 !New Year\r\n");
    AddEventFile("B.EVD", "2/2 %Second\r\n");
    AddEventFile("a.evd", "3/3 %Third\r\n");
    AddEventFile("notes.txt");
    AddEventFile("old.evd.bak");
    // A directory, yet it is offered, since it is the .evd ending that counts, in whatever case.
    // notes.txt and old.evd.bak are left out.
    QDir().mkpath(QString::fromStdString(paths_.DatesDir + "Folder.Evd"));
    // HOLIDAYS.EVD ticks holidays.evd despite its capitals, a.evd and A.EVD tick the same file
    // once, gone.evd matches nothing, and the empty line is dropped on writing.
    WriteFileList("HOLIDAYS.EVD\r\ngone.evd\r\na.evd\r\nA.EVD\r\n\r\n");

    std::vector<std::string> shown;
    EXPECT_EQ(RunAnswered([&](TPropertyDlg& dlg) {
        shown = ShownFiles(dlg);
        ClickOk(dlg);
    }),
        Outcome::Accepted);
    EXPECT_EQ(shown, (std::vector<std::string>{"+a.evd", "B.EVD", "Folder.Evd", "+holidays.evd"}));
    EXPECT_EQ(FileList(), "a.evd\r\nholidays.evd\r\ngone.evd\r\n")
        << "folder spelling, list order, once each, the missing one kept after them";

    // Events load in the order of the rewritten list, so a.evd now comes before holidays.evd. The
    // absent gone.evd adds no event and doesn't make loading fail.
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths_, store).ok());
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0], "3/3 %Third");
    EXPECT_EQ(store[1], "1/1 !New Year");
}

TEST_F(PropertyDlgTest, CancelKeepsTheFileListAsItWas)
{
    AddEventFile("a.evd");
    // OK would rewrite this list as a.evd followed by gone.evd, even without a change. The old
    // order and the capitals show that Cancel doesn't write at all.
    const std::string list = "gone.evd\r\nA.EVD\r\n";
    WriteFileList(list);
    RunAnswered([](TPropertyDlg& dlg) {
        auto* files = Child<QListWidget>(dlg, "FilesCheck1");
        files->item(0)->setCheckState(Qt::Unchecked);
        ClickCancel(dlg);
    });
    EXPECT_EQ(FileList(), list);
}

TEST_F(PropertyDlgTest, TickingByKeyboardAndUntickingEveryFile)
{
    AddEventFile("a.evd");
    AddEventFile("b.evd");
    WriteFileList("a.evd\r\n");
    RunAnswered([](TPropertyDlg& dlg) {
        auto* files = Child<QListWidget>(dlg, "FilesCheck1");
        files->setFocus();
        // The list is sorted, so row 1 is b.evd; Space toggles the tick of the current item.
        files->setCurrentRow(1);
        QTest::keyClick(files, Qt::Key_Space);
        ClickOk(dlg);
    });
    EXPECT_EQ(FileList(), "a.evd\r\nb.evd\r\n");

    RunAnswered([](TPropertyDlg& dlg) {
        auto* files = Child<QListWidget>(dlg, "FilesCheck1");
        for (int i = 0; i < files->count(); ++i)
            files->item(i)->setCheckState(Qt::Unchecked);
        ClickOk(dlg);
    });
    EXPECT_EQ(FileList(), "");
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths_, store).ok());
    EXPECT_TRUE(store.empty());
}

TEST_F(PropertyDlgTest, MissingDatesFolderGivesAnEmptyListAndKeepsTheFileList)
{
    QDir(QString::fromStdString(paths_.DatesDir)).removeRecursively();
    WriteFileList("a.evd\r\n");
    // Starts with an entry so that an empty result proves the dialog was shown and its list read.
    std::vector<std::string> shown{"sentinel"};
    EXPECT_EQ(RunAnswered([&](TPropertyDlg& dlg) {
        shown = ShownFiles(dlg);
        ClickOk(dlg);
    }),
        Outcome::Accepted);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(FileList(), "a.evd\r\n");
}

// Entries the check-list cannot show (a file gone for now, a file in a
// sub-folder) stay in the list after the ticked names, as they were; only
// unticking a shown name takes an entry out.
TEST_F(PropertyDlgTest, OkKeepsTheEntriesTheListCannotShow)
{
    AddEventFile("a.evd", "1/1 %First\r\n");
    AddEventFile("b.evd", "2/2 %Second\r\n");
    QDir().mkpath(QString::fromStdString(paths_.DatesDir + "sub"));
    AddEventFile("sub/extra.evd", "3/3 %Extra\r\n4/4 %More\r\n");
    // Six events load from this: two from sub/extra.evd, one from b.evd, two more from the same
    // file spelled with a backslash, and one from a.evd. gone.evd gives none.
    WriteFileList("gone.evd\r\nsub/extra.evd\r\nb.evd\r\nsub\\extra.evd\r\na.evd\r\n");
    const auto loaded = [this] {
        EventStore store;
        EXPECT_TRUE(LoadEventStore(paths_, store).ok());
        return store.size();
    };
    ASSERT_EQ(loaded(), 6u);

    std::vector<std::string> shown;
    RunAnswered([&](TPropertyDlg& dlg) {
        shown = ShownFiles(dlg);
        ClickOk(dlg);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"+a.evd", "+b.evd"}));
    EXPECT_EQ(FileList(), "a.evd\r\nb.evd\r\ngone.evd\r\nsub/extra.evd\r\nsub\\extra.evd\r\n");
    EXPECT_EQ(loaded(), 6u) << "OK with nothing changed loads what was loaded";

    RunAnswered([](TPropertyDlg& dlg) {
        // Item 1 is b.evd with its single event, so the total goes from 6 to 5.
        Child<QListWidget>(dlg, "FilesCheck1")->item(1)->setCheckState(Qt::Unchecked);
        ClickOk(dlg);
    });
    EXPECT_EQ(FileList(), "a.evd\r\ngone.evd\r\nsub/extra.evd\r\nsub\\extra.evd\r\n");
    EXPECT_EQ(loaded(), 5u);
}

TEST_F(PropertyDlgTest, MissingFileListOffersTheFilesUnticked)
{
    AddEventFile("a.evd");
    std::vector<std::string> shown;
    EXPECT_EQ(RunAnswered([&](TPropertyDlg& dlg) {
        // Read before the tick is set, so the name has no plus sign here although the file ends up
        // in the list.
        shown = ShownFiles(dlg);
        auto* files = Child<QListWidget>(dlg, "FilesCheck1");
        files->item(0)->setCheckState(Qt::Checked);
        ClickOk(dlg);
    }),
        Outcome::Accepted);
    EXPECT_EQ(shown, std::vector<std::string>{"a.evd"});
    EXPECT_EQ(FileList(), "a.evd\r\n");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PropertyDlgTest, UnreadableFileListShowsTheErrorAndNotTheDialog)
{
    AddEventFile("a.evd");
    QDir().mkpath(QString::fromStdString(paths_.FileListPath)); // a folder where the file should be
    const DisplaySettings before = settings_;
    bool shown = true;
    // The callback presses OK only if the dialog opens after all, in which case the outcome would
    // be Accepted and the check below would fail.
    const Outcome outcome = RunAnswered([](TPropertyDlg& dlg) { ClickOk(dlg); }, &shown);
    EXPECT_EQ(outcome, Outcome::NotShown);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dlg_.isVisible());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("evdfile.ini"))) << boxes_[0].text.toStdString();
    EXPECT_EQ(settings_, before);
}

TEST_F(PropertyDlgTest, UnwritableFileListKeepsTheOldOneAndTheFlags)
{
    AddEventFile("a.evd");
    AddEventFile("b.evd");
    const std::string list = "a.evd\r\n";
    WriteFileList(list);
    // Installed when the list and the event files are already in place, so the write that fails is
    // the dialog's own. The hook outlives the dialog and has to be taken out again below.
    SetWriteFaultHook([](std::size_t) { return false; });
    settings_.TimeShowHint = 20;
    const Outcome outcome = RunAnswered([](TPropertyDlg& dlg) {
        Child<QListWidget>(dlg, "FilesCheck1")->item(1)->setCheckState(Qt::Checked);
        Child<QCheckBox>(dlg, "CheckBox1")->setChecked(true);
        Child<QCheckBox>(dlg, "CheckBox8")->setChecked(false);
        ClickOk(dlg);
    });
    SetWriteFaultHook({});
    EXPECT_EQ(outcome, Outcome::AcceptedFileListUnwritten);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("evdfile.ini"))) << boxes_[0].text.toStdString();
    EXPECT_EQ(FileList(), list);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"evdfile.ini"}) << "no temporary file left";
    EXPECT_TRUE(settings_.ShowFutureEvent);
    EXPECT_FALSE(settings_.Show(EventCategory::Users));
    // The stored 20 was shown as 10, and OK keeps that value although the list couldn't be
    // written.
    EXPECT_EQ(settings_.TimeShowHint, 10);
}

// An installed program: the user's own files and the shared ones are offered
// together, a user's file once in place of the shared one of its name.
TEST_F(PropertyDlgTest, TheUsersAndTheSharedFilesAreOfferedTogether)
{
    // Paths are joined by plain concatenation, so each folder must end with a slash.
    const std::string shared = dir_.path().toStdString() + "/shared/";
    paths_.SharedDir = shared;
    paths_.SharedDatesDir = shared + "dates/";
    QDir().mkpath(QString::fromStdString(paths_.SharedDatesDir));
    WriteBytes(paths_.SharedDatesDir + "holidays.evd", "1/1 !shared New Year\r\n");
    WriteBytes(paths_.SharedDatesDir + "peoples.evd", "2/2 %shared person\r\n");
    WriteBytes(paths_.SharedDatesDir + "zodiac.evd", "3/3 *shared sign\r\n");
    AddEventFile("Holidays.evd", "1/1 !my New Year\r\n");
    AddEventFile("mine.evd", "4/4 *mine\r\n");
    WriteFileList("holidays.evd\r\nzodiac.evd\r\n");

    std::vector<std::string> shown;
    EXPECT_EQ(RunAnswered([&](TPropertyDlg& dlg) {
        shown = ShownFiles(dlg);
        // Counted in the merged and sorted list: Holidays.evd is 0, mine.evd 1 and peoples.evd 2.
        Child<QListWidget>(dlg, "FilesCheck1")->item(2)->setCheckState(Qt::Checked); // peoples.evd
        ClickOk(dlg);
    }),
        Outcome::Accepted);
    // Four names from five files: the user's Holidays.evd hides the shared holidays.evd, since
    // names that differ only in case count as one. The list's small-letter line ticks the user's
    // file, and OK writes it with the capital.
    EXPECT_EQ(shown, (std::vector<std::string>{"+Holidays.evd", "mine.evd", "peoples.evd", "+zodiac.evd"}));
    EXPECT_EQ(FileList(), "Holidays.evd\r\npeoples.evd\r\nzodiac.evd\r\n");
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths_, store).ok());
    // One event each from Holidays.evd, peoples.evd and zodiac.evd. mine.evd isn't ticked, and the
    // shared New Year must not load beside the user's.
    EXPECT_EQ(TotalEventCount(store), 3);
    EXPECT_EQ(store[0], "1/1 !my New Year");
    EXPECT_EQ(store[1], "2/2 %shared person");
}

// Shown from the shared folder (the user's folder could not be made): OK
// holds the choices for this run, writes nothing and says why.
TEST_F(PropertyDlgTest, OkWritesNothingWhereWritesAreRefused)
{
    AddEventFile("a.evd");
    AddEventFile("b.evd");
    const std::string list = "a.evd\r\n";
    WriteFileList(list);
    // A text here means that nothing may be written, and it doubles as the reason given to the
    // user: the message box has to contain the folder it names.
    paths_.WritesRefused = "Не удалось создать папку данных /x/plevo-calendar/: Не является каталогом.";
    // Hidden entries are included, so a temporary file whose name begins with a dot would show up
    // in the comparison as well.
    const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const Outcome outcome = RunAnswered([](TPropertyDlg& dlg) {
        Child<QListWidget>(dlg, "FilesCheck1")->item(1)->setCheckState(Qt::Checked);
        Child<QCheckBox>(dlg, "CheckBox1")->setChecked(true);
        ClickOk(dlg);
    });
    EXPECT_EQ(outcome, Outcome::AcceptedFileListUnwritten);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("/x/plevo-calendar/"))) << boxes_[0].text.toStdString();
    EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("не сохранены"))) << boxes_[0].text.toStdString();
    EXPECT_EQ(FileList(), list);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
        << "no settings file, no temporary";
    EXPECT_TRUE(settings_.ShowFutureEvent) << "the choice holds for this run";
}

TEST_F(PropertyDlgTest, EnterAcceptsAndEscapeCancels)
{
    WriteFileList("");
    struct Case {
        Qt::Key key;
        Outcome outcome;
    };
    for (const Case c : {Case{Qt::Key_Return, Outcome::Accepted}, Case{Qt::Key_Enter, Outcome::Accepted}, Case{Qt::Key_Escape, Outcome::Cancelled}}) {
        SCOPED_TRACE(c.key);
        settings_.ShowFutureEvent = false;
        EXPECT_EQ(RunAnswered([&](TPropertyDlg& dlg) {
            Child<QCheckBox>(dlg, "CheckBox1")->setChecked(true);
            auto* spin = Child<QSpinBox>(dlg, "EditTimeHint");
            Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(0);
            spin->setFocus();
            // The key goes to the spinner's line edit, where the user would be typing. It has to
            // get from there to the dialog instead of being used up by the field.
            QTest::keyClick(spin->findChild<QLineEdit*>(), c.key);
        }),
            c.outcome);
        EXPECT_EQ(settings_.ShowFutureEvent, c.outcome == Outcome::Accepted);
    }
}

TEST_F(PropertyDlgTest, ClosingTheWindowCancels)
{
    WriteFileList("");
    settings_.ShowFutureEvent = false;
    EXPECT_EQ(RunAnswered([](TPropertyDlg& dlg) {
        Child<QCheckBox>(dlg, "CheckBox1")->setChecked(true);
        // Closing takes the same way out as the Cancel button: the ticked box isn't stored.
        dlg.close();
    }),
        Outcome::Cancelled);
    EXPECT_FALSE(settings_.ShowFutureEvent);
}

TEST_F(PropertyDlgTest, ReopensOnTheTabLastUsed)
{
    WriteFileList("");
    RunAnswered([](TPropertyDlg& dlg) {
        Child<QTabWidget>(dlg, "PageControl1")->setCurrentIndex(0);
        ClickCancel(dlg);
    });
    // The first showing opens on tab 2, so a 0 here can only come from the first run, and that run
    // ended with Cancel: the tab is remembered either way. The -1 would show that the callback
    // didn't run.
    int opened = -1;
    RunAnswered([&](TPropertyDlg& dlg) {
        opened = Child<QTabWidget>(dlg, "PageControl1")->currentIndex();
        ClickOk(dlg);
    });
    EXPECT_EQ(opened, 0);
}

TEST_F(PropertyDlgTest, WindowTextsFrameAndHelpContexts)
{
    EXPECT_EQ(dlg_.windowTitle(), QStringLiteral("Настройки..."));
    EXPECT_EQ(dlg_.minimumSize(), dlg_.maximumSize()) << "fixed size";
    EXPECT_FALSE(dlg_.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dlg_.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(dlg_.windowFlags() & Qt::WindowMinMaxButtonsHint);

    auto* ok = Child<QPushButton>(dlg_, "OKBtn");
    auto* cancel = Child<QPushButton>(dlg_, "CancelBtn");
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
    EXPECT_LT(ok->geometry().left(), cancel->geometry().left());
    EXPECT_EQ(ok->nextInFocusChain(), cancel) << "tab order: OK, Отмена, then the tabs";

    auto* pages = Child<QTabWidget>(dlg_, "PageControl1");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Общие"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("События"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Файлы"));
    EXPECT_EQ(pages->tabText(3), QStringLiteral("Публикация"));
    EXPECT_EQ(Child<QCheckBox>(dlg_, "CheckBox1")->text(), QStringLiteral("Показывать будущие события"));

    using platform::HelpContext;
    struct HelpCase {
        const char* widget;
        HelpContext context;
    };
    // The context belongs to the page a widget sits on, not to the kind of widget: CheckBox1 is on
    // the general page and CheckBox8 on the categories page. The OK button lies outside the pages
    // and gets the dialog's own context.
    for (const HelpCase h : {HelpCase{"OKBtn", HelpContext::Settings},
                             HelpCase{"EditTimeHint", HelpContext::SettingsGeneralTab},
                             HelpCase{"CheckBox1", HelpContext::SettingsGeneralTab},
                             HelpCase{"Panel2", HelpContext::SettingsCategoriesTab},
                             HelpCase{"CheckBox8", HelpContext::SettingsCategoriesTab},
                             HelpCase{"FilesCheck1", HelpContext::SettingsFilesTab}}) {
        EXPECT_EQ(platform::NearestHelpContext(Child<QWidget>(dlg_, h.widget)), h.context) << h.widget;
    }
}

TEST_F(PropertyDlgTest, FileListLaysItemsOutInThreeColumns)
{
    // Numbers from 100 to 139 all have three digits, so the names sort in numeric order and are
    // about equally wide.
    for (int i = 0; i < 40; ++i)
        AddEventFile("file" + std::to_string(100 + i) + ".evd");
    WriteFileList("");
    RunAnswered([](TPropertyDlg& dlg) {
        auto* files = Child<QListWidget>(dlg, "FilesCheck1");
        const int rowsPerColumn = files->viewport()->height() / files->gridSize().height();
        ASSERT_GT(rowsPerColumn, 5);
        const QRect first = files->visualItemRect(files->item(0));
        // Items fill a column from top to bottom, so with ten rows to a column, items 0, 10 and 20
        // head the three columns. They must lie at the same height, each further right than the
        // one before.
        const QRect second = files->visualItemRect(files->item(rowsPerColumn));
        const QRect third = files->visualItemRect(files->item(2 * rowsPerColumn));
        EXPECT_EQ(first.top(), second.top());
        EXPECT_GT(second.left(), first.left());
        EXPECT_GT(third.left(), second.left());
        EXPECT_LE(third.right(), files->viewport()->width()) << "three whole columns in view";
        EXPECT_EQ(files->visualItemRect(files->item(1)).top(), first.top() + files->gridSize().height())
            << "items run down a column first";
        ClickCancel(dlg);
    });
}

TEST_F(PropertyDlgTest, AFileNameLongerThanAThirdOfTheListIsShownWhole)
{
    const std::string longName = "history-of-the-twentieth-century.evd";
    AddEventFile(longName);
    AddEventFile("a.evd");
    AddEventFile("дни рождения.evd");
    WriteFileList("");
    RunAnswered([&](TPropertyDlg& dlg) {
        auto* files = Child<QListWidget>(dlg, "FilesCheck1");
        ASSERT_EQ(files->count(), 3);
        // Latin names sort before Cyrillic ones, which puts the long name between a.evd and дни
        // рождения.evd.
        ASSERT_EQ(files->item(1)->text().toStdString(), longName);
        EXPECT_GT(files->fontMetrics().horizontalAdvance(files->item(1)->text()), files->viewport()->width() / 3)
            << "the name would not fit a third of the list";
        // Each name has room for its check box and its whole text.
        for (int i = 0; i < files->count(); ++i) {
            const QRect cell = files->visualItemRect(files->item(i));
            // The extra 16 pixels leave room for the check box beside the text; a cell just as
            // wide as the name would cut it off.
            EXPECT_GT(cell.width(), files->fontMetrics().horizontalAdvance(files->item(i)->text()) + 16)
                << files->item(i)->text().toStdString();
            EXPECT_EQ(files->item(i)->toolTip(), files->item(i)->text());
        }
        ClickCancel(dlg);
    });
}

} // namespace
} // namespace plevo::test
