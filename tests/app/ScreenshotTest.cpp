#include "AppFixture.h"

#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "controls/calendar/CalendarClock.h"
#include "controls/calendar/CalendarDates.h"
#include "platform/Hints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QDirIterator>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace plevo::testing {
namespace {

// Copies the sample data of the source tree into a fresh program folder.
void CopySample(const QString& to)
{
    const QDir from(QStringLiteral(PLEVO_SOURCE_DIR "/sample"));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

// Saves a widget as it is on screen, for a person to look at; not compared.
void Save(QWidget& widget, const char* name)
{
    const QDir dir(QStringLiteral(PLEVO_BIN_DIR "/screenshots"));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    const QString path = dir.filePath(QString::fromLatin1(name));
    QTest::qWait(20); // deferred layout, such as a scroll bar that appears
    const QPixmap shot = widget.grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(path)) << path.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 1000);
}

TEST(ScreenshotTest, MainWindowOnTheSampleData)
{
    QTemporaryDir dir;
    CopySample(dir.path());
    BoxRecorder boxes;
    TForm1 form(AppPaths::FromAppDir(dir.path().toStdString() + "/"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_GT(form.Events().size(), 100u);
    Save(form, "main-window.png");

    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(1);
    form.findChild<QSpinBox*>(QStringLiteral("EditYear"))->setValue(1961);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ButtonChrono")), Qt::LeftButton);
    Save(form, "main-window-year.png");

    tabs->setCurrentIndex(2);
    TypeText(form.findChild<QLineEdit*>(QStringLiteral("EditKeyWord")), QStringLiteral("день"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ButtonArchiv")), Qt::LeftButton);
    Save(form, "main-window-keyword.png");

    // The tool bar four times enlarged, above the greyed faces of the picture buttons.
    QWidget* toolBar = form.findChild<QWidget*>(QStringLiteral("ToolBar2"));
    QPixmap bar = toolBar->grab(QRect(0, 0, 120, 26));
    QPixmap sheet(bar.width(), bar.height() * 2);
    sheet.fill(form.palette().color(QPalette::Window));
    {
        QPainter painter(&sheet);
        painter.drawPixmap(0, 0, bar);
        int left = 3;
        for (const char* name : {"sbTools", "sbEdit", "sbExit"}) {
            const QIcon icon = form.findChild<QToolButton*>(QString::fromLatin1(name))->icon();
            painter.drawPixmap(left, bar.height() + 5, icon.pixmap(16, 16, QIcon::Disabled));
            left += 23;
        }
    }
    const QDir shots(QStringLiteral(PLEVO_BIN_DIR "/screenshots"));
    ASSERT_TRUE(sheet.scaled(sheet.size() * 4).save(shots.filePath(QStringLiteral("toolbar-x4.png"))));

    TAboutBox about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    Save(about, "about-box.png");
    form.hide();
}

// A line of the sample's UTF-8 file holds Cyrillic, Kazakh and Greek letters
// side by side: the day view shows it as written, and so does its hint.
TEST(ScreenshotTest, Utf8RowAndItsHintOnTheSampleData)
{
    class MotherLanguageDay : public CalendarClock {
    public:
        double Today() const override { return SerialOf(CivilDate{2027, 2, 21}); }
    };
    QTemporaryDir dir;
    CopySample(dir.path());
    BoxRecorder boxes;
    TForm1 form(AppPaths::FromAppDir(dir.path().toStdString() + "/"), nullptr, std::make_shared<MotherLanguageDay>());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(boxes.boxes.empty());

    const auto* day = form.findChild<TPlevoStringGrid1*>(QStringLiteral("SGCalendar"));
    const QString written = QStringLiteral("Международный день родного языка: туған тіл, туган тел, μητρική γλώσσα");
    int row = 1;
    while (row < day->Table().RowCount() && platform::FromUtf8(day->Table().Cell(2, row)) != QStringLiteral("* ") + written)
        ++row;
    ASSERT_LT(row, day->Table().RowCount()) << "the UTF-8 row is not in the day view";

    // The grid's own hint, asked for where the pointer rests over the row.
    const QPoint over = day->CellRect(2, row).center();
    QTest::mouseMove(day->viewport(), over);
    QHelpEvent help(QEvent::ToolTip, over, day->viewport()->mapToGlobal(over));
    QApplication::sendEvent(day->viewport(), &help);
    QWidget* hint = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                hint = top;
        return hint != nullptr;
    });
    ASSERT_NE(hint, nullptr) << "no hint on screen";
    EXPECT_TRUE(hint->property("text").toString().contains(QStringLiteral("μητρική γλώσσα")));

    // The window and the hint as they lie on the screen (a wide hint may
    // stand out to the left of the window).
    const QRect frame = form.geometry();
    const QRect tip(hint->pos(), hint->size());
    const QRect both = frame.united(tip);
    QPixmap shot(both.size());
    shot.fill(Qt::darkGray);
    {
        QPainter painter(&shot);
        painter.drawPixmap(frame.topLeft() - both.topLeft(), form.grab());
        painter.drawPixmap(tip.topLeft() - both.topLeft(), hint->grab());
    }
    const QDir shots(QStringLiteral(PLEVO_BIN_DIR "/screenshots"));
    ASSERT_TRUE(QDir().mkpath(shots.path()));
    ASSERT_TRUE(shot.save(shots.filePath(QStringLiteral("main-window-utf8.png"))));
    platform::HideHint();
    form.hide();
}

} // namespace
} // namespace plevo::testing
