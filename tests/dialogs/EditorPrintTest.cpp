/*
 * Checks the editor's print command, Button6Click, by producing real PDF files in place of paper.
 * SetUp replaces the editor's printer check, print dialog and PDF file dialog with functions
 * driven by the fixture's fields. A test sets those fields, runs the command, then looks at the
 * recorded calls and reads the PDF back through the poppler command-line tools. Message boxes pass
 * through the base fixture, so a test must queue an answer before a command that shows one. One
 * test puts the real print dialog back to inspect its controls.
 */
#include "EditorTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace plevo::test {
namespace {

// Runs a tool to its end and gives its standard output as UTF-8. A tool that does not start, runs
// past 30 seconds or exits with an error gives a marker text instead, which the callers' searches
// do not find and their failure messages show.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class EditorPrintTest : public EditorFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it builds the editor whose hooks are set below, and saves the box
        // handler that TearDown puts back even when the test is skipped.
        EditorFixture::SetUp();
        // GTEST_SKIP returns from SetUp, and the test body is then not run.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed";
        pdf = DatesFile(QStringLiteral("printed.pdf"));
        // The hooks capture the fixture and read its fields when called, so a test may change
        // hasPrinter, pdfAnswer or pdf after SetUp and before the click.
        edit->HasPrinter = [this] { return hasPrinter; };
        edit->GetPdfFileName = [this](QWidget*, const QString& folder, const QString& proposed) {
            pdfFolders << folder;
            pdfNames << proposed;
            return pdfAnswer;
        };
        // Stands for the print dialog. Returning false is a cancelled dialog; returning true
        // leaves the printer set to write a PDF at the path in pdf.
        edit->SetupPrinter = [this](QWidget*, QPrinter& printer) {
            ++printDialogs;
            if (!printerAccepts)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
    }

    // The editor's own print dialog, as a fresh editor has it.
    static std::function<bool(QWidget*, QPrinter&)> RealSetupPrinter() { return TevdEdit().SetupPrinter; }

    // Where an accepted print dialog sends the output. A test that points it elsewhere must do so
    // before the click.
    QString pdf;
    int printDialogs = 0;
    bool printerAccepts = true;
    bool hasPrinter = true;
    QString pdfAnswer; // what the PDF file dialog gives
    // The folder and the name proposed to the PDF file dialog, one entry per call in both lists,
    // recorded even when the answer is a cancel.
    QStringList pdfFolders;
    QStringList pdfNames;
};

// Lines without digits, so that a page number would show in the printed text.
QString LineNumbered(int i)
{
    // 27 different letters written as two base-27 digits keep lines distinct up to index 728.
    // Index 30 gives 30 / 27 = 1 and 30 % 27 = 3, so its letters are "бг".
    static const QString letters = QStringLiteral("абвгдежзиклмнопрстуфхцчшэюя");
    return QStringLiteral("Событие ") + letters.at(i / letters.size()) + letters.at(i % letters.size())
        + QStringLiteral(" — памятная дата");
}

TEST_F(EditorPrintTest, PrintsTheWholeTextAsOneJobOverSeveralPagesWithoutPageNumbers)
{
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << LineNumbered(i);
    // 40 words of six characters make 240 characters before the closing word, which is searched
    // for alone because the extracted text may break the line anywhere between words.
    QString longLine;
    for (int i = 0; i < 40; ++i)
        longLine += QStringLiteral("слово ");
    lines << longLine + QStringLiteral("конецстроки");
    Text()->SetText(lines.join(QLatin1Char('\n')));
    edit->Button6Click();
    EXPECT_EQ(printDialogs, 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+evd Файл")))) << info.toStdString();
    // The page count is captured from pdfinfo's report; the match is asserted first so that a
    // failed tool shows its marker text and not a count of 0.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_GE(pages.captured(1).toInt(), 2) << "150 lines flow over more than one page";

    const QString printed = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Searching from the previous hit proves the order as well as the presence. Starting at the
    // hit itself is enough, since no two lines are alike.
    qsizetype at = 0;
    for (int i = 0; i < 150; ++i) {
        const qsizetype found = printed.indexOf(LineNumbered(i), at);
        ASSERT_GE(found, 0) << "line " << i << " missing or out of order";
        at = found;
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("конецстроки"))) << "a line wider than the page flows on";
    EXPECT_FALSE(printed.contains(QRegularExpression(QStringLiteral("\\d")))) << "no page numbers, header or footer";
    // Printing that succeeds must stay silent.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorPrintTest, CancelledPrintDialogPrintsNothing)
{
    // No box answer is queued here, so a message after the cancel would fail the test as well.
    Text()->SetText(QStringLiteral("1/1 !Новый год"));
    printerAccepts = false;
    edit->Button6Click();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(EditorPrintTest, APrinterThatCannotStartIsReported)
{
    // The folder does not exist, so the output file cannot be created although the dialog was
    // accepted.
    pdf = DatesFile(QStringLiteral("no-such-folder/printed.pdf"));
    Text()->SetText(QStringLiteral("1/1 !Новый год"));
    // The error box needs a queued answer, or the fixture would count it as unexpected.
    answers = {platform::BoxAnswer::Ok};
    edit->Button6Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(boxes[0].text.contains(pdf)) << boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(EditorPrintTest, WithoutAnyPrinterTheTextIsOfferedAsAPdfFile)
{
    hasPrinter = false;
    const QString path = DatesFile(QStringLiteral("base.evd"));
    WriteBytes(path, "1/1 !Happy New Year\r\n");
    Open(path);
    // Replaces the text after the file was opened, so the Russian lines found in the PDF can come
    // from the editor's text alone and not from the file on disk.
    Text()->SetText(QStringLiteral("1/1 !Новый год\n9/5 !День Победы"));
    pdfAnswer = DatesFile(QStringLiteral("base.pdf"));
    answers = {platform::BoxAnswer::Yes};
    edit->Button6Click();
    EXPECT_EQ(printDialogs, 0) << "no print dialog without a printer";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Question);
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].text, QStringLiteral("В системе нет принтера. Сохранить текст в файл PDF?"));
    EXPECT_EQ(pdfNames, QStringList{QStringLiteral("base.pdf")}) << "named after the open file";
    const QString printed = RunTool(QStringLiteral("pdftotext"), {pdfAnswer, QStringLiteral("-")});
    EXPECT_TRUE(printed.contains(QStringLiteral("1/1 !Новый год"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("9/5 !День Победы"))) << printed.toStdString();
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdfAnswer});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+evd Файл")))) << info.toStdString();

    // The first PDF is offered among the documents, not among the event files;
    // the next one where the last went.
    const QString elsewhere = QDir(datesDir).filePath(QStringLiteral("printed"));
    // The folder must exist beforehand for the second PDF to be written into it.
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    pdfAnswer = QDir(elsewhere).filePath(QStringLiteral("again.pdf"));
    answers = {platform::BoxAnswer::Yes};
    edit->Button6Click();
    EXPECT_TRUE(QFileInfo::exists(pdfAnswer));
    // The third round is cancelled in the file dialog; it is there to record which folder is
    // offered after the second PDF.
    answers = {platform::BoxAnswer::Yes};
    pdfAnswer.clear();
    edit->Button6Click();
    // Three clicks give three folders: the documents folder, then the one holding base.pdf, then
    // "printed", where again.pdf went.
    EXPECT_EQ(pdfFolders, QStringList({QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                       QFileInfo(DatesFile(QStringLiteral("base.pdf"))).absolutePath(),
                                       QFileInfo(elsewhere).absoluteFilePath()}));
}

TEST_F(EditorPrintTest, WithoutAnyPrinterNoAndACancelledFileDialogWriteNothing)
{
    hasPrinter = false;
    Text()->SetText(QStringLiteral("1/1 !Новый год"));
    answers = {platform::BoxAnswer::No};
    edit->Button6Click();
    EXPECT_TRUE(pdfFolders.isEmpty()) << "No asks for no file";
    answers = {platform::BoxAnswer::Yes};
    pdfAnswer.clear();
    edit->Button6Click();
    EXPECT_EQ(pdfFolders.size(), 1);
    // One question per click and nothing more: a cancelled file dialog brings no error box.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(QDir(datesDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

TEST_F(EditorPrintTest, PrintDialogOffersNoPageRangeNoPageListAndNoSelection)
{
    // Puts the default function back in place of the stub. It is taken from a temporary editor
    // that is gone before the dialog opens, so it must not refer to that editor. The printer check
    // stays stubbed, which leads the command to the dialog on a machine without printers.
    edit->SetupPrinter = EditorPrintTest::RealSetupPrinter();
    Text()->SetText(QStringLiteral("1/1 !Новый год"));
    QStringList offered;
    bool seen = false;
    // Button6Click blocks while the dialog is open, so the inspection is queued first and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, edit.get(), [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Proves that the inspection ran on the right dialog; without it, an empty list of offers
        // would pass even if nothing had been looked at.
        seen = dialog->objectName() == QStringLiteral("PrintDialog1");
        // Unfold the options, where the print range lives.
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text().contains(QStringLiteral(">>")))
                button->click();
        }
        // Lets the unfolding take effect before visibility is read.
        QApplication::processEvents();
        for (auto* radio : dialog->findChildren<QRadioButton*>()) {
            // Asks whether the control would show with the dialog, so one that was hidden on
            // purpose is not counted as offered.
            if (radio->isVisibleTo(dialog))
                offered << radio->text();
        }
        for (auto* spin : dialog->findChildren<QSpinBox*>()) {
            // The number of copies is the one spin box that may remain.
            if (spin->isVisibleTo(dialog) && spin->objectName() != QStringLiteral("copies"))
                offered << spin->objectName();
        }
        // Ends the modal loop, so that Button6Click returns without printing.
        dialog->reject();
    });
    edit->Button6Click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(offered.isEmpty()) << offered.join(QStringLiteral(", ")).toStdString();
}

TEST_F(EditorPrintTest, PrintsInTheFontOfTheText)
{
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPointSize(24);
    // Hands the font over as the font dialog's Apply would, without opening that dialog.
    edit->FontDialog1Apply(big);
    Text()->SetText(QStringLiteral("Крупно"));
    edit->Button6Click();
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
    // The PDF lists the font by its PostScript name, which has no space.
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSerif"))) << fonts.toStdString();
}

} // namespace
} // namespace plevo::test
