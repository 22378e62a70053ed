#include "AppFixture.h"

#include "app/TAboutBox.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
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

} // namespace
} // namespace plevo::testing
