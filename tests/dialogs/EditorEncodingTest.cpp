/*
 * Drives the editor through the moment when its text no longer fits code page 1251 and a save must
 * either turn the file into UTF-8 or write nothing. A test queues replies in answers and savePaths
 * before it clicks a command, then reads the recorded boxes, the bytes on disk and the encoding
 * shown. The queues must be filled first, because the clicks run the whole dialog sequence before
 * they return. The cases cover agreeing, refusing, a refusal inside New or close, a failed write,
 * and the return to the code page for a new text.
 */
#include "EditorTestSupport.h"

#include "data/text/Cp1251.h"

#include <QFileInfo>
#include <QTextCursor>

namespace plevo::test {
namespace {

const std::string kUtf8Bom = "\xEF\xBB\xBF";

// A code page file of two lines, and a third line that needs a letter the
// code page does not have.
const std::string kCodePageFile = cp1251::Lit("1/1 !Новый год\r\n9/5 !День Победы\r\n");
const QString kKazakhLine = QStringLiteral("22/3 !Наурыз мейрамы ә\n");
// The two lines of kCodePageFile plus kKazakhLine, with CR LF and no byte-order mark, so it is
// what a save after Yes has to leave on disk.
const std::string kUtf8Text = "1/1 !Новый год\r\n9/5 !День Победы\r\n22/3 !Наурыз мейрамы ә\r\n";

class EditorEncodingTest : public EditorFixture {
protected:
    // Appends at the very end without adding a line break, so the text before it must end in one
    // if the typed text is to be a line of its own.
    void Type(const QString& text)
    {
        Text()->moveCursor(QTextCursor::End);
        Text()->insertPlainText(text);
    }

    QString OpenCodePageFile()
    {
        const QString path = DatesFile(QStringLiteral("base.evd"));
        WriteBytes(path, kCodePageFile);
        Open(path);
        return path;
    }
};

// Saving text that code page 1251 cannot hold into a code page file or a new
// one: Да writes UTF-8 from then on, Нет writes nothing and keeps the text.
struct QuestionCase {
    const char* name;
    bool newFile;
    platform::BoxAnswer answer;
};

class EncodingQuestionTest : public EditorEncodingTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(EncodingQuestionTest, SavesInUtf8OnlyWhenTheUserAgrees)
{
    const QuestionCase& c = GetParam();
    // For an existing file this also writes and opens it; for a new one it only makes up a path,
    // and nothing is on disk until a save succeeds.
    const QString target = c.newFile ? DatesFile(QStringLiteral("new.evd")) : OpenCodePageFile();
    if (c.newFile) {
        Type(QStringLiteral("1/1 !Новый год\n9/5 !День Победы\n") + kKazakhLine);
        // A text without a file makes Save ask for a name, and this path is the reply.
        savePaths.push_back(target);
    } else {
        Type(kKazakhLine);
    }
    const QString typed = Text()->Text();
    answers = {c.answer};
    edit->Button2Click();

    // Must be an ASSERT, since the checks below index boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Question);
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    const QString question = boxes[0].text;
    for (const QString& part : {QStringLiteral("нет в кодировке Windows-1251"), QStringLiteral("«ә» (U+04D9) в строке 3"),
                                QFileInfo(target).fileName() + QStringLiteral(" в кодировке UTF-8?")})
        EXPECT_TRUE(question.contains(part)) << question.toStdString() << "\nlacks " << part.toStdString();
    EXPECT_EQ(Text()->Text(), typed);

    if (c.answer == platform::BoxAnswer::Yes) {
        EXPECT_EQ(ReadBytes(target), kUtf8Text) << "UTF-8 without a byte-order mark, CR LF as before";
        EXPECT_FALSE(Text()->Modified());
        EXPECT_EQ(edit->FileName(), target);
        EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: ") + QFileInfo(target).fileName());
        EXPECT_EQ(EncodingShown(), QStringLiteral("UTF-8"));
        // The file is UTF-8 from now on: more such text is saved without a word.
        Type(QStringLiteral("1/1 %Ωμέγα ✓\n"));
        edit->Button2Click();
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(ReadBytes(target), kUtf8Text + "1/1 %Ωμέγα ✓\r\n");
    } else {
        EXPECT_TRUE(Text()->Modified());
        EXPECT_EQ(EncodingShown(), QStringLiteral("Windows-1251"));
        if (c.newFile) {
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_TRUE(edit->FileName().isEmpty());
            EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор"));
        } else {
            EXPECT_EQ(ReadBytes(target), kCodePageFile);
            EXPECT_EQ(edit->FileName(), target);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EncodingQuestionTest,
    ::testing::Values(QuestionCase{"CodePageFileYes", false, platform::BoxAnswer::Yes},
                      QuestionCase{"CodePageFileNo", false, platform::BoxAnswer::No},
                      QuestionCase{"NewFileYes", true, platform::BoxAnswer::Yes},
                      QuestionCase{"NewFileNo", true, platform::BoxAnswer::No}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST_F(EditorEncodingTest, NoAtTheQuestionStopsTheCommandThatWantedTheSave)
{
    const QString path = OpenCodePageFile();
    Type(kKazakhLine);
    const QString typed = Text()->Text();
    // Yes to saving the changes, then No to UTF-8: the refusal counts as a save that did not
    // happen, so New must not clear the text.
    answers = {platform::BoxAnswer::Yes, platform::BoxAnswer::No};
    edit->New1Click();
    EXPECT_EQ(boxes.size(), 2u) << "save the changes? then UTF-8?";
    EXPECT_EQ(Text()->Text(), typed) << "New stopped";
    EXPECT_EQ(edit->FileName(), path);

    bool stayedOpen = false;
    RunShown([&] {
        // A showing starts with an empty text, so the file is opened and edited again inside it.
        Open(path);
        Type(kKazakhLine);
        answers = {platform::BoxAnswer::Yes, platform::BoxAnswer::No};
        edit->Button4Click();
        // Taken before the last close, because the window is hidden once RunShown returns.
        stayedOpen = edit->isVisible();
        EXPECT_EQ(Text()->Text(), typed);
        // No drops the changes, so this close goes through.
        answers = {platform::BoxAnswer::No};
        edit->close();
    });
    EXPECT_TRUE(stayedOpen) << "the close query kept the window and the text";
    EXPECT_EQ(ReadBytes(path), kCodePageFile);
}

TEST_F(EditorEncodingTest, AFailedSaveInUtf8LeavesTheOldFileWholeAndTheFileInItsCodePage)
{
    const QString path = OpenCodePageFile();
    Type(kKazakhLine);
    // Refuses at the first call, so the write fails from the start. The hook has to be cleared
    // before the second save below, which must succeed.
    SetWriteFaultHook([](std::size_t) { return false; });
    answers = {platform::BoxAnswer::Yes, platform::BoxAnswer::Ok};
    edit->Button2Click();
    SetWriteFaultHook({});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes[1].text.contains(path)) << boxes[1].text.toStdString();
    EXPECT_EQ(ReadBytes(path), kCodePageFile);
    EXPECT_EQ(QDir(datesDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("base.evd")});
    EXPECT_TRUE(Text()->Modified());
    EXPECT_EQ(EncodingShown(), QStringLiteral("Windows-1251")) << "the file on disk is still in the code page";

    // The next save asks again, and this time the file is written.
    answers = {platform::BoxAnswer::Yes};
    edit->Button2Click();
    // boxes keeps growing through the test: question, error, and now the second question.
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(ReadBytes(path), kUtf8Text);
    EXPECT_EQ(EncodingShown(), QStringLiteral("UTF-8"));
}

TEST_F(EditorEncodingTest, ANewTextStartsInTheCodePageAfterAUtf8File)
{
    const QString utf8File = DatesFile(QStringLiteral("utf8.evd"));
    WriteBytes(utf8File, kUtf8Bom + "1/1 %Ωμέγα\n");
    Open(utf8File);
    EXPECT_EQ(EncodingShown(), QStringLiteral("UTF-8"));
    // The opened file is unmodified, so New asks nothing; the empty boxes below confirm it.
    edit->New1Click();
    EXPECT_EQ(EncodingShown(), QStringLiteral("Windows-1251"));
    Type(QStringLiteral("9/5 !День Победы"));
    savePaths.push_back(DatesFile(QStringLiteral("fits.evd")));
    edit->Button2Click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadBytes(DatesFile(QStringLiteral("fits.evd"))), cp1251::Lit("9/5 !День Победы"));

    // Puts the editor back in UTF-8 first, so the check inside the showing proves a reset and not
    // a leftover from New.
    Open(utf8File);
    RunShown([&] {
        EXPECT_EQ(EncodingShown(), QStringLiteral("Windows-1251")) << "each showing starts as New leaves it";
        edit->close();
    });
}

} // namespace
} // namespace plevo::test
