/*
 * Runs an external program over a file the user picks and puts the event lines it prints into the
 * editor's text. AskImportFileName yields a path, RunImport blocks while the program works and
 * turns its output streams and exit state into an ImportedLines, and InsertLines places the text
 * and selects it. The functions share no state, so the caller carries the results from one to the
 * next.
 */
#include "dialogs/EditorImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>

namespace plevo::editor {

namespace {

constexpr QLatin1StringView kProgramPrefix("plevo-query: ");

// Standard error without the program's name in front of each sentence.
QString Sentences(const QByteArray& error)
{
    // Empty parts are dropped, so a closing line break leaves no trailing separator: "plevo-query:
    // a\nplevo-query: b\n" becomes "a; b".
    QStringList lines = QString::fromUtf8(error).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        if (line.startsWith(kProgramPrefix))
            line.remove(0, kProgramPrefix.size());
    return lines.join(QStringLiteral("; "));
}

} // namespace

QString AskImportFileName(QWidget* parent, const QString& folder)
{
    QFileDialog dialog(parent, QStringLiteral("Импорт"), folder);
    dialog.setObjectName(QStringLiteral("ImportDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Контакты, календари (*.vcf *.vcard *.ics *.ical *.calendar)"),
                           QStringLiteral("Контакты vCard (*.vcf *.vcard)"), QStringLiteral("Календари iCalendar (*.ics)"),
                           QStringLiteral("Все файлы (*)")});
    // An empty string tells the caller that no file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

ImportedLines RunImport(const QString& program, const QString& path)
{
    QProcess process;
    // The child finds end of file on its input at once, so it cannot wait for typing.
    process.setStandardInputFile(QProcess::nullDevice());
    // "--" so that a file whose name begins with "--" is a file.
    process.start(program, {QStringLiteral("import"), QStringLiteral("--"), path});
    if (!process.waitForStarted(-1))
        return {{}, QStringLiteral("Не удалось запустить %1: %2").arg(QDir::toNativeSeparators(program), process.errorString()),
                false};
    // Without a time limit the call returns only after the program has ended, so both streams are
    // complete when read.
    process.waitForFinished(-1);
    ImportedLines imported;
    imported.lines = QString::fromUtf8(process.readAllStandardOutput());
    imported.summary = Sentences(process.readAllStandardError());
    imported.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // After a crash the process error replaces whatever the program wrote to standard error; a
    // plain non-zero exit keeps those sentences.
    if (process.exitStatus() != QProcess::NormalExit)
        imported.summary = QStringLiteral("Импорт прерван: %1").arg(process.errorString());
    return imported;
}

QString QueryProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plevo-query"));
}

void InsertLines(QPlainTextEdit& edit, const QString& lines)
{
    if (lines.isEmpty())
        return;
    QString text = lines;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QTextCursor cursor = edit.textCursor();
    cursor.clearSelection();
    cursor.beginEditBlock();
    int start = cursor.position();
    const bool emptyLine = cursor.block().text().isEmpty();
    // An empty line needs no added break, as the text simply fills it.
    const bool lineStart = cursor.atBlockStart() && !emptyLine;
    if (lineStart) {
        text += QLatin1Char('\n'); // the cursor's line goes on after them
    } else if (!emptyLine) {
        cursor.movePosition(QTextCursor::EndOfBlock);
        text.prepend(QLatin1Char('\n'));
        start = cursor.position() + 1;
    }
    cursor.insertText(text);
    // The break added for the old line stays outside the selection: "ab\n" put before "cd" at 0
    // ends at 3, and 0 to 2 is selected. With the cursor inside "cd", "\nab" goes in at 2 and 3 to
    // 5 is selected.
    const int end = cursor.position() - (lineStart ? 1 : 0);
    cursor.endEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

} // namespace plevo::editor
