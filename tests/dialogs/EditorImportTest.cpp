/*
 * Checks the import of contacts in two halves. In the fixture tests both the file dialog and the
 * importer are replaced by functions that return preset values, so only the editor's part runs: it
 * asks for a path, passes it on, inserts the lines at the cursor or shows the failure. The last
 * test does the opposite and runs the real plevo-query program through RunImport, without an
 * editor.
 */
#include "EditorTestSupport.h"

#include "data/text/Cp1251.h"

#include <QTest>

namespace plevo::test {
namespace {

// The import puts the lines made from the chosen file into the text, whole
// lines at the cursor, and writes nothing: the user sees them and saves.
class EditorImportTest : public EditorFixture {
protected:
    // The base must run first, because edit is used right after it. The functions read importPath
    // and result when they are called, so a test can change either between two clicks.
    void SetUp() override
    {
        EditorFixture::SetUp();
        edit->GetImportFileName = [this](QWidget*, const QString& folder) {
            importFolders.push_back(folder);
            return importPath;
        };
        edit->ImportFile = [this](const QString& path) {
            importedPaths.push_back(path);
            return result;
        };
    }

    QString StatusMessage() const { return edit->statusBar()->currentMessage(); }

    QString importPath = QStringLiteral("/contacts/all.vcf");
    // The lines to insert, the summary for the status bar or the error box, and the success flag.
    editor::ImportedLines result{QStringLiteral("12.06.1985 |Анна Петрова\n12/6 |Иван\n"),
                                 QStringLiteral("импортировано 2, пропущено 1 (нет даты: 1)"), true};
    QStringList importFolders;
    QStringList importedPaths;
};

TEST_F(EditorImportTest, LinesGoInAsWholeLinesAtTheCursorAndNothingIsWritten)
{
    struct Case {
        const char* name;
        QString text;
        int cursor;
        QString expected;
    };
    // Lacks the final LF of result.lines: a break is kept only where another line follows, and at
    // the end of the text none is left over.
    const QString lines = QStringLiteral("12.06.1985 |Анна Петрова\n12/6 |Иван");
    // The first line has 16 characters, so 16 is its end and 17 the empty line after its break. At
    // 0 the lines go before the first line, at 3 after it, so no line is split.
    for (const Case& c : {
             Case{"empty text", {}, 0, lines},
             Case{"start of a line", QStringLiteral("9/5 !День Победы\n1/9 %Школа"), 0,
                  lines + QStringLiteral("\n9/5 !День Победы\n1/9 %Школа")},
             Case{"inside a line: after it", QStringLiteral("9/5 !День Победы\n1/9 %Школа"), 3,
                  QStringLiteral("9/5 !День Победы\n") + lines + QStringLiteral("\n1/9 %Школа")},
             Case{"end of the text", QStringLiteral("9/5 !День Победы"), 16,
                  QStringLiteral("9/5 !День Победы\n") + lines},
             Case{"empty last line", QStringLiteral("9/5 !День Победы\n"), 17,
                  QStringLiteral("9/5 !День Победы\n") + lines},
         }) {
        SCOPED_TRACE(c.name);
        const QString path = DatesFile(QStringLiteral("base.evd"));
        WriteBytes(path, cp1251::Lit(c.text.toStdString()));
        Open(path);
        QTextCursor cursor = Text()->textCursor();
        cursor.setPosition(c.cursor);
        // textCursor returns a copy, so the moved cursor has to be set back.
        Text()->setTextCursor(cursor);

        edit->Import1Click();
        EXPECT_EQ(Text()->Text(), c.expected);
        EXPECT_EQ(Text()->SelText(), lines) << "the new lines are selected";
        EXPECT_TRUE(Text()->Modified());
        EXPECT_EQ(ReadBytes(path), cp1251::Lit(c.text.toStdString())) << "nothing is written until saved";
        EXPECT_EQ(StatusMessage(), result.summary);
        Text()->undo();
        EXPECT_EQ(Text()->Text(), c.text) << "one step of undo takes them back";
        // Keeps the Open of the next case from asking about changes, which would break the check
        // for no boxes.
        Text()->SetModified(false);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(importedPaths.size(), 5);
}

TEST_F(EditorImportTest, ACancelledDialogChangesNothingAndAFailureIsShown)
{
    Text()->SetText(QStringLiteral("9/5 !День Победы"));
    importPath.clear();
    edit->Import1Click();
    EXPECT_TRUE(importedPaths.isEmpty());
    EXPECT_FALSE(Text()->Modified());

    importPath = QStringLiteral("/nowhere/missing.vcf");
    result = {{}, QStringLiteral("нет такого файла или папки: /nowhere/missing.vcf; импортировано 0, пропущено 0"),
              false};
    answers.push_back(platform::BoxAnswer::Ok);
    edit->Import1Click();
    EXPECT_EQ(Text()->Text(), QStringLiteral("9/5 !День Победы"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().text.contains(result.summary)) << boxes.front().text.toStdString();
    // Cancels the third dialog, which is opened only to see the folder offered. A file that failed
    // to import still sets it.
    importPath.clear();
    edit->Import1Click();
    EXPECT_EQ(importFolders.back(), QStringLiteral("/nowhere")) << "the next import starts where the last file was";
}

// Needs plevo-query to be built in PLEVO_BIN_DIR.
TEST(EditorImportProgram, RunsPlevoQueryOnTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name starts like a command-line option, and must still be read as a file.
    const QString cards = dir.filePath(QStringLiteral("--contacts.vcf"));
    // Two cards, the second without a birthday: 1985-06-12 becomes 12.06.1985, and the other is
    // counted as skipped.
    WriteBytes(cards, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Анна Петрова\r\nBDAY:1985-06-12\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Без даты\r\nEND:VCARD\r\n");
    const QString program = QStringLiteral(PLEVO_BIN_DIR "/plevo-query");
    const editor::ImportedLines imported = editor::RunImport(program, cards);
    EXPECT_TRUE(imported.ok) << imported.summary.toStdString();
    EXPECT_EQ(imported.lines, QStringLiteral("12.06.1985 |Анна Петрова\n"));
    EXPECT_EQ(imported.summary, QStringLiteral("импортировано 1, пропущено 1 (нет даты: 1)"));

    // A program that does not exist must come back as a failed result with a message.
    const editor::ImportedLines missing = editor::RunImport(dir.filePath(QStringLiteral("no-such-program")), cards);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.summary.startsWith(QStringLiteral("Не удалось запустить"))) << missing.summary.toStdString();
}

} // namespace
} // namespace plevo::test
