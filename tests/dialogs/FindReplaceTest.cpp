/*
 * Drives the editor's find and replace dialogs through their own widgets and checks the text, the
 * selection and the message boxes that result. The fixture's helpers look up a dialog's widgets by
 * object name, fill in the fields and click the buttons, and the commands then work on the one
 * text of the editor. A test that expects a message queues the answer with ExpectBoxes before the
 * click and reads what was shown from boxes afterwards. A selection left by one command is where
 * the next one starts, so the order of calls within a test matters.
 */
#include "EditorTestSupport.h"

#include "dialogs/FindDialog.h"
#include "dialogs/ReplaceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <utility>

namespace plevo::test {
namespace {

// Builds the full expected message: for кот it is Строка "кот" не найдена! The comparison thus
// covers the quoted search text as well as the wording.
QString NotFound(const QString& text)
{
    return QStringLiteral("Строка \"") + text + QStringLiteral("\" не найдена!");
}

// Both dialogs have a field named FindText and a button named FindNext, which is why each helper
// starts its lookup from one particular dialog and not from the editor window.
class FindReplaceTest : public EditorFixture {
protected:
    FindDialog* Find() const { return edit->FindDialog1(); }
    ReplaceDialog* Replace() const { return edit->ReplaceDialog1(); }

    template <typename Dialog>
    QPushButton* Button(Dialog* dialog, const char* name) const
    {
        auto* button = dialog->template findChild<QPushButton*>(QString::fromLatin1(name));
        // An EXPECT, because GoogleTest's ASSERT macros work only in functions that return void.
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    // Sets all three inputs on each call: SetFind with just a text also clears both check boxes,
    // so options don't carry over from an earlier call.
    void SetFind(const QString& text, bool matchCase = false, bool wholeWord = false)
    {
        Find()->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(text);
        Find()->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->setChecked(matchCase);
        Find()->findChild<QCheckBox*>(QStringLiteral("WholeWord"))->setChecked(wholeWord);
    }

    void SetReplace(const QString& findText, const QString& replaceText)
    {
        Replace()->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(findText);
        Replace()->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(replaceText);
    }

    // click() does nothing on a disabled button, and these buttons are disabled while the dialog's
    // find text is empty. A find text must therefore be set before calling any of the four
    // helpers.
    void FindNext() { Button(Find(), "FindNext")->click(); }
    void ReplaceFindNext() { Button(Replace(), "FindNext")->click(); }
    void ReplaceOnce() { Button(Replace(), "Replace")->click(); }
    void ReplaceAll() { Button(Replace(), "ReplaceAll")->click(); }

    std::pair<int, int> Selection() const { return {Text()->SelStart(), Text()->SelLength()}; }
    // A braced pair such as {0, 3} can't be passed to EXPECT_EQ, since the preprocessor splits
    // macro arguments at commas inside braces. The parentheses of this call hold the two numbers
    // together.
    std::pair<int, int> Sel(int start, int length) const { return {start, length}; }

    // Not-found answers queued for the test's boxes.
    void ExpectBoxes(int count) { answers.assign(std::size_t(count), platform::BoxAnswer::Ok); }
};

TEST_F(FindReplaceTest, DialogsCarryTheirTextsAndKeepButtonsUnavailableWhileTheFindTextIsEmpty)
{
    EXPECT_EQ(Find()->windowTitle(), QStringLiteral("Найти"));
    EXPECT_FALSE(Find()->isModal());
    EXPECT_EQ(Find()->findChild<QCheckBox*>(QStringLiteral("WholeWord"))->text(), QStringLiteral("Только слово целиком"));
    EXPECT_EQ(Find()->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->text(), QStringLiteral("С учетом регистра"));
    EXPECT_FALSE(Find()->MatchCase());
    EXPECT_FALSE(Find()->WholeWord());
    EXPECT_EQ(Button(Find(), "FindNext")->text(), QStringLiteral("Найти далее"));
    EXPECT_EQ(Button(Find(), "Cancel")->text(), QStringLiteral("Отмена"));
    EXPECT_FALSE(Button(Find(), "FindNext")->isEnabled());
    SetFind(QStringLiteral("к"));
    EXPECT_TRUE(Button(Find(), "FindNext")->isEnabled());
    SetFind(QString());
    EXPECT_FALSE(Button(Find(), "FindNext")->isEnabled());

    EXPECT_EQ(Replace()->windowTitle(), QStringLiteral("Заменить"));
    EXPECT_FALSE(Replace()->isModal());
    EXPECT_TRUE(Replace()->findChildren<QCheckBox*>().isEmpty());
    const std::pair<const char*, QString> buttons[] = {{"FindNext", QStringLiteral("Найти далее")},
                                                       {"Replace", QStringLiteral("Заменить")},
                                                       {"ReplaceAll", QStringLiteral("Заменить все")},
                                                       {"Cancel", QStringLiteral("Отмена")}};
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(Button(Replace(), name)->text(), text);
    for (const char* name : {"FindNext", "Replace", "ReplaceAll"})
        EXPECT_FALSE(Button(Replace(), name)->isEnabled()) << name;
    SetReplace(QStringLiteral("к"), QString());
    for (const char* name : {"FindNext", "Replace", "ReplaceAll"})
        EXPECT_TRUE(Button(Replace(), name)->isEnabled()) << name;
}

TEST_F(FindReplaceTest, MenuOpensTheDialogsWithoutWaitingAndTheyKeepTheirTextsForTheRun)
{
    RunShown([&] {
        // Both handlers have to return while their dialogs stay open. If one ran a modal loop, the
        // test would stop there and not reach the checks below.
        edit->Button8Click();
        edit->Button9Click();
        EXPECT_TRUE(Find()->isVisible());
        EXPECT_TRUE(Replace()->isVisible());
        SetFind(QStringLiteral("кот"), true, true);
        SetReplace(QStringLiteral("пёс"), QStringLiteral("кит"));
        Button(Find(), "Cancel")->click();
        EXPECT_FALSE(Find()->isVisible());
        edit->close();
    });
    // Only the find dialog was cancelled, so the replace dialog was still open when the editor
    // closed and has to disappear with it.
    EXPECT_FALSE(Replace()->isVisible());
    RunShown([&] {
        edit->Button8Click();
        EXPECT_EQ(Find()->FindText(), QStringLiteral("кот"));
        EXPECT_TRUE(Find()->MatchCase());
        EXPECT_TRUE(Find()->WholeWord());
        EXPECT_EQ(Replace()->FindText(), QStringLiteral("пёс"));
        EXPECT_EQ(Replace()->ReplaceText(), QStringLiteral("кит"));
        edit->close();
    });
}

TEST_F(FindReplaceTest, FindNextWalksTheOccurrencesAndNeverWraps)
{
    SetFind(QStringLiteral("кот"));
    ExpectBoxes(1);
    FindNext();
    EXPECT_EQ(boxes.size(), 1u) << "an empty text holds nothing";
    EXPECT_EQ(boxes.at(0).text, NotFound(QStringLiteral("кот")));
    EXPECT_EQ(boxes.at(0).kind, platform::BoxKind::Information);
    EXPECT_EQ(boxes.at(0).title, QStringLiteral("Поиск"));
    EXPECT_EQ(boxes.at(0).buttons, platform::BoxButtons::Ok);

    boxes.clear();
    Text()->SetText(QStringLiteral("кот и\nещё кот."));
    // Offsets count the line break as one character: the first line takes 0 to 4, the break is 5
    // and "ещё " takes 6 to 9, so the second кот starts at 10.
    FindNext();
    EXPECT_EQ(Selection(), Sel(0, 3));
    FindNext();
    EXPECT_EQ(Selection(), Sel(10, 3));
    // Both further searches start behind the selection, reach the end without a hit and show a box
    // each, instead of going back to the кот at 0.
    ExpectBoxes(2);
    FindNext();
    FindNext();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Selection(), Sel(10, 3)) << "the last occurrence stays selected";
    EXPECT_EQ(Text()->SelText(), QStringLiteral("кот"));
}

TEST_F(FindReplaceTest, WithoutASelectionTheSearchStartsAtTheTopWhereverTheCaretIs)
{
    Text()->SetText(QStringLiteral("кот и пёс"));
    // The caret at 7 stands inside пёс, behind the only кот. A search from the caret would miss
    // it; with nothing selected the search begins at 0.
    Text()->SetSelection(7, 0);
    SetFind(QStringLiteral("кот"));
    FindNext();
    EXPECT_EQ(Selection(), Sel(0, 3));
}

// The search itself is the data core's (TextSearchTest); here each of the
// dialog's boxes must reach it, alone and together.
TEST_F(FindReplaceTest, TheFindDialogsBoxesReachTheSearch)
{
    Text()->SetText(QStringLiteral("ПЁСИК ПЁС пёсик пёс"));
    // found is the offset of the expected hit. The text holds ПЁСИК at 0, ПЁС at 6, пёсик at 10
    // and пёс at 16, so each combination of options has a different first hit.
    struct Case {
        const char* name;
        bool matchCase;
        bool wholeWord;
        int found;
    } const cases[] = {
        {"neither", false, false, 0},
        {"whole word", false, true, 6},
        {"match case", true, false, 10},
        {"both", true, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start from the top. Otherwise the search would go on behind the previous
        // hit, and a search that ignored both options would still walk through 0, 6, 10 and 16 and
        // pass all four cases.
        Text()->SetSelection(0, 0);
        SetFind(QStringLiteral("пёс"), c.matchCase, c.wholeWord);
        EXPECT_EQ(Find()->MatchCase(), c.matchCase);
        EXPECT_EQ(Find()->WholeWord(), c.wholeWord);
        FindNext();
        EXPECT_EQ(Selection(), Sel(c.found, 3));
    }
}

TEST_F(FindReplaceTest, ReplaceAllOfOneLetterReplacesEachAndThenReportsNotFound)
{
    Text()->SetText(QStringLiteral("а б а\nв а"));
    SetReplace(QStringLiteral("а"), QStringLiteral("я"));
    // Replace All ends with the not-found message even after successful replacements, here three
    // of them, so one answer has to be queued.
    ExpectBoxes(1);
    ReplaceAll();
    EXPECT_EQ(Text()->Text(), QStringLiteral("я б я\nв я"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NotFound(QStringLiteral("а")));
    EXPECT_TRUE(Text()->Modified());
    Text()->undo();
    EXPECT_EQ(Text()->Text(), QStringLiteral("а б а\nв а")) << "one undo step for the whole command";
}

TEST_F(FindReplaceTest, ReplacingBehindTheLastOccurrenceReportsAndChangesNothing)
{
    // Both commands start behind the selection, at offset 7, which is the end of the text. The кот
    // at 0 therefore stays as it is, even for Replace All.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Replace", [this] { ReplaceOnce(); }},
        {"Replace All", [this] { ReplaceAll(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        boxes.clear();
        Text()->SetText(QStringLiteral("кот пёс"));
        Text()->SetSelection(4, 3); // not the find text, and nothing behind it
        SetReplace(QStringLiteral("кот"), QStringLiteral("кит"));
        ExpectBoxes(1);
        command();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, NotFound(QStringLiteral("кот")));
        EXPECT_EQ(Text()->Text(), QStringLiteral("кот пёс"));
        EXPECT_EQ(Selection(), Sel(4, 3));
        EXPECT_FALSE(Text()->Modified());
    }
}

TEST_F(FindReplaceTest, FindNextThenReplaceReplacesTheFoundOccurrence)
{
    Text()->SetText(QStringLiteral("кот, кот и кот"));
    Text()->SetSelection(3, 1); // the comma: Find Next searches behind it
    SetReplace(QStringLiteral("кот"), QStringLiteral("кит"));
    ReplaceFindNext();
    EXPECT_EQ(Selection(), Sel(5, 3));
    // The selected text equals the find text, so it is replaced where it stands and the кот at 11
    // is left for a later command.
    ReplaceOnce();
    EXPECT_EQ(Text()->Text(), QStringLiteral("кот, кит и кот"));
    EXPECT_EQ(Selection(), Sel(8, 0)) << "caret behind the inserted text, nothing selected";
    ReplaceOnce(); // nothing selected: searches from the top again
    EXPECT_EQ(Text()->Text(), QStringLiteral("кит, кит и кот"));
}

TEST_F(FindReplaceTest, AnOccurrenceInOtherLetterCaseIsNotReplacedButTheNextOneIs)
{
    Text()->SetText(QStringLiteral("КОТ и кот"));
    SetReplace(QStringLiteral("кот"), QStringLiteral("кит"));
    ReplaceFindNext();
    EXPECT_EQ(Text()->SelText(), QStringLiteral("КОТ"));
    // Find Next ignored letter case and selected КОТ, but Replace wants the exact spelling. It
    // passes over the selection and replaces the кот at 6 in the same click.
    ReplaceOnce();
    EXPECT_EQ(Text()->Text(), QStringLiteral("КОТ и кит"));
}

TEST_F(FindReplaceTest, NotFoundFromTheReplaceDialogQuotesItsOwnFindText)
{
    Text()->SetText(QStringLiteral("кот"));
    // The find dialog holds a text that is present. If the replace dialog searched for that one,
    // there would be a hit and no box.
    SetFind(QStringLiteral("кот"));
    SetReplace(QStringLiteral("пёс"), QStringLiteral("кит"));
    ExpectBoxes(1);
    ReplaceFindNext();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NotFound(QStringLiteral("пёс")));
}

TEST_F(FindReplaceTest, ReplaceAllRunsUnderTheBusyCursorAndLeavesTheCaretBehindTheLastReplacement)
{
    Text()->SetText(QStringLiteral("Иван\nИван Иванович\n"));
    int changes = 0;
    int busyChanges = 0;
    // Connected after SetText, so that the count covers the command alone. Three separate edits to
    // the document would give 3 here.
    QObject::connect(Text()->document(), &QTextDocument::contentsChange, edit.get(), [&] {
        ++changes;
        const QCursor* cursor = QApplication::overrideCursor();
        busyChanges += cursor && cursor->shape() == Qt::WaitCursor ? 1 : 0;
    });
    SetReplace(QStringLiteral("Иван"), QStringLiteral("Иванов"));
    ExpectBoxes(1);
    ReplaceAll();
    EXPECT_EQ(Text()->Text(), QStringLiteral("Иванов\nИванов Ивановович\n"));
    EXPECT_EQ(changes, 1) << "one edit for the whole command";
    EXPECT_EQ(busyChanges, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor ends before the message";
    EXPECT_EQ(Selection(), Sel(20, 0)) << "behind the Иванов made of Иванович";
}

TEST_F(FindReplaceTest, FindAndReplaceWorkOnAUtf8FileAndItIsSavedInUtf8)
{
    // Greek and Kazakh letters that code page 1251 does not have, and a
    // character of two UTF-16 units before them that must not shift positions.
    const QString path = DatesFile(QStringLiteral("utf8.evd"));
    WriteBytes(path, "1/1 *😀 Ωμέγα\n2/1 *ΩΜΈΓΑ и ә\n");
    Open(path);
    SetFind(QStringLiteral("ωμέγα"));
    FindNext();
    EXPECT_EQ(Text()->SelText(), QStringLiteral("Ωμέγα"));
    FindNext();
    EXPECT_EQ(Text()->SelText(), QStringLiteral("ΩΜΈΓΑ")) << "letter case ignored in Greek too";
    SetFind(QStringLiteral("ΩΜΈΓΑ"), true, true);
    // The ΩΜΈΓΑ at 19 is still selected and is the only exact match, so a search going on behind
    // it would find nothing.
    Text()->SetSelection(0, 0);
    FindNext();
    // The emoji takes offsets 5 and 6, which puts the first line break at 13 and ΩΜΈΓΑ at 19.
    // Counted as one unit it would give 18.
    EXPECT_EQ(Selection(), Sel(19, 5)) << "match case passes over Ωμέγα";

    Text()->SetSelection(0, 0);
    SetReplace(QStringLiteral("ә"), QStringLiteral("Ә ✓"));
    ExpectBoxes(1);
    ReplaceAll();
    EXPECT_EQ(boxes.size(), 1u);
    edit->Button2Click();
    EXPECT_EQ(ReadBytes(path), "1/1 *😀 Ωμέγα\n2/1 *ΩΜΈΓΑ и Ә ✓\n");
}

TEST_F(FindReplaceTest, ReplaceAllOverAWholeFileReplacesEveryLine)
{
    QString text;
    // i % 28 + 1 keeps the day between 1 and 28. Each line holds "г." once, so 3000 lines need
    // 3000 replacements.
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("%1/5 !Событие г. Москва\n").arg(i % 28 + 1);
    Text()->SetText(text);
    SetReplace(QStringLiteral("г."), QStringLiteral("город"));
    ExpectBoxes(1);
    ReplaceAll();
    EXPECT_EQ(Text()->Text().count(QStringLiteral("город Москва")), 3000);
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
} // namespace plevo::test
