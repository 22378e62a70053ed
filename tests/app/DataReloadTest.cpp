/*
 * Tests that the open window picks up changes to its data files by itself, and what it preserves
 * while doing so. The fixture shows the window on a folder whose main file is filled for the
 * current day; the tests change files on disk and wait for the window's Reloaded signal. Waiting
 * also runs the event loop, without which new data are not shown. The window gets no test clock
 * here, so the lines are dated from the system's date. While the editor is open a change is held
 * back until it closes, and that reading sends no Reloaded.
 */
#include "AppFixture.h"

#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "controls/TvxCalendar.h"
#include "controls/calendar/CalendarDates.h"
#include "data/text/Cp1251.h"
#include "dialogs/TevdEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace plevo::testing {
namespace {

class DataReloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setQuitOnLastWindowClosed(false);
        // Enough rows today for the day list to scroll.
        QStringList lines = folder.eventLines.mid(0, 4);
        // The four lines kept above and these 40 make 44 events in main.evd, the number the test
        // with the missing file relies on.
        for (int i = 0; i < 40; ++i)
            lines << DayMonth(QDate::currentDate()) + QStringLiteral(" *Строка ") + QString::number(i);
        WriteCp1251(folder.Path("dates/main.evd"), lines);
        form = std::make_unique<TForm1>(folder.Paths());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    template <class T> T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Row 0 is the heading and is skipped. The description is in column 2 of SGCalendar and in
    // column 1 of the other grids. The name is compared through std::string because two char
    // pointers would compare addresses, not text.
    QStringList Descriptions(const char* gridName) const
    {
        const auto* grid = Child<TPlevoStringGrid1>(gridName);
        QStringList texts;
        for (int row = 1; row < grid->Table().RowCount(); ++row)
            texts << platform::FromUtf8(grid->Table().Cell(gridName == std::string("SGCalendar") ? 2 : 1, row));
        return texts;
    }
    // Writes the file anew, by rename as editors and this program save.
    void Replace(const char* relative, const QStringList& lines)
    {
        // The temporary file lies beside its target, so the rename stays within one file system.
        // On POSIX systems std::rename puts it over the existing file, where QFile::rename refuses
        // a target that exists. Afterwards the path names a different file, which a watch on the
        // old one would not follow.
        const QString path = folder.Path(relative);
        WriteCp1251(path + QStringLiteral(".tmp"), lines);
        ASSERT_EQ(std::rename(QFile::encodeName(path + QStringLiteral(".tmp")).constData(),
                              QFile::encodeName(path).constData()),
                  0);
    }
    // In place, as a plain write keeps the file.
    void Append(const char* relative, const QString& line)
    {
        QFile file(folder.Path(relative));
        ASSERT_TRUE(file.open(QIODevice::Append));
        // The bytes go straight after the last one in the file, so the file must already end with
        // a line break, or this text would join the line before it. Only characters that CP1251
        // has can be written this way.
        file.write(cp1251::FromUtf8(line.toStdString()).value().c_str());
        file.write("\r\n");
    }

    AppFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;
};

TEST_F(DataReloadTest, AChangeOnDiskIsShownWithinASecondKeepingDateTabSearchesAndScroll)
{
    auto* tabs = Child<QTabWidget>("PageControl1");
    auto* calendar = Child<TvxCalendar>("vxCalendar1");
    auto* day = Child<TPlevoStringGrid1>("SGCalendar");
    Child<QSpinBox>("EditYear")->setValue(1961);
    QTest::mouseClick(Child<QPushButton>("ButtonChrono"), Qt::LeftButton);
    TypeText(Child<QLineEdit>("EditKeyWord"), QStringLiteral("Праздник"));
    QTest::mouseClick(Child<QPushButton>("ButtonArchiv"), Qt::LeftButton);
    // One event of 1961 to begin with; the replaced more.evd adds a second.
    EXPECT_EQ(Descriptions("SGChronolog"), QStringList{QStringLiteral("* Полёт в космос")});
    const int found = form->KeywordRowCount();
    tabs->setCurrentIndex(2);
    // Row 20 can stand at the top only because SetUp gave today 40 rows.
    day->SetTopRow(20);
    const double chosen = calendar->Today();
    QSignalSpy reloaded(form.get(), &TForm1::Reloaded);

    // Two ways a save reaches the disk: the same file grown longer, or another file put under the
    // same name. A reload has to notice both.
    struct Step {
        const char* name;
        std::function<void()> change;
        QString shown; // a description the day view shows afterwards
    } const steps[] = {
        {"written in place",
         [&] { Append("dates/main.evd", DayMonth(QDate::currentDate()) + QStringLiteral(" %Дописано на месте")); },
         QStringLiteral("Дописано на месте")},
        {"replaced by rename",
         [&] {
             Replace("dates/more.evd", {QStringLiteral("1.5.1945 !Праздник сорок пятого"),
                                        QStringLiteral("12.4.1961 !Праздник космонавтики"),
                                        DayMonth(QDate::currentDate()) + QStringLiteral(" !Праздник после замены")});
         },
         QStringLiteral("Праздник после замены")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        reloaded.clear();
        // The change does not run the event loop, and the reload is shown from that loop, so the
        // signal cannot pass before the wait below listens for it.
        step.change();
        ASSERT_TRUE(reloaded.wait(1000)) << "shown within a second";
        EXPECT_TRUE(Descriptions("SGCalendar").contains(step.shown)) << Descriptions("SGCalendar").join('|').toStdString();
        EXPECT_EQ(calendar->CurrentDate(), SerialToDate(chosen));
        EXPECT_EQ(tabs->currentIndex(), 2);
        EXPECT_EQ(day->TopRow(), 20) << "the day list stays scrolled where it was";
    }
    // The searches were run again on the new data.
    QStringList year = Descriptions("SGChronolog");
    // Sorted so that the check does not depend on the grid's order; the asterisk comes before
    // Cyrillic letters. A line marked * keeps the sign in its description, while one marked !
    // loses it.
    year.sort();
    EXPECT_EQ(year, QStringList({QStringLiteral("* Полёт в космос"), QStringLiteral("Праздник космонавтики")}));
    // All three lines of the new more.evd contain the search word, and the file they replace had
    // one match: 3 - 1 gives 2 more.
    EXPECT_EQ(form->KeywordRowCount(), found + 2);
    EXPECT_TRUE(boxes.boxes.empty());

    // The name days, replaced by rename.
    reloaded.clear();
    Replace("names.inf", {DayMonth(QDate::currentDate()) + QStringLiteral(" Фома")});
    ASSERT_TRUE(reloaded.wait(1000));
    // The new file names a single day, so a count of one also shows that the old entries were
    // replaced, not added to.
    EXPECT_EQ(form->NameDays().size(), 1u);
}

// The lists of a reload are filled aside for the date and searches the window
// had when it began. Whatever the user picks before the new data arrive is
// what they are shown for.
TEST_F(DataReloadTest, WhatIsPickedWhileAReloadRunsIsShownFromTheNewData)
{
    auto* calendar = Child<TvxCalendar>("vxCalendar1");
    const QDate tomorrow = QDate::currentDate().addDays(1);
    struct Step {
        const char* name;
        std::function<void()> pick;
        const char* grid;
        QString shown; // a description of the new data the list shows afterwards
    } const steps[] = {
        {"a date", [&] { calendar->SetDate(calendar->Today() + 1); }, "SGCalendar",
         QStringLiteral("Завтрашнее из новых данных")},
        {"a year",
         [&] {
             Child<QSpinBox>("EditYear")->setValue(1812);
             QTest::mouseClick(Child<QPushButton>("ButtonChrono"), Qt::LeftButton);
         },
         "SGChronolog", QStringLiteral("Бородино из новых данных")},
        {"a search text",
         [&] {
             Child<QLineEdit>("EditKeyWord")->clear();
             TypeText(Child<QLineEdit>("EditKeyWord"), QStringLiteral("новых"));
             QTest::mouseClick(Child<QPushButton>("ButtonArchiv"), Qt::LeftButton);
         },
         "SGArhivar", QStringLiteral("Бородино из новых данных")},
    };
    // Written once, before the first reload. The first line is dated tomorrow, so a day list
    // filled for today, the date chosen when the reload began, would not hold it.
    Replace("dates/more.evd", {DayMonth(tomorrow) + QStringLiteral(" *Завтрашнее из новых данных"),
                               QStringLiteral("7.9.1812 *Бородино из новых данных")});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QSignalSpy reloaded(form.get(), &TForm1::Reloaded);
        form->ReloadChangedData();
        step.pick(); // before the reload can be shown: it is shown from the window's loop
        ASSERT_TRUE(reloaded.wait(5000));
        EXPECT_TRUE(Descriptions(step.grid).contains(step.shown)) << Descriptions(step.grid).join('|').toStdString();
    }
}

TEST_F(DataReloadTest, AFileThatDisappearsIsToldOnceInTheStatusAndNotInABox)
{
    QSignalSpy reloaded(form.get(), &TForm1::Reloaded);
    EXPECT_TRUE(form->StatusText().isEmpty());
    ASSERT_TRUE(QFile::remove(folder.Path("dates/more.evd")));
    ASSERT_TRUE(reloaded.wait(1000));
    EXPECT_EQ(form->StatusText(), QStringLiteral("Нет файла: dates/more.evd"));
    // With more.evd gone, the 4 + 40 events of main.evd remain; the single line written back below
    // makes 45.
    EXPECT_EQ(TotalEventCount(form->Events()), 44);
    EXPECT_TRUE(boxes.boxes.empty());

    // It comes back: the status is clear again.
    reloaded.clear();
    Replace("dates/more.evd", {QStringLiteral("1.5.1945 !Праздник сорок пятого")});
    ASSERT_TRUE(reloaded.wait(1000));
    EXPECT_TRUE(form->StatusText().isEmpty());
    EXPECT_EQ(TotalEventCount(form->Events()), 45);
}

TEST_F(DataReloadTest, WhileTheEditorIsOpenTheWindowWaitsForItToClose)
{
    TevdEdit editor(form.get());
    form->SetEditor(&editor);
    QSignalSpy reloaded(form.get(), &TForm1::Reloaded);
    const int before = TotalEventCount(form->Events());
    // No count can be -1, so the check below also fails if the timer never ran.
    int whileOpen = -1;
    QTimer::singleShot(0, &editor, [&] {
        Append("dates/more.evd", QStringLiteral("3/3 !Дописано при открытом редакторе"));
        // Runs the event loop with the editor still open, which gives a reload set off by the
        // changed file time to show itself in the count.
        QTest::qWait(600);
        whileOpen = TotalEventCount(form->Events());
        editor.close();
    });
    // Returns only after the timer above has closed the editor, so the checks below see the data
    // as read at closing.
    form->sbEditClick();
    EXPECT_EQ(whileOpen, before);
    EXPECT_EQ(TotalEventCount(form->Events()), before + 1) << "read when the editor closed";
    // The change made while the editor was open must not be read a second time. The reading at
    // closing sends no Reloaded, so a signal counted here would mean an extra reload.
    QTest::qWait(400);
    EXPECT_EQ(reloaded.count(), 0) << "and not once more";
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace plevo::testing
