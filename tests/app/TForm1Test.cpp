/*
 * Works the main window as a user would, with keys, clicks and closing, and checks its day, year
 * and keyword pages, its focus rules, its hints and help, and the settings it writes. A test first
 * changes the sample files if it needs to, then calls Start(), which builds the window on a fixed
 * day, and ShowAndActivate() where focus or drawing matters. Expected values come from the table
 * behind each grid, from labels and from grabbed pixels. Error boxes go to a recorder, so none
 * waits for an answer.
 */
#include "AppFixture.h"

#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "controls/calendar/CalendarClock.h"
#include "controls/calendar/CalendarDates.h"
#include "data/dates/Labels.h"
#include "data/text/Cp1251.h"
#include "data/events/Settings.h"
#include "platform/HelpViewer.h"
#include "platform/Hints.h"
#include "platform/QtColor.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace plevo::testing {
namespace {

// Uses the program's own formatter, so the expected text follows kTestToday. The written form
// itself is pinned by the literal date in StartsOnTheDayOfItsClock.
QString DayLabel(const QDate& date)
{
    return platform::FromUtf8(FormatDateLabel(
        {static_cast<std::uint16_t>(date.day()), static_cast<std::uint16_t>(date.month()), date.year()}));
}

QString CellText(const TPlevoStringGrid1* grid, int col, int row)
{
    return platform::FromUtf8(grid->Table().Cell(col, row));
}

// The texts of one column of the data rows.
QStringList Column(const TPlevoStringGrid1* grid, int col)
{
    QStringList texts;
    // Row 0 is the heading. A grid without results still has one data row, the no-data text, so
    // the list then has one entry and is not empty.
    for (int row = 1; row < grid->Table().RowCount(); ++row)
        texts << CellText(grid, col, row);
    return texts;
}

// Holds one window on its own copy of the sample data. The window reads its files while it is
// built, so a test that changes them must do so before Start(). Until then form is null and
// Child() cannot be used.
class MainWindowTest : public ::testing::Test {
protected:
    // The tests close windows without an event loop to leave.
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }
    void Start()
    {
        form = std::make_unique<TForm1>(folder.Paths(), nullptr, TestClock());
        about = std::make_unique<TAboutBox>(form.get());
        form->SetAboutBox(about.get());
    }
    // Keyboard focus exists only in an active window; without this step
    // QApplication::focusWidget() would be null. A failed ASSERT here ends only this helper, not
    // the test that called it.
    void ShowAndActivate()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    template <class T> T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QWidget* Calendar() const { return Child<QWidget>("vxCalendar1"); }
    bool CalendarHasFocus() const
    {
        QWidget* focus = QApplication::focusWidget();
        // The focus may lie on a widget inside the calendar, and isAncestorOf() does not count the
        // widget itself, so both questions are needed.
        return focus && (focus == Calendar() || Calendar()->isAncestorOf(focus));
    }
    QString DayCaption() const { return Child<QLabel>("DateText1")->text(); }

    AppFolder folder;
    BoxRecorder recorder;
    std::unique_ptr<TForm1> form;
    // Declared after form and therefore destroyed before it, while the window it was given as
    // parent still exists.
    std::unique_ptr<TAboutBox> about;
};

TEST_F(MainWindowTest, StartsOnTodayWithEveryViewPrepared)
{
    Start();
    ShowAndActivate();
    const QDate today = kTestToday;
    const QString total = QString::number(folder.Total());

    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Plevo Calendar"));
    EXPECT_EQ(form->size(), QSize(557, 413));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    // The day view is today's: the yearless holiday first, then the event of 1975.
    EXPECT_TRUE(DayCaption().startsWith(QStringLiteral("Дата: ") + DayLabel(today) + QStringLiteral(" - ")))
        << DayCaption().toStdString();
    // Only the start and the end of the caption are fixed. The number between them, the day's
    // count, is compared through DayRowCount() below.
    EXPECT_TRUE(DayCaption().endsWith(QStringLiteral(" из ") + total)) << DayCaption().toStdString();
    auto* day = Child<TPlevoStringGrid1>("SGCalendar");
    const QStringList descriptions = Column(day, 2);
    ASSERT_GE(descriptions.size(), 2);
    EXPECT_EQ(descriptions.indexOf(QStringLiteral("Праздник сегодня")), 0);
    // At least 1 rules out two failures at once: -1, not found, and 0, placed before the holiday.
    // The expression has to match the whole text, so the leading .* lets other words stand before
    // the event's own.
    EXPECT_GE(descriptions.indexOf(QRegularExpression(QStringLiteral(".*Событие этого дня"))), 1)
        << descriptions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->DayRowCount(), descriptions.size());
    EXPECT_EQ(Child<QPlainTextEdit>("NameMemo")->toPlainText(), QStringLiteral(" Иван\nМария"));

    auto* year = Child<QSpinBox>("EditYear");
    EXPECT_EQ(year->value(), 2003);
    EXPECT_EQ(year->text(), QStringLiteral("2003"));
    // No year stands before the word, because no search has run yet. After one the caption begins
    // with the year, as in "1961 год - 1 из ...".
    EXPECT_EQ(Child<QLabel>("Label2")->text(), QStringLiteral("год - 0 из ") + total);
    EXPECT_EQ(Column(Child<TPlevoStringGrid1>("SGChronolog"), 1), QStringList{QStringLiteral(" Данных нет")});
    EXPECT_EQ(Child<QLabel>("Label3")->text(), QStringLiteral(": 0 из ") + total);
    EXPECT_EQ(Column(Child<TPlevoStringGrid1>("SGArhivar"), 1), QStringList{QStringLiteral(" Данных нет")});
    EXPECT_TRUE(Child<QCheckBox>("CBoxCaseSens")->isChecked());

    EXPECT_EQ(Child<QTabWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_TRUE(CalendarHasFocus());
}

// The window's "today" is the calendar clock's, not a second reading of the
// system date: a window given a clock on 2 June 1970 starts on that day.
TEST_F(MainWindowTest, StartsOnTheDayOfItsClock)
{
    // Only Today() is replaced, and it returns the serial number of a civil date, the form the
    // calendar counts in.
    class June1970 : public CalendarClock {
    public:
        double Today() const override { return SerialOf(CivilDate{1970, 6, 2}); }
    };
    // Built here instead of by Start(), which would pass TestClock().
    form = std::make_unique<TForm1>(folder.Paths(), nullptr, std::make_shared<June1970>());

    EXPECT_TRUE(DayCaption().startsWith(QStringLiteral("Дата: 2 июн 1970 - 1 из "))) << DayCaption().toStdString();
    auto* day = Child<TPlevoStringGrid1>("SGCalendar");
    EXPECT_EQ(Column(day, 2), QStringList{QStringLiteral("Церковный праздник семидесятого")});
    // The column says "today" for a day in 1970, so it too is reckoned from the given clock and
    // not from the system date.
    EXPECT_EQ(Column(day, 1), QStringList{QStringLiteral("сегодня")});
}

TEST_F(MainWindowTest, UnreadableFileListOrNameDaysAreReportedAndStartEmpty)
{
    // total is the number of events left. Without the file list no date file is known, so it is 0;
    // without the name days the events are still read, 6 of them.
    struct Case {
        const char* name;
        const char* missing;
        int total;
    };
    for (const Case& c : {Case{"file list", "evdfile.ini", 0}, Case{"name days", "names.inf", 6}}) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, or the file removed in the first would be missing in the
        // second too.
        AppFolder local;
        ASSERT_TRUE(QFile::remove(local.Path(c.missing)));
        // Made before the window, because the box appears while the window is being built.
        BoxRecorder boxes;
        TForm1 window(local.Paths(), nullptr, TestClock());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, platform::BoxKind::Error);
        EXPECT_TRUE(boxes.boxes[0].text.contains(local.Path(c.missing))) << boxes.boxes[0].text.toStdString();
        EXPECT_EQ(static_cast<int>(window.Events().size()), c.total);
        auto* label = window.findChild<QLabel*>(QStringLiteral("Label2"));
        EXPECT_EQ(label->text(), QStringLiteral("год - 0 из %1").arg(c.total));
    }
}

TEST_F(MainWindowTest, ArrowKeyInCalendarRebuildsTheDayView)
{
    Start();
    ShowAndActivate();
    const QDate tomorrow = kTestToday.addDays(1);

    // Sent to the widget that has the focus, as a real key would be, so this also proves that the
    // calendar has it after the start.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);

    EXPECT_TRUE(DayCaption().startsWith(QStringLiteral("Дата: ") + DayLabel(tomorrow) + QStringLiteral(" - ")))
        << DayCaption().toStdString();
    const QStringList descriptions = Column(Child<TPlevoStringGrid1>("SGCalendar"), 2);
    EXPECT_GE(descriptions.indexOf(QRegularExpression(QStringLiteral(".*Родился завтрашний"))), 0)
        << descriptions.join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, ClickInDayGridLeavesFocusOnCalendar)
{
    Start();
    ShowAndActivate();
    auto* grid = Child<TPlevoStringGrid1>("SGCalendar");
    const QRect row1 = grid->CellRect(2, 1);
    // An empty rectangle would mean that the row is not on screen, and the click below would then
    // miss it.
    ASSERT_FALSE(row1.isEmpty());

    // Aimed at the viewport, the inner widget of a scroll area that gets the mouse events; the
    // cell's rectangle is in its coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_TRUE(CalendarHasFocus());

    // The next arrow key moves the calendar's date and rebuilds the day view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(DayCaption().contains(DayLabel(kTestToday.addDays(1)))) << DayCaption().toStdString();
}

TEST_F(MainWindowTest, KeyInNameMemoIsHandledThereAndSendsFocusToCalendar)
{
    Start();
    ShowAndActivate();
    auto* memo = Child<QPlainTextEdit>("NameMemo");
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_TRUE(CalendarHasFocus());

    // Given by hand, because a click passes the focus on at once, as just checked. This is how a
    // key can reach the memo at all.
    memo->setFocus();
    const QString captionBefore = DayCaption();
    QTest::keyClick(memo, Qt::Key_Down);

    // The two names of the day are two blocks, so one Down goes from block 0 to block 1.
    EXPECT_EQ(memo->textCursor().blockNumber(), 1); // the memo moved its cursor
    EXPECT_EQ(DayCaption(), captionBefore);          // the calendar did not get the key
    EXPECT_TRUE(CalendarHasFocus());
}

TEST_F(MainWindowTest, AClickOnAScrollBarOfTheFirstPageHandsTheFocusToTheCalendar)
{
    // Enough names and events today for the name-day box and the day grid to scroll.
    const QDate today = kTestToday;
    QStringList names;
    QStringList events;
    for (int i = 1; i <= 40; ++i) {
        names << QStringLiteral("Имя%1").arg(i);
        // arg() belongs to the literal alone, not to the joined string. It fills %1 and leaves the
        // first % as text, since no digit follows that one.
        events << DayMonth(today) + QStringLiteral(" %Событие номер %1").arg(i);
    }
    // This replaces the sample's name days, while more.evd is added beside main.evd. Both must be
    // in place before Start().
    WriteCp1251(folder.Path("names.inf"), {DayMonth(today) + QLatin1Char(' ') + names.join(QLatin1Char(','))});
    WriteCp1251(folder.Path("dates/more.evd"), events);
    Start();
    ShowAndActivate();
    struct Case {
        const char* name;
        QAbstractScrollArea* control;
    } const cases[] = {
        {"name-day box", Child<QPlainTextEdit>("NameMemo")},
        {"day grid", Child<TPlevoStringGrid1>("SGCalendar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar is a widget of its own, so a click on it does not pass through the viewport.
        // Handing on the focus from here is a separate path from the click on a row.
        QScrollBar* bar = c.control->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        const int before = bar->value();
        // The arrow at the bottom of the bar.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
        EXPECT_GT(bar->value(), before) << "the click scrolled";
        EXPECT_TRUE(CalendarHasFocus());

        // The very next arrow key moves the date.
        const QString caption = DayCaption();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_NE(DayCaption(), caption);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); // back to today's rows
    }
}

TEST_F(MainWindowTest, YearSearchRunsOnlyOnTheButton)
{
    Start();
    auto* year = Child<QSpinBox>("EditYear");
    auto* caption = Child<QLabel>("Label2");
    auto* grid = Child<TPlevoStringGrid1>("SGChronolog");
    const QString start = caption->text();

    // Each of these could start a search if it were wired to one: a changed value, Enter and the
    // arrows. Up and Down go to 1962 and back, so the field still holds 1961 when the button is
    // pressed.
    year->setValue(1961);
    QTest::keyClick(year, Qt::Key_Enter);
    QTest::keyClick(year, Qt::Key_Up);
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(caption->text(), start);
    EXPECT_EQ(Column(grid, 1), QStringList{QStringLiteral(" Данных нет")});

    QTest::mouseClick(Child<QPushButton>("ButtonChrono"), Qt::LeftButton);
    EXPECT_EQ(caption->text(), QStringLiteral("1961 год - 1 из %1").arg(folder.Total()));
    EXPECT_EQ(Column(grid, 0), QStringList{QStringLiteral("12 апр 1961")});
    EXPECT_EQ(form->YearRowCount(), 1);

    // A search that finds nothing leaves the no-data row alone.
    year->setValue(0);
    QTest::mouseClick(Child<QPushButton>("ButtonChrono"), Qt::LeftButton);
    // The count falls from 1 to 0, and the row of 1961 must give way to the no-data row instead of
    // staying behind.
    EXPECT_EQ(caption->text(), QStringLiteral("0 год - 0 из %1").arg(folder.Total()));
    EXPECT_EQ(Column(grid, 1), QStringList{QStringLiteral(" Данных нет")});
    EXPECT_EQ(Column(grid, 2), QStringList{QString()});
}

TEST_F(MainWindowTest, KeywordSearchRunsOnlyOnTheButtonAndHonoursCase)
{
    Start();
    auto* edit = Child<QLineEdit>("EditKeyWord");
    auto* caseBox = Child<QCheckBox>("CBoxCaseSens");
    auto* caption = Child<QLabel>("Label3");
    auto* grid = Child<TPlevoStringGrid1>("SGArhivar");
    auto* button = Child<QPushButton>("ButtonArchiv");
    const QString start = caption->text();

    // The spaces at both ends test the trimming: the caption after the search shows the bare word.
    TypeText(edit, QStringLiteral("  ПРАЗДНИК  "));
    QTest::keyClick(edit, Qt::Key_Return);
    // Two clicks leave the box checked, as it was at the start, so the first search below still
    // heeds case.
    caseBox->click();
    caseBox->click();
    EXPECT_EQ(caption->text(), start);
    EXPECT_EQ(Column(grid, 1), QStringList{QStringLiteral(" Данных нет")});

    QTest::mouseClick(button, Qt::LeftButton);
    // No event holds the word in capitals, so heeding case finds nothing. The same word finds 3
    // once the box is cleared.
    EXPECT_EQ(caption->text(), QStringLiteral("ПРАЗДНИК: 0 из %1").arg(folder.Total()));

    caseBox->setChecked(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(caption->text(), QStringLiteral("ПРАЗДНИК: 3 из %1").arg(folder.Total()));
    EXPECT_EQ(form->KeywordRowCount(), 3);
    EXPECT_EQ(Column(grid, 1).size(), 3);
}

// The field takes 25 characters, any a UTF-8 event file can hold, and finds
// them there.
TEST_F(MainWindowTest, KeywordFieldHoldsAtMost25CharactersOfAnyScript)
{
    Start();
    auto* edit = Child<QLineEdit>("EditKeyWord");
    // These are 27 letters, so the last two must be dropped.
    TypeText(edit, QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщ"));
    EXPECT_EQ(edit->text().size(), 25);
    edit->clear();
    // The last character has no place in CP1251. It must stay in the field as typed, neither
    // refused nor replaced.
    TypeText(edit, QStringLiteral("Вос\u4e2d"));
    EXPECT_EQ(edit->text(), QStringLiteral("Вос\u4e2d"));
}

// A row of each category is drawn in that category's colour of the settings.
TEST_F(MainWindowTest, RowsAreDrawnInTheirCategoryColour)
{
    // The numbers hold blue in the high byte and red in the low one: 255 is 0x0000FF, red, and
    // 16711680 is 0xFF0000, blue. Reading them in the usual RGB order would swap the two.
    WriteCp1251(folder.Path("PlevoCalendar.ini"), {
        QStringLiteral("[ColorDates]"),
        QStringLiteral("Holyday=255"),      // red
        QStringLiteral("Event=16711680"),   // blue
        QStringLiteral("Christ=65280"),     // green
    });
    Start();
    ShowAndActivate();
    // The page has to be the current one before the grid is grabbed, so that it is laid out and
    // drawn at its real size.
    Child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* year = Child<QSpinBox>("EditYear");
    auto* grid = Child<TPlevoStringGrid1>("SGChronolog");

    struct Case {
        int year;
        QColor colour;
    };
    // Each year brings a row of another colour: 1945 the holiday's red, 1961 the event's blue,
    // 1970 the church holiday's green. 1800 expects black, which the file above does not set.
    for (const Case& c : {Case{1945, QColor(255, 0, 0)}, Case{1961, QColor(0, 0, 255)}, Case{1970, QColor(0, 255, 0)},
                          Case{1800, QColor(0, 0, 0)}}) {
        SCOPED_TRACE(c.year);
        year->setValue(c.year);
        QTest::mouseClick(Child<QPushButton>("ButtonChrono"), Qt::LeftButton);
        const QImage image = grid->viewport()->grab().toImage();
        // Covers the date and the description of the first data row, so both must be in the
        // colour. It is cut to the image, because pixelColor() accepts only points inside it.
        const QRect row = grid->CellRect(1, 1).united(grid->CellRect(0, 1)).intersected(image.rect());
        // Each pixel goes to the nearest of the colours in play; antialiased
        // edges lie nearer to their ink than to any other.
        const QColor background = platform::ToQColor(TPlevoStringGrid1::kBackgroundBgr);
        const QColor palette[] = {background, QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(0, 0, 0)};
        int inColour = 0;
        int inOtherInk = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const QColor* nearest = &palette[0];
                // Larger than any possible distance, which is at most 3 x 255 = 765, so the first
                // candidate always replaces it.
                int best = 1 << 30;
                for (const QColor& candidate : palette) {
                    // The distance is the sum of the three channel differences. A softened red
                    // pixel (200, 30, 30) is 55 + 30 + 30 = 115 from red but 260 from black, so it
                    // counts as red.
                    const int distance = qAbs(pixel.red() - candidate.red()) + qAbs(pixel.green() - candidate.green())
                                         + qAbs(pixel.blue() - candidate.blue());
                    if (distance < best) {
                        best = distance;
                        nearest = &candidate;
                    }
                }
                if (*nearest == background)
                    continue;
                if (*nearest == c.colour)
                    ++inColour;
                else
                    ++inOtherInk;
            }
        }
        // More than ten pixels prove that text was drawn at all. The check after it then proves
        // that no part of the row uses another ink.
        EXPECT_GT(inColour, 10);
        EXPECT_EQ(inOtherInk, 0);
    }
}

TEST_F(MainWindowTest, HintOverRowIsDescriptionThenComment)
{
    Start();
    ShowAndActivate();
    Child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Child<QSpinBox>("EditYear")->setValue(1961);
    QTest::mouseClick(Child<QPushButton>("ButtonChrono"), Qt::LeftButton);
    auto* grid = Child<TPlevoStringGrid1>("SGChronolog");

    QString shown;
    // Catches the hint instead of showing it. The lambda writes to the local variable shown, so it
    // must not stay installed after this test.
    const auto previous = platform::SetHintShower(
        [&](const QPoint&, const QString& text, QWidget*, int) { shown = text; });
    const QPoint over = grid->CellRect(1, 1).center();
    QTest::mouseMove(grid->viewport(), over);
    // The event is sent directly, so the test need not wait until the mouse has rested long
    // enough. It carries the same point twice, in the viewport's and in the screen's coordinates.
    QHelpEvent help(QEvent::ToolTip, over, grid->viewport()->mapToGlobal(over));
    QApplication::sendEvent(grid->viewport(), &help);
    // Put back before the checks, so it is done even when one of them fails.
    platform::SetHintShower(previous);

    // The comment's CR LF is a line break of the hint.
    QString expected = CellText(grid, 1, 1) + CellText(grid, 3, 1);
    // The expected text is column 1 followed at once by column 3. No separator is added between
    // them, so the line break seen in the hint must come from the texts themselves.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(grid->toolTip(), expected);
    EXPECT_TRUE(grid->toolTip().endsWith(QStringLiteral("космос\nВосток-1"))) << grid->toolTip().toStdString();
    EXPECT_EQ(shown, grid->toolTip());
}

TEST_F(MainWindowTest, NoCellOfAnyGridCanBeSelected)
{
    Start();
    ShowAndActivate();
    // Both searches are run first, so that the year and keyword grids hold found rows and not just
    // the no-data text.
    Child<QSpinBox>("EditYear")->setValue(1961);
    QTest::mouseClick(Child<QPushButton>("ButtonChrono"), Qt::LeftButton);
    TypeText(Child<QLineEdit>("EditKeyWord"), QStringLiteral("Праздник"));
    QTest::mouseClick(Child<QPushButton>("ButtonArchiv"), Qt::LeftButton);

    const char* const grids[] = {"SGCalendar", "SGChronolog", "SGArhivar"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(grids[page]);
        Child<QTabWidget>("PageControl1")->setCurrentIndex(page);
        auto* grid = Child<TPlevoStringGrid1>(grids[page]);
        ASSERT_GE(grid->Table().RowCount(), 2);
        // Where the grid stands before any input. The test does not ask for a certain cell, only
        // that it stays the same.
        const auto current = grid->CurrentCell();
        const QImage before = grid->viewport()->grab().toImage();

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
        // Sent straight to the grid, which neither Tab nor a click would leave with the focus, to
        // show that it ignores the keys even then.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_End);

        EXPECT_EQ(grid->CurrentCell(), current);
        // Comparing the pictures also catches a highlight or a scrolled row, which an unchanged
        // current cell would not reveal.
        EXPECT_EQ(grid->viewport()->grab().toImage(), before);
    }
}

TEST_F(MainWindowTest, FirstPageLooks)
{
    Start();
    ShowAndActivate();
    // The calendar sizes itself from its cells: 7 x 24 + 10 by 10 x 15 + 6.
    EXPECT_EQ(Calendar()->geometry(), QRect(0, 2, 178, 156));
    auto* memo = Child<QPlainTextEdit>("NameMemo");
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(Child<QWidget>("GroupBox1")->property("title").toString(), QStringLiteral(" Именинники "));
    for (const char* caption : {"DateText1", "Label2", "Label3"}) {
        auto* label = Child<QLabel>(caption);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue)) << caption;
        EXPECT_TRUE(label->font().bold()) << caption;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << caption; // "&" shows as itself
    }
    auto* tabs = Child<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Календарь"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Хронолог"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Архивариус"));
    // Every control of the pages lies inside its page.
    for (int page = 0; page < 3; ++page) {
        QWidget* sheet = tabs->widget(page);
        // Direct children only: a widget's geometry is relative to its parent, so that of a deeper
        // one could not be compared with the page.
        for (QWidget* child : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Moves just the left edge, by one pixel, so a child at x = -1 passes as 0 while one
            // at -2 still fails. The other three edges are held to exactly.
            const QRect inside = child->geometry().adjusted(1, 0, 0, 0); // the day grid starts at -1
            EXPECT_TRUE(sheet->rect().contains(inside)) << child->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, TabKeySkipsTabsMemoGridsCaseBoxAndToolButtons)
{
    Start();
    ShowAndActivate();
    auto* tabs = Child<QTabWidget>("PageControl1");
    // The tab bar is fetched from its tab widget; the others are found by name.
    std::vector<QWidget*> skipped{tabs->tabBar()};
    for (const char* name : {"NameMemo", "SGCalendar", "SGChronolog", "SGArhivar", "CBoxCaseSens", "sbTools", "sbEdit",
                             "SpeedButton1", "sbExit"})
        skipped.push_back(Child<QWidget>(name));

    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        // A round presses two keys and then looks at the focus. Even rounds go two stops forward;
        // odd ones go one back and one forward again. So the eight rounds advance eight stops in
        // all and use both directions.
        for (int press = 0; press < 8; ++press) {
            QTest::keyClick(QApplication::focusWidget(), press % 2 ? Qt::Key_Backtab : Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            for (QWidget* widget : skipped) {
                // A composite control may give the focus to an inner widget, so having it anywhere
                // inside counts as well.
                EXPECT_FALSE(focus == widget || widget->isAncestorOf(focus))
                    << widget->objectName().toStdString() << " took the focus";
            }
        }
    }
}

TEST_F(MainWindowTest, ToolButtonsCarryTheirHints)
{
    Start();
    struct Case {
        const char* name;
        QString hint;
    };
    for (const Case& c : {Case{"sbTools", QStringLiteral("Настройки...")}, Case{"sbEdit", QStringLiteral("evd Редактор")},
                          Case{"SpeedButton1", QStringLiteral("О программе")},
                          Case{"sbExit", QStringLiteral("Выход из программы")}}) {
        auto* button = Child<QToolButton>(c.name);
        EXPECT_EQ(button->toolTip(), c.hint) << c.name;
        EXPECT_TRUE(button->autoRaise()) << c.name;
    }
    // This button shows a text of its own, so its hint is not the only words it carries.
    EXPECT_EQ(Child<QToolButton>("SpeedButton1")->text(), QStringLiteral("Plevo"));
    for (const char* silent : {"NameMemo", "DateText1", "Label2", "Label3"})
        EXPECT_TRUE(Child<QWidget>(silent)->toolTip().isEmpty()) << silent;
}

TEST_F(MainWindowTest, F1OpensTheContextOfTheFocusedControl)
{
    platform::InstallHelp(*qApp, folder.Path("PlevoCalendar.hlp"));
    std::vector<platform::HelpContext> contexts;
    // Records the contexts in the order of the key presses, which the comparison at the end relies
    // on. No help viewer opens.
    const auto previous = platform::SetHelpHandler([&](platform::HelpContext context) { contexts.push_back(context); });
    Start();
    ShowAndActivate();

    // The calendar has the focus after the start, so the first press stands for the day page
    // without any setFocus().
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // The page comes first, because a field on a hidden page cannot take the focus yet.
    Child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Child<QSpinBox>("EditYear")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    Child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    Child<QLineEdit>("EditKeyWord")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // The handler refers to the local vector contexts, so it has to be taken out before the test
    // ends.
    platform::SetHelpHandler(previous);

    using platform::HelpContext;
    EXPECT_EQ(contexts, (std::vector{HelpContext::DayTab, HelpContext::YearTab, HelpContext::KeywordTab}));
}

// Puts the settings into one string, so that a single EXPECT_EQ compares them all and a failure
// prints both sides. They are the hint time, the flag for future events, seven shown flags and
// seven colours, 16 in all. The flags are always eight digits, so the time before them needs no
// separator: 7 with the future flag off begins "70".
std::string SixteenSettings(const DisplaySettings& s)
{
    std::string text = std::to_string(s.TimeShowHint) + (s.ShowFutureEvent ? "1" : "0");
    for (bool shown : s.show)
        text += shown ? "1" : "0";
    for (std::uint32_t colour : s.colors)
        text += " " + std::to_string(colour);
    return text;
}

TEST_F(MainWindowTest, ClosingWritesAllSixteenSettings)
{
    // Each way of closing is a plain function on the window. The lambdas capture nothing, so they
    // convert to this pointer type.
    struct Case {
        const char* how;
        void (*close)(TForm1&);
    };
    const Case cases[] = {
        {"exit button", [](TForm1& w) { QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("sbExit")), Qt::LeftButton); }},
        {"close box", [](TForm1& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A folder for each way, or the second would start from the file that the first has
        // already completed.
        AppFolder local;
        // Values that differ from the defaults, a hex colour and a foreign section that must survive.
        WriteCp1251(local.Path("PlevoCalendar.ini"), {
            QStringLiteral("[Мои заметки]"), QStringLiteral("ключ=значение"),
            QStringLiteral("[Options]"), QStringLiteral("TimeShowHint=7"),
            QStringLiteral("[ShowDates]"), QStringLiteral("ShowChrist=0"), QStringLiteral("ShowEvent=yes"),
            QStringLiteral("[ColorDates]"), QStringLiteral("Holyday=0xFF"),
        });
        BoxRecorder boxes;
        {
            // Lives in a block of its own, so the window is destroyed before the file is read and
            // anything its destructor does is covered too.
            TForm1 window(local.Paths(), nullptr, TestClock());
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            c.close(window);
            EXPECT_FALSE(window.isVisible());
        }
        EXPECT_TRUE(boxes.boxes.empty());
        // The file is CP1251 and is turned into UTF-8 before the search, since one of the keys
        // looked for is Cyrillic.
        const QString ini = QString::fromStdString(cp1251::ToUtf8(ReadAll(local.Path("PlevoCalendar.ini")).toStdString()));
        // Keys missing from the file above must appear with their defaults. Those given are
        // written in plain form: yes becomes 1 and 0xFF becomes 255. The line end is part of the
        // search, so 255 does not match the start of a longer number.
        for (const char* key : {"TimeShowHint=7", "ShowFutureEvent=0", "ShowHolyday=1", "ShowMemory=1", "ShowEvent=1",
                                "ShowBirthday=1", "ShowBorn=1", "ShowChrist=0", "ShowUsers=1", "Holyday=255",
                                "Memory=0", "Event=32768", "Birthday=255", "Born=16711680", "Christ=4227327",
                                "Users=4210816"})
            EXPECT_TRUE(ini.contains(QString::fromLatin1(key) + QStringLiteral("\r\n"))) << key << "\n" << ini.toStdString();
        EXPECT_TRUE(ini.contains(QStringLiteral("ключ=значение")));
        // Begins with the defaults and changes only what the file set differently. ShowEvent=yes
        // is not repeated here, because shown is the default.
        DisplaySettings expected;
        expected.TimeShowHint = 7;
        expected.Show(EventCategory::Christ) = false;
        expected.Color(EventCategory::Holyday) = 255;
        EXPECT_EQ(SixteenSettings(ReadSettings(local.Paths().SettingsPath)), SixteenSettings(expected));
    }
}

TEST_F(MainWindowTest, UnwritableSettingsAreReportedAndNoOtherFileIsLost)
{
    // A folder where the settings file should be: it cannot be replaced.
    ASSERT_TRUE(QDir(folder.dir.path()).mkdir(QStringLiteral("PlevoCalendar.ini")));
    // Read before the window exists, so a change made at the start would show as well as one made
    // on closing.
    const QByteArray fileList = ReadAll(folder.Path("evdfile.ini"));
    const QByteArray events = ReadAll(folder.Path("dates/main.evd"));
    const QByteArray names = ReadAll(folder.Path("names.inf"));
    Start();
    form->show();
    form->close();

    // Exactly one box for the start and the closing together.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(recorder.boxes[0].text.contains(folder.Path("PlevoCalendar.ini"))) << recorder.boxes[0].text.toStdString();
    EXPECT_FALSE(form->isVisible()); // the program still ends
    EXPECT_EQ(ReadAll(folder.Path("evdfile.ini")), fileList);
    EXPECT_EQ(ReadAll(folder.Path("dates/main.evd")), events);
    EXPECT_EQ(ReadAll(folder.Path("names.inf")), names);
    // The two are evdfile.ini and names.inf: main.evd lies in a subfolder, and PlevoCalendar.ini
    // is a folder here. Hidden files are listed so that a temporary one with a leading dot would
    // be counted.
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
}

TEST_F(MainWindowTest, AboutButtonShowsTheAboutBox)
{
    Start();
    bool shown = false;
    // Set before the click, which returns only when the box has closed. The timer runs while the
    // box is open, notes that it is visible and ends it with Return, the key of its default
    // button.
    QTimer::singleShot(0, about.get(), [&] {
        shown = about->isVisible();
        QTest::keyClick(about.get(), Qt::Key_Return);
    });
    QTest::mouseClick(Child<QToolButton>("SpeedButton1"), Qt::LeftButton);
    // Stays false if the box was not on screen when the timer ran, so a box that merely reports
    // Accepted is not enough.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->result(), QDialog::Accepted);
}

TEST(AboutBoxTest, ShowsNameVersionAndYear)
{
    // Has no parent and is not shown, so the sizes checked below are the ones the constructor
    // gives it.
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("О программе"));
    // The caption needs its width and that of the title bar's buttons besides.
    EXPECT_GE(box.width(), QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) + 120);
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("Plevo Calendar"));
    EXPECT_EQ(box.Version->text(), QStringLiteral("Версия " PLEVO_VERSION));
    EXPECT_TRUE(box.Copyright->text().contains(QStringLiteral("2003")));
    EXPECT_EQ(box.OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box.OKButton->isDefault());
    // Every label fits inside its panel.
    for (QLabel* label : {box.ProductName, box.Version, box.Copyright})
        EXPECT_LE(label->geometry().right(), label->parentWidget()->width() - 2) << label->text().toStdString();
}

} // namespace
} // namespace plevo::testing
