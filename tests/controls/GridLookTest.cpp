/*
 * Checks what the event look makes of a shown day grid: text colours and positions, row colours,
 * hover hints and the cut of very long texts. Most tests fill the grid's own table through the
 * fixture, call TableChanged, then grab the widget and count pixels, or move the mouse and read
 * the tool tip. The fixture ties settings, grid and look together, so a change to the settings
 * reaches the next paint. Hints end in a recording shower, except in the test of the hint delay,
 * which puts the real tool tip window back. The pixel helpers tell text from background by its
 * distance from the grid's fill colour.
 */
#include "controls/EventGridLook.h"
#include "controls/TPlevoStringGrid1.h"
#include "data/text/Cp1251.h"
#include "data/events/EventLine.h"
#include "data/views/GridTable.h"
#include "data/dates/Labels.h"
#include "data/events/Settings.h"
#include "platform/Hints.h"
#include "platform/QtColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

using plevo::DisplaySettings;
using plevo::EventCategory;
using plevo::EventGridLook;
using plevo::GridTable;
using plevo::TPlevoStringGrid1;
namespace platform = plevo::platform;

namespace {

// Distance from the top of one row to the top of the next, its line included. Unscrolled, row n
// starts at y = n * kPitch with the header as row 0, so a grid with two data rows ends just above
// 3 * kPitch.
constexpr int kPitch = TPlevoStringGrid1::kRowHeight + TPlevoStringGrid1::kLineWidth;

// Texts of one data row in the order of table columns 0 to 4. Fill writes column 5 by itself.
struct Row {
    std::string date, elapsed, description, marker, comment;
};

int CountExact(const QImage& image, const QRect& area, QColor colour)
{
    int count = 0;
    // Clipped because pixelColor has no answer outside the image; with no overlap the rectangle is
    // empty and the loops do not run.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// Pixels of text drawn in `colour` on the data fill: antialiased pixels lie
// between the two, so a pixel counts when it is at least half way to the colour.
int CountInk(const QImage& image, const QRect& area, QColor colour)
{
    const QColor fill = plevo::platform::ToQColor(TPlevoStringGrid1::kBackgroundBgr);
    // A blended pixel is fill + a * d in each channel, with one share a for the three of them.
    const int d[3] = {colour.red() - fill.red(), colour.green() - fill.green(), colour.blue() - fill.blue()};
    const int f[3] = {fill.red(), fill.green(), fill.blue()};
    // The share a is measured in the channel with the longest way to go, where rounding counts
    // least. The colour must differ from the fill, or d would be zero there as well and could not
    // be divided by.
    int strongest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(d[i]) > std::abs(d[strongest]))
            strongest = i;
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int p[3] = {c.red(), c.green(), c.blue()};
            // If the fill were white, red text would give d = (0, -255, -255) and strongest = 1; a
            // pixel (255, 100, 100) then has a = -155 / -255 = 0.61 and counts.
            const double a = double(p[strongest] - f[strongest]) / d[strongest];
            bool onTheBlend = a >= 0.5 && a <= 1.05;
            // The other channels must fit the same share, within 14 for rounding. On a white fill
            // a black pixel also has a = 1 for red text, but its red channel is 255 away from the
            // blend, so black text is not taken for red.
            for (int i = 0; i < 3 && onTheBlend; ++i)
                onTheBlend = std::abs(f[i] + a * d[i] - p[i]) <= 14;
            count += onTheBlend;
        }
    return count;
}

// Ink of whatever colour: the three channel distances from the fill are added up. A faint edge
// pixel 20 away in each channel sums to 60 and is still background, which keeps the spans measured
// by InkSpan tight.
bool IsInk(QColor pixel)
{
    const QColor fill = plevo::platform::ToQColor(TPlevoStringGrid1::kBackgroundBgr);
    return std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green())
        + std::abs(pixel.blue() - fill.blue()) > 60;
}

// Counts near black pixels, with the three channels below 0x50. A strong text colour stays out
// through its one bright channel, so a count of 0 means that no text fell back to black.
int CountDark(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() < 0x50 && c.green() < 0x50 && c.blue() < 0x50;
        }
    return count;
}

// The first and the last column of `area` holding ink; (-1, -1) when blank.
std::pair<int, int> InkSpan(const QImage& image, const QRect& area)
{
    int first = -1;
    int last = -1;
    const QRect inside = area & image.rect();
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (IsInk(image.pixelColor(x, y))) {
                // Columns are visited from left to right, so first is set once while last moves on
                // with each column that has ink. The break leaves the inner loop alone, as one ink
                // pixel settles a column.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// A paint device that keeps the texts drawn on it, as they reach the paint
// engine: what the grid asks the font machinery to lay out.
class TextRecorder : public QPaintDevice {
public:
    // The engine gets a pointer to a recorder still under construction, which is fine as it just
    // stores it and uses it once painting starts.
    TextRecorder(QSize size) : size_(size), engine_(this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    QStringList texts;

protected:
    // QPainter and the widget's render take size and resolution from here; a zero resolution would
    // spoil the font sizes.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        // 96 pixels are 25.4 mm, written as 254 / 960 to stay in integers: 550 pixels give 139700
        // / 960 = 145 mm.
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt expects the ratio multiplied by its own fixed scale here, so the bare scale stands
        // for a ratio of 1.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Claims to support the full set of features so that QPainter hands text over as text items
    // instead of emulating what is missing. Shapes and pixmaps are dropped; begin must return true
    // or the painter would not become active.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { owner_->texts << item.text(); }
        Type type() const override { return User; }

    private:
        TextRecorder* owner_;
    };
    QSize size_;
    // Mutable because paintEngine is const in QPaintDevice and yet has to return a pointer through
    // which the painter changes the engine.
    mutable Engine engine_;
};

// A shown day grid with the event look, as the first tab has it.
class GridLookTest : public ::testing::Test {
protected:
    // The look keeps working from the address of settings_, not from a set of colours fixed here.
    // ResetGrid leaves the header and the row saying that there is no data, the state of a test
    // that does not call Fill.
    GridLookTest()
        : look_(plevo::DayGridColumns(), &settings_)
    {
        grid_.SetColumnWidths(plevo::DayGridColumns().widths);
        look_.Attach(grid_);
        plevo::ResetGrid(grid_.Table(), plevo::DayGridColumns());
        grid_.resize(550, 196);
    }

    void SetUp() override
    {
        grid_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
        // Records the text in place of opening a window. The lambda holds this fixture, so
        // TearDown has to put the former shower back before the fixture is destroyed.
        previousShower_ = platform::SetHintShower([this](const QPoint&, const QString& text, QWidget*, int) {
            shownHints_.push_back(text);
        });
    }
    void TearDown() override { platform::SetHintShower(previousShower_); }

    // Replaces the whole content. The header is row 0, hence one row more than there is data, and
    // rows[i] lands in table row i + 1.
    void Fill(const std::vector<Row>& rows)
    {
        GridTable& table = grid_.Table();
        plevo::ResetGrid(table, plevo::DayGridColumns());
        table.SetRowCount(static_cast<int>(rows.size()) + 1);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const Row& r = rows[static_cast<std::size_t>(i)];
            table.SetCell(0, i + 1, std::string(r.date));
            table.SetCell(1, i + 1, std::string(r.elapsed));
            table.SetCell(2, i + 1, std::string(r.description));
            table.SetCell(3, i + 1, std::string(r.marker));
            table.SetCell(4, i + 1, std::string(r.comment));
            table.SetCell(5, i + 1, std::to_string(i));
        }
        // Comes last, so that the grid takes up the new row count and texts together.
        grid_.TableChanged();
    }

    // The picture covers the whole widget with its frame, while CellRect counts from the
    // viewport's corner; Cell adds the difference. MoveTo and Centre stay in viewport coordinates,
    // so the two kinds must not be mixed.
    QImage Grab() { return grid_.grab().toImage(); }
    // A cell's rectangle in the grabbed image.
    QRect Cell(int col, int row) const { return grid_.CellRect(col, row).translated(grid_.viewport()->pos()); }
    void MoveTo(QPoint pos) { QTest::mouseMove(grid_.viewport(), pos); }
    QPoint Centre(int col, int row) const { return grid_.CellRect(col, row).center(); }
    // Plays the pointer coming to rest. The position is the header's date cell wherever the
    // pointer really is, so the text shown depends on the tool tip set by the last move. The event
    // is sent, not posted: shownHints_ is up to date on return.
    void RestHint()
    {
        QHelpEvent event(QEvent::ToolTip, Centre(0, 0), grid_.viewport()->mapToGlobal(Centre(0, 0)));
        QApplication::sendEvent(grid_.viewport(), &event);
    }

    // Declared before look_, which holds its address, and therefore destroyed after it.
    DisplaySettings settings_;
    TPlevoStringGrid1 grid_;
    EventGridLook look_;
    std::vector<QString> shownHints_;
    platform::HintShower previousShower_;
};

TEST_F(GridLookTest, AHolidayRowIsDrawnInTheHolidayColourCentredAndFourPixelsIn)
{
    Fill({{"7 янв", "5", "Рождество Христово", "!", ""}});
    const QColor holiday = plevo::platform::ToQColor(settings_.Color(EventCategory::Holyday));
    const QImage image = Grab();

    for (int col : {0, 1, 2}) {
        EXPECT_GT(CountInk(image, Cell(col, 1), holiday), 0) << "column " << col;
        // Ink in the holiday colour alone would not rule out a second drawing in black below or
        // beside it.
        EXPECT_EQ(CountDark(image, Cell(col, 1)), 0) << "column " << col;
    }
    const QFontMetrics metrics(grid_.GridFont());
    const QRect date = Cell(0, 1);
    const auto [dateFirst, dateLast] = InkSpan(image, date);
    // Compares the middle of the ink with the middle of the cell. The tolerance takes up rounding
    // and the blank margins of the first and last glyph.
    EXPECT_NEAR((dateFirst + dateLast) / 2.0, date.left() + date.width() / 2.0, 2.5);

    const QRect description = Cell(2, 1);
    // Text placed 4 pixels in shows its first ink later, by the blank space that the font puts
    // left of the first letter.
    const int expectedInk = description.left() + 4 + metrics.leftBearing(QChar(u'Р'));
    EXPECT_NEAR(InkSpan(image, description).first, expectedInk, 1);
    EXPECT_GT(CountDark(image, Cell(2, 0)), 0) << "the header keeps its black default text";
}

TEST_F(GridLookTest, EachMarkerTakesItsCategoryColourAndAnythingElseIsBlack)
{
    // The index ties things together: markers[i] goes with settings_.colors[i] and is drawn in
    // grid row i + 1, so "!" is row 1 and "*" row 7. The two rows added after the loop are 8 and
    // 9.
    const char* markers[] = {"!", ":", "%", "|", "=", "+", "*"};
    // Distinct colours, all far from black and from the fill (0x00BBGGRR).
    settings_.colors = {0x0000FF, 0x20FF00, 0xFF0040, 0x0060FF, 0x808000, 0xFF00A0, 0x00C0C0};
    std::vector<Row> rows;
    for (int i = 0; i < plevo::kCategoryCount; ++i) {
        rows.push_back({std::to_string(i + 1) + " янв", std::to_string(10 * i + 3), "Событие категории", markers[i], ""});
    }
    // A marker counts as a whole: two valid characters in a row match no category and give black,
    // just like an empty marker.
    rows.push_back({"1 янв", "", "Два маркера", "!!", ""});
    rows.push_back({"1 янв", "", "Без маркера", "", ""});
    Fill(rows);
    const QImage image = Grab();
    // Setting the variable saves the picture for a look by eye; the checks do not depend on it.
    if (qEnvironmentVariableIsSet("PLEVO_GRID_PNG"))
        image.save(qEnvironmentVariable("PLEVO_GRID_PNG"));

    for (int i = 0; i < plevo::kCategoryCount; ++i) {
        const QColor colour = plevo::platform::ToQColor(settings_.colors[static_cast<std::size_t>(i)]);
        EXPECT_GT(CountInk(image, Cell(2, i + 1), colour), 0) << "marker " << markers[i];
        // Asked for besides the pixels, so a failure shows whether the choice of the colour or the
        // drawing went wrong.
        EXPECT_EQ(look_.RowColor(i + 1), colour) << "marker " << markers[i];
    }
    for (int row : {8, 9}) {
        EXPECT_GT(CountDark(image, Cell(2, row)), 0) << "row " << row;
        EXPECT_EQ(look_.RowColor(row), QColor(Qt::black));
    }
}

TEST_F(GridLookTest, TheNoDataRowIsBlackFromFourPixelsIn)
{
    // The table is used as the constructor left it, without Fill.
    grid_.TableChanged();
    const QImage image = Grab();
    const QRect description = Cell(2, 1);
    const QFontMetrics metrics(grid_.GridFont());
    // The text starts with a space.
    const int expectedInk =
        description.left() + 4 + metrics.horizontalAdvance(QLatin1Char(' ')) + metrics.leftBearing(QChar(u'Д'));

    EXPECT_GT(CountDark(image, description), 0);
    EXPECT_NEAR(InkSpan(image, description).first, expectedInk, 1);
    EXPECT_EQ(InkSpan(image, Cell(0, 1)).first, -1) << "the other cells of the row are empty";
}

TEST_F(GridLookTest, AChangedColourShowsAtTheNextRepaintWithoutRefill)
{
    Fill({{"9 мая", "", "День Победы", "!", ""}});
    const QColor green(0, 0xC0, 0);
    // Makes sure beforehand that green is not the colour already in use, or the check after the
    // change would prove nothing.
    EXPECT_EQ(CountInk(Grab(), Cell(2, 1), green), 0);

    // Read as 0x00BBGGRR this is blue 0, green 0xC0, red 0, the same as the QColor above. The
    // table is not touched, so the colour must be looked up while painting.
    settings_.Color(EventCategory::Holyday) = 0x00C000;
    grid_.viewport()->update();

    const QImage image = Grab();
    EXPECT_GT(CountInk(image, Cell(2, 1), green), 0);
    // A control with magenta: CountInk must not accept the green text for just any colour.
    EXPECT_EQ(CountInk(image, Cell(2, 1), QColor(0xFF, 0, 0xFF)), 0);
}

TEST_F(GridLookTest, AColumnHiddenInTheLayoutIsNeverDrawn)
{
    Fill({{"1 янв", "", "Событие", "!", ""}});
    QImage canvas(100, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The painter lives in a block of its own, as it must have finished with the canvas before
        // the pixels are read.
        QPainter painter(&canvas);
        // Calls the look directly, past the grid, which gives hidden columns no place. Row 1 has a
        // valid marker, so it is the column that keeps it from drawing; the second call does the
        // same for header row 0.
        look_.DrawCell(painter, 3, 1, QRect(0, 0, 100, 15));
        look_.DrawCell(painter, 2, 0, QRect(0, 0, 100, 15));
    }
    EXPECT_EQ(CountExact(canvas, canvas.rect(), Qt::white), 100 * 20) << "hidden column and header untouched";
}

TEST_F(GridLookTest, TheHoverHintFollowsTheRowUnderThePointer)
{
    // The comment starts with a line break, which in the hint separates it from the description;
    // "\r\n" comes out as "\n".
    Fill({{"7 янв", "", "Рождество", "+", "\r\nВторая строка"}, {"8 янв", "", "Без комментария", "%", ""}});

    // The first rest on the header's date cell: it equals the initial last cell.
    EXPECT_EQ(look_.LastHintCell(), std::make_pair(0, 0));
    // A move to the cell remembered last is ignored, so this one sets no tool tip, and with an
    // empty tool tip the rest shows no hint.
    MoveTo(Centre(0, 0));
    EXPECT_EQ(look_.LastHintCell(), std::make_pair(0, 0));
    EXPECT_TRUE(grid_.toolTip().isEmpty());
    RestHint();
    EXPECT_TRUE(shownHints_.empty());

    MoveTo(Centre(2, 0));
    EXPECT_EQ(grid_.toolTip(), QStringLiteral(" Описание"));

    MoveTo(Centre(2, 1));
    EXPECT_EQ(look_.LastHintCell(), std::make_pair(2, 1));
    EXPECT_EQ(grid_.toolTip(), QStringLiteral("Рождество\nВторая строка"));

    // A text that the look would not set itself: if it survives the next move, the tool tip was
    // not written again.
    grid_.setToolTip(QStringLiteral("unchanged"));
    MoveTo(Centre(2, 1) + QPoint(30, 2));
    EXPECT_EQ(grid_.toolTip(), QStringLiteral("unchanged")) << "moving within one cell changes nothing";

    // The same row in another column still counts as a new cell, since column and row are compared
    // as a pair.
    MoveTo(Centre(0, 1));
    EXPECT_EQ(grid_.toolTip(), QStringLiteral("Рождество\nВторая строка")) << "another column sets it again";

    MoveTo(Centre(2, 2));
    EXPECT_EQ(grid_.toolTip(), QStringLiteral("Без комментария"));

    // The header and two data rows fill y = 0 to 3 * kPitch - 1, so this point is 5 pixels into
    // the empty part.
    const QPoint belowLastRow(Centre(2, 2).x(), 3 * kPitch + 5);
    MoveTo(belowLastRow);
    // The cell without a row is remembered, but the tool tip of the last real row stays and is
    // what a rest then shows.
    EXPECT_EQ(look_.LastHintCell(), std::make_pair(2, -1));
    EXPECT_EQ(grid_.toolTip(), QStringLiteral("Без комментария"));
    RestHint();
    EXPECT_EQ(shownHints_, std::vector<QString>{QStringLiteral("Без комментария")});
}

TEST_F(GridLookTest, AQuickMoveToAnotherColumnHidesTheHintAndShowsItAgainAfterTheDelay)
{
    // The real hint window and the application's hint timing.
    platform::SetHintShower({});
    platform::InstallHintTiming(*qApp);
    const auto delay = platform::HintDelay();
    // Long enough that a hint which vanishes during the waits below did not simply run out of
    // time.
    platform::SetHintDisplayTime(std::chrono::minutes(1));
    // Qt shows tool tips for active windows, so being exposed is not enough here.
    grid_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid_));
    Fill({{"7 янв", "", "Рождество", "+", "\r\nВторая строка"}, {"8 янв", "", "Без комментария", "%", ""}});

    struct Case {
        const char* name;
        int row;
        const char* text;
    } const cases[] = {
        {"an event row", 1, "Рождество"},
        {"the header row", 0, "Описание"},
    };
    // Looks for a part of the text, as the header's hint has a leading space and the event's hint
    // a second line.
    const auto showing = [](const char* text) {
        return QToolTip::isVisible() && QToolTip::text().contains(QString::fromUtf8(text));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two moves one pixel apart, so that the second is a real change of position wherever the
        // pointer was before.
        MoveTo(Centre(2, c.row) + QPoint(1, 0));
        MoveTo(Centre(2, c.row));
        ASSERT_TRUE(QTest::qWaitFor([&] { return showing(c.text); }, 10000));

        // Started before the move, so the time measured cannot come out shorter than the real
        // wait.
        QElapsedTimer sinceMove;
        sinceMove.start();
        MoveTo(Centre(0, c.row)); // the date column, at once
        EXPECT_FALSE(QToolTip::isVisible()) << "hidden as the pointer leaves the cell";
        ASSERT_TRUE(QTest::qWaitFor([&] { return showing(c.text); }, 10000)) << "shown again";
        // A tenth is allowed for timers that fire early: a delay of 500 ms would have to take at
        // least 450.
        EXPECT_GE(sinceMove.elapsed(), (delay * 9 / 10).count()) << "after the hint delay";
        // Half a second more tells a lasting hint from one that flashes up and is hidden again.
        QTest::qWait(500);
        EXPECT_TRUE(showing(c.text)) << "and it stays";
    }
    platform::HideHint();
}

TEST_F(GridLookTest, OverTheNoDataRowTheHintIsItsTextAlone)
{
    Fill({{"7 янв", "", "Рождество", "+", "\r\nКомментарий"}});
    // Puts the old event's text and comment into the tool tip first, so that anything left over
    // from them would show below.
    MoveTo(Centre(2, 1));
    plevo::ResetGrid(grid_.Table(), plevo::DayGridColumns());
    grid_.TableChanged();

    // Goes to another column because the cell (2, 1) is already remembered and would be ignored.
    MoveTo(Centre(0, 1));
    EXPECT_EQ(grid_.toolTip(), QStringLiteral(" Данных нет"));
}

TEST_F(GridLookTest, AnEventTextThatLooksLikeMarkupIsShownAsText)
{
    Fill({{"1 янв", "", "<b>жирный</b> & <img src=x>", "%", ""}});
    MoveTo(Centre(2, 1));
    RestHint();

    // The shower must get the text escaped, since QToolTip takes a string that looks like rich
    // text for markup and would render the tags.
    ASSERT_EQ(shownHints_.size(), 1u);
    EXPECT_TRUE(shownHints_[0].contains(QStringLiteral("&lt;b&gt;жирный&lt;/b&gt; &amp; &lt;img src=x&gt;")))
        << shownHints_[0].toStdString();
    EXPECT_FALSE(shownHints_[0].contains(QStringLiteral("<img")));
}

// A line of millions of characters is drawn as its first few thousand and
// hinted at as its first ten thousand: laying out all of it took minutes. The
// table keeps the whole text for the views and plevo-query.
TEST_F(GridLookTest, AVeryLongTextIsDrawnAndHintedAsItsBeginning)
{
    const std::string letter = "Ж";
    std::string longText;
    for (int i = 0; i < 300000; ++i)
        longText += letter;
    // Leaves room for five characters, which the start of the second row's comment is to use up.
    const std::size_t nearlyFull = EventGridLook::kMostHintChars - 5;
    std::string nearlyFullText;
    for (std::size_t i = 0; i < nearlyFull; ++i)
        nearlyFullText += letter;
    Fill({{"1 янв", "", longText, "%", "\r\nКомментарий"}, {"2 янв", "", nearlyFullText, "%", "\r\nКомментарий"}});
    ASSERT_EQ(grid_.Table().Cell(2, 1), longText);

    TextRecorder recorder(grid_.size());
    // Paints the widget as on screen, but the recorder keeps the strings, so their length can be
    // checked beyond the visible width.
    grid_.render(&recorder);
    qsizetype longest = 0;
    for (const QString& text : recorder.texts)
        longest = std::max(longest, text.size());
    // An exact match rules out both a longer text and a cut made too early.
    EXPECT_EQ(longest, static_cast<qsizetype>(TPlevoStringGrid1::kMostCellChars));
    EXPECT_TRUE(recorder.texts.contains(QString(TPlevoStringGrid1::kMostCellChars, QChar(u'Ж'))));

    // Long texts compared, their lengths shown.
    const auto expectHint = [this](const QString& expected) {
        EXPECT_EQ(grid_.toolTip().size(), expected.size());
        EXPECT_TRUE(grid_.toolTip() == expected) << grid_.toolTip().right(20).toStdString();
    };
    MoveTo(Centre(0, 0));
    MoveTo(Centre(2, 1));
    expectHint(QString(EventGridLook::kMostHintChars, QChar(u'Ж')) + QStringLiteral("…"));
    // The comment fills the rest, its line break counted.
    MoveTo(Centre(2, 2));
    // The five places go to "\r", "\n" and three letters. The break counts as two although it is
    // shown as one "\n", and the ellipsis comes on top of the limit.
    expectHint(QString(nearlyFull, QChar(u'Ж')) + QStringLiteral("\nКом…"));
}

TEST_F(GridLookTest, TheWidestDateLabelsAndElapsedTextsFitTheirColumnsUncut)
{
    // Two-digit days with the widest month names and four-digit years are the
    // common case of a history file; a cut first or last digit misreads the date.
    std::vector<std::pair<std::string, std::string>> rows;
    // Twelve rows, one for each month name, with 2026 as the current year for the elapsed text.
    for (std::uint16_t month = 1; month <= 12; ++month)
        rows.emplace_back(plevo::FormatDateLabel({28, month, 1999}), plevo::ElapsedYearsText(1999, 2026));
    // Three further shapes: a year before our era, an event of the current year and one in the
    // future.
    rows.emplace_back(plevo::FormatDateLabel({10, 6, -753}), plevo::ElapsedYearsText(-753, 2026));
    rows.emplace_back(plevo::FormatDateLabel({20, 2, 2000}), plevo::ElapsedYearsText(2026, 2026));
    rows.emplace_back(plevo::FormatDateLabel({30, 11, 8888}), plevo::ElapsedYearsText(2030, 2026));

    // Room for the header, the data rows and one spare row. A row scrolled out of sight would have
    // an empty rectangle and nothing to measure.
    grid_.resize(550, (static_cast<int>(rows.size()) + 2) * kPitch);
    GridTable& table = grid_.Table();
    plevo::ResetGrid(table, plevo::DayGridColumns());
    table.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        table.SetCell(0, i + 1, rows[static_cast<std::size_t>(i)].first);
        table.SetCell(1, i + 1, rows[static_cast<std::size_t>(i)].second);
        table.SetCell(2, i + 1, std::string("Событие"));
        table.SetCell(3, i + 1, "%");
    }
    grid_.TableChanged();
    const QImage image = Grab();

    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        for (int col : {0, 1}) {
            const QRect cell = Cell(col, row);
            ASSERT_FALSE(cell.isEmpty()) << "row " << row;
            const auto [first, last] = InkSpan(image, cell);
            // Ink on the outermost pixel column counts as cut. A blank cell fails here too,
            // because InkSpan then gives -1.
            EXPECT_GT(first, cell.left()) << "column " << col << " row " << row << " is cut on the left";
            EXPECT_LT(last, cell.right()) << "column " << col << " row " << row << " is cut on the right";
        }
    }
}

} // namespace
