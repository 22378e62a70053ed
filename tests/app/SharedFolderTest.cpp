/*
 * Runs the calendar's window as an installed program whose sample dates lie in a shared folder,
 * and checks that neither an edit nor the settings are written there. SetUp moves the fixture's
 * data into place; PrepareDataFolder then turns the environment of Env() into the paths that
 * Start() hands to the window. The tests work the editor and the settings dialog through the tool
 * buttons and compare a Snapshot taken before PrepareDataFolder with one taken after the window
 * has closed. In one test the user's folder cannot be made, in the other it can.
 */
#include "AppFixture.h"

#include "app/TForm1.h"
#include "controls/TRichEditEx.h"
#include "data/files/AppPaths.h"
#include "dialogs/TPropertyDlg.h"
#include "dialogs/TevdEdit.h"

#include <QApplication>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>

namespace plevo::testing {
namespace {

// Every entry under `dir` (hidden ones too) with the bytes of the files.
std::map<QString, QByteArray> Snapshot(const QString& dir)
{
    // Keyed by path, so comparing two maps with == shows an added, a removed and a changed file
    // alike. Folders get a marker instead of bytes, so a new empty folder counts as a difference
    // too.
    std::map<QString, QByteArray> seen;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        seen[path] = it.fileInfo().isFile() ? ReadAll(path) : QByteArrayLiteral("<folder>");
    }
    return seen;
}

// An installed program in a temporary root: <root>/usr/bin for the
// executable, the fixture's data as the shared folder
// <root>/usr/share/plevo-calendar, and <root>/data for XDG_DATA_HOME.
class SharedFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setQuitOnLastWindowClosed(false);
        root = QDir(dir.path()).absolutePath() + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("usr/bin")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("usr/share")));
        shared = root + QStringLiteral("usr/share/plevo-calendar/");
        ASSERT_TRUE(QDir().rename(sample.dir.path(), shared));
        // The folder has moved away from the path that sample.dir remembers. It now lies inside
        // dir, which removes it with the rest of the root.
        sample.dir.setAutoRemove(false);
    }

    DataEnvironment Env() const
    {
        // Neither data nor home is made by SetUp, so a test decides what stands at <root>/data
        // before it calls PrepareDataFolder.
        return {(root + QStringLiteral("usr/bin/")).toStdString(), (root + QStringLiteral("data")).toStdString(),
                (root + QStringLiteral("home")).toStdString()};
    }

    // The window as the program wires it, with its settings dialog and editor.
    void Start(const AppPaths& paths)
    {
        form = std::make_unique<TForm1>(paths, nullptr, TestClock());
        dialog = new TPropertyDlg(form.get());
        editor = new TevdEdit(form.get());
        form->SetPropertyDlg(dialog);
        form->SetEditor(editor);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void Click(const char* button) { QTest::mouseClick(form->findChild<QToolButton*>(QString::fromLatin1(button)), Qt::LeftButton); }

    // Opens the shared main.evd in the editor, adds a line, saves and closes.
    void EditTheSharedFile(const QString& line)
    {
        // Queued before the click, because the click returns only after the editor has closed. The
        // timer fires in the event loop that runs while the editor is open. The lambda keeps its
        // own copy of line.
        QTimer::singleShot(0, editor, [this, line] {
            // Stands in for the file chooser, which would otherwise wait for a user. The path
            // always points at the shared copy, even when the user has a folder of their own.
            editor->GetOpenFileName = [this](QWidget*, const QString&) { return shared + QStringLiteral("dates/main.evd"); };
            editor->Button1Click();
            editor->RichEdit()->moveCursor(QTextCursor::End);
            editor->RichEdit()->insertPlainText(line);
            editor->Button2Click();
            // Cleared by hand so that close() finds an unmodified text even where the save just
            // before was refused.
            editor->RichEdit()->SetModified(false);
            editor->close();
        });
        Click("sbEdit");
    }
    void AcceptTheSettings()
    {
        // Set up before the click for the same reason as in EditTheSharedFile: the dialog has to
        // be worked while it is open.
        QTimer::singleShot(0, dialog, [this] {
            auto* files = dialog->findChild<QListWidget*>(QStringLiteral("FilesCheck1"));
            for (int i = 0; i < files->count(); ++i)
                files->item(i)->setCheckState(Qt::Checked);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        Click("sbTools");
    }

    QTemporaryDir dir;
    AppFolder sample;
    QString root;
    QString shared;
    BoxRecorder boxes;
    // Declared after dir, sample and boxes, so the window is destroyed first, while its folders
    // and the box recorder still exist.
    std::unique_ptr<TForm1> form;
    TPropertyDlg* dialog = nullptr;
    TevdEdit* editor = nullptr;
};

TEST_F(SharedFolderTest, AUserFolderThatCannotBeMadeShowsTheSampleAndWritesNothingIntoTheSharedFolder)
{
    // No folder can be made below a plain file. Unlike a permission bit, this holds for a test run
    // as root too.
    WriteCp1251(root + QStringLiteral("data"), {QStringLiteral("a file where the data folder should begin")});
    const std::map<QString, QByteArray> before = Snapshot(shared);
    const DataFolder folder = PrepareDataFolder(Env());
    // The refusal travels inside Paths, the only part of the result that Start() receives.
    ASSERT_FALSE(folder.Paths.WritesRefused.empty());
    Start(folder.Paths);
    EXPECT_EQ(static_cast<int>(form->Events().size()), sample.Total()) << "the sample is shown";

    EditTheSharedFile(QStringLiteral("1/1 !Новая строка\n"));
    AcceptTheSettings();
    // Closes before the boxes are counted, so a third box raised by closing would fail the count
    // of two below.
    form->close();
    EXPECT_EQ(Snapshot(shared), before) << "nothing was written into the shared folder";
    // The editor's save and the settings' OK were refused, each naming why.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const auto& box : boxes.boxes) {
        EXPECT_EQ(box.kind, platform::BoxKind::Error);
        EXPECT_TRUE(box.text.contains(root + QStringLiteral("data/plevo-calendar/"))) << box.text.toStdString();
    }
}

TEST_F(SharedFolderTest, TheSharedDatesAreShownAndAnEditedOneBecomesTheUsersOwn)
{
    const std::map<QString, QByteArray> before = Snapshot(shared);
    const DataFolder folder = PrepareDataFolder(Env());
    ASSERT_EQ(folder.Error, "");
    Start(folder.Paths);
    EXPECT_EQ(static_cast<int>(form->Events().size()), sample.Total());

    EditTheSharedFile(DayMonth(kTestToday) + QStringLiteral(" *Своя запись\n"));
    EXPECT_TRUE(boxes.boxes.empty());
    // One more than the sample, not more: the user's main.evd takes the place of the shared one.
    // Were both read, the dates they have in common would count twice.
    EXPECT_EQ(static_cast<int>(form->Events().size()), sample.Total() + 1) << "the user's copy is read";
    AcceptTheSettings();
    form->close();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Snapshot(shared), before) << "nothing was written into the shared folder";
    const QString user = root + QStringLiteral("data/plevo-calendar/");
    // The bytes are compared in CP1251, so the saved copy must have kept that encoding.
    EXPECT_TRUE(ReadAll(user + QStringLiteral("dates/main.evd")).contains(cp1251::FromUtf8("Своя запись")->c_str()));
    EXPECT_TRUE(QFileInfo::exists(user + QStringLiteral("PlevoCalendar.ini")));
}

} // namespace
} // namespace plevo::testing
