/*
 * Checks how the main window uses, keeps and restores its size, and how its tool button pictures
 * scale. Each test opens real windows through Open on the fixture's folder, so the settings file
 * there is the link between one window and the next: a window that closes leaves its placement in
 * it, and the next one to open reads it. Sizes are read only after pending events have been
 * handled, because the layout follows a resize through the event queue.
 */
#include "AppFixture.h"

#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "data/events/Settings.h"
#include "data/views/GridTable.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace plevo::testing {
namespace {

// The length matters: the text must be wider than the description column at 557 x 413 and fit it
// at twice that size.
const QString kLongDescription =
    QStringLiteral("Очень длинное описание события, которое в окне прежнего размера не помещается в свою строку целиком");

class WindowSizeTest : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }

    // Returns the window only once it is exposed, so its geometry can be relied on. The caller
    // owns it, and the end of the caller's scope destroys it.
    std::unique_ptr<TForm1> Open()
    {
        auto window = std::make_unique<TForm1>(folder.Paths());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // A missing child fails the test but is still returned as null, because ASSERT cannot be used
    // in a function that returns a value.
    template <class T> static T* Child(const TForm1& window, const char* name)
    {
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    AppFolder folder;
    BoxRecorder boxes;
};

TEST_F(WindowSizeTest, ALargerWindowShowsLongerTextsWholeAndMoreRows)
{
    // The new rows are added to the folder's own events, since the write below replaces the whole
    // file.
    QStringList lines = folder.eventLines;
    // Open gives the form no fixed clock, so the events are put on the real current day.
    const QString today = DayMonth(QDate::currentDate());
    lines << today + QStringLiteral(" %") + kLongDescription;
    for (int i = 0; i < 40; ++i)
        lines << today + QStringLiteral(" *Строка ") + QString::number(i);
    WriteCp1251(folder.Path("dates/main.evd"), lines);

    const auto window = Open();
    EXPECT_EQ(window->size(), QSize(557, 413)) << "the classic size is the default";
    EXPECT_EQ(window->minimumSize(), QSize(557, 413)) << "and the smallest";
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    auto* grid = Child<TPlevoStringGrid1>(*window, "SGCalendar");
    const int description = DayGridColumns().description;
    const int needed = QFontMetrics(grid->GridFont()).horizontalAdvance(kLongDescription);
    struct Seen {
        int rows, descriptionWidth, names, caption;
    };
    // Handles pending events first; without that the numbers could still be those from before the
    // resize.
    const auto seen = [&] {
        QApplication::processEvents();
        return Seen{grid->VisibleDataRows(), grid->ColumnWidth(description),
                    Child<QGroupBox>(*window, "GroupBox1")->width(), Child<QLabel>(*window, "DateText1")->width()};
    };
    const Seen classic = seen();
    EXPECT_LT(classic.descriptionWidth, needed) << "the long text is cut at the classic size";
    // Every part of the page stays inside it.
    for (QWidget* child : grid->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(grid->parentWidget()->rect().contains(child->geometry())) << child->objectName().toStdString();

    Seen before = classic;
    // Both factors apply to the classic size, not to the previous step: about 836 x 620, then 1114
    // x 826. Each result must also beat the one before it.
    for (const double factor : {1.5, 2.0}) {
        SCOPED_TRACE(factor);
        window->resize(QSize(557, 413) * factor);
        const Seen now = seen();
        EXPECT_GT(now.rows, before.rows);
        EXPECT_GT(now.descriptionWidth, before.descriptionWidth);
        EXPECT_GT(now.names, before.names);
        EXPECT_GT(now.caption, before.caption);
        // The description column ends at the grid's right edge, without a gap.
        EXPECT_GE(grid->CellRect(description, 1).right() + 2, grid->viewport()->width());
        before = now;
    }
    EXPECT_GE(before.descriptionWidth, needed) << "twice the size shows it whole";
    EXPECT_GE(before.rows, 2 * classic.rows);
}

TEST_F(WindowSizeTest, SizePlaceAndMaximisedStateSurviveARestart)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Larger than the smallest size and within the free area of the screen, so neither limit has
    // cause to alter it.
    const QRect chosen(available.left() + 20, available.top() + 30, 640, 480);
    {
        const auto window = Open();
        window->setGeometry(chosen);
        QApplication::processEvents();
        window->close();
    }
    const WindowPlacement kept = ReadWindowPlacement(folder.Paths().SettingsPath);
    // The stored numbers are those of geometry(), the area inside the window frame, as setGeometry
    // took them.
    EXPECT_EQ(QRect(kept.left, kept.top, kept.width, kept.height), chosen);
    EXPECT_FALSE(kept.maximized);
    {
        const auto window = Open();
        EXPECT_EQ(window->geometry(), chosen);
        window->showMaximized();
        QApplication::processEvents();
        window->close();
    }
    EXPECT_TRUE(ReadWindowPlacement(folder.Paths().SettingsPath).maximized);
    {
        const auto window = Open();
        EXPECT_TRUE(window->isMaximized());
        // The normal size has to come through a run that ended maximised, so the settings keep it
        // beside the maximised flag.
        window->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(window->size(), chosen.size()) << "the size before maximising comes back";
        window->close();
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WindowSizeTest, APlaceOnAScreenThatIsGoneOpensCentredAndASmallSizeAtTheDefault)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        // Given as left, top, width, height and maximised.
        WindowPlacement kept;
        QSize size;
        bool centred;
    } const cases[] = {
        {"far right of every screen", {available.right() + 2000, 50, 600, 450, false}, {600, 450}, true},
        {"above every screen", {50, available.top() - 3000, 600, 450, false}, {600, 450}, true},
        {"smaller than the classic window", {available.left() + 10, available.top() + 40, 300, 200, false},
         {557, 413}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteSettings(folder.Paths().SettingsPath, DisplaySettings{}, c.kept));
        const auto window = Open();
        EXPECT_EQ(window->size(), c.size);
        // The centre is taken with the frame included. The tolerance of 2 covers halves lost when
        // odd sizes are divided.
        const QPoint centre = window->frameGeometry().center();
        if (c.centred)
            EXPECT_LE((centre - available.center()).manhattanLength(), 2) << centre.x() << "," << centre.y();
        else
            EXPECT_EQ(window->geometry().topLeft(), QPoint(c.kept.left, c.kept.top));
        // The next case writes its own placement before it opens a window, so nothing carries over
        // from this one.
        window->hide();
    }
}

// A screen scaled to 200 per cent asks the tool buttons for 32 device pixels:
// each face, normal and greyed, is drawn at that size rather than its
// 16-pixel picture enlarged and blurred.
TEST_F(WindowSizeTest, ToolButtonFacesAreDrawnForAScreenScaledTwice)
{
    const auto window = Open();
    for (const char* name : {"sbTools", "sbEdit", "sbExit"}) {
        SCOPED_TRACE(name);
        auto* button = Child<QToolButton>(*window, name);
        ASSERT_NE(button, nullptr);
        const QIcon icon = button->icon();
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // With a ratio of 2.0 the button's 16-pixel icon size asks for 32 device pixels, and
            // QPixmap::size() counts device pixels.
            const QPixmap twice = icon.pixmap(button->iconSize(), 2.0, mode);
            EXPECT_EQ(twice.size(), QSize(32, 32));
            EXPECT_EQ(twice.devicePixelRatio(), 2.0);
            // Both pictures are brought to one format, as images of different formats compare as
            // unequal.
            EXPECT_EQ(twice.toImage().convertToFormat(QImage::Format_ARGB32),
                      icon.pixmap(QSize(32, 32), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32))
                << "the picture drawn for 32 pixels";
        }
    }
}

} // namespace
} // namespace plevo::testing
