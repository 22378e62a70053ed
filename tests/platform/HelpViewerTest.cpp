/*
 * Checks the help window from key press to page: F1 must hand a handler the context of the widget
 * or the nearest one around it, and ShowHelp must open one viewer, scroll it to the anchor and use
 * it again. The fixture points the help at a path in a temporary folder where no file exists yet,
 * so a test writes or copies one there first unless it wants the error. Message boxes are caught
 * in boxes_ instead of being opened. Handlers are process-wide, so they are put back after each
 * test.
 */
#include "platform/Help.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "data/text/Cp1251.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

using namespace plevo::platform;

namespace {

// Searches the application's top-level widgets, because ShowHelp returns nothing to hold on to.
// With several viewers the last one met is returned, so a test that cares about uniqueness asks
// for the count as well.
HelpViewer* FindViewer(int* count = nullptr)
{
    HelpViewer* found = nullptr;
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* viewer = dynamic_cast<HelpViewer*>(w)) {
            found = viewer;
            ++n;
        }
    }
    if (count)
        *count = n;
    return found;
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("PlevoCalendar.hlp"));
        InstallHelp(*qApp, path_);
        // Records the request and answers Ok at once, so an error box cannot block the run. The
        // lambda holds this, which is why TearDown must put the previous handler back before the
        // fixture dies.
        previousBox_ = SetBoxHandler([this](const BoxRequest& request) {
            boxes_.push_back(request);
            return BoxAnswer::Ok;
        });
    }
    void TearDown() override
    {
        SetBoxHandler(previousBox_);
        // A test's own handler may refer to locals that are gone by now, as the F1 test's does.
        SetHelpHandler({});
        // The window outlives the test body, so it is closed here rather than left open for the
        // next test.
        if (HelpViewer* viewer = FindViewer())
            viewer->close();
    }

    // The file is flushed and closed when it goes out of scope, so ShowHelp can read it right
    // after. A failed ASSERT leaves only this helper, not the calling test.
    void WriteHelp(const QByteArray& bytes)
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Context 10 at the top, context 90 far below a long page.
    static QByteArray LongHelpPage()
    {
        QByteArray html = "<html><head><meta charset=\"utf-8\"></head><body>"
                          "<h1><a name=\"10\"></a>Главное окно</h1>";
        // The 200 paragraphs push the second anchor out of the first screenful. With a short page
        // the scroll bar would stay at 0 and the jump could not be seen.
        for (int i = 0; i < 200; ++i)
            html += "<p>Строка " + QByteArray::number(i) + "</p>";
        html += "<h1><a name=\"90\"></a>Файлы событий</h1><p>Выбор файлов.</p></body></html>";
        return html;
    }

    QTemporaryDir dir_;
    QString path_;
    std::vector<BoxRequest> boxes_;
    BoxHandler previousBox_;
};

TEST_F(HelpViewerTest, F1AsksForTheContextOfTheFocusedWidgetOrTheNearestAround)
{
    std::vector<HelpContext> asked;
    SetHelpHandler([&](HelpContext context) { asked.push_back(context); });

    QWidget window;
    SetHelpContext(&window, HelpContext::Settings);
    auto* page = new QWidget(&window);
    SetHelpContext(page, HelpContext::YearTab);
    auto* yearEdit = new QLineEdit(page);
    auto* calendar = new QLineEdit(&window);
    SetHelpContext(calendar, HelpContext::DayTab);
    // Like yearEdit this field gets no context of its own, but its nearest ancestor with one is
    // the window, not the page.
    auto* button = new QLineEdit(&window);
    QWidget orphan; // a window without any context

    struct Case {
        const char* name;
        QWidget* focused;
        HelpContext context;
    };
    const Case cases[] = {
        {"a widget with its own context", calendar, HelpContext::DayTab},
        {"a field on a page takes the page's", yearEdit, HelpContext::YearTab},
        {"a field on the window takes the window's", button, HelpContext::Settings},
        {"nothing around has one: the main window's", &orphan, kDefaultHelpContext},
    };
    for (const Case& c : cases) {
        asked.clear();
        // The key is sent straight to the widget, so no window has to be shown or hold the focus.
        QTest::keyClick(c.focused, Qt::Key_F1);
        // Comparing with a one-element list also fails if the same key press asks again at a
        // parent.
        EXPECT_EQ(asked, std::vector<HelpContext>{c.context}) << c.name;
    }

    // Shift+F1 and F2 go to a widget that has a context, so an empty list shows that the key
    // itself was refused.
    asked.clear();
    QTest::keyClick(calendar, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(calendar, Qt::Key_F2);
    EXPECT_TRUE(asked.empty());
}

TEST_F(HelpViewerTest, TheHelpWindowOpensAtTheAnchorAndIsReused)
{
    WriteHelp(LongHelpPage());

    ShowHelp(HelpContext::SettingsCategoriesTab);
    HelpViewer* viewer = FindViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Справка Plevo Calendar"));
    QTextBrowser* browser = viewer->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Файлы событий")));
    // A value above 0 shows that the page moved to the lower anchor. It is kept to compare with
    // the position after the second call.
    const int scrolledTo90 = browser->verticalScrollBar()->value();
    EXPECT_GT(scrolledTo90, 0);

    ShowHelp(HelpContext::MainWindow);
    int count = 0;
    // The same pointer and a count of one together show that the second call moved the open window
    // instead of making another.
    EXPECT_EQ(FindViewer(&count), viewer);
    EXPECT_EQ(count, 1);
    EXPECT_LT(browser->verticalScrollBar()->value(), scrolledTo90);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(HelpViewerTest, OverAModalDialogTheHelpWindowBelongsToTheDialog)
{
    WriteHelp(LongHelpPage());
    QDialog dialog;
    HelpViewer* duringDialog = nullptr;
    QWidget* ownerDuringDialog = nullptr;
    // exec() blocks, so the steps are queued beforehand and run inside the dialog's own event
    // loop, while it is the active modal window.
    QTimer::singleShot(0, &dialog, [&] {
        ShowHelp(HelpContext::SettingsCategoriesTab);
        duringDialog = FindViewer();
        if (!duringDialog) {
            for (QWidget* w : dialog.findChildren<QWidget*>()) {
                if (auto* viewer = dynamic_cast<HelpViewer*>(w))
                    duringDialog = viewer;
            }
        }
        // The owner is read before the dialog ends, because the later ShowHelp is expected to
        // change it.
        ownerDuringDialog = duringDialog ? duringDialog->parentWidget() : nullptr;
        // Ends exec(); without it the test would wait for ever.
        dialog.reject();
    });
    dialog.exec();

    ASSERT_NE(duringDialog, nullptr);
    EXPECT_EQ(ownerDuringDialog, &dialog) << "a window outside the modal dialog could not be used";
    EXPECT_TRUE(duringDialog->isWindow());

    // The dialog still exists but is no longer modal. The viewer has to leave it here, since a
    // parent deletes its children when it goes out of scope.
    ShowHelp(HelpContext::MainWindow);
    EXPECT_EQ(duringDialog->parentWidget(), nullptr) << "without a dialog it stands on its own again";
    EXPECT_TRUE(duringDialog->isVisible());
}

TEST_F(HelpViewerTest, EveryHelpContextIsAnAnchorOfTheShippedHelpFile)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLEVO_SOURCE_DIR "/sample/PlevoCalendar.hlp"), path_));
    ShowHelp(kDefaultHelpContext);
    HelpViewer* viewer = FindViewer();
    ASSERT_NE(viewer, nullptr);

    // Named anchors are kept in the character format of text fragments, so each fragment of each
    // block is asked for its names.
    QStringList anchors;
    for (QTextBlock block = viewer->Browser()->document()->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            anchors += it.fragment().charFormat().anchorNames();
    }
    for (const HelpContext context : kHelpContexts)
        EXPECT_TRUE(anchors.contains(HelpAnchor(context))) << HelpAnchor(context).toStdString();
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(HelpViewerTest, AHelpFileInTheDataCodePageReadsAsCyrillic)
{
    // The page declares no charset and its bytes are in code page 1251, so the Cyrillic text comes
    // out right only if the viewer works out the encoding.
    const auto bytes = plevo::cp1251::FromUtf8("<html><body><a name=\"20\"></a><p>Календарь дат</p></body></html>");
    ASSERT_TRUE(bytes.has_value());
    WriteHelp(QByteArray::fromStdString(*bytes));

    ShowHelp(HelpContext::DayTab);

    HelpViewer* viewer = FindViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains(QStringLiteral("Календарь дат")));
}

TEST_F(HelpViewerTest, AMissingOrUnreadableHelpFileIsReportedByPath)
{
    // No help file has been written, so this first call meets a missing file.
    ShowHelp(HelpContext::DayTab);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_TRUE(boxes_[0].text.contains(path_)) << boxes_[0].text.toStdString();

    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("PlevoCalendar.hlp")));
    // Now the path exists but is a folder, which must lead to a second error box naming the same
    // path.
    ShowHelp(HelpContext::DayTab);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_TRUE(boxes_[1].text.contains(path_));

    HelpViewer* viewer = FindViewer();
    // Either outcome will do, no viewer at all or a hidden one; an empty help window on screen
    // will not.
    EXPECT_TRUE(viewer == nullptr || !viewer->isVisible());
}

} // namespace
