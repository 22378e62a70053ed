/*
 * Checks the editor window as a user meets it: frame, menus, tool bar, shortcuts, text control,
 * status bar and icons. The tests find child widgets by object name and drive them with simulated
 * keys, clicks and events. Those that need a modal window go through RunShown, whose callback runs
 * inside the modal loop and must close the editor; a context menu is likewise handled by a timer
 * queued before it opens. Tests that measure the status bar's layout show the window first. The
 * icon tests need no editor and count pixels.
 */
#include "EditorTestSupport.h"

#include "dialogs/EditorIcons.h"
#include "dialogs/FindDialog.h"
#include "platform/Help.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace plevo::test {
namespace {

// Saves a widget as it is on screen, for a person to look at; not compared.
void SaveScreenshot(QWidget& widget, const char* name)
{
    // PLEVO_BIN_DIR must be a string literal, since it is joined with the folder name at compile
    // time.
    const QDir dir(QStringLiteral(PLEVO_BIN_DIR "/screenshots"));
    // A folder that already exists counts as success. A failed assertion here leaves this function
    // but not the calling test, which goes on with the failure recorded.
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    const QString path = dir.filePath(QString::fromLatin1(name));
    // Runs the event loop briefly so that pending layout and paint events are done before the
    // picture is taken.
    QTest::qWait(20);
    const QPixmap shot = widget.grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(path)) << path.toStdString();
}

using EditorWindowTest = EditorFixture;

// Close and maximise must be offered and minimise must not. The size and the minimum size are
// compared exactly, so a change of the default layout has to be made here too.
TEST_F(EditorWindowTest, WindowIsResizableWithCloseAndMaximiseButOnlyThose)
{
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор"));
    EXPECT_EQ(edit->size(), QSize(544, 375));
    EXPECT_EQ(edit->minimumSize(), QSize(250, 200));
    const Qt::WindowFlags flags = edit->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(platform::HelpContextOf(edit.get()), platform::HelpContext::Editor);
    EXPECT_FALSE(edit->windowIcon().isNull());
}

TEST_F(EditorWindowTest, MenusHoldTheItemsShortcutsAndSeparatorsInOrder)
{
    // One expected menu entry. An empty key sequence means that the item must have no shortcut,
    // not that the shortcut is left unchecked.
    struct Item {
        const char* text; // nullptr: a separator
        QKeySequence shortcut;
    };
    // The order counts: menus and items are compared by position, so a moved item fails just as a
    // missing one does.
    const std::vector<std::pair<QString, std::vector<Item>>> expected = {
        {QStringLiteral("Файл"),
         {{"Новый", QKeySequence(Qt::CTRL | Qt::Key_N)},
          {"Открыть...", QKeySequence(Qt::CTRL | Qt::Key_O)},
          {"Сохранить", QKeySequence(Qt::CTRL | Qt::Key_S)},
          {"Сохранить как...", {}},
          {"Импорт...", {}},
          {"Шрифт...", {}},
          {nullptr, {}},
          {"Печать...", QKeySequence(Qt::CTRL | Qt::Key_P)},
          {nullptr, {}},
          {"Выход", {}}}},
        {QStringLiteral("Поиск"), {{"Найти...", {}}, {"Заменить...", {}}}},
    };
    const QList<QAction*> menus = edit->menuBar()->actions();
    // The sizes are asserted before the loops, because the lists are then read by the index of the
    // expected table.
    ASSERT_EQ(menus.size(), qsizetype(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].first.toStdString());
        EXPECT_EQ(menus[qsizetype(m)]->text(), expected[m].first);
        const QList<QAction*> items = menus[qsizetype(m)]->menu()->actions();
        ASSERT_EQ(items.size(), qsizetype(expected[m].second.size()));
        for (std::size_t i = 0; i < expected[m].second.size(); ++i) {
            const Item& want = expected[m].second[i];
            QAction* got = items[qsizetype(i)];
            // A separator has neither text nor shortcut worth comparing, so its kind is the whole
            // check.
            if (!want.text) {
                EXPECT_TRUE(got->isSeparator()) << "item " << i;
                continue;
            }
            // The comparison is exact, so an "&" mnemonic added to a label would fail.
            EXPECT_EQ(got->text(), QString::fromUtf8(want.text));
            EXPECT_EQ(got->shortcut(), want.shortcut) << want.text;
        }
    }
}

TEST_F(EditorWindowTest, ToolBarHasSixFlatButtonsWithHintsAndSeparators)
{
    auto* bar = edit->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 26);
    // Each button, then whether a separator follows it.
    const std::vector<std::pair<QString, bool>> expected = {
        {QStringLiteral("Открыть файл"), false}, {QStringLiteral("Сохранить файл"), false},
        {QStringLiteral("Импорт дат из контактов и календарей"), true},
        {QStringLiteral("Изменить шрифт"), true}, {QStringLiteral("Напечатать файл"), true},
        {QStringLiteral("Найти текст"), true}};
    const QList<QAction*> actions = bar->actions();
    // Walks the bar's actions, taking one for a button and one more where a separator is due. Six
    // buttons and four separators use up ten actions.
    qsizetype at = 0;
    for (const auto& [hint, separatorAfter] : expected) {
        ASSERT_LT(at, actions.size());
        QAction* action = actions[at++];
        EXPECT_EQ(action->toolTip(), hint);
        // A separator is drawn by another kind of widget, so the cast also catches a separator
        // standing where a button is expected.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << hint.toStdString();
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->size(), QSize(23, 22));
        EXPECT_EQ(bar->iconSize(), QSize(16, 16));
        if (separatorAfter) {
            ASSERT_LT(at, actions.size());
            EXPECT_TRUE(actions[at++]->isSeparator()) << "after " << hint.toStdString();
        }
    }
    // Catches extra actions after the last expected separator.
    EXPECT_EQ(at, actions.size());
}

TEST_F(EditorWindowTest, ToolButtonsRunTheMenuCommands)
{
    auto* bar = edit->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    // The indexes below count separators. In the file menu, Font is 5 and Print is 7 because a
    // separator is 6; in the bar, separators take 3, 5 and 7, which puts Font at 4, Print at 6 and
    // Find at 8.
    const QList<QAction*> fileItems = edit->menuBar()->actions().at(0)->menu()->actions();
    const QList<QAction*> searchItems = edit->menuBar()->actions().at(1)->menu()->actions();
    // The tool buttons are the menu items themselves: one handler each.
    EXPECT_EQ(bar->actions().at(0), fileItems.at(1)); // Open
    EXPECT_EQ(bar->actions().at(1), fileItems.at(2)); // Save
    EXPECT_EQ(bar->actions().at(2), fileItems.at(4)); // Import
    EXPECT_EQ(bar->actions().at(4), fileItems.at(5)); // Font
    EXPECT_EQ(bar->actions().at(6), fileItems.at(7)); // Print
    EXPECT_EQ(bar->actions().at(8), searchItems.at(0)); // Find

    // The empty path cancels the save dialog. It must be queued before the click, or the fixture
    // would report an unexpected dialog.
    savePaths.push_back(QString()); // Save of an unnamed text asks for a name
    // A real click on the Save button shows that the shared action is also wired to its command;
    // the one recorded folder is the proof.
    QTest::mouseClick(bar->widgetForAction(bar->actions().at(1)), Qt::LeftButton);
    EXPECT_EQ(saveFolders.size(), 1);
}

TEST_F(EditorWindowTest, ShortcutsRunTheirCommandsWhileTheWindowIsShown)
{
    RunShown([&] {
        edit->activateWindow();
        // Shortcuts reach their actions in an active window, so the keys must wait for the
        // activation. If it fails, the callback returns early and RunShown's watchdog hides the
        // editor.
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit.get()));
        QTest::keyClicks(Text(), QStringLiteral("1/1 !x"));
        EXPECT_TRUE(Text()->Modified());
        // The text has no file name yet, so Ctrl+S asks for one through this queue.
        savePaths.push_back(DatesFile(QStringLiteral("keys.evd")));
        QTest::keyClick(Text(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saveFolders.size(), 1) << "Ctrl+S";
        // A cancelled open is enough to show that Ctrl+O arrived. No box answer is queued, so a
        // question about unsaved changes, here or at Ctrl+N, would fail the test.
        openPaths.push_back(QString());
        QTest::keyClick(Text(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(openFolders.size(), 1) << "Ctrl+O";
        QTest::keyClick(Text(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(Text()->Text().isEmpty()) << "Ctrl+N";
        edit->close();
    });
    // Compares the whole file: the six typed characters, with no line break added at the end.
    EXPECT_EQ(ReadBytes(DatesFile(QStringLiteral("keys.evd"))), "1/1 !x");
}

TEST_F(EditorWindowTest, TextControlIsPlainUnwrappedWithBothScrollBars)
{
    TRichEditEx* text = Text();
    EXPECT_EQ(text->objectName(), QStringLiteral("RichEdit1"));
    // Long lines must run on to the right, where the horizontal bar that is always shown reaches
    // them.
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(text->OnLangChange);
    // The selection keeps its colour when a find dialog takes the focus.
    const QPalette pal = text->palette();
    EXPECT_EQ(pal.color(QPalette::Inactive, QPalette::Highlight), pal.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(pal.color(QPalette::Inactive, QPalette::HighlightedText),
              pal.color(QPalette::Active, QPalette::HighlightedText));
}

TEST_F(EditorWindowTest, FoundTextStaysHighlightedWhileTheFindDialogHasTheFocus)
{
    // A palette whose inactive selection would vanish into the background.
    const QPalette appPalette = QApplication::palette();
    QPalette fading = appPalette;
    // Gives the inactive selection the colour of the text background, so a control that kept the
    // application's inactive colour would show no selection and the pixel count below would drop.
    fading.setColor(QPalette::Inactive, QPalette::Highlight, fading.color(QPalette::Active, QPalette::Base));
    QApplication::setPalette(fading);
    // The palette belongs to the whole application. Restoring it in a destructor keeps later tests
    // unaffected on whichever way this one ends.
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{appPalette};
    // Replaces the editor that SetUp built under the old palette. The new one lacks the file
    // dialog hooks set there, which this test does not use.
    edit = std::make_unique<TevdEdit>();

    int highlighted = 0;
    // Starts as true so that the test fails if the callback stops before it has read the focus.
    bool editHadFocus = true;
    RunShown([&] {
        Text()->SetText(QStringLiteral("кот и пёс"));
        Text()->SetSelection(0, 3);
        // Opens the find dialog over the editor; the wait below makes sure that it has really
        // become the active window before focus and colour are read.
        edit->Button8Click();
        // The cast selects the overload that takes a widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(static_cast<QWidget*>(edit->FindDialog1())));
        editHadFocus = Text()->hasFocus();
        const QColor highlight = Text()->palette().color(QPalette::Active, QPalette::Highlight);
        // Takes the text area alone, without scroll bars or frame, so that their colours cannot
        // add to the count.
        const QImage image = Text()->viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                highlighted += QColor(image.pixel(x, y)) == highlight ? 1 : 0;
        edit->close();
    });
    EXPECT_FALSE(editHadFocus);
    // Counts exact matches with the active highlight colour. The background behind three selected
    // letters gives far more than a few chance pixels, while blended glyph edges do not count.
    EXPECT_GT(highlighted, 50);
}

TEST_F(EditorWindowTest, TextControlMenuSpeaksRussian)
{
    Text()->SetText(QStringLiteral("кот"));
    Text()->SetSelection(0, 3);
    QStringList texts;
    // The menu runs its own event loop and holds sendEvent until it closes, so the reader is
    // queued beforehand and runs while the menu is up.
    QTimer::singleShot(0, edit.get(), [&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu shown";
            return;
        }
        // Qt writes the shortcut after a tab in the item's text; the part before it is the label,
        // so "&Копировать\tCtrl+C" becomes "&Копировать".
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        // Without this the menu would stay open and sendEvent would not return.
        menu->close();
    });
    // The event goes to the viewport, the child that receives mouse input in a scrolling text
    // control, and carries the same point in local and in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), Text()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Text()->viewport(), &event);
    for (const char* text : {"&Отменить", "&Вырезать", "&Копировать", "Вст&авить", "&Удалить", "Выделить &все"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " in " << texts.join(QLatin1Char('|')).toStdString();
}

class StatusBarTest : public EditorFixture {
protected:
    // Gives a panel's text by object name. A missing panel gives a marker that equals no expected
    // text, so the test fails with a readable message and no null pointer is followed.
    QString Panel(const char* name) const
    {
        auto* label = edit->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
};

TEST_F(StatusBarTest, StartsAtLineOneColumnOneWithASpaceInTheThirdPanelAndTheCodePage)
{
    EXPECT_EQ(Panel("StatusLine"), QStringLiteral("Ст: 1"));
    EXPECT_EQ(Panel("StatusColumn"), QStringLiteral("Кол: 1"));
    // The spare panel holds one space, not an empty text.
    EXPECT_EQ(Panel("StatusSpare"), QStringLiteral(" "));
    EXPECT_EQ(Panel("StatusEncoding"), QStringLiteral("Windows-1251"));
}

TEST_F(StatusBarTest, TheEncodingPanelShowsEitherNameWholeAtTheRightEndBesideTheOthers)
{
    const QString path = DatesFile(QStringLiteral("utf8.evd"));
    // The Kazakh, Greek and check mark characters do not exist in Windows-1251, so the file can be
    // shown whole as UTF-8 alone.
    WriteBytes(path, "22/3 !Наурыз мейрамы: ә, Ωμέγα ✓\n");
    Open(path);
    edit->resize(544, 375);
    edit->show();
    // Positions and widths are settled by the layout once the window is shown, so the measurements
    // below must come after this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    EXPECT_EQ(Panel("StatusEncoding"), QStringLiteral("UTF-8"));

    QStatusBar* bar = edit->statusBar();
    auto* encoding = bar->findChild<QLabel*>(QStringLiteral("StatusEncoding"));
    // Both names are measured against the same panel while it shows "UTF-8", so a panel sized to
    // its present text would be too narrow for "Windows-1251".
    const QFontMetrics metrics(encoding->font());
    for (const QString& name : {QStringLiteral("UTF-8"), QStringLiteral("Windows-1251")})
        EXPECT_LE(metrics.horizontalAdvance(name), encoding->contentsRect().width()) << name.toStdString();
    EXPECT_GE(encoding->x(), bar->width() / 2) << "at the right end";
    EXPECT_LE(encoding->geometry().right(), bar->contentsRect().right());
    // Collects the rightmost edge of the three other panels. QRect::right() is the last pixel
    // inside a panel, so a value below the encoding panel's x means that they do not overlap.
    int leftEnd = 0;
    for (const char* name : {"StatusLine", "StatusColumn", "StatusSpare"}) {
        auto* panel = bar->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_TRUE(panel->isVisible()) << name;
        EXPECT_GE(panel->width(), 50) << name;
        leftEnd = std::max(leftEnd, panel->geometry().right());
    }
    EXPECT_LT(leftEnd, encoding->x()) << "no panel covers another";
    SaveScreenshot(*edit, "editor-encoding.png");
}

TEST_F(StatusBarTest, PanelsHoldLongLinesAndManyLinesWhole)
{
    // Most event lines are over 100 characters; a file of some thousand lines
    // is common.
    QString text;
    for (int i = 1; i < 12000; ++i)
        text += QStringLiteral("%1/5 !Событие\n").arg(i % 28 + 1);
    text += QString(1300, QLatin1Char('x'));
    Text()->SetText(text);
    edit->resize(544, 375);
    edit->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    // Puts the caret behind the last of 1300 characters. Columns count from 1, hence 1301.
    Text()->SetSelection(Text()->TextLength(), 0);
    EXPECT_EQ(Panel("StatusLine"), QStringLiteral("Ст: 12000"));
    EXPECT_EQ(Panel("StatusColumn"), QStringLiteral("Кол: 1301"));
    // The widest numbers of seven digits fit as well, whatever digit is widest in the face.
    for (const char* name : {"StatusLine", "StatusColumn"}) {
        SCOPED_TRACE(name);
        auto* panel = edit->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
        const QFontMetrics metrics(panel->font());
        // Keeps the label and its space, so "Ст: 12000" gives "Ст: ", to which seven equal digits
        // are added for measuring.
        const QString prefix = panel->text().section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
        for (char digit = '0'; digit <= '9'; ++digit) {
            const QString widest = prefix + QString(7, QLatin1Char(digit));
            EXPECT_LE(metrics.horizontalAdvance(widest), panel->contentsRect().width()) << widest.toStdString();
        }
        EXPECT_LE(metrics.horizontalAdvance(panel->text()), panel->contentsRect().width());
    }
    SaveScreenshot(*edit, "editor-status-bar.png");
}

TEST_F(StatusBarTest, FollowsCaretAndSelectionStart)
{
    Text()->SetText(QStringLiteral("первая\nвторая строка\n\nчетвёртая"));
    struct Case {
        const char* name;
        int start;
        int length;
        const char* line;
        const char* column;
    } const cases[] = {
        {"caret at the very start", 0, 0, "Ст: 1", "Кол: 1"},
        {"caret at the end of line 1", 6, 0, "Ст: 1", "Кол: 7"},
        {"caret at the start of line 2", 7, 0, "Ст: 2", "Кол: 1"},
        {"caret inside line 2", 13, 0, "Ст: 2", "Кол: 7"},
        {"empty line 3", 21, 0, "Ст: 3", "Кол: 1"},
        {"selection counts from its start", 9, 12, "Ст: 2", "Кол: 3"},
        {"end of the text", 31, 0, "Ст: 4", "Кол: 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text()->SetSelection(c.start, c.length);
        EXPECT_EQ(Panel("StatusLine"), QString::fromUtf8(c.line));
        EXPECT_EQ(Panel("StatusColumn"), QString::fromUtf8(c.column));
    }
    // Typing moves the caret and the panels with it.
    Text()->SetSelection(0, 0);
    QTest::keyClick(Text(), Qt::Key_Down);
    QTest::keyClick(Text(), Qt::Key_End);
    EXPECT_EQ(Panel("StatusLine"), QStringLiteral("Ст: 2"));
    EXPECT_EQ(Panel("StatusColumn"), QStringLiteral("Кол: 14"));
}

TEST(EditorIconsTest, PicturesAreDrawnAndTheWindowIconHoldsAYellowPencil)
{
    for (const QIcon& icon : {EditorIcons::OpenFile(), EditorIcons::SaveFile(), EditorIcons::Font(),
                              EditorIcons::Print(), EditorIcons::Find()}) {
        const QImage image = icon.pixmap(16, 16).toImage();
        // Counts pixels that are not fully transparent. An icon that failed to draw would leave
        // its 256 pixels empty.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(drawn, 30);
    }
    const QImage window = EditorIcons::Window().pixmap(32, 32).toImage();
    EXPECT_EQ(window.size(), QSize(32, 32));
    int yellow = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            yellow += window.pixel(x, y) == qRgb(255, 255, 0) ? 1 : 0;
    // The comparison includes the alpha value, which qRgb sets to opaque, so pale or
    // half-transparent edge pixels do not count as yellow.
    EXPECT_GT(yellow, 10);
}

// On a screen scaled to 200 per cent a tool button asks for 32 device pixels:
// every picture is drawn again at that size, not its 16 pixels enlarged. A
// picture of cells (the diskette) keeps every cell a sharp 2 x 2 block of the
// small picture's colour; curves and letters are drawn finer.
TEST(EditorIconsTest, PicturesAreDrawnAgainForAScreenScaledTwice)
{
    const std::pair<const char*, QIcon> icons[] = {
        {"open", EditorIcons::OpenFile()}, {"save", EditorIcons::SaveFile()}, {"font", EditorIcons::Font()},
        {"print", EditorIcons::Print()},   {"find", EditorIcons::Find()},     {"import", EditorIcons::Import()},
    };
    for (const auto& [name, icon] : icons) {
        SCOPED_TRACE(name);
        // The size is in logical pixels: 16 at a ratio of 2.0 asks for 32 device pixels. An icon
        // that holds just its small picture would give back a smaller pixmap.
        const QPixmap twice = icon.pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(twice.size(), QSize(32, 32));
        EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    }

    // Both pictures are brought to one pixel format, so that the colours compared below are stored
    // alike.
    const QImage big = EditorIcons::SaveFile().pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage small = EditorIcons::SaveFile().pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    // The sizes are asserted first, because the loop reads both images at fixed coordinates.
    ASSERT_EQ(big.size(), QSize(32, 32));
    ASSERT_EQ(small.size(), QSize(16, 16));
    int unlike = 0;
    // Halving the coordinates maps a 2 x 2 block to one small pixel: x 10 and 11 with y 6 and 7
    // all compare with pixel (5, 3). A single smoothed or shifted edge pixel makes the count
    // differ from 0.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            unlike += big.pixel(x, y) != small.pixel(x / 2, y / 2) ? 1 : 0;
    EXPECT_EQ(unlike, 0);
}

} // namespace
} // namespace plevo::test
