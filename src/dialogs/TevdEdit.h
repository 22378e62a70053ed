#pragma once

#include "data/files/EditorText.h"
#include "dialogs/EditorImport.h"

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QEventLoop;
class QLabel;
class QPrinter;
class QToolBar;

namespace plevo::text {
struct Selection;
}

namespace plevo {

class FindDialog;
class ReplaceDialog;
class TRichEditEx;

// The event-file editor: a plain-text editor of event files in code page 1251
// or UTF-8, each written back in the encoding and with the line breaks it came
// in, with find and replace. Created once and shown modally, again and again.
class TevdEdit : public QMainWindow {
    Q_OBJECT
public:
    explicit TevdEdit(QWidget* parent = nullptr);
    ~TevdEdit() override;

    // Starts empty with no file, the open and save dialogs in `datesDir`, shows
    // the window modally and returns when it has closed. While `datesDir`
    // holds no event file yet, the open dialog starts in the shared dates.
    void RunModal(const QString& datesDir);

    // The shared folder of an installed program (ends in "/"), whose files
    // are opened as any other and never written: a file of it is saved at the
    // same place in the user's data folder `userDir` (ends in "/"), whose copy
    // then stands in for it; where `userDir` is empty, such a save is refused
    // with `refusal` as the reason. An empty `sharedDir` means no such folder.
    void SetSharedFolder(const QString& sharedDir, const QString& userDir, const QString& refusal);

    // Seams for what would block a test. Each defaults to the real dialog.
    // The open and save dialogs give a full path, or an empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& folder)> GetOpenFileName;
    std::function<QString(QWidget* parent, const QString& folder, const QString& currentFile)> GetSaveFileName;
    // Runs the font dialog on `initial`; `apply` gives the text a font while the
    // dialog stays open. Nothing when it is cancelled.
    using ApplyFont = std::function<void(const QFont&)>;
    std::function<std::optional<QFont>(QWidget* parent, const QFont& initial, const ApplyFont& apply)> ChooseFont;
    // Lets the user choose and set up the printer; false when cancelled.
    std::function<bool(QWidget* parent, QPrinter& printer)> SetupPrinter;
    // Whether the system has a printer at all; without one Print offers a PDF file.
    std::function<bool()> HasPrinter;
    // The PDF file to print into, or an empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& folder, const QString& proposedName)> GetPdfFileName;
    // The file to import, or an empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& folder)> GetImportFileName;
    // Its event lines and the summary, as plevo-query import gives them.
    std::function<editor::ImportedLines(const QString& path)> ImportFile;
    // Called after every save of a file (the window publishes the calendar then).
    std::function<void()> OnSaved;

    TRichEditEx* RichEdit() const { return RichEdit1; }
    FindDialog* FindDialog1() const { return m_findDialog; }
    ReplaceDialog* ReplaceDialog1() const { return m_replaceDialog; }
    QString FileName() const { return m_fileName; }
    // How the current file is written by Save; a new text's is code page 1251 with CR LF.
    const text::FileFormat& Format() const { return m_format; }

    // The commands, as the menu and the tool bar run them.
    void New1Click();
    void Button1Click(); // Open
    void Button2Click(); // Save
    void Button3Click(); // Save As
    void Button5Click(); // Font
    void FontDialog1Apply(const QFont& font);
    void Button6Click(); // Print
    void Button4Click(); // Exit
    void Button8Click(); // Find
    void Button9Click(); // Replace
    void Import1Click();
    void FindDialog1Find(QObject* sender);
    void ReplaceDialog1Replace(QObject* sender);
    void RichEdit1SelectionChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class SaveOutcome { Saved, Cancelled, Failed };

    void CreateActions();
    void CreateMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateDialogs();

    bool FormCloseQuery();
    bool SaveChangesPrompt(); // false: the command stops
    SaveOutcome Save();
    SaveOutcome SaveAs();
    SaveOutcome WriteTo(const QString& path);
    void SetFormat(const text::FileFormat& format);
    void SaveAsPdf();
    void PrintTo(QPrinter& printer);
    bool Search(QObject* sender);
    void ReplaceAllOccurrences(const QString& findText, const QString& replaceText);
    void ShowNotFound(const QString& findText);
    text::Selection Selection() const;
    void SetCaptionFor(const QString& path);

    TRichEditEx* RichEdit1 = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_linePanel = nullptr;
    QLabel* m_columnPanel = nullptr;
    QLabel* m_sparePanel = nullptr;
    QLabel* m_encodingPanel = nullptr;
    FindDialog* m_findDialog = nullptr;
    ReplaceDialog* m_replaceDialog = nullptr;

    QAction* m_new = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_font = nullptr;
    QAction* m_print = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_find = nullptr;
    QAction* m_replace = nullptr;
    QAction* m_import = nullptr;

    // Where a save of `path` goes: the user's folder for a file of the shared
    // one; empty when the save is refused (the box has been shown).
    QString SaveTarget(const QString& path);

    QString m_fileName;
    text::FileFormat m_format;
    QString m_sharedDir; // real path, ends in "/"; empty: none
    QString m_userDir;
    QString m_sharedRefusal;
    QString m_openFolder;
    QString m_saveFolder;
    QString m_importFolder; // where the last imported file was
    // PDFs go where documents go, not among the event files; then where the last one went.
    QString m_pdfFolder;
    QFont m_fontDialogFont; // the font the font dialog last gave
    QEventLoop* m_modalLoop = nullptr;
};

} // namespace plevo
