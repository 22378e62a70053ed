/*
 * Runs the editor's file commands against real files in a temporary dates folder and checks text,
 * caption, current file and bytes after each. Dialogs are replaced by queues: openPaths and
 * savePaths supply names, with an empty string for a cancelled dialog, and answers supplies the
 * replies to message boxes. What the editor asked is recorded in boxes, openFolders, saveFolders
 * and proposedNames. The rule behind most failure cases is that a command which cannot save stops,
 * leaving the text modified and the old file whole. Later tests add a read-only shared folder and
 * the font dialog.
 */
#include "EditorTestSupport.h"

#include "data/text/Cp1251.h"

#include <QFileInfo>
#include <QTest>

namespace plevo::test {
namespace {

const QString kPromptNoName = QStringLiteral("Файл изменен. Сохранить его?");

// Gives the code page bytes of a UTF-8 literal, so expected file contents can be written as
// readable text.
std::string Cp(const char* utf8)
{
    return cp1251::Lit(utf8);
}

class EditorFileTest : public EditorFixture {
protected:
    // An event file opened in the editor, cp1251 with CR LF.
    QString OpenSample(const QString& name = QStringLiteral("base.evd"))
    {
        const QString path = DatesFile(name);
        WriteBytes(path, sample);
        Open(path);
        return path;
    }

    void Type(const QString& text)
    {
        Text()->moveCursor(QTextCursor::End);
        Text()->insertPlainText(text);
    }

    // Ends in CR LF, so text typed after it starts a new line and the expected file is simply
    // sample plus the typed bytes.
    const std::string sample = Cp("9/5 !День Победы\r\n12/6 !День России\r\n1/9 #День знаний\r\n");
};

TEST_F(EditorFileTest, OpenLoadsTheFileAndNamesItInTheCaptionThenSaveWritesWithoutADialog)
{
    const QString path = OpenSample();
    // One entry, an empty string: the dialog was opened once and was offered no folder.
    EXPECT_EQ(openFolders, QStringList{QString()}) << "no folder set before the first showing";
    EXPECT_EQ(Text()->Text(), QStringLiteral("9/5 !День Победы\n12/6 !День России\n1/9 #День знаний\n"));
    EXPECT_FALSE(Text()->Modified());
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: base.evd"));
    EXPECT_EQ(edit->FileName(), path);

    // Has no line break at its end, and the saved file must not gain one.
    Type(QStringLiteral("23/2 !День защитника Отечества"));
    EXPECT_TRUE(Text()->Modified());
    edit->Button2Click();
    // An empty list means the Save As dialog was not opened, since the file already has a name.
    EXPECT_TRUE(saveFolders.isEmpty());
    EXPECT_FALSE(Text()->Modified());
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: base.evd"));
    EXPECT_EQ(ReadBytes(path), sample + Cp("23/2 !День защитника Отечества"));
}

TEST_F(EditorFileTest, AnUnchangedFileIsWrittenBackByteForByteInItsEncoding)
{
    // Every byte of the code page but the line ends, a no-break space, 0x98;
    // UTF-8 as Linux editors write it (LF) and as Windows ones do (CR LF, a
    // byte-order mark), with letters the code page has and letters it has not.
    std::string all;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    // Leaving out CR and LF gives 254 bytes, NUL among them, that stay on one line; those two
    // would be taken as line ends.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += char(b);
    const std::string bom = "\xEF\xBB\xBF";
    // A null firstLine skips the check of the decoded text, while an empty one demands that the
    // first line be empty. In the 0x98 case the bytes stand in separate literals because a hex
    // escape takes in all hex digits after it: "\xA0b" would be read as a single escape.
    struct Case {
        const char* name;
        std::string bytes;
        const char* encoding;
        const char* firstLine;
    } const cases[] = {
        {"code page, every byte, final line break", all + "\r\n" + Cp("вторая") + "\r\n", "Windows-1251", nullptr},
        {"code page, no final line break", Cp("первая\r\nвторая"), "Windows-1251", "первая"},
        {"code page, empty lines kept", "\r\n\r\nx\r\n\r\n", "Windows-1251", ""},
        {"code page, 0x98 and no-break space", std::string("a\x98") + "\xA0" + "b\r\n", "Windows-1251", "a\u0098\u00A0b"},
        {"code page, LF", Cp("9/5 !День Победы\n12/6 !День России\n"), "Windows-1251", "9/5 !День Победы"},
        {"UTF-8, LF", "22/3 !Наурыз мейрамы ә\n1/1 %Ωμέγα ✓\n", "UTF-8", "22/3 !Наурыз мейрамы ә"},
        {"UTF-8, CR LF, no final line break", "9/5 !День Победы\r\n1/1 %Ωμέγα", "UTF-8", "9/5 !День Победы"},
        {"UTF-8 with a byte-order mark, CR LF", bom + "22/3 !Наурыз\r\n", "UTF-8", "22/3 !Наурыз"},
        {"UTF-8 with a byte-order mark, LF", bom + "22/3 !Ωμέγα\n\n", "UTF-8", "22/3 !Ωμέγα"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name serves each case; a save leaves the text unmodified, so the next Open
        // replaces it without a prompt.
        const QString path = DatesFile(QStringLiteral("round.evd"));
        WriteBytes(path, c.bytes);
        Open(path);
        EXPECT_FALSE(Text()->Modified());
        EXPECT_EQ(EncodingShown(), QString::fromUtf8(c.encoding));
        if (c.firstLine) {
            EXPECT_EQ(Text()->Text().section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.firstLine));
        }
        // Saves a text nobody changed: the file is still written, which is what makes the byte
        // comparison below meaningful.
        edit->Button2Click();
        EXPECT_EQ(ReadBytes(path), c.bytes);
        // Save As keeps the encoding too.
        const QString copy = DatesFile(QStringLiteral("copy.evd"));
        savePaths.push_back(copy);
        edit->Button3Click();
        EXPECT_EQ(ReadBytes(copy), c.bytes);
        // Removed so that the next case cannot pass on bytes left by this one. Save As has made
        // the copy the current file, but the next round opens round.evd again.
        ASSERT_TRUE(QFile::remove(copy));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorFileTest, AnEditedUtf8FileKeepsItsMarkAndLineBreaksAndTakesAnyCharacter)
{
    const QString path = DatesFile(QStringLiteral("utf8.evd"));
    // The mark is a literal of its own because the 9 after \xBF is a hex digit and would be taken
    // into the escape.
    WriteBytes(path, "\xEF\xBB\xBF" "9/5 !День Победы\n");
    Open(path);
    Type(QStringLiteral("22/3 !Наурыз: ә, Ωμέγα ✓\n"));
    edit->Button2Click();
    EXPECT_TRUE(boxes.empty()) << "UTF-8 holds every character: nothing to ask";
    EXPECT_FALSE(Text()->Modified());
    // The file came with LF, so the typed line is also saved with LF, and the mark is still there
    // once.
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "9/5 !День Победы\n22/3 !Наурыз: ә, Ωμέγα ✓\n");
}

TEST_F(EditorFileTest, EditingOneLineLeavesEveryOtherByteAsItWas)
{
    const std::string before = Cp("1/1 !Новый год\r\n7/1 &Рождество\xA0Христово\r\n") + "8/3 \x98 !Женский день\r\n";
    const QString path = DatesFile(QStringLiteral("edit.evd"));
    WriteBytes(path, before);
    Open(path);
    // LineIndex(1) is the start of the second line; four further on, past "7/1 ", stands the &
    // that is to be replaced.
    Text()->SetSelection(Text()->LineIndex(1) + 4, 1);
    Text()->ReplaceSelection(QStringLiteral("!"));
    EXPECT_TRUE(Text()->Modified());
    edit->Button2Click();
    std::string expected = before;
    // The line has the only & in the file, so this changes one byte and leaves the 0x98 and the
    // no-break space to be compared as they were.
    expected[expected.find('&')] = '!';
    EXPECT_EQ(ReadBytes(path), expected);
}

// A file that mixes line ends has no single style to keep, so they are all written as CR LF. A
// file with LF throughout keeps LF, as the round trip test shows.
TEST_F(EditorFileTest, LoneCrAndLoneLfEndLinesAndAreSavedAsCrLf)
{
    const QString path = DatesFile(QStringLiteral("mixed.evd"));
    WriteBytes(path, "a\rb\nc\r\nd");
    Open(path);
    EXPECT_EQ(Text()->Text(), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(Text()->LineFromChar(6), 3);
    edit->Button2Click();
    EXPECT_EQ(ReadBytes(path), "a\r\nb\r\nc\r\nd");
}

TEST_F(EditorFileTest, SaveAsNamesTheFileAndAFreshTextPromptsWithTwoSpaces)
{
    Type(QStringLiteral("31/12 !Новый год"));
    answers = {platform::BoxAnswer::Yes};
    // Used by the Save As that Yes leads to, because a typed text has no file yet.
    savePaths.push_back(DatesFile(QStringLiteral("new.evd")));
    edit->New1Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kPromptNoName);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Question);
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNoCancel);
    EXPECT_EQ(ReadBytes(DatesFile(QStringLiteral("new.evd"))), Cp("31/12 !Новый год"));
    // New went on after the save: empty, no file, plain caption.
    EXPECT_TRUE(Text()->Text().isEmpty());
    EXPECT_TRUE(edit->FileName().isEmpty());
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор"));
}

TEST_F(EditorFileTest, PromptNamesTheFileWithoutItsFolderAndSaveAsProposesTheCurrentFile)
{
    const QString path = OpenSample();
    Type(QStringLiteral("x"));
    answers = {platform::BoxAnswer::Cancel};
    // Queued although Cancel should stop the command first; the entry still being there below
    // proves that the dialog was not reached.
    openPaths.push_back(DatesFile(QStringLiteral("other.evd")));
    edit->Button1Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файл base.evd изменен. Сохранить его?"));
    // Cancel stopped Open before its dialog: nothing changed.
    EXPECT_EQ(openPaths.size(), 1u);
    EXPECT_TRUE(Text()->Modified());
    EXPECT_EQ(edit->FileName(), path);

    savePaths.push_back(DatesFile(QStringLiteral("copy.evd")));
    edit->Button3Click();
    // The dialog is offered the full path of the current file, while the caption and the prompt
    // show only its name.
    EXPECT_EQ(proposedNames, QStringList{path});
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: copy.evd"));
    EXPECT_EQ(edit->FileName(), DatesFile(QStringLiteral("copy.evd")));
    // The typed x went to the copy, and the first file still has its old bytes.
    EXPECT_EQ(ReadBytes(path), sample);
}

TEST_F(EditorFileTest, NoAtThePromptGoesOnWithoutSaving)
{
    const QString path = OpenSample();
    Type(QStringLiteral("x"));
    answers = {platform::BoxAnswer::No};
    edit->New1Click();
    EXPECT_TRUE(Text()->Text().isEmpty());
    EXPECT_FALSE(Text()->Modified());
    EXPECT_EQ(ReadBytes(path), sample);
}

TEST_F(EditorFileTest, CancelledOpenDialogKeepsTheText)
{
    OpenSample();
    // An empty string is what a cancelled file dialog returns.
    openPaths.push_back(QString());
    edit->Button1Click();
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: base.evd"));
    EXPECT_FALSE(Text()->Text().isEmpty());
}

TEST_F(EditorFileTest, UnreadableFileIsReportedAndChangesNothing)
{
    const QString path = OpenSample();
    Type(QStringLiteral("x"));
    // Two replies for each of the two cases: No to saving the typed x, then Ok on the error. The
    // second case is asked again because the failed Open left the text modified.
    answers = {platform::BoxAnswer::No, platform::BoxAnswer::Ok, platform::BoxAnswer::No, platform::BoxAnswer::Ok};
    const std::pair<QString, QString> cases[] = {
        {DatesFile(QStringLiteral("missing.evd")), QStringLiteral(": нет такого файла или папки")},
        {datesDir, QStringLiteral(": это папка, а не файл")},
    };
    for (const auto& [bad, reason] : cases) {
        SCOPED_TRACE(bad.toStdString());
        // Cleared so that the count and the index are per case; answers is not refilled and goes
        // on from where the first case stopped.
        boxes.clear();
        openPaths.push_back(bad);
        edit->Button1Click();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].kind, platform::BoxKind::Error);
        EXPECT_EQ(boxes[1].text, QStringLiteral("Не удалось открыть файл ") + bad + reason);
        EXPECT_EQ(edit->FileName(), path);
        EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: base.evd"));
        EXPECT_TRUE(Text()->Modified());
        // No at the prompt gives up the changes only if the new file opens; when it fails, the
        // typed text must still be there.
        EXPECT_TRUE(Text()->Text().endsWith(QLatin1Char('x')));
    }
}

TEST_F(EditorFileTest, ASaveFailingHalfWayLeavesTheOldFileWholeAndTheTextModified)
{
    const QString path = OpenSample();
    // Enough text for the writer to need several chunks.
    QString lines;
    // The days run from 1 to 28 and start again: i = 27 gives 28, i = 28 gives 1. Each line takes
    // at least 22 bytes in the code page, so the text is over 800 KB.
    for (int i = 0; i < 40000; ++i)
        lines += QStringLiteral("%1/5 !Событие номер %2\n").arg(i % 28 + 1).arg(i);
    Type(lines);
    std::size_t failedAt = 0;
    // The argument is the count of bytes written so far. The call with 0 lets the first chunk
    // through, and the next one fails the write with part of the data already out. The hook holds
    // a reference to the local failedAt, so it must be cleared before the test ends.
    SetWriteFaultHook([&failedAt](std::size_t written) {
        if (written == 0)
            return true;
        failedAt = written;
        return false;
    });
    answers = {platform::BoxAnswer::Ok};
    edit->Button2Click();
    SetWriteFaultHook({});

    // Still 0 would mean that the hook never saw a second chunk, and the test would not have
    // covered a failure half way.
    EXPECT_GT(failedAt, 0u) << "the write should have failed after its first chunk";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes[0].text.contains(path)) << boxes[0].text.toStdString();
    EXPECT_EQ(ReadBytes(path), sample);
    EXPECT_TRUE(Text()->Modified());
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: base.evd"));
    // Hidden files are listed too, so a leftover with a leading dot would be seen.
    EXPECT_EQ(QDir(datesDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("base.evd")})
        << "no temporary file left behind";
}

TEST_F(EditorFileTest, FailedSaveAsReportsAndKeepsTheCurrentFile)
{
    const QString path = OpenSample();
    Type(QStringLiteral("дописано"));
    // A folder already has the chosen name, so the write fails without any fault hook.
    const QString folder = DatesFile(QStringLiteral("taken.evd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    savePaths.push_back(folder);
    answers = {platform::BoxAnswer::Ok};
    edit->Button3Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes[0].text.contains(folder)) << boxes[0].text.toStdString();
    EXPECT_TRUE(Text()->Modified());
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор: base.evd"));
    EXPECT_EQ(edit->FileName(), path);

    // The prompt and Save still mean the file the caption names.
    answers = {platform::BoxAnswer::Cancel};
    edit->New1Click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Файл base.evd изменен. Сохранить его?"));
    // The Cancel above kept the text modified and base.evd current, so Save writes there.
    edit->Button2Click();
    EXPECT_EQ(ReadBytes(path), sample + Cp("дописано"));
    EXPECT_EQ(saveFolders.size(), 1) << "Save asked no new name";
}

TEST_F(EditorFileTest, FailedSaveAsOfANewTextLeavesItWithoutAFile)
{
    Type(QStringLiteral("1/1 !Новый год"));
    SetWriteFaultHook([](std::size_t) { return false; });
    savePaths.push_back(DatesFile(QStringLiteral("new.evd")));
    answers = {platform::BoxAnswer::Ok};
    edit->Button3Click();
    SetWriteFaultHook({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(edit->FileName().isEmpty());
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор"));
    // A failed write of a new name must not leave an empty or partial file.
    EXPECT_FALSE(QFileInfo::exists(DatesFile(QStringLiteral("new.evd"))));
}

TEST_F(EditorFileTest, FailedSaveAtThePromptStopsTheCommandSoNothingIsLost)
{
    const QString path = OpenSample();
    Type(QStringLiteral("дописано"));
    SetWriteFaultHook([](std::size_t) { return false; });
    // Yes starts the save, which the hook fails, and Ok closes the error. New must then stop as it
    // would after Cancel.
    answers = {platform::BoxAnswer::Yes, platform::BoxAnswer::Ok};
    edit->New1Click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, platform::BoxKind::Error);
    EXPECT_TRUE(Text()->Text().endsWith(QStringLiteral("дописано")));
    EXPECT_EQ(edit->FileName(), path);
    EXPECT_EQ(ReadBytes(path), sample);
}

TEST_F(EditorFileTest, CancelAtTheCloseQueryKeepsTheWindowOpenAndSaveStillWritesToTheFile)
{
    const QString path = OpenSample();
    bool stayedOpen = false;
    RunShown([&] {
        Open(path); // each showing starts empty; open within this one
        Type(QStringLiteral("x"));
        answers = {platform::BoxAnswer::Cancel};
        edit->Button4Click();
        stayedOpen = edit->isVisible();
        // The cancelled close leaves the plain caption, yet base.evd is still the current file:
        // the Save below writes to it and opens no dialog.
        EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор"));
        edit->Button2Click();
        EXPECT_TRUE(saveFolders.isEmpty());
        // The text has just been saved, so this close has nothing to ask and needs no reply.
        edit->close();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(ReadBytes(path), sample + "x");
}

TEST_F(EditorFileTest, YesThenACancelledSaveAsStopsTheCommandAndKeepsTheText)
{
    // Opened and then left through New, so the editor has had a file but now has none. The last
    // check shows that none of the later saves went to it.
    const QString other = OpenSample(QStringLiteral("other.evd"));
    edit->New1Click();
    Type(QStringLiteral("не потеряется"));
    // One round of replies: Yes to the prompt, then a cancelled Save As. Each command uses up
    // both, so it is called again before the next one.
    const auto yesThenCancel = [this] {
        answers = {platform::BoxAnswer::Yes};
        savePaths.push_back(QString());
    };
    yesThenCancel();
    edit->New1Click();
    EXPECT_EQ(Text()->Text(), QStringLiteral("не потеряется")) << "New stopped";
    EXPECT_TRUE(Text()->Modified());

    yesThenCancel();
    // OpenSample has already opened the dialog once, so the count is compared with this value and
    // not with zero.
    const qsizetype openDialogs = openFolders.size();
    edit->Button1Click(); // Open stops before its dialog
    EXPECT_EQ(Text()->Text(), QStringLiteral("не потеряется"));
    EXPECT_EQ(openFolders.size(), openDialogs);

    bool stayedOpen = false;
    RunShown([&] {
        // The showing dropped the earlier unsaved text without a prompt: the count of four at the
        // end leaves no room for another.
        Type(QStringLiteral("тоже"));
        yesThenCancel();
        edit->Button4Click();
        stayedOpen = edit->isVisible();
        EXPECT_EQ(Text()->Text(), QStringLiteral("тоже"));
        EXPECT_TRUE(Text()->Modified());
        answers = {platform::BoxAnswer::No};
        edit->close();
    });
    EXPECT_TRUE(stayedOpen) << "the close query kept the window";
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(BoxesWithText(kPromptNoName), 4) << "New, Open, Exit and the last close";
    EXPECT_EQ(ReadBytes(other), sample);
}

TEST_F(EditorFileTest, EachShowingStartsEmptyWithTheDialogsInTheDatesFolder)
{
    const QString path = OpenSample();
    Type(QStringLiteral("x"));
    // Clears the flag by hand, so the showing starts from a text that has nothing to save.
    edit->RichEdit()->SetModified(false);
    RunShown([&] {
        EXPECT_EQ(edit->windowTitle(), QStringLiteral("evd Редактор"));
        EXPECT_TRUE(Text()->Text().isEmpty());
        EXPECT_FALSE(Text()->Modified());
        EXPECT_TRUE(edit->FileName().isEmpty());
        EXPECT_EQ(edit->windowModality(), Qt::ApplicationModal);
        Type(QStringLiteral("новое"));
        savePaths.push_back(DatesFile(QStringLiteral("second.evd")));
        edit->Button2Click(); // no current file: Save asks through Save As
        // Save has just left the text unmodified, so this Open goes straight to its dialog.
        openPaths.push_back(path);
        edit->Button1Click();
        edit->close();
    });
    EXPECT_EQ(saveFolders, QStringList{datesDir});
    // The one proposal is an empty name, because the text had no file when Save fell through to
    // Save As.
    EXPECT_EQ(proposedNames, QStringList{QString()});
    // The last entry is the one that counts; the first came from OpenSample, before the showing
    // had set a folder.
    EXPECT_EQ(openFolders.last(), datesDir);
    EXPECT_EQ(ReadBytes(DatesFile(QStringLiteral("second.evd"))), Cp("новое"));
}

// An installed program: the user's folder (datesDir's parent) and the shared
// folder of the package, whose files are opened and never written.
class EditorSharedTest : public EditorFileTest {
protected:
    // The base fixture must run first, since the user's folder is derived from its datesDir. Both
    // folders get a slash at the end because the tests append relative paths to them.
    void SetUp() override
    {
        EditorFileTest::SetUp();
        userDir = QFileInfo(datesDir).absolutePath() + QStringLiteral("/");
        sharedDir = m_shared.path() + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(sharedDir + QStringLiteral("dates/sub")));
        WriteBytes(sharedDir + QStringLiteral("dates/sub/holidays.evd"), sample);
    }
    // The shared file as it was, and nothing else beside it.
    void ExpectSharedUntouched()
    {
        EXPECT_EQ(ReadBytes(sharedDir + QStringLiteral("dates/sub/holidays.evd")), sample);
        EXPECT_EQ(QDir(sharedDir + QStringLiteral("dates/sub")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("holidays.evd")});
    }
    // A temporary folder apart from datesDir, removed with the fixture.
    QTemporaryDir m_shared;
    QString userDir;
    QString sharedDir;
};

// The copy keeps its path relative to the shared folder, dates/sub/holidays.evd, under the user's
// one. The test does not create dates/sub there, so the save has to.
TEST_F(EditorSharedTest, ASharedFileIsSavedAsTheUsersOwnCopy)
{
    edit->SetSharedFolder(sharedDir, userDir, {});
    const QString shared = sharedDir + QStringLiteral("dates/sub/holidays.evd");
    const QString mine = userDir + QStringLiteral("dates/sub/holidays.evd");
    QString title;
    RunShown([&] {
        openPaths.push_back(shared);
        edit->Button1Click();
        Type(QStringLiteral("4/11 !День народного единства\n"));
        edit->Button2Click();
        // From then on the user's copy is the file: a second save goes there too.
        Type(QStringLiteral("x"));
        edit->Button2Click();
        // Choosing the shared file by name must lead to the user's copy as well, so y is added
        // there.
        savePaths.push_back(shared); // Save As chosen into the shared folder
        Type(QStringLiteral("y"));
        edit->Button3Click();
        title = edit->windowTitle();
        edit->close();
    });
    EXPECT_EQ(openFolders, QStringList{sharedDir + QStringLiteral("dates/")}) << "the user has no file of their own yet";
    // Save As already proposes the user's copy, which shows that the first Save moved the current
    // file there.
    EXPECT_EQ(proposedNames, QStringList{mine});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(edit->FileName(), mine);
    EXPECT_EQ(title, QStringLiteral("evd Редактор: holidays.evd"));
    // Traces the three saves: the typed line with its LF as CR LF, then x from the second Save and
    // y from Save As.
    EXPECT_EQ(ReadBytes(mine), sample + Cp("4/11 !День народного единства\r\nxy"));
    ExpectSharedUntouched();
}

TEST_F(EditorSharedTest, WhereNothingMayBeWrittenASaveIntoTheSharedFolderIsRefusedAndSaysWhy)
{
    const QString why = QStringLiteral("Не удалось создать папку данных /x/plevo-calendar/: Не является каталогом");
    // An empty user folder means there is nowhere to put a copy, and the third argument is the
    // reason the error boxes must repeat.
    edit->SetSharedFolder(sharedDir, {}, why);
    const QString shared = sharedDir + QStringLiteral("dates/sub/holidays.evd");
    Open(shared);
    Type(QStringLiteral("x"));
    // One Ok for each refusal: Save on the opened shared file, then Save As to another name in the
    // shared folder.
    answers = {platform::BoxAnswer::Ok, platform::BoxAnswer::Ok};
    edit->Button2Click();
    savePaths.push_back(sharedDir + QStringLiteral("dates/other.evd"));
    edit->Button3Click();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.kind, platform::BoxKind::Error);
        EXPECT_TRUE(box.text.contains(why)) << box.text.toStdString();
    }
    EXPECT_TRUE(Text()->Modified()) << "the text stays to be saved elsewhere";
    EXPECT_EQ(edit->FileName(), shared);
    ExpectSharedUntouched();
    EXPECT_FALSE(QFileInfo::exists(sharedDir + QStringLiteral("dates/other.evd")));

    // Elsewhere it may be saved.
    savePaths.push_back(DatesFile(QStringLiteral("elsewhere.evd")));
    // The two refusals left the text as it was, so the file written here has the x typed before
    // them.
    edit->Button3Click();
    EXPECT_EQ(ReadBytes(DatesFile(QStringLiteral("elsewhere.evd"))), sample + "x");
}

TEST_F(EditorFileTest, FontApplyStaysAfterCancelAndTheDialogReopensOnIt)
{
    QFont applied(QStringLiteral("DejaVu Serif"));
    applied.setPointSize(14);
    QList<QFont> offered;
    // Stands in for the font dialog. The first call applies a font and returns nothing, as Apply
    // followed by Cancel does; the second returns a chosen font, as OK does. The offered font is
    // recorded first, so a size of 1 marks the first call.
    edit->ChooseFont = [&](QWidget*, const QFont& initial, const TevdEdit::ApplyFont& apply) -> std::optional<QFont> {
        offered.push_back(initial);
        if (offered.size() == 1) {
            apply(applied);
            return std::nullopt;
        }
        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setPointSize(24);
        return chosen;
    };
    edit->Button5Click();
    EXPECT_EQ(Text()->font().family(), applied.family());
    EXPECT_EQ(Text()->font().pointSize(), 14);
    edit->Button5Click();
    ASSERT_EQ(offered.size(), 2);
    // The first showing of the dialog offers the editor's starting size of 8; the second must
    // offer the font that was applied, not the one from before Cancel.
    EXPECT_EQ(offered[0].pointSize(), 8);
    EXPECT_EQ(offered[1].family(), applied.family());
    EXPECT_EQ(Text()->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Text()->font().pointSize(), 24);
}

} // namespace
} // namespace plevo::test
