#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

// The editor's import: event lines made by plevo-query from contact files,
// calendar files and calendar(1) files, put into the text for the user to
// check before saving. The reading is plevo-query's (its companion's), so
// the program links no calendar-file library.
namespace plevo::editor {

struct ImportedLines {
    QString lines;   // event lines, each ending in a line break
    QString summary; // "импортировано N, пропущено K (…)", or why nothing came
    bool ok = false; // false: plevo-query could not be run or could not read the file
};

// The file dialog of the import: contacts, calendars, any file.
QString AskImportFileName(QWidget* parent, const QString& folder);

// Runs `program import path` and gives its lines and summary.
ImportedLines RunImport(const QString& program, const QString& path);

// plevo-query beside this program.
QString QueryProgram();

// Puts the lines into the text as whole lines at the cursor: at the start of
// the cursor's line when it is there, else after that line. They are
// selected afterwards, one step of undo.
void InsertLines(QPlainTextEdit& edit, const QString& lines);

} // namespace plevo::editor
