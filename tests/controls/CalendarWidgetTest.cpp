/*
 * Drives a shown TvxCalendar with synthetic mouse and key events and checks the resulting date,
 * the events raised and the pixels drawn. The fixture fixes today at 16 June 2003, starts on 10
 * June 2003 with the Russian locale, and collects date changes, selections and message boxes in
 * its members, which the tests then compare. Tests turn a date into a click point through the
 * layout held by the calendar's Core(), so that point holds just for the month displayed at that
 * moment. Drawing is checked in two ways: sampled pixels of a grab, and a comparison of the screen
 * with a fresh whole paint.
 */
#include "calendar/CalendarTestSupport.h"

#include "controls/MainCalendar.h"
#include "controls/TvxCalendar.h"
#include "controls/TvxCalendarQtCanvas.h"
#include "controls/TvxCalendarQtLocale.h"
#include "controls/TvxCalendarYearSpinner.h"
#include "controls/calendar/TvxCalendarCore.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace plevo {
namespace {

using testing::FixedCalendarClock;

// Gives the serial day number in which 1 January 1900 is 2, so 1 June 2003 is 37773 and 10 June
// 2003 is 37782. The result is a whole number; a test adds a fraction itself when it wants a time
// of day.
double D(int y, int m, int d)
{
    return DateToSerial({y, m, d});
}

// The callbacks installed here capture the fixture and write into its members, so the calendar
// must be destroyed while those members still exist.
class CalendarWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler records the request and answers Ok at once, so a refused date does not stop
        // the test at a box waiting for a user. The previous handler is kept for TearDown.
        previousBoxHandler = platform::SetBoxHandler([this](const platform::BoxRequest& request) {
            boxes.push_back(request);
            return platform::BoxAnswer::Ok;
        });
        // Today has to be set before the calendar is built, because the year spinner takes its
        // starting position at creation and a test expects 2003 there.
        clock->today = D(2003, 6, 16);
        calendar = std::make_unique<TvxCalendar>(
            nullptr, std::make_shared<TvxCalendarQtLocale>(QLocale(QLocale::Russian)), clock);
        SetUpMainCalendar(*calendar);
        calendar->setDate(QDate(2003, 6, 10));
        calendar->OnDateChange = [this](TvxCalendar* sender, double from, double to) {
            EXPECT_EQ(sender, calendar.get());
            changes.emplace_back(from, to);
        };
        calendar->OnDateSelect = [this](TvxCalendar*) { ++dateSelects; };
        calendar->move(100, 100);
        calendar->show();
        calendar->activateWindow();
        // Key, mouse and screen checks need a window that is really on screen. If the wait fails,
        // the test body is skipped but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar.get()));
        calendar->setFocus();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // Destroying the calendar here, not with the members, matters because changes and boxes
        // are declared after it and would otherwise be destroyed first. It also goes while the
        // fixture's box handler is still installed.
        calendar.reset();
        platform::SetBoxHandler(previousBoxHandler);
    }

    // Finds the cell by counting days from the first one in the grid. With June 2003 displayed the
    // grid starts on 26 May, so 10 June has index 15, which is row 2, column 1. The date must lie
    // in the displayed grid, and the point must be computed anew after the month changes.
    QPoint CentreOf(double date) const
    {
        const TvxCalendarCore& core = calendar->Core();
        const int index = static_cast<int>(date - core.FirstCellDate());
        const CalendarRect r = core.CellRect(index / 7, index % 7);
        return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }

    // Compares what partial redraws left on the screen with a complete rendering of the widget. It
    // fails when a cell redraw leaves stale pixels behind or misses a cell.
    void ExpectScreenShowsAWholePaint()
    {
        // Pending updates must reach the screen before the counter is read and the window is
        // grabbed.
        QApplication::processEvents();
        const int paints = calendar->FullPaintCount();
        const QImage onScreen = QGuiApplication::primaryScreen()->grabWindow(calendar->winId()).toImage();
        // This check has to come before calendar->grab(), which renders the whole widget itself.
        // An unchanged count shows that the screen image was not refreshed by a whole paint on the
        // way.
        EXPECT_EQ(calendar->FullPaintCount(), paints);
        EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32),
                  calendar->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // Passes width and height, not corners, because QRect's own right() and bottom() lie one pixel
    // inside left + width and top + height.
    QRect RectOf(const CalendarRect& r) const { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

    // Sends a press and a release straight to the calendar. The key is a plain int so that the
    // tables of cases can hold it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(calendar.get(), Qt::Key(key), modifiers);
    }

    // Shared with the calendar, so the fixture and the widget read the same today.
    std::shared_ptr<FixedCalendarClock> clock = std::make_shared<FixedCalendarClock>();
    std::unique_ptr<TvxCalendar> calendar;
    // The (from, to) serials of each OnDateChange call, in the order raised. Tests clear it after
    // their own preparation to count just what follows.
    std::vector<std::pair<double, double>> changes;
    int dateSelects = 0;
    std::vector<platform::BoxRequest> boxes;
    platform::BoxHandler previousBoxHandler;
};

// Compares channel by channel and ignores alpha: with tolerance 8, a red of 120 matches 128 but
// 119 does not.
bool IsNear(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether some pixel of the rectangle is close to the colour, as the strokes of a text are.
bool HasPixelNear(const QImage& image, const QRect& rect, QColor colour, int tolerance = 40)
{
    // The bounds are inclusive because QRect::bottom() and right() name the last row and column
    // inside the rectangle. An empty rectangle gives no match.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (IsNear(image.pixelColor(x, y), colour, tolerance))
                return true;
    return false;
}

// Writes the image for a person to look at when PLEVO_SAVE_GRABS names a folder, and does nothing
// when the variable is unset or empty. It takes no part in the checks.
void SaveWhenAsked(const QImage& image, const char* name)
{
    const QByteArray folder = qgetenv("PLEVO_SAVE_GRABS");
    if (folder.isEmpty())
        return;
    const QString path = QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name);
    image.save(path);
    // The default scaling does not smooth, so one pixel becomes a 4 by 4 block and a 178 by 156
    // grab becomes 712 by 624.
    image.scaled(image.size() * 4).save(path + QLatin1String(".x4.png"));
}

TEST_F(CalendarWidgetTest, June2003OnScreen)
{
    const QImage image = calendar->grab().toImage();
    SaveWhenAsked(image, "calendar-june-2003.png");
    // Seven columns of 24 plus 10 make 178, and ten rows of 15 plus 6 make 156. The fixed
    // coordinates below depend on this size, hence the ASSERT.
    ASSERT_EQ(image.size(), QSize(178, 156));
    const QColor navy(0, 0, 128), red(255, 0, 0), silver(192, 192, 192), white(255, 255, 255);
    const QColor ground = calendar->palette().color(QPalette::ToolTipBase);
    const TvxCalendarCore& core = calendar->Core();

    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)); // the frame
    EXPECT_EQ(image.pixelColor(177, 155), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 2), navy);                // the title band
    EXPECT_EQ(image.pixelColor(100, 28), navy);
    EXPECT_TRUE(HasPixelNear(image, QRect(5, 8, 60, 15), white, 10)) << "the white title text";
    EXPECT_EQ(image.pixelColor(2, 40), ground);             // the weekday header
    EXPECT_EQ(image.pixelColor(50, 44), navy);              // the line under it

    const QRect firstCell = RectOf(core.CellRect(0, 0));   // 26 May
    EXPECT_TRUE(HasPixelNear(image, firstCell, silver, 12));
    EXPECT_FALSE(HasPixelNear(image, firstCell, Qt::black, 60));
    // Column 6 is six days after 26 May, so this cell belongs to June and gets the full Sunday
    // red, while the first cell is a pale day of May.
    const QRect sunday = RectOf(core.CellRect(0, 6));      // 1 June
    EXPECT_TRUE(HasPixelNear(image, sunday, red, 40));
    const QRect saturday = RectOf(core.DayCellRect(7));
    EXPECT_TRUE(HasPixelNear(image, saturday, Qt::black, 60));
    EXPECT_FALSE(HasPixelNear(image, saturday, red, 60));
    // 12 June 2003 is a Thursday, so its red cannot come from the weekday.
    EXPECT_TRUE(HasPixelNear(image, RectOf(core.DayCellRect(12)), red, 40)); // a holiday

    const QRect current = RectOf(core.DayCellRect(10));
    // Eight pixels left of the centre is still inside the filled shape but clear of the digits,
    // which are white here.
    EXPECT_EQ(image.pixelColor(current.center().x() - 8, current.center().y()), navy);
    EXPECT_TRUE(HasPixelNear(image, current, white, 10));
    const QRect today = RectOf(core.DayCellRect(16));
    EXPECT_EQ(image.pixelColor(today.left() + 1, today.center().y()), red);
    EXPECT_EQ(image.pixelColor(today.left(), today.top()), ground); // a ring, not a square

    const QRect todayLine(5, 138, 170, 15);
    EXPECT_TRUE(HasPixelNear(image, todayLine, red, 10));
    EXPECT_TRUE(HasPixelNear(image, todayLine.adjusted(30, 0, 0, 0), Qt::black, 60));
    EXPECT_EQ(image.pixelColor(60, 137), navy); // the line above the today text
}

// The size follows from the cells and the parts shown, so a resize from outside is undone once
// events are processed.
TEST_F(CalendarWidgetTest, KeepsItsOwnSize)
{
    EXPECT_EQ(calendar->size(), QSize(178, 156));
    calendar->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(calendar->size(), QSize(178, 156));
    calendar->SetShowWeekNumbers(true);
    // Week numbers add one more 24 pixel column: 178 + 24 = 202.
    EXPECT_EQ(calendar->size(), QSize(202, 156));
    calendar->SetShowTitle(false);
    // The title takes two rows of 15, so the height falls from 156 to 126.
    EXPECT_EQ(calendar->size(), QSize(202, 126));
    QApplication::processEvents();
    // The child widgets are looked up by object name, so these names are part of what the tests
    // rely on. isHidden() tells whether the button itself was hidden, whatever the state of its
    // parent.
    EXPECT_TRUE(calendar->findChild<QPushButton*>("NextButton")->isHidden());
    calendar->SetShowTitle(true);
    QApplication::processEvents();
    const QPushButton* next = calendar->findChild<QPushButton*>("NextButton");
    EXPECT_FALSE(next->isHidden());
    // The buttons keep to the right edge, so they move when the width changes: 177 + 20 leaves 5
    // pixels to the edge at 202, and the other button ends at 172, 5 pixels before this one.
    EXPECT_EQ(next->geometry(), QRect(202 - 25, 5, 20, 20));
    EXPECT_EQ(calendar->findChild<QPushButton*>("PrevButton")->geometry(), QRect(202 - 50, 5, 20, 20));
}

TEST_F(CalendarWidgetTest, DefaultConstructionUsesTheSystemLocaleAndToday)
{
    // Built without the fixture's clock and locale, so the date comes from the system and the
    // cells have their default size of 28 by 22.
    TvxCalendar plain;
    EXPECT_EQ(plain.date(), QDate::currentDate());
    EXPECT_EQ(plain.size(), QSize(7 * 28 + 10, 10 * 22 + 6));
    EXPECT_EQ(plain.TodayString(), QStringLiteral("Today: "));
    EXPECT_EQ(TvxCalendar::SerialOf(QDate(1900, 1, 1)), 2);
    // The half day is dropped, not rounded up to 2 June.
    EXPECT_EQ(TvxCalendar::QDateOf(37773.5), QDate(2003, 6, 1));
}

TEST_F(CalendarWidgetTest, RussianLocaleTexts)
{
    EXPECT_EQ(calendar->Core().TitleText(), "Июнь 2003");
    EXPECT_EQ(calendar->Core().TodayText(), "Сегодня: 16.06.2003");
    EXPECT_EQ(calendar->FirstDayOfWeek(), TDayOfWeek::dwMonday);
    const QMenu* menu = calendar->findChild<QMenu*>("MonthMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Январь"));
    EXPECT_EQ(menu->actions()[11]->text(), QStringLiteral("Декабрь"));
    // Positions in the menu count from 0 but the data holds the month number from 1, so the second
    // action carries 2 for February.
    EXPECT_EQ(menu->actions()[1]->data().toInt(), 2);
    const TvxCalendarQtLocale russian(QLocale(QLocale::Russian));
    // The name is UTF-8, where a Cyrillic letter takes two bytes, so two bytes are one letter. Day
    // 2 is Monday because the numbering starts with Sunday as 1.
    EXPECT_EQ(russian.ShortDayName(2).substr(0, 2), "П"); // Monday, capitalised
    const TvxCalendarQtLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LocaleFirstDayOfWeek(american.FirstDayDigit()), TDayOfWeek::dwSunday);
}

// Checks the glyph row by row: an upward triangle for direction 0 and a downward one for direction
// 1, both centred on column 7.
TEST_F(CalendarWidgetTest, MonthButtonGlyphsAreTriangles)
{
    for (int direction : {0, 1}) {
        const QImage glyph = TvxCalendar::MonthButtonGlyph(direction);
        ASSERT_EQ(glyph.size(), QSize(16, 16));
        for (int row = 0; row < 16; ++row) {
            int width = 0, first = -1;
            for (int column = 0; column < 16; ++column)
                if (glyph.pixelColor(column, row).alpha() == 255) {
                    EXPECT_EQ(glyph.pixelColor(column, row), QColor(Qt::black));
                    width += 1;
                    first = first < 0 ? column : first;
                }
            // Counts rows from the tip. Direction 0 has its tip in row 5 and its base in row 9;
            // direction 1 has its base in row 6 and its tip in row 10. At i = 4 the width is 9 and
            // the first column is 3.
            const int i = direction == 0 ? row - 5 : 10 - row;
            if (i >= 0 && i < 5) {
                EXPECT_EQ(width, 2 * i + 1) << direction << " row " << row;
                EXPECT_EQ(first, 7 - i);
            } else {
                EXPECT_EQ(width, 0) << direction << " row " << row;
            }
        }
    }
}

// PageUp goes forward in time and PageDown back. A month step to a shorter month takes its last
// day, so 31 January becomes 28 February, and 31 March 2004 becomes 29 February.
TEST_F(CalendarWidgetTest, ArrowsAndPagesMoveTheDateOnceEach)
{
    QSignalSpy spy(calendar.get(), &TvxCalendar::dateChanged);
    struct Case {
        const char* name;
        QDate from;
        int key;
        Qt::KeyboardModifiers modifiers;
        QDate to;
    };
    const Case cases[] = {
        {"Left", {2003, 6, 10}, Qt::Key_Left, Qt::NoModifier, {2003, 6, 9}},
        {"Right", {2003, 6, 10}, Qt::Key_Right, Qt::NoModifier, {2003, 6, 11}},
        {"Up", {2003, 6, 10}, Qt::Key_Up, Qt::NoModifier, {2003, 6, 3}},
        {"Down", {2003, 6, 28}, Qt::Key_Down, Qt::NoModifier, {2003, 7, 5}},
        {"31 January + PageUp", {2003, 1, 31}, Qt::Key_PageUp, Qt::NoModifier, {2003, 2, 28}},
        {"31 March 2004 + PageDown", {2004, 3, 31}, Qt::Key_PageDown, Qt::NoModifier, {2004, 2, 29}},
        {"Ctrl+PageUp", {2003, 6, 15}, Qt::Key_PageUp, Qt::ControlModifier, {2004, 6, 15}},
        {"Ctrl+PageDown", {2003, 6, 15}, Qt::Key_PageDown, Qt::ControlModifier, {2002, 6, 15}},
        {"Alt plays no part", {2003, 6, 15}, Qt::Key_PageUp, Qt::AltModifier, {2003, 7, 15}},
        {"Space", {2001, 1, 5}, Qt::Key_Space, Qt::NoModifier, {2003, 6, 16}},
    };
    for (const Case& c : cases) {
        // Setting the start date raises no event, but the events of the previous case are still
        // recorded, so both lists are cleared before the key.
        calendar->setDate(c.from);
        changes.clear();
        spy.clear();
        Key(c.key, c.modifiers);
        EXPECT_EQ(calendar->date(), c.to) << c.name;
        ASSERT_EQ(changes.size(), 1u) << c.name;
        EXPECT_EQ(changes[0], std::make_pair(TvxCalendar::SerialOf(c.from), TvxCalendar::SerialOf(c.to))) << c.name;
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy[0][0].toDouble(), changes[0].first);
        EXPECT_EQ(spy[0][1].toDouble(), changes[0].second);
    }
    QSignalSpy selected(calendar.get(), &TvxCalendar::dateSelected);
    // Return reports the current date as selected, once through the signal and once through the
    // callback.
    Key(Qt::Key_Return);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(dateSelects, 1);
    EXPECT_TRUE(boxes.empty());
}

// Unlike a month step, a year step does not fall back to the last day of the month: 29 February
// 2005 does not exist, so the date stays, no change is raised and an error box appears.
TEST_F(CalendarWidgetTest, YearStepFrom29FebruaryIsRefusedWithAnErrorBox)
{
    calendar->setDate(QDate(2004, 2, 29));
    changes.clear();
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(calendar->date(), QDate(2004, 2, 29));
    EXPECT_TRUE(changes.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("29.02.2005"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Дата не изменена"))) << boxes[0].text.toStdString();
    // The step back would give 29 February 2003, which is refused in the same way with a second
    // box.
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(calendar->date(), QDate(2004, 2, 29));
}

// Events report what the user does. Dates set by the program raise none, whether given as a QDate,
// with a time of day or below the minimum.
TEST_F(CalendarWidgetTest, HostSettingTheDateRaisesNoEvent)
{
    QSignalSpy spy(calendar.get(), &TvxCalendar::dateChanged);
    calendar->setDate(QDate(2010, 1, 1));
    calendar->SetDate(D(2011, 5, 5) + 0.75);
    calendar->SetDate(1); // below MinDate, still taken
    EXPECT_EQ(calendar->Date(), 1);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(changes.empty());
}

// A click raises a selection when the displayed month stays the same, and just a date change when
// it moves the calendar to a neighbouring month.
TEST_F(CalendarWidgetTest, ClicksOnDaysOfThisAndTheNeighbouringMonth)
{
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 6, 20)));
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 20));
    EXPECT_EQ(dateSelects, 1);
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 6, 20)));
    // Clicking the current date again still reports a change, from the date to itself.
    EXPECT_EQ(changes.back(), std::make_pair(D(2003, 6, 20), D(2003, 6, 20)));
    EXPECT_EQ(dateSelects, 2);
    // 3 July is 38 days after 26 May, so it sits in row 5, column 3 of the June grid.
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 7, 3)));
    EXPECT_EQ(calendar->date(), QDate(2003, 7, 3));
    EXPECT_EQ(dateSelects, 2);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.back(), std::make_pair(D(2003, 6, 20), D(2003, 7, 3)));
    // July is displayed now, so CentreOf finds 30 June among the leading days of that grid. The
    // right button moves the date as well.
    QTest::mouseClick(calendar.get(), Qt::RightButton, Qt::NoModifier, CentreOf(D(2003, 6, 30)));
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 30));
}

TEST_F(CalendarWidgetTest, MinDateRefusalsRaiseNoDateChange)
{
    // 2 is 1 January 1900, the lowest date accepted from the user. Left would give 1, Up -5, and
    // PageDown a day in December 1899, so the three are refused.
    calendar->SetDate(2);
    QSignalSpy spy(calendar.get(), &TvxCalendar::dateChanged);
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    Key(Qt::Key_PageDown);
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(1899, 12, 31)));
    EXPECT_EQ(calendar->Date(), 2);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(dateSelects, 1); // the displayed month stayed
}

// With the month locked, whatever would leave June is refused: the page keys, a step left from the
// 1st, a click on 31 May and the month menu.
TEST_F(CalendarWidgetTest, LockedMonthAndYear)
{
    calendar->SetCanChangeMonthYear(false);
    calendar->setDate(QDate(2003, 6, 1));
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_Left);
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 5, 31)));
    const CalendarRect name = calendar->Core().MonthNameRect(calendar->Core().Host().Measure());
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(name.Left + 2, name.Top + 3));
    EXPECT_FALSE(calendar->findChild<QMenu*>("MonthMenu")->isVisible());
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 1));
    EXPECT_TRUE(changes.empty());
    // Painting at once, without waiting for the event loop, brings the buttons up to date before
    // they are checked.
    calendar->repaint();
    EXPECT_TRUE(calendar->findChild<QPushButton*>("NextButton")->isHidden());
}

TEST_F(CalendarWidgetTest, DragSelectsABlock)
{
    calendar->SetSelectType(TSelectType::stBlockSelect);
    QSignalSpy blocks(calendar.get(), &TvxCalendar::blockSelected);
    // The paint caused by the new selection type must be over before the counter is read, or it
    // would count against the drag.
    QApplication::processEvents();
    const int paints = calendar->FullPaintCount();
    QTest::mousePress(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 6, 10)));
    QTest::mouseMove(calendar.get(), CentreOf(D(2003, 6, 12)));
    QTest::mouseMove(calendar.get(), CentreOf(D(2003, 6, 14)));
    QTest::mouseRelease(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 6, 14)));
    EXPECT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 10), D(2003, 6, 14)));
    // Two moves extend the block, but the signal comes once for the whole drag.
    EXPECT_EQ(blocks.count(), 1);
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 14));
    QApplication::processEvents();
    EXPECT_EQ(calendar->FullPaintCount(), paints); // the block is drawn cell by cell
    ExpectScreenShowsAWholePaint();

    const QImage image = calendar->grab().toImage();
    SaveWhenAsked(image, "calendar-block.png");
    for (int day = 10; day <= 14; ++day) {
        const CalendarRect r = calendar->Core().DayCellRect(day);
        // Four pixels from the left and halfway down a 15 pixel cell lies in the coloured mark,
        // beside the digits.
        EXPECT_EQ(image.pixelColor(r.Left + 4, r.Top + 7), QColor(0, 0, 128)) << day;
    }
    const CalendarRect outside = calendar->Core().DayCellRect(15);
    EXPECT_NE(image.pixelColor(outside.Left + 4, outside.Top + 7), QColor(0, 0, 128));

    // Shift+arrows grow the block from its anchor; a plain arrow collapses it.
    Key(Qt::Key_Right);
    // The plain Right before this went from the 14th to the 15th and made it the new anchor, so
    // two steps with Shift give 15 to 17. The plain Left then leaves just the 16th.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 15), D(2003, 6, 17)));
    ExpectScreenShowsAWholePaint();
    Key(Qt::Key_Left);
    EXPECT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 16), D(2003, 6, 16)));
}

TEST_F(CalendarWidgetTest, BlockCollapsesOnScreenAsAWholePaintShowsIt)
{
    calendar->SetSelectType(TSelectType::stBlockSelect);
    QTest::mousePress(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 6, 14)));
    QTest::mouseMove(calendar.get(), CentreOf(D(2003, 6, 18)));
    QTest::mouseRelease(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 6, 18)));
    ASSERT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 14), D(2003, 6, 18)));
    QApplication::processEvents();
    const int paints = calendar->FullPaintCount();

    // Today, the 16th, lies inside the block: Space leaves it as the one marked day.
    Key(Qt::Key_Space);
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 16));
    EXPECT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 16), D(2003, 6, 16)));
    QApplication::processEvents();
    EXPECT_EQ(calendar->FullPaintCount(), paints); // drawn cell by cell
    ExpectScreenShowsAWholePaint();

    // Choosing the displayed month in the menu collapses a block as well.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 16), D(2003, 6, 18)));
    // Action 5 is June, the month already displayed. The date stays at the 18th, where the Shift
    // steps ended, and the block shrinks to that day.
    calendar->findChild<QMenu*>("MonthMenu")->actions()[5]->trigger();
    EXPECT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 18), D(2003, 6, 18)));
    ExpectScreenShowsAWholePaint();
}

TEST_F(CalendarWidgetTest, MonthMenuChangesTheMonth)
{
    calendar->setDate(QDate(2003, 3, 31));
    QApplication::processEvents();
    const CalendarRect name = calendar->Core().MonthNameRect(calendar->Core().Host().Measure());
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(name.Left + 2, name.Top + 3));
    QMenu* menu = calendar->findChild<QMenu*>("MonthMenu");
    ASSERT_TRUE(menu->isVisible());
    // From 31 March the second entry leads to 28 February 2003, the last day there, with a single
    // change reported.
    menu->actions()[1]->trigger();
    // Triggering the action directly does not close the popup, so the test closes it itself.
    menu->hide();
    EXPECT_EQ(calendar->date(), QDate(2003, 2, 28));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(CalendarWidgetTest, YearSpinnerStepsTheYear)
{
    auto* spinner = calendar->findChild<TvxCalendarYearSpinner*>("YearSpinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->Position(), 2003); // the year of the calendar's creation
    const CalendarRect year = calendar->Core().YearTextRect(calendar->Core().Host().Measure());
    // A click on the year in the title opens the spinner. The rectangle depends on the measured
    // text, so the test asks the core for it.
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(year.Left + 2, year.Top + 3));
    ASSERT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->geometry(), QRect(year.Right + 5, 3, 20, 24));
    SaveWhenAsked(calendar->grab().toImage(), "calendar-spinner.png");
    QTest::mouseClick(spinner->findChild<QToolButton*>("YearSpinnerUp"), Qt::LeftButton);
    EXPECT_EQ(calendar->date(), QDate(2004, 6, 10));
    QTest::mouseClick(spinner->findChild<QToolButton*>("YearSpinnerDown"), Qt::LeftButton);
    QTest::mouseClick(spinner->findChild<QToolButton*>("YearSpinnerDown"), Qt::LeftButton);
    EXPECT_EQ(calendar->date(), QDate(2002, 6, 10));
    EXPECT_FALSE(spinner->isHidden());
    // One step up and two down give three changes, 2004, 2003 and 2002, and the spinner stays open
    // throughout.
    EXPECT_EQ(changes.size(), 3u);

    calendar->setDate(QDate(2004, 2, 29));
    // The spinner follows the same rule as Ctrl with the page keys: a step to 29 February 2005 is
    // refused with a box.
    QTest::mouseClick(spinner->findChild<QToolButton*>("YearSpinnerUp"), Qt::LeftButton);
    EXPECT_EQ(calendar->date(), QDate(2004, 2, 29));
    EXPECT_EQ(boxes.size(), 1u);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(spinner->isHidden());
}

TEST_F(CalendarWidgetTest, HoldingTheNextButtonStepsFourMonthsInOneSecond)
{
    QPushButton* next = calendar->findChild<QPushButton*>("NextButton");
    QTimer* timer = calendar->findChild<QTimer*>("RepeatTimer");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // The press itself does not move the date; it starts the timer with a first delay of 500 ms.
    QTest::mousePress(next, Qt::LeftButton);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    // The ticks due at 500, 700 and 900 ms, driven by hand.
    for (int tick = 0; tick < 3; ++tick) {
        // Calling the tick directly keeps the test independent of real time. The first tick
        // shortens the interval from 500 to 200 ms.
        calendar->Core().RepeatTimerTick();
        EXPECT_EQ(timer->interval(), 200);
    }
    EXPECT_EQ(calendar->date(), QDate(2003, 9, 10));
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());
    // Three ticks led from June to September, and the click on release adds the fourth month,
    // October.
    EXPECT_EQ(calendar->date(), QDate(2003, 10, 10));
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_TRUE(calendar->hasFocus());

    // Away from the button a tick does nothing.
    QPushButton* prev = calendar->findChild<QPushButton*>("PrevButton");
    QTest::mousePress(prev, Qt::LeftButton);
    // The button is 20 by 20, so this point is outside it. The timer goes on, but a tick has no
    // effect, and a release out there gives no click.
    QTest::mouseMove(prev, QPoint(-30, 40));
    calendar->Core().RepeatTimerTick();
    EXPECT_EQ(calendar->date(), QDate(2003, 10, 10));
    QTest::mouseRelease(prev, Qt::LeftButton, Qt::NoModifier, QPoint(-30, 40));
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(calendar->date(), QDate(2003, 10, 10));
}

TEST_F(CalendarWidgetTest, AnyMouseButtonHeldOnAMonthButtonRepeats)
{
    QPushButton* prev = calendar->findChild<QPushButton*>("PrevButton");
    QTimer* timer = calendar->findChild<QTimer*>("RepeatTimer");
    int calendarPresses = 0;
    calendar->OnMouseDown = [&](TvxCalendar*, Qt::MouseButton, int, int) { ++calendarPresses; };
    QTest::mousePress(prev, Qt::RightButton);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(calendarPresses, 0) << "a press on the button is not one on the calendar";
    calendar->Core().RepeatTimerTick();
    calendar->Core().RepeatTimerTick();
    EXPECT_EQ(calendar->date(), QDate(2003, 4, 10));
    QTest::mouseMove(prev, QPoint(-30, 40));
    calendar->Core().RepeatTimerTick();
    EXPECT_EQ(calendar->date(), QDate(2003, 4, 10));
    // Coming back over the button while it is still held lets the ticks work again, so the next
    // one goes from April to March.
    QTest::mouseMove(prev, QPoint(10, 10));
    calendar->Core().RepeatTimerTick();
    EXPECT_EQ(calendar->date(), QDate(2003, 3, 10));
    // The right button gives no click on release.
    QTest::mouseRelease(prev, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(calendar->date(), QDate(2003, 3, 10));
    // Two ticks before leaving the button and one after returning make three changes; the release
    // adds none.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(CalendarWidgetTest, ChangeInsideTheMonthRedrawsOnlyTwoCells)
{
    QApplication::processEvents();
    const int paints = calendar->FullPaintCount();
    // Makes sure the counter works at all, since a count stuck at 0 would let the comparison below
    // pass.
    ASSERT_GT(paints, 0);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    QApplication::processEvents();
    // The date moved from the 10th to the 11th and then to the 18th without a whole paint. PageUp
    // below changes the grid and needs one.
    EXPECT_EQ(calendar->FullPaintCount(), paints);
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 18));
    // What the screen shows after the cell redraws is what a whole paint gives.
    ExpectScreenShowsAWholePaint();
    Key(Qt::Key_PageUp);
    QApplication::processEvents();
    EXPECT_GT(calendar->FullPaintCount(), paints);
}

TEST_F(CalendarWidgetTest, KeyDownHandlerCanSwallowAKey)
{
    // The handler gets the key by reference before the calendar acts on it, and setting it to 0
    // stops the action. PageDown is left alone and still works.
    calendar->OnKeyDown = [](TvxCalendar*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_PageUp)
            key = 0;
    };
    Key(Qt::Key_PageUp);
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 10));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(calendar->date(), QDate(2003, 5, 10));
}

TEST_F(CalendarWidgetTest, ASwallowedKeyStillHidesTheYearSpinner)
{
    calendar->OnKeyDown = [](TvxCalendar*, int& key, Qt::KeyboardModifiers) { key = 0; };
    auto* spinner = calendar->findChild<TvxCalendarYearSpinner*>("YearSpinner");
    const CalendarRect year = calendar->Core().YearTextRect(calendar->Core().Host().Measure());
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(year.Left + 2, year.Top + 3));
    ASSERT_FALSE(spinner->isHidden());
    // The spinner is hidden even though the handler cancels the key, so hiding must not depend on
    // what the handler leaves in it.
    Key(Qt::Key_PageUp);
    EXPECT_EQ(calendar->date(), QDate(2003, 6, 10));
    EXPECT_TRUE(spinner->isHidden());
}

TEST_F(CalendarWidgetTest, RectangleShapeAndTransparentCursorOnScreen)
{
    calendar->SetSelectedShape(TSelectedShape::ssRectangle);
    QImage image = calendar->grab().toImage();
    SaveWhenAsked(image, "calendar-rectangle.png");
    const CalendarRect today = calendar->Core().DayCellRect(16);
    // The corner of today's cell tells the shapes apart: a rectangle colours it, while the default
    // ring leaves the background there.
    EXPECT_EQ(image.pixelColor(today.Left, today.Top), QColor(255, 0, 0));
    const CalendarRect current = calendar->Core().DayCellRect(10);
    EXPECT_EQ(image.pixelColor(current.Left + 2, current.Top + 2), QColor(0, 0, 128));

    calendar->SetSelectedShape(TSelectedShape::ssEllipse);
    calendar->SetTransparentCursor(true);
    image = calendar->grab().toImage();
    SaveWhenAsked(image, "calendar-transparent.png");
    const QColor ground = calendar->palette().color(QPalette::ToolTipBase);
    // With the transparent cursor the inside of the mark shows the background, so the digits are
    // black, not white, and just the outline stays navy.
    EXPECT_EQ(image.pixelColor(current.Left + 4, current.Top + 7), ground);
    // Looks for the left edge of the ellipse in a strip one pixel wide. The wide tolerance of 70
    // accepts a stroke blended with the background.
    EXPECT_TRUE(HasPixelNear(image, QRect(current.Left + 2, current.Top + 4, 1, 7), QColor(0, 0, 128), 70));
    EXPECT_FALSE(HasPixelNear(image, QRect(current.Left, current.Top, 24, 15), Qt::white, 10));
    EXPECT_TRUE(HasPixelNear(image, QRect(current.Left, current.Top, 24, 15), Qt::black, 60));
}

TEST_F(CalendarWidgetTest, DragIntoTheNextMonthMovesThePointerOntoTheSameDate)
{
    calendar->SetSelectType(TSelectType::stBlockSelect);
    calendar->setDate(QDate(2003, 6, 28));
    QTest::mousePress(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 6, 28)));
    // In the June grid 2 July is in row 5, column 2. Reaching it displays July, where the same
    // date has another cell.
    QTest::mouseMove(calendar.get(), CentreOf(D(2003, 7, 2)));
    EXPECT_EQ(calendar->date(), QDate(2003, 7, 2));
    const CalendarRect cell = calendar->Core().DayCellRect(2);
    // The calendar moves the real pointer to the middle of the new cell, 12 and 7 pixels into a 24
    // by 15 cell. Left at its old place, it would be over a different date and the drag would go
    // on from there.
    EXPECT_EQ(QCursor::pos(), calendar->mapToGlobal(QPoint(cell.Left + 12, cell.Top + 7)));
    // CentreOf now works on the July grid, so the release falls on the same date and the block
    // keeps its start in June.
    QTest::mouseRelease(calendar.get(), Qt::LeftButton, Qt::NoModifier, CentreOf(D(2003, 7, 2)));
    EXPECT_EQ(calendar->GetBlockRange(), std::make_pair(D(2003, 6, 28), D(2003, 7, 2)));
}

TEST_F(CalendarWidgetTest, FocusLeavingHidesTheYearSpinner)
{
    auto* spinner = calendar->findChild<TvxCalendarYearSpinner*>("YearSpinner");
    const CalendarRect year = calendar->Core().YearTextRect(calendar->Core().Host().Measure());
    QTest::mouseClick(calendar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(year.Left + 2, year.Top + 3));
    ASSERT_FALSE(spinner->isHidden());
    EXPECT_TRUE(calendar->hasFocus());
    // The event is sent straight to the widget and handled before sendEvent returns, so the test
    // needs no second window to take the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(calendar.get(), &out);
    EXPECT_TRUE(spinner->isHidden());
}

} // namespace
} // namespace plevo
