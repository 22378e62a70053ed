#include <algorithm>

#include "data/text/Cp1251.h"
#include "dialogs/PropertyDlgTestSupport.h"

// The file list in either encoding against event files whose names are UTF-8
// on disk, as Linux keeps them.
namespace plevo::test {
namespace {

using cp1251::Lit;
using Outcome = TPropertyDlg::Outcome;
using Shown = std::vector<std::string>;

class PropertyDlgFileEncodingTest : public PropertyDlgFixture {
protected:
    std::vector<std::string> Loaded()
    {
        EventStore store;
        EXPECT_TRUE(LoadEventStore(paths_, store).ok());
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < store.size(); ++i)
            lines.emplace_back(store[i]);
        return lines;
    }

    // Ticks the item shown as `text` from the keyboard.
    static void TickByKeyboard(TPropertyDlg& dlg, const QString& text)
    {
        auto* files = Child<QListWidget>(dlg, "FilesCheck1");
        const QList<QListWidgetItem*> items = files->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        files->setFocus();
        files->setCurrentItem(items.front());
        QTest::keyClick(files, Qt::Key_Space);
    }

    // Shows the dialog, notes what it offers and closes it with OK.
    Shown ShownThenOk()
    {
        Shown shown;
        EXPECT_EQ(RunAnswered([&](TPropertyDlg& dlg) {
            shown = ShownFiles(dlg);
            ClickOk(dlg);
        }),
            Outcome::Accepted);
        return shown;
    }
};

// A list that names UTF-8 files shows them ticked, in whichever encoding it
// is, and OK without a change writes it back byte for byte: the choice stays.
TEST_F(PropertyDlgFileEncodingTest, AnUntouchedListShowsItsFilesTickedAndIsWrittenBackByteForByte)
{
    AddEventFile("a.evd", "1/1 !латиница\r\n");
    AddEventFile("дни рождения.evd", Lit("2/2 |бабушки\r\n"));
    AddEventFile("Личное.evd", "3/3 *личное\r\n");
    const std::string bom(kUtf8Bom);
    struct Case {
        const char* name;
        std::string list;
        Shown shown;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"code page 1251", Lit("a.evd\r\nдни рождения.evd\r\nЛичное.evd\r\n"),
         {"+a.evd", "+дни рождения.evd", "+Личное.evd"},
         {"1/1 !латиница", "2/2 |бабушки", "3/3 *личное"}},
        {"UTF-8", "дни рождения.evd\r\nЛичное.evd\r\n",
         {"a.evd", "+дни рождения.evd", "+Личное.evd"},
         {"2/2 |бабушки", "3/3 *личное"}},
        {"UTF-8 with a byte-order mark", bom + "a.evd\r\nЛичное.evd\r\n",
         {"+a.evd", "дни рождения.evd", "+Личное.evd"},
         {"1/1 !латиница", "3/3 *личное"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileList(c.list);
        EXPECT_EQ(Loaded(), c.loaded);
        EXPECT_EQ(ShownThenOk(), c.shown);
        EXPECT_EQ(FileList(), c.list);
        EXPECT_EQ(Loaded(), c.loaded);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PropertyDlgFileEncodingTest, ATickedUtf8CyrillicFileIsListedInTheCodePageAndLoads)
{
    AddEventFile("a.evd", "1/1 !латиница\r\n");
    AddEventFile("дни рождения.evd", "2/2 |бабушки\r\n");
    WriteFileList("a.evd\r\n");
    RunAnswered([](TPropertyDlg& dlg) {
        TickByKeyboard(dlg, QStringLiteral("дни рождения.evd"));
        ClickOk(dlg);
    });
    // Every name fits the code page, so the list stays in it.
    EXPECT_EQ(FileList(), Lit("a.evd\r\nдни рождения.evd\r\n"));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"1/1 !латиница", "2/2 |бабушки"}));
    EXPECT_EQ(ShownThenOk(), (Shown{"+a.evd", "+дни рождения.evd"}));
    EXPECT_EQ(FileList(), Lit("a.evd\r\nдни рождения.evd\r\n"));
}

TEST_F(PropertyDlgFileEncodingTest, ANameTheCodePageLacksTakesTheWholeListToUtf8)
{
    AddEventFile("Личное.evd", "3/3 *личное\r\n");
    AddEventFile("Ωμέγα.evd", "4/4 %Ωμέγα\r\n");
    WriteFileList(Lit("Личное.evd\r\n"));
    RunAnswered([](TPropertyDlg& dlg) {
        TickByKeyboard(dlg, QStringLiteral("Ωμέγα.evd"));
        ClickOk(dlg);
    });
    const std::string utf8List = "Личное.evd\r\nΩμέγα.evd\r\n";
    EXPECT_EQ(FileList(), utf8List);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"3/3 *личное", "4/4 %Ωμέγα"}));
    // From now on the list is UTF-8, even once every name would fit the code page again.
    EXPECT_EQ(ShownThenOk(), (Shown{"+Личное.evd", "+Ωμέγα.evd"}));
    EXPECT_EQ(FileList(), utf8List);
    RunAnswered([](TPropertyDlg& dlg) {
        TickByKeyboard(dlg, QStringLiteral("Ωμέγα.evd"));
        ClickOk(dlg);
    });
    EXPECT_EQ(FileList(), "Личное.evd\r\n");
}

} // namespace
} // namespace plevo::test
