#include "AppFixture.h"

#include "app/TAboutBox.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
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

    TAboutBox about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    Save(about, "about-box.png");
    form.hide();
}

} // namespace
} // namespace plevo::testing
