/*
 * Drives the editor's open, save, font and print dialogs through the same button handlers the user
 * reaches. A test first queues its answer with AnswerNextModal and then calls the handler; the
 * answer runs in the event loop of the open dialog, checks or fills it in and closes it, after
 * which the handler goes on. The order matters, because an answer queued after the handler would
 * come too late. What must be checked after the window has closed is copied into locals of the
 * test or read from the editor and the disk.
 */
#include "EditorTestSupport.h"

#include "data/text/Cp1251.h"

#include "dialogs/EditorFontDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>

namespace plevo::test {
namespace {

// The editor with its real dialogs; each test answers the dialog it opens
// from a timer. A dialog that is not the one expected is closed, so no test hangs.
class EditorDialogsTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        edit = std::make_unique<TevdEdit>();
    }

    // Dialog is named by the caller and Answer is deduced. The answer is copied into the timer's
    // lambda because this method returns before the timer fires; whatever the answer itself
    // captures by reference must live until then.
    template <typename Dialog, typename Answer>
    void AnswerNextModal(Answer answer)
    {
        // A zero timeout fires once an event loop runs again, which is when the dialog is up. With
        // the editor as context object, the call is dropped if the editor is destroyed first.
        QTimer::singleShot(0, edit.get(), [answer] {
            QWidget* modal = QApplication::activeModalWidget();
            // qobject_cast gives null both for another type and for no modal widget at all, so
            // both cases end in the failure below.
            if (auto* dialog = qobject_cast<Dialog*>(modal)) {
                answer(dialog);
                return;
            }
            ADD_FAILURE() << "expected dialog not shown";
            if (modal)
                modal->close();
        });
    }
};

TEST_F(EditorDialogsTest, OpenDialogStartsInTheDatesFolderWithTheEvdFilterAndTakesExistingFilesOnly)
{
    // The file has to exist, since a dialog in ExistingFile mode does not accept a name that is
    // not there.
    WriteBytes(DatesFile(QStringLiteral("a.evd")), "1/1 !x\r\n");
    QString folder;
    QStringList filters;
    QString suffix;
    // Starts with a value other than the expected one, so the check cannot pass unless the answer
    // ran.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    RunShown([&] {
        AnswerNextModal<QFileDialog>([&](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            mode = dialog->fileMode();
            dialog->selectFile(QStringLiteral("a.evd"));
            // QFileDialog declares accept as protected, while it is public in QDialog. The call is
            // virtual, so the file dialog's own version still runs, with its checks and its
            // default suffix.
            static_cast<QDialog*>(dialog)->accept();
        });
        edit->Button1Click();
        edit->close();
    });
    EXPECT_EQ(folder, QDir(datesDir).absolutePath());
    EXPECT_EQ(filters, QStringList({QStringLiteral("Файлы событий (*.evd)"), QStringLiteral("Все файлы (*)")}));
    EXPECT_EQ(suffix, QStringLiteral("evd"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(edit->FileName(), DatesFile(QStringLiteral("a.evd")));
}

TEST_F(EditorDialogsTest, SaveDialogAddsTheEvdExtensionToANameTypedWithoutOne)
{
    RunShown([&] {
        Text()->insertPlainText(QStringLiteral("1/1 !Новый год"));
        AnswerNextModal<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(datesDir).absolutePath());
            dialog->selectFile(QStringLiteral("holidays"));
            static_cast<QDialog*>(dialog)->accept();
        });
        edit->Button2Click();
        edit->close();
    });
    EXPECT_EQ(edit->FileName(), DatesFile(QStringLiteral("holidays.evd")));
    // Compares the bytes on disk, so both the encoding and the absence of an added line end are
    // checked.
    EXPECT_EQ(ReadBytes(DatesFile(QStringLiteral("holidays.evd"))), cp1251::Lit("1/1 !Новый год"));
}

TEST_F(EditorDialogsTest, FontDialogAppliesWhileOpenAndOffersNoSizeAbove24)
{
    RunShown([&] {
        AnswerNextModal<EditorFontDialog>([&](EditorFontDialog* dialog) {
            auto* size = dialog->findChild<QComboBox*>(QStringLiteral("FontSize"));
            ASSERT_NE(size, nullptr);
            for (int i = 0; i < size->count(); ++i)
                EXPECT_LE(size->itemText(i).toInt(), EditorFontDialog::kMaxPointSize);
            EXPECT_EQ(size->currentText(), QStringLiteral("8"));
            // Cleared first, or the typed digits would join the "8" already there. Typing goes
            // through the line edit because 36 is not in the list; the selected font must still
            // keep to the limit.
            size->lineEdit()->clear();
            QTest::keyClicks(size->lineEdit(), QStringLiteral("36"));
            EXPECT_LE(dialog->SelectedFont().pointSize(), EditorFontDialog::kMaxPointSize);
            size->setCurrentText(QStringLiteral("18"));
            dialog->findChild<QPushButton*>(QStringLiteral("Apply"))->click();
            EXPECT_EQ(Text()->font().pointSize(), 18) << "Apply works while the dialog is open";
            dialog->reject();
        });
        edit->Button5Click();
        edit->close();
    });
    EXPECT_EQ(Text()->font().pointSize(), 18) << "an applied font stays after Cancel";
}

TEST_F(EditorDialogsTest, PrintDialogOffersNoPageRangeSelectionOrPrintToFile)
{
    // Replaces the printer check, so the test reaches the dialog on a machine without a printer
    // too.
    edit->HasPrinter = [] { return true; };
    RunShown([&] {
        Text()->insertPlainText(QStringLiteral("1/1 !Новый год"));
        AnswerNextModal<QPrintDialog>([&](QPrintDialog* dialog) {
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
            dialog->reject();
        });
        edit->Button6Click();
        // The inserted text marks the document as modified. Clearing the mark lets the window
        // close without unsaved text, and boxes is expected to stay empty.
        Text()->SetModified(false);
        edit->close();
    });
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace plevo::test
