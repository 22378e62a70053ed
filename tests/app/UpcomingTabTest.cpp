/*
 * Runs the main form's tab of coming days on a test folder, with the clock fixed at 2 June 1970,
 * and checks its rows, keys, clicks and help page. The fixture writes the event and name files
 * before a form exists; a test adds settings if it needs them and then calls Start, which builds
 * the form and finds its grid. The listing test also runs plevo-query on the same folder and
 * brings both results to one plain-text shape, so that they can be compared entry by entry.
 */
#include "AppFixture.h"

#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "controls/TvxCalendar.h"
#include "controls/calendar/CalendarClock.h"
#include "controls/calendar/CalendarDates.h"
#include "data/views/GridTable.h"
#include "platform/Help.h"
#include "platform/HelpViewer.h"

#include <QApplication>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

namespace plevo::testing {
namespace {

// Gives the form a day that does not move, so the expected headings and dates can be written out
// as constants.
class FixedClock : public CalendarClock {
public:
    explicit FixedClock(CivilDate today) : today_(today) {}
    double Today() const override { return SerialOf(today_); }

private:
    CivilDate today_;
};

// Gives text such as 1970-06-03, the form in which plevo-query's rows begin; the two must agree
// for the comparison to hold.
QString Iso(std::chrono::year_month_day date)
{
    return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day()))).toString(Qt::ISODate);
}

// A TSV field as plevo-query escapes it.
QString Unescaped(const QString& field)
{
    QString text;
    // The character after a backslash is consumed together with it, so an escaped backslash
    // followed by t gives a backslash and a t, not a tab.
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash that ends the field has nothing to escape and is kept.
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        text += next == QLatin1Char('t') ? QStringLiteral("\t")
            : next == QLatin1Char('r')   ? QStringLiteral("\r")
            : next == QLatin1Char('n')   ? QStringLiteral("\n")
                                         : QString(next);
    }
    return text;
}

class UpcomingTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // By default Qt quits the application when its last window closes, and the QApplication
        // has to outlive a single test's form.
        QApplication::setQuitOnLastWindowClosed(false);
        // Days of early June 1970 with every kind of row: yearly and dated
        // events, a comment, a category hidden in the settings, name days
        // alone on a day, and a day with nothing.
        WriteCp1251(folder.Path("dates/june.evd"), {
            QStringLiteral("3/6 |Ивана Петровича{он любит книги{и чай"),
            QStringLiteral("5.6.1900 =Пётр Первый, не тот"),
            QStringLiteral("5.6.1990 %Событие будущего года"),
            QStringLiteral("8/6 *Своё дело"),
            QStringLiteral("9/6 :Память"),
            QStringLiteral("13/6 !Далеко впереди"),
        });
        // june.evd is listed by its bare name, though the file itself lies in dates/.
        WriteCp1251(folder.Path("evdfile.ini"),
                    {QStringLiteral("main.evd"), QStringLiteral("more.evd"), QStringLiteral("june.evd")});
        WriteCp1251(folder.Path("names.inf"), {QStringLiteral("4/6 Пётр,Павел"), QStringLiteral("5/6 Ольга")});
        const QString query = QStringLiteral(PLEVO_BIN_DIR "/plevo-query");
        // No argument names the data folder when the program is run, so its place beside the files
        // is what ties it to them. A failed copy is fatal and the test body does not run.
        ASSERT_TRUE(QFile::copy(query, folder.Path("plevo-query")));
    }

    // Kept apart from SetUp so that a test can write the settings first. A second call builds the
    // new form before the old one is destroyed, and must look the grid up again because the old
    // pointer dies with the old form.
    void Start()
    {
        // QueryUpcoming passes the same day as --from; the two must be changed together.
        form = std::make_unique<TForm1>(folder.Paths(), nullptr, std::make_shared<FixedClock>(CivilDate{1970, 6, 2}));
        grid = form->findChild<TPlevoStringGrid1*>(QStringLiteral("SGUpcoming"));
        ASSERT_NE(grid, nullptr);
    }

    // plevo-query's rows (date and cells) and name days (date and name), from the same folder.
    std::pair<QStringList, QStringList> QueryUpcoming(int following)
    {
        QProcess query;
        query.setWorkingDirectory(QDir::rootPath());
        query.start(folder.Path("plevo-query"), {QStringLiteral("--tsv"), QStringLiteral("upcoming"),
                                                 QString::number(following), QStringLiteral("--from"),
                                                 QStringLiteral("1970-06-02")});
        // EXPECT is used because the ASSERT macros return no value and cannot stand in a function
        // that has to return one.
        EXPECT_TRUE(query.waitForFinished(30000));
        EXPECT_EQ(query.exitCode(), 0) << query.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(query.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A line of two hyphens parts the rows from the name days. Without it split is -1, the
        // check below fails and both lists take in all the lines.
        const qsizetype split = lines.indexOf(QStringLiteral("--"));
        EXPECT_GE(split, 0);
        QStringList rows;
        for (const QString& line : lines.mid(0, split)) {
            // The line is split before its fields are unescaped; the other way round, a tab inside
            // a description would be taken for a field separator.
            QStringList fields;
            for (const QString& field : line.split(QLatin1Char('\t')))
                fields << Unescaped(field);
            rows << fields.join(QLatin1Char('\t'));
        }
        QStringList names;
        for (const QString& line : lines.mid(split + 1))
            names << Unescaped(line);
        return {rows, names};
    }

    // The tab's rows in the same shape, and its headings.
    void TabRows(QStringList& rows, QStringList& names, QStringList& headings) const
    {
        const GridTable& table = grid->Table();
        const std::vector<UpcomingRow>& kinds = form->UpcomingRows();
        // Row 0 of the grid holds the column titles, so kinds[i] describes table row i + 1.
        EXPECT_EQ(static_cast<int>(kinds.size()), table.RowCount() - 1);
        const QString namesPrefix = QStringLiteral("Именинники: ");
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            const QString date = Iso(kinds[i].date);
            const QString description = platform::FromUtf8(table.Cell(DayGridColumns().description, row));
            switch (kinds[i].kind) {
            case UpcomingRow::Kind::Event: {
                QStringList fields{date};
                for (int col = 0; col < table.ColCount(); ++col)
                    fields << platform::FromUtf8(table.Cell(col, row));
                rows << fields.join(QLatin1Char('\t'));
                break;
            }
            case UpcomingRow::Kind::NameDays:
                // One grid row carries a day's names together, while plevo-query prints a line for
                // each. "Именинники: Пётр, Павел" on 4 June becomes two entries, each starting
                // with 1970-06-04 and a tab.
                EXPECT_TRUE(description.startsWith(namesPrefix)) << description.toStdString();
                for (const QString& name : description.mid(namesPrefix.size()).split(QStringLiteral(", ")))
                    names << date + QLatin1Char('\t') + name;
                break;
            case UpcomingRow::Kind::Heading: headings << date + QLatin1Char(' ') + description; break;
            case UpcomingRow::Kind::Nothing: ADD_FAILURE() << "a list with rows says it has none"; break;
            }
        }
    }

    // Members are destroyed in reverse order, so the form goes before the folder and the recorder.
    AppFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;
    TPlevoStringGrid1* grid = nullptr;
};

TEST_F(UpcomingTabTest, ListsWhatPlevoQueryUpcomingListsForTheSameDays)
{
    // The expected span is the larger of DaysAhead and 7: a setting of 3 still lists up to 9 June,
    // and 12 reaches 14 June, where the last day with a row is the 13th.
    struct Case {
        const char* name;
        const char* settings; // the reminder's section of the settings file
        int following;
        const char* lastHeading;
    } const cases[] = {
        {"a week at least", "DaysAhead=3", 7, "1970-06-09 вторник, 9 июня 1970"},
        {"as far as the reminder looks", "DaysAhead=12", 12, "1970-06-13 суббота, 13 июня 1970"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ShowUsers=0 hides the event of 8 June, on which the missing heading checked below
        // depends.
        WriteCp1251(folder.Path("PlevoCalendar.ini"),
                    {QStringLiteral("[ShowDates]"), QStringLiteral("ShowUsers=0"), QStringLiteral("[Reminder]"),
                     QString::fromLatin1(c.settings)});
        Start();
        const auto [expectedRows, expectedNames] = QueryUpcoming(c.following);
        QStringList rows, names, headings;
        TabRows(rows, names, headings);
        EXPECT_EQ(rows, expectedRows);
        EXPECT_EQ(names, expectedNames);
        ASSERT_FALSE(headings.isEmpty());
        EXPECT_EQ(headings.front(), QStringLiteral("1970-06-02 Сегодня, вторник, 2 июня 1970"));
        EXPECT_EQ(headings.back(), QString::fromUtf8(c.lastHeading));
        EXPECT_FALSE(headings.join(QLatin1Char('|')).contains(QStringLiteral("1970-06-08")))
            << "a day whose only event is hidden is left out";
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(UpcomingTabTest, EnterOrADoubleClickOpensTheDayOfTheRowOnTheFirstTab)
{
    Start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Вестник"));
    EXPECT_EQ(tabs->tabToolTip(3), QStringLiteral("Ближайшие дни"));
    auto* calendar = form->findChild<TvxCalendar*>(QStringLiteral("vxCalendar1"));

    // Finds a row by a piece of its description, starting below the titles. A miss is reported and
    // gives row 1, so that the steps after it still have a valid row.
    const auto rowOf = [&](const char* description) {
        for (int row = 1; row < grid->Table().RowCount(); ++row) {
            if (grid->Table().Cell(DayGridColumns().description, row).find(description) != std::string::npos)
                return row;
        }
        ADD_FAILURE() << description;
        return 1;
    };
    tabs->setCurrentIndex(3);
    EXPECT_TRUE(grid->hasFocus());
    // Down from the first row to the birthday of 3 June, then Enter.
    const int birthday = rowOf("Ивана Петровича");
    // The cursor starts on row 1, so birthday - 1 key presses reach the row.
    for (int row = 1; row < birthday; ++row)
        QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->CurrentCell().second, birthday);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(calendar->CurrentDate(), (CivilDate{1970, 6, 3}));
    EXPECT_TRUE(calendar->hasFocus());

    tabs->setCurrentIndex(3);
    const int names = rowOf("Ольга");
    // The row is scrolled into view first, since the double click needs a point inside the
    // viewport.
    grid->SetTopRow(names);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(DayGridColumns().description, names).center());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(calendar->CurrentDate(), (CivilDate{1970, 6, 5}));
}

TEST_F(UpcomingTabTest, F1OpensItsOwnHelpPage)
{
    platform::InstallHelp(*qApp, folder.Path("PlevoCalendar.hlp"));
    std::vector<platform::HelpContext> contexts;
    // The handler refers to the local vector, so the previous one is put back before the vector
    // goes out of scope.
    const auto previous = platform::SetHelpHandler([&](platform::HelpContext context) { contexts.push_back(context); });
    Start();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
    // The key goes to whichever widget has the focus after the tab change, as a real key press
    // would; this is why the window must be active first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    platform::SetHelpHandler(previous);
    EXPECT_EQ(contexts, std::vector{platform::HelpContext::UpcomingTab});
}

} // namespace
} // namespace plevo::testing
