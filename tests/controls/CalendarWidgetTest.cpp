#include "CalendarTestSupport.h"

#include "controls/TvxCalendar.h"
#include "controls/TvxCalendarQtCanvas.h"
#include "controls/TvxCalendarQtLocale.h"
#include "controls/TvxCalendarYearSpinner.h"
#include "controls/calendar/TvxCalendarCore.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMenu>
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

double D(int y, int m, int d)
{
    return DateToSerial(y, m, d);
}

// The main window's set-up of its calendar.
void SetUpAsTheMainWindowDoes(TvxCalendar& calendar)
{
    calendar.SetTextFont({"MS Sans Serif", 11, clWindowText, false});
    calendar.SetTitleFont({"MS Sans Serif", 11, clWhite, true});
    calendar.SetMinDate(2);
    calendar.SetBorderStyle(TBorderStyle::bsSingle);
    calendar.SetTransparentCursor(false);
    TvxCalendarColors colors;
    colors.SetBkColor(clInfoBk);
    colors.SetTitleColor(clNavy);
    colors.SetCircleColor(clRed);
    colors.SetMarkColor(clRed);
    colors.SetSelectedColor(clGreen);
    colors.SetTrailingDasyColor(clSilver);
    calendar.SetColors(colors);
    calendar.SetTodayString(QStringLiteral("Сегодня: "));
    calendar.SetCellWidth(24);
    calendar.SetCellHeight(15);
    THolidays holidays;
    for (auto [d, m] : {std::pair{1, 1}, {2, 1}, {7, 1}, {23, 2}, {8, 3}, {1, 5}, {9, 5}, {12, 6}, {7, 11}, {12, 12}})
        holidays.Add(d, m);
    calendar.SetHolidays(holidays);
}

class CalendarWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBoxHandler = platform::SetBoxHandler([this](const platform::BoxRequest& request) {
            boxes.push_back(request);
            return platform::BoxAnswer::Ok;
        });
        clock->today = D(2003, 6, 16);
        calendar = std::make_unique<TvxCalendar>(
            nullptr, std::make_shared<TvxCalendarQtLocale>(QLocale(QLocale::Russian)), clock);
        SetUpAsTheMainWindowDoes(*calendar);
        calendar->setDate(QDate(2003, 6, 10));
        calendar->OnDateChange = [this](TvxCalendar* sender, double from, double to) {
            EXPECT_EQ(sender, calendar.get());
            changes.emplace_back(from, to);
        };
        calendar->OnDateSelect = [this](TvxCalendar*) { ++dateSelects; };
        calendar->move(100, 100);
        calendar->show();
        calendar->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar.get()));
        calendar->setFocus();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        calendar.reset();
        platform::SetBoxHandler(previousBoxHandler);
    }

    QPoint CentreOf(double date) const
    {
        const TvxCalendarCore& core = calendar->Core();
        const int index = static_cast<int>(date - core.FirstCellDate());
        const CalendarRect r = core.CellRect(index / 7, index % 7);
        return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }

    QRect RectOf(const CalendarRect& r) const { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(calendar.get(), Qt::Key(key), modifiers);
    }

    std::shared_ptr<FixedCalendarClock> clock = std::make_shared<FixedCalendarClock>();
    std::unique_ptr<TvxCalendar> calendar;
    std::vector<std::pair<double, double>> changes;
    int dateSelects = 0;
    std::vector<platform::BoxRequest> boxes;
    platform::BoxHandler previousBoxHandler;
};

bool IsNear(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether some pixel of the rectangle is close to the colour, as the strokes of a text are.
bool HasPixelNear(const QImage& image, const QRect& rect, QColor colour, int tolerance = 40)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (IsNear(image.pixelColor(x, y), colour, tolerance))
                return true;
    return false;
}

void SaveWhenAsked(const QImage& image, const char* name)
{
    const QByteArray folder = qgetenv("PLEVO_SAVE_GRABS");
    if (folder.isEmpty())
        return;
    const QString path = QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name);
    image.save(path);
    image.scaled(image.size() * 4).save(path + QLatin1String(".x4.png"));
}

TEST_F(CalendarWidgetTest, June2003OnScreen)
{
    const QImage image = calendar->grab().toImage();
    SaveWhenAsked(image, "calendar-june-2003.png");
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
    const QRect sunday = RectOf(core.CellRect(0, 6));      // 1 June
    EXPECT_TRUE(HasPixelNear(image, sunday, red, 40));
    const QRect saturday = RectOf(core.DayCellRect(7));
    EXPECT_TRUE(HasPixelNear(image, saturday, Qt::black, 60));
    EXPECT_FALSE(HasPixelNear(image, saturday, red, 60));
    EXPECT_TRUE(HasPixelNear(image, RectOf(core.DayCellRect(12)), red, 40)); // a holiday

    const QRect current = RectOf(core.DayCellRect(10));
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

} // namespace
} // namespace plevo
