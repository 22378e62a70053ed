#include "AppFixture.h"
#include "FailingAllocations.h"

#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "controls/TvxCalendar.h"
#include "controls/calendar/CalendarClock.h"
#include "controls/calendar/CalendarDates.h"
#include "dialogs/TevdEdit.h"
#include "platform/OutOfMemory.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <new>

namespace plevo::testing {
namespace {

// The window on 2 June 1970 beside a folder whose big.evd holds one event of
// the next day, 3 June 1990, with a description of two million letters: four
// megabytes as UTF-8. Allocations of a megabyte and more fail on demand.
class LargeDataTest : public ::testing::Test {
protected:
    static constexpr std::size_t kFailFrom = 1 << 20;
    static constexpr int kLongLetters = 2'000'000;

    class June1970 : public CalendarClock {
    public:
        double Today() const override { return SerialOf(CivilDate{1970, 6, 2}); }
    };

    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }

    void AddLongEvent()
    {
        WriteCp1251(folder.Path("dates/big.evd"),
                    {QStringLiteral("3.6.1990 %") + QString(kLongLetters, QChar(u'ж'))});
        WriteCp1251(folder.Path("evdfile.ini"),
                    {QStringLiteral("main.evd"), QStringLiteral("more.evd"), QStringLiteral("big.evd")});
    }
    void Start() { form = std::make_unique<TForm1>(folder.Paths(), nullptr, std::make_shared<June1970>()); }

    template <class T> T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Text(const char* label) const { return Child<QLabel>(label)->text(); }
    QStringList Descriptions(const char* grid) const
    {
        const GridTable& table = Child<TPlevoStringGrid1>(grid)->Table();
        const int column = std::string_view(grid) == "SGCalendar" ? 2 : 1;
        QStringList texts;
        for (int row = 1; row < table.RowCount(); ++row)
            texts << platform::FromUtf8(table.Cell(column, row)).left(20);
        return texts;
    }
    void ShowDay(CivilDate date)
    {
        Child<TvxCalendar>("vxCalendar1")->SetDate(SerialOf(date));
        form->vxCalendar1DateChange(0, 0);
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const platform::BoxRequest& box : boxes.boxes)
            texts << box.text;
        return texts;
    }

    AppFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;
};

TEST_F(LargeDataTest, AStartUpThatRunsOutOfMemoryShowsTheWindowWithoutTheEvents)
{
    AddLongEvent();
    {
        FailAllocationsFrom scarce(kFailFrom);
        Start();
        EXPECT_GT(FailAllocationsFrom::Failures(), 0u);
    }
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Недостаточно памяти, чтобы загрузить файлы событий.")});
    EXPECT_TRUE(form->Events().empty());
    EXPECT_EQ(Text("DateText1"), QStringLiteral("Дата: 2 июн 1970 - 0 из 0"));
    EXPECT_EQ(Text("Label2"), QStringLiteral("год - 0 из 0"));
    EXPECT_EQ(Child<QPlainTextEdit>("NameMemo")->toPlainText(), QString()) << "the name days load on";
}

// A view that runs out of memory while it fills is emptied, as before its
// first fill, and gives the memory back; the next fill works again.
TEST_F(LargeDataTest, AViewThatRunsOutOfMemoryIsEmptiedAndTheNextFillWorks)
{
    AddLongEvent();
    Start();
    ASSERT_TRUE(boxes.boxes.empty());
    const int total = folder.Total() + 1;
    ASSERT_EQ(static_cast<int>(form->Events().size()), total);

    struct Case {
        const char* name;
        std::function<void()> fill;
        const char* grid;
        const char* label;
        std::int32_t (TForm1::*count)() const;
        QString message;
        QString emptied; // the caption of the emptied view
    };
    Child<QSpinBox>("EditYear")->setValue(1990);
    Child<QLineEdit>("EditKeyWord")->setText(QStringLiteral("жжж"));
    const Case cases[] = {
        {"day view", [this] { ShowDay({1990, 6, 3}); }, "SGCalendar", "DateText1", &TForm1::DayRowCount,
         QStringLiteral("Недостаточно памяти, чтобы показать события дня."), QStringLiteral("Дата:")},
        {"year view", [this] { form->ButtonChronoClick(); }, "SGChronolog", "Label2", &TForm1::YearRowCount,
         QStringLiteral("Недостаточно памяти, чтобы показать события года."), QStringLiteral("год - 0 из %1").arg(total)},
        {"keyword search", [this] { form->ButtonArchivClick(); }, "SGArhivar", "Label3", &TForm1::KeywordRowCount,
         QStringLiteral("Недостаточно памяти, чтобы показать найденные события."), QStringLiteral(": 0 из %1").arg(total)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        {
            FailAllocationsFrom scarce(kFailFrom);
            c.fill();
        }
        EXPECT_EQ(BoxTexts(), QStringList{c.message});
        EXPECT_EQ(Descriptions(c.grid), QStringList{QStringLiteral(" Данных нет")});
        EXPECT_EQ(Text(c.label), c.emptied);
        EXPECT_EQ((form.get()->*c.count)(), 0);

        boxes.boxes.clear();
        c.fill();
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(Descriptions(c.grid), QStringList{QString(20, QChar(u'ж'))});
        EXPECT_EQ((form.get()->*c.count)(), 1);
    }
}

// A reload after the editor that runs out of memory keeps the events the
// window showed, and says so.
TEST_F(LargeDataTest, AReloadThatRunsOutOfMemoryKeepsTheEventsLoadedBefore)
{
    Start();
    auto* editor = new TevdEdit(form.get());
    form->SetEditor(editor);
    std::optional<FailAllocationsFrom> scarce;
    QTimer::singleShot(0, editor, [&] {
        AddLongEvent();
        scarce.emplace(kFailFrom);
        editor->close();
    });
    QTest::mouseClick(Child<QToolButton>("sbEdit"), Qt::LeftButton);
    scarce.reset();

    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Недостаточно памяти, чтобы загрузить файлы событий. "
                                                     "Остаются события, загруженные прежде.")});
    EXPECT_EQ(static_cast<int>(form->Events().size()), folder.Total());
    EXPECT_EQ(Text("DateText1"), QStringLiteral("Дата: 2 июн 1970 - 1 из %1").arg(folder.Total()));
}

// A name-day file that gives one day thousands of names shows the first of
// them and how many more there are; laying out two million took seconds.
TEST_F(LargeDataTest, ADayOfThousandsOfNamesShowsTheFirstAndHowManyMore)
{
    QStringList names;
    for (int i = 1; i <= 1000; ++i)
        names << QStringLiteral("Имя%1").arg(i);
    WriteCp1251(folder.Path("names.inf"), {QStringLiteral("2/6 ") + names.join(QLatin1Char(','))});
    Start();

    const QStringList shown = Child<QPlainTextEdit>("NameMemo")->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 100);
    EXPECT_EQ(shown.front(), QStringLiteral(" Имя1"));
    EXPECT_EQ(shown[98], QStringLiteral("Имя99"));
    EXPECT_EQ(shown.back(), QStringLiteral("… и ещё 901"));
}

// An allocation failure that no step caught ends the event loop: the settings
// of the run are kept, the user is told, and the program ends with a status
// that says it failed, instead of an abort.
TEST_F(LargeDataTest, MemoryThatRunsOutInTheEventLoopEndsTheProgramToldAndKept)
{
    bool kept = false;
    QTimer::singleShot(0, qApp, [] { throw std::bad_alloc(); });
    EXPECT_EQ(platform::ExecUnlessOutOfMemory([&kept] { kept = true; }), platform::kExitOutOfMemory);
    EXPECT_TRUE(kept);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Недостаточно памяти, чтобы продолжить работу. Программа закрывается.")});
}

} // namespace
} // namespace plevo::testing
