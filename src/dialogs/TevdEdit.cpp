/*
 * Runs a text editor for event files as an application-modal window that blocks its caller in an
 * event loop until it is hidden. The current document is the text in RichEdit1 together with its
 * file name, format, caption and modified flag, and a file's name and format are taken over only
 * after its read or write has succeeded. New, Open and closing first pass SaveChangesPrompt, which
 * lets them go on after a completed save or a plain No. Files under the shared folder can be
 * opened, but saves of them are redirected to the user's folder. The file, font and printer
 * dialogs are called through function members preset in the constructor, so they can be replaced.
 */
#include "dialogs/TevdEdit.h"

#include "controls/TRichEditEx.h"
#include "data/files/AtomicFile.h"
#include "data/files/EditorText.h"
#include "data/files/TextFile.h"
#include "data/text/TextSearch.h"
#include "dialogs/EditorFontDialog.h"
#include "dialogs/EditorIcons.h"
#include "dialogs/FindDialog.h"
#include "dialogs/ReplaceDialog.h"
#include "platform/BusyCursor.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/QtText.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPageRanges>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <string>

namespace plevo {
namespace {

const QString kCaption = QStringLiteral("evd Редактор");
const QString kBoxTitle = QStringLiteral("Подтверждение");
const QString kPrintTitle = QStringLiteral("evd Файл");
const QString kAllFiles = QStringLiteral("Все файлы (*)");
// Stays below kAllFiles, which it copies: objects at namespace scope in one file are initialized
// in the order of their definitions.
const QStringList kFilters = {QStringLiteral("Файлы событий (*.evd)"), kAllFiles};

// QString holds UTF-16; encodeName gives the bytes the file system uses for the name, as the file
// functions here take them.
std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The editor writes a file by renaming a new one over it, so both the file and
// its folder must be writable; a choice that is not is refused at once rather
// than after the user's edits.
bool WritableTarget(QWidget* parent, const QString& path)
{
    // A file that does not exist yet is judged by its folder alone. For an existing one the file
    // is tested first, so its message wins when both are protected.
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    QString refused;
    if (file.exists() && !file.isWritable())
        refused = QStringLiteral("Файл %1 защищен от записи.").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    else if (!folder.isWritable())
        refused = QStringLiteral("Папка %1 защищена от записи.").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (refused.isEmpty())
        return true;
    platform::ShowError(parent, refused + QStringLiteral(" Выберите другой файл."));
    return false;
}

// The path with its links and "." and ".." resolved as far as it exists.
QString RealPath(const QString& path)
{
    // canonicalFilePath is empty for a file that does not exist, so then just the folder is
    // resolved and the name put back: with link pointing to /srv/dates, /data/link/new.evd becomes
    // /srv/dates/new.evd. If the folder does not exist either, the path is cleaned as text.
    const QFileInfo info(path);
    if (QString real = info.canonicalFilePath(); !real.isEmpty())
        return real;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

// A plain prefix test, so realFolder must be resolved and end with a slash, as SetSharedFolder
// stores it; without the slash /srv/dates would also match /srv/dates2/a.evd. An empty folder
// contains nothing.
bool LiesIn(const QString& path, const QString& realFolder)
{
    return !realFolder.isEmpty() && RealPath(path).startsWith(realFolder);
}

// The open and save dialogs differ only in title, mode and preset name; both
// ask again when the chosen file or its folder cannot be written, except for
// a file of `readOnlyFolder` (the shared one), which is saved elsewhere.
QString AskFileName(QWidget* parent, const QString& title, const char* objectName, QFileDialog::AcceptMode mode,
                    const QString& folder, const QString& currentFile, const QString& readOnlyFolder = {})
{
    // Each round builds a new dialog, and a refused choice has already shown its error box. The
    // loop ends with a usable path, or with an empty string when the user cancels.
    for (;;) {
        QFileDialog dialog(parent, title, folder);
        dialog.setObjectName(QLatin1String(objectName));
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilters(kFilters);
        // A name typed without a suffix gets this one: party becomes party.evd.
        dialog.setDefaultSuffix(QStringLiteral("evd"));
        if (!currentFile.isEmpty())
            dialog.selectFile(currentFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const QString path = dialog.selectedFiles().constFirst();
        // The shared folder is tested first, so its files get past the write test without an error
        // box.
        if (LiesIn(path, readOnlyFolder) || WritableTarget(parent, path))
            return path;
    }
}

QString RealOpenFileName(QWidget* parent, const QString& folder, const QString& sharedFolder)
{
    return AskFileName(parent, QStringLiteral("Открыть"), "OpenDialog1", QFileDialog::AcceptOpen, folder, {},
                       sharedFolder);
}

QString RealSaveFileName(QWidget* parent, const QString& folder, const QString& currentFile)
{
    // No shared folder is passed, so here each choice must be writable, including one inside that
    // folder.
    return AskFileName(parent, QStringLiteral("Сохранить как"), "SaveDialog1", QFileDialog::AcceptSave, folder, currentFile);
}

std::optional<QFont> RealChooseFont(QWidget* parent, const QFont& initial, const TevdEdit::ApplyFont& apply)
{
    EditorFontDialog dialog(initial, parent);
    // apply is captured by reference, which holds because the dialog is local and its signals end
    // before this function returns.
    QObject::connect(&dialog, &EditorFontDialog::Apply, &dialog, [&apply](const QFont& font) { apply(font); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.SelectedFont();
}

// Keeps a widget hidden whenever something shows it again.
class KeepHidden : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter must be installed on widgets only, since the cast is not checked. Returning false
    // lets the show event reach the widget as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ShowToParent)
            static_cast<QWidget*>(watched)->hide();
        return false;
    }
};

// The whole text is printed, always: no page range, no page list, no selection.
bool RealSetupPrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    // The print dialog on Linux shows its print range group whatever the
    // options say, and again whenever its options are unfolded.
    if (auto* range = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"))) {
        // The filter is a child of the widget it watches and is destroyed with it.
        range->installEventFilter(new KeepHidden(range));
        range->hide();
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Whatever range the dialog left in the printer is reset, so that all pages are printed.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    return true;
}

bool RealHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// Unlike AskFileName this asks once and does not test whether the target can be written. An empty
// string means the user cancelled.
QString RealPdfFileName(QWidget* parent, const QString& folder, const QString& proposedName)
{
    QFileDialog dialog(parent, QStringLiteral("Сохранить в PDF"), folder);
    dialog.setObjectName(QStringLiteral("PdfDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Файлы PDF (*.pdf)"), kAllFiles});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

const QString kLinePrefix = QStringLiteral("Ст: ");
const QString kColumnPrefix = QStringLiteral("Кол: ");
constexpr int kStatusPanelWidth = 50;
// The line and column panels hold numbers of up to this many digits whole: a
// file with ten million lines, or a line that long, is more than the editor holds.
constexpr int kStatusDigits = 7;

const QString kEncodingTip = QStringLiteral("Кодировка файла");
const QString kBomTip = QStringLiteral("Кодировка файла, с меткой порядка байтов (BOM)");

QLabel* StatusPanel(QWidget* parent, const QString& name)
{
    auto* panel = new QLabel(QStringLiteral(" "), parent);
    panel->setObjectName(name);
    panel->setFixedWidth(kStatusPanelWidth);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

// Widens `panel` to hold each of `texts` whole, in the panel's own face.
void FitPanel(QLabel* panel, const QStringList& texts)
{
    // The size hint depends on the text in the label, so each candidate is put in for measuring
    // and the shown text is restored at the end. The width never goes below kStatusPanelWidth.
    const QString shown = panel->text();
    int width = kStatusPanelWidth;
    for (const QString& text : texts) {
        panel->setText(text);
        width = std::max(width, panel->minimumSizeHint().width());
    }
    panel->setFixedWidth(width);
    panel->setText(shown);
}

// Widens `panel` to hold `prefix` and the widest number it can show: the
// widest digit of the face kStatusDigits times.
void FitNumberPanel(QLabel* panel, const QString& prefix)
{
    // Digits can differ in width in a proportional face, so the widest one is looked up. If that
    // is 8, the panel is measured with the prefix followed by 8888888.
    const QFontMetrics metrics(panel->font());
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    FitPanel(panel, {prefix + QString(kStatusDigits, widest)});
}

QString EncodingName(TextEncoding encoding)
{
    return platform::FromUtf8(text::EncodingName(encoding));
}

// Asks whether a text that code page 1251 cannot hold goes into `path` in
// UTF-8 instead, naming the first character that does not fit.
bool AgreesToUtf8(QWidget* parent, const QString& title, const QString& path, const text::Unencodable& bad)
{
    // An array of one code point for fromUcs4, which turns a character above U+FFFF into the
    // surrogate pair QString needs.
    const char32_t character[] = {bad.character};
    // The code is shown in upper-case hexadecimal with at least four digits: 0x2116 as U+2116,
    // 0x1F600 as U+1F600. All six values go into one arg call, so a percent sign and digit inside
    // the file name are not taken for another placeholder.
    const QString question =
        QStringLiteral("В тексте есть символы, которых нет в кодировке %1, первый из них — «%2» (U+%3) в строке %4.\n\n"
                       "Сохранить файл %5 в кодировке %6?\n"
                       "При ответе «Нет» файл не будет сохранен, текст останется в редакторе.")
            .arg(EncodingName(TextEncoding::Cp1251), QString::fromUcs4(character, 1),
                 QStringLiteral("%1").arg(uint(bad.character), 4, 16, QLatin1Char('0')).toUpper(),
                 QString::number(bad.line), QFileInfo(path).fileName(), EncodingName(TextEncoding::Utf8));
    return platform::AskYesNo(parent, title, question) == platform::BoxAnswer::Yes;
}

} // namespace

// The lambda for opening reads m_sharedDir when it is called, so a folder given to SetSharedFolder
// after construction takes effect. The other presets are plain functions or need no state of the
// window.
TevdEdit::TevdEdit(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , GetOpenFileName([this](QWidget* parent, const QString& folder) { return RealOpenFileName(parent, folder, m_sharedDir); })
    , GetSaveFileName(RealSaveFileName)
    , ChooseFont(RealChooseFont)
    , SetupPrinter(RealSetupPrinter)
    , HasPrinter(RealHasPrinter)
    , GetPdfFileName(RealPdfFileName)
    , GetImportFileName(editor::AskImportFileName)
    , ImportFile([](const QString& path) { return editor::RunImport(editor::QueryProgram(), path); })
    , m_pdfFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    setObjectName(QStringLiteral("evdEdit"));
    setWindowTitle(kCaption);
    setWindowIcon(EditorIcons::Window());
    platform::SetHelpContext(this, platform::HelpContext::Editor);
    // Otherwise a right click on the bars would bring up QMainWindow's own menu, in which the user
    // can hide the tool bar.
    setContextMenuPolicy(Qt::NoContextMenu);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    setFont(font);
    // The font dialog starts from this font, so it is kept equal to the one given to the editor.
    m_fontDialogFont = font;

    RichEdit1 = new TRichEditEx(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->SetTextFont(font);
    setCentralWidget(RichEdit1);
    connect(RichEdit1, &TRichEditEx::SelectionChange, this, &TevdEdit::RichEdit1SelectionChange);

    // The actions come first, because the menu and the tool bar just arrange them.
    CreateActions();
    CreateMenu();
    CreateToolBar();
    CreateStatusBar();
    CreateDialogs();

    resize(544, 375);
    setMinimumSize(250, 200);
    RichEdit1->setFocus();
    // Fills the line and column panels without waiting for the caret to move. It needs the panels,
    // so it comes after CreateStatusBar.
    RichEdit1SelectionChange();
}

TevdEdit::~TevdEdit() = default;

// Each command is one QAction that the menu and the tool bar share, so its text, shortcut and
// handler are set in one place. The icons are meant for the buttons and are kept out of the menu.
void TevdEdit::CreateActions()
{
    const auto action = [this](const char* name, const QString& text, const QKeySequence& shortcut,
                               void (TevdEdit::*handler)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        a->setIconVisibleInMenu(false);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    m_new = action("New1", QStringLiteral("Новый"), QKeySequence(Qt::CTRL | Qt::Key_N), &TevdEdit::New1Click);
    m_open = action("Open1", QStringLiteral("Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O), &TevdEdit::Button1Click);
    m_save = action("Save1", QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S), &TevdEdit::Button2Click);
    m_saveAs = action("SaveAs1", QStringLiteral("Сохранить как..."), {}, &TevdEdit::Button3Click);
    m_font = action("Font1", QStringLiteral("Шрифт..."), {}, &TevdEdit::Button5Click);
    m_print = action("Print1", QStringLiteral("Печать..."), QKeySequence(Qt::CTRL | Qt::Key_P), &TevdEdit::Button6Click);
    m_exit = action("Exit1", QStringLiteral("Выход"), {}, &TevdEdit::Button4Click);
    m_find = action("Find1", QStringLiteral("Найти..."), {}, &TevdEdit::Button8Click);
    m_replace = action("Replace1", QStringLiteral("Заменить..."), {}, &TevdEdit::Button9Click);
    m_import = action("Import1", QStringLiteral("Импорт..."), {}, &TevdEdit::Import1Click);

    m_open->setIcon(EditorIcons::OpenFile());
    m_open->setToolTip(QStringLiteral("Открыть файл"));
    m_save->setIcon(EditorIcons::SaveFile());
    m_save->setToolTip(QStringLiteral("Сохранить файл"));
    m_font->setIcon(EditorIcons::Font());
    m_font->setToolTip(QStringLiteral("Изменить шрифт"));
    m_print->setIcon(EditorIcons::Print());
    m_print->setToolTip(QStringLiteral("Напечатать файл"));
    m_find->setIcon(EditorIcons::Find());
    m_find->setToolTip(QStringLiteral("Найти текст"));
    m_import->setIcon(EditorIcons::Import());
    m_import->setToolTip(QStringLiteral("Импорт дат из контактов и календарей"));
}

void TevdEdit::CreateMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(m_new);
    file->addAction(m_open);
    file->addAction(m_save);
    file->addAction(m_saveAs);
    file->addAction(m_import);
    file->addAction(m_font);
    file->addSeparator();
    file->addAction(m_print);
    file->addSeparator();
    file->addAction(m_exit);

    QMenu* search = menuBar()->addMenu(QStringLiteral("Поиск"));
    search->setObjectName(QStringLiteral("Search1"));
    search->addAction(m_find);
    search->addAction(m_replace);
}

void TevdEdit::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Панель"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setFixedHeight(26);
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 1px; }"
                                            "QToolBar::separator { width: 8px; }"));
    // Counts buttons and not separators, giving ToolButton1 for Open up to ToolButton6 for Find. A
    // button inserted in between renames those after it.
    int number = 0;
    const auto button = [this, &number](QAction* action) {
        m_toolBar->addAction(action);
        // The tool bar makes the widget itself when the action is added; it is fetched back here
        // to name and size it.
        QWidget* widget = m_toolBar->widgetForAction(action);
        widget->setObjectName(QStringLiteral("ToolButton%1").arg(++number));
        widget->setFixedSize(23, 22);
        if (auto* tool = qobject_cast<QToolButton*>(widget))
            tool->setAutoRaise(true);
    };
    button(m_open);
    button(m_save);
    button(m_import);
    m_toolBar->addSeparator();
    button(m_font);
    m_toolBar->addSeparator();
    button(m_print);
    m_toolBar->addSeparator();
    button(m_find);
    m_toolBar->addSeparator();
}

void TevdEdit::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(19);
    m_linePanel = StatusPanel(bar, QStringLiteral("StatusLine"));
    m_columnPanel = StatusPanel(bar, QStringLiteral("StatusColumn"));
    m_sparePanel = StatusPanel(bar, QStringLiteral("StatusSpare"));
    m_encodingPanel = StatusPanel(bar, QStringLiteral("StatusEncoding"));
    FitNumberPanel(m_linePanel, kLinePrefix);
    FitNumberPanel(m_columnPanel, kColumnPrefix);
    // Measured for both encodings, so the panel keeps its width when the format changes.
    FitPanel(m_encodingPanel, {EncodingName(TextEncoding::Cp1251), EncodingName(TextEncoding::Utf8)});
    m_encodingPanel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_linePanel);
    bar->addWidget(m_columnPanel);
    bar->addWidget(m_sparePanel);
    // At the right end, where desktop editors show a file's encoding.
    bar->addPermanentWidget(m_encodingPanel);
    // Needs m_encodingPanel, so it comes after the panels are made. It shows the format that a
    // new, empty document starts with.
    SetFormat({});
}

// The shared folder is stored resolved and with a slash at its end, because LiesIn compares it as
// a prefix and the save methods cut a path at its length. An empty one turns the redirection off.
// userDir is joined to the rest of a path with nothing in between, so it has to come with its own
// slash at the end.
void TevdEdit::SetSharedFolder(const QString& sharedDir, const QString& userDir, const QString& refusal)
{
    m_sharedDir = sharedDir.isEmpty() ? QString() : RealPath(sharedDir) + QLatin1Char('/');
    m_userDir = userDir;
    m_sharedRefusal = refusal;
}

// Gives the path a save may really write to. A path outside the shared folder comes back
// unchanged; an empty result means that the save cannot take place and that the user has been told
// why.
QString TevdEdit::SaveTarget(const QString& path)
{
    if (!LiesIn(path, m_sharedDir))
        return path;
    const QString name = QFileInfo(path).fileName();
    if (m_userDir.isEmpty()) {
        platform::ShowError(this, QStringLiteral("Файл %1 не сохранен.\n%2").arg(name, m_sharedRefusal));
        return {};
    }
    // Keeps the place below the shared folder: with /srv/shared/ and /home/u/data/ the file
    // /srv/shared/dates/a.evd goes to /home/u/data/dates/a.evd. The path is resolved first, since
    // the stored length fits just the resolved form.
    const QString target = m_userDir + RealPath(path).mid(m_sharedDir.size());
    const QString folder = QFileInfo(target).absolutePath();
    // The user's folder may not have this subfolder yet, and the write needs it.
    if (!QDir().mkpath(folder)) {
        platform::ShowError(this, QStringLiteral("Файл %1 не сохранен: не удалось создать папку %2.")
                                      .arg(name, QDir::toNativeSeparators(folder)));
        return {};
    }
    return target;
}

// WriteTo encodes with m_format, so changing both here keeps the panel showing what the next save
// will use.
void TevdEdit::SetFormat(const text::FileFormat& format)
{
    m_format = format;
    m_encodingPanel->setText(EncodingName(format.encoding.encoding));
    m_encodingPanel->setToolTip(format.encoding.bom ? kBomTip : kEncodingTip);
}

// Both dialogs are made once and live as long as the window, which keeps their texts between uses.
// Each connection passes its dialog along, because Search takes the text and the options from the
// one that asked.
void TevdEdit::CreateDialogs()
{
    m_findDialog = new FindDialog(this);
    connect(m_findDialog, &FindDialog::Find, this, [this] { FindDialog1Find(m_findDialog); });
    m_replaceDialog = new ReplaceDialog(this);
    connect(m_replaceDialog, &ReplaceDialog::Find, this, [this] { FindDialog1Find(m_replaceDialog); });
    connect(m_replaceDialog, &ReplaceDialog::Replace, this, [this] { ReplaceDialog1Replace(m_replaceDialog); });
}

void TevdEdit::RunModal(const QString& datesDir)
{
    // A call while the window is open does nothing; a second loop would overwrite m_modalLoop, and
    // the first could no longer be ended.
    if (isVisible())
        return;
    m_openFolder = datesDir;
    m_saveFolder = datesDir;
    // A new user's own dates folder is empty: the dates to open are the shared ones.
    if (const QString sharedDates = m_sharedDir + QStringLiteral("dates/");
        !m_sharedDir.isEmpty() && !LiesIn(datesDir, m_sharedDir) && QFileInfo(sharedDates).isDir()
        && QDir(datesDir).entryList({QStringLiteral("*.evd")}, QDir::Files).isEmpty())
        m_openFolder = sharedDates;
    // Each showing starts with an empty document that has no name and the default format.
    RichEdit1->Clear();
    m_fileName.clear();
    SetFormat({});
    setWindowTitle(kCaption);

    // Set before show, because a change of modality has no effect on a window that is already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    RichEdit1->setFocus();

    // The caller waits here while the window works. hideEvent ends the loop through m_modalLoop,
    // which points to this local object and must not outlive it.
    QEventLoop loop;
    m_modalLoop = &loop;
    // The window may be destroyed while the loop runs; the member is then gone and must not be
    // touched.
    QPointer<TevdEdit> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self)
        m_modalLoop = nullptr;
}

void TevdEdit::closeEvent(QCloseEvent* event)
{
    // A hidden window closes without a question. Ignoring the event keeps the window open, so the
    // loop in RunModal goes on.
    if (isVisible() && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // The two dialogs are windows of their own and are hidden together with the editor. Accepting
    // the event then hides the editor, and hideEvent ends the loop.
    m_findDialog->hide();
    m_replaceDialog->hide();
    event->accept();
}

void TevdEdit::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance when the window is minimized,
    // and must not end the modal run.
    if (!event->spontaneous() && m_modalLoop)
        m_modalLoop->quit();
}

bool TevdEdit::FormCloseQuery()
{
    const bool close = SaveChangesPrompt();
    setWindowTitle(kCaption);
    return close;
}

// True means that the caller may throw the current text away. An unmodified text is let go without
// a question.
bool TevdEdit::SaveChangesPrompt()
{
    if (!RichEdit1->Modified())
        return true;
    const QString name = QFileInfo(m_fileName).fileName();
    const QString question = name.isEmpty() ? QStringLiteral("Файл изменен. Сохранить его?")
                                            : QStringLiteral("Файл %1 изменен. Сохранить его?").arg(name);
    switch (platform::AskYesNoCancel(this, kBoxTitle, question)) {
    case platform::BoxAnswer::Yes:
        // Only a save that took place lets the command go on: after a
        // cancelled save dialog or a failed write, New, Open or closing would
        // throw away the text the user has just asked to keep.
        return Save() == SaveOutcome::Saved;
    case platform::BoxAnswer::No:
        return true;
    // Cancel ends here, as does any answer other than Yes and No, and the text is kept.
    default:
        return false;
    }
}

void TevdEdit::New1Click()
{
    if (!SaveChangesPrompt())
        return;
    RichEdit1->Clear();
    m_fileName.clear();
    SetFormat({});
    setWindowTitle(kCaption);
}

void TevdEdit::Button1Click()
{
    // Asked before the file dialog, so a cancelled dialog or a failed read below leaves the
    // document in place, saved or not as the user answered.
    if (!SaveChangesPrompt())
        return;
    const QString path = GetOpenFileName(this, m_openFolder);
    if (path.isEmpty())
        return;
    std::string bytes;
    if (const FileResult read = ReadFileBytes(PathBytes(path), bytes); !read) {
        platform::ShowFileError(this, read.error());
        return;
    }
    // Decoding gives the text and the format it was stored in; the format is kept so that a later
    // save writes the file the same way.
    const text::EditorFile file = text::DecodeForEditor(bytes);
    RichEdit1->SetText(platform::FromUtf8(file.text));
    SetFormat(file.format);
    SetCaptionFor(path);
    // Kept absolute, so that the name does not depend on the current directory.
    m_fileName = QFileInfo(path).absoluteFilePath();
}

void TevdEdit::Button2Click()
{
    Save();
}

void TevdEdit::Button3Click()
{
    SaveAs();
}

TevdEdit::SaveOutcome TevdEdit::Save()
{
    if (m_fileName.isEmpty())
        return SaveAs();
    // A shared file is saved as the user's own copy, which is the file from then on.
    const QString target = SaveTarget(m_fileName);
    // SaveTarget has already shown the reason.
    if (target.isEmpty())
        return SaveOutcome::Failed;
    const SaveOutcome outcome = WriteTo(target);
    if (outcome == SaveOutcome::Saved) {
        // True when a shared file has just been written as the user's copy. The name and the
        // caption move to the copy only now, after the write.
        if (target != m_fileName) {
            m_fileName = QFileInfo(target).absoluteFilePath();
            SetCaptionFor(m_fileName);
        }
        // Reached just after a successful write; after a failure the text still counts as modified
        // and the next prompt asks again.
        RichEdit1->SetModified(false);
        if (OnSaved)
            OnSaved();
    }
    return outcome;
}

TevdEdit::SaveOutcome TevdEdit::SaveAs()
{
    // A shared file is offered under its name in the user's folder.
    const QString current = LiesIn(m_fileName, m_sharedDir) && !m_userDir.isEmpty()
        ? m_userDir + RealPath(m_fileName).mid(m_sharedDir.size())
        : m_fileName;
    const QString path = GetSaveFileName(this, m_saveFolder, current);
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    // A path picked inside the shared folder is redirected here as well, so the file written can
    // differ from the one picked.
    const QString chosen = SaveTarget(QFileInfo(path).absoluteFilePath());
    if (chosen.isEmpty())
        return SaveOutcome::Failed;
    // The chosen path becomes the current file only once the text is in it:
    // after a failed write the prompt and Save still mean the file the caption names.
    const QString target = QFileInfo(chosen).absoluteFilePath();
    // Passes on both a failed write and a refused change to UTF-8, with the current name and the
    // modified flag unchanged.
    if (const SaveOutcome outcome = WriteTo(target); outcome != SaveOutcome::Saved)
        return outcome;
    m_fileName = target;
    RichEdit1->SetModified(false);
    SetCaptionFor(m_fileName);
    if (OnSaved)
        OnSaved();
    return SaveOutcome::Saved;
}

// Writes in the current file's format. Text that code page 1251 cannot hold
// is never written as "?": the user may have the file saved in UTF-8, which
// holds every character, and it stays UTF-8 from then on; otherwise nothing
// is written and the text stays as it is.
TevdEdit::SaveOutcome TevdEdit::WriteTo(const QString& path)
{
    const std::string utf8 = RichEdit1->Text().toStdString();
    // Works on a copy, so that a refusal or a failed write leaves m_format as it was.
    text::FileFormat format = m_format;
    text::Unencodable bad;
    // No value means that some character does not fit the encoding; bad then describes the first
    // one for the question.
    std::optional<std::string> bytes = text::EncodeForFile(utf8, format, &bad);
    if (!bytes) {
        if (!AgreesToUtf8(this, kBoxTitle, path, bad))
            return SaveOutcome::Cancelled;
        format = text::AsUtf8(format);
        bytes = text::EncodeForFile(utf8, format);
    }
    if (const FileResult written = WriteFileAtomic(PathBytes(path), *bytes); !written) {
        platform::ShowFileError(this, written.error());
        return SaveOutcome::Failed;
    }
    // The format is taken over after the write, so the panel names the encoding of a file that
    // really exists.
    SetFormat(format);
    return SaveOutcome::Saved;
}

void TevdEdit::Button5Click()
{
    // While the dialog is open, its Apply button reaches the editor through FontDialog1Apply.
    // Cancelling afterwards undoes nothing: a font already applied stays.
    const std::optional<QFont> chosen = ChooseFont(this, m_fontDialogFont, [this](const QFont& font) { FontDialog1Apply(font); });
    if (!chosen)
        return;
    m_fontDialogFont = *chosen;
    RichEdit1->SetTextFont(*chosen);
}

void TevdEdit::FontDialog1Apply(const QFont& font)
{
    m_fontDialogFont = font;
    RichEdit1->SetTextFont(font);
}

void TevdEdit::Button6Click()
{
    // Asked first, because without a printer the print dialog is not opened and the text can go
    // into a PDF file instead.
    if (!HasPrinter()) {
        SaveAsPdf();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!SetupPrinter(this, printer))
        return;
    // A file printer left without a file would swallow the job without a word.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        platform::ShowError(this, QStringLiteral("Не удалось напечатать файл: не выбран файл для печати."));
        return;
    }
    // The chosen printer can turn out to be unusable; this is caught before any page is laid out.
    if (!printer.isValid()) {
        platform::ShowError(this, QStringLiteral("Не удалось напечатать файл: принтер «%1» недоступен.").arg(printer.printerName()));
        return;
    }
    PrintTo(printer);
}

// What a user without a printer does instead: the same pages, into a PDF file.
void TevdEdit::SaveAsPdf()
{
    if (platform::AskYesNo(this, kBoxTitle, QStringLiteral("В системе нет принтера. Сохранить текст в файл PDF?"))
        != platform::BoxAnswer::Yes)
        return;
    // completeBaseName cuts just the last suffix, so a.b.evd is proposed as a.b.pdf. A text
    // without a name gets no proposal.
    const QString proposed = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).completeBaseName() + QStringLiteral(".pdf");
    const QString path = GetPdfFileName(this, m_pdfFolder, proposed);
    if (path.isEmpty())
        return;
    // Remembered before printing, so the next PDF starts in this folder even if this one fails.
    m_pdfFolder = QFileInfo(path).absolutePath();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintTo(printer);
}

void TevdEdit::PrintTo(QPrinter& printer)
{
    printer.setDocName(kPrintTitle);
    RichEdit1->Print(printer);
    // The printer's state is looked at after the job. For the message an output file name tells
    // printing into a file from printing on a device.
    if (printer.printerState() != QPrinter::Error)
        return;
    platform::ShowError(this, printer.outputFileName().isEmpty()
                                  ? QStringLiteral("Не удалось напечатать файл: принтер «%1» недоступен.").arg(printer.printerName())
                                  : QStringLiteral("Не удалось напечатать в файл %1.").arg(QDir::toNativeSeparators(printer.outputFileName())));
}

void TevdEdit::Button4Click()
{
    // Goes through closeEvent, so leaving by the menu asks about unsaved changes just as the title
    // bar button does.
    close();
}

void TevdEdit::Button8Click()
{
    // show alone changes nothing for a dialog that is already open behind another window, hence
    // raise and activateWindow.
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void TevdEdit::Button9Click()
{
    m_replaceDialog->show();
    m_replaceDialog->raise();
    m_replaceDialog->activateWindow();
}

// The lines go into the text for the user to check, change and save; the
// summary stays in the status bar a while.
void TevdEdit::Import1Click()
{
    constexpr int kSummaryMilliseconds = 30000;
    // The first import starts in the folder for opening files, later ones where the last import
    // file was picked.
    const QString path = GetImportFileName(this, m_importFolder.isEmpty() ? m_openFolder : m_importFolder);
    if (path.isEmpty())
        return;
    m_importFolder = QFileInfo(path).absolutePath();
    editor::ImportedLines imported;
    {
        // The inner block ends the busy cursor before an error box can appear.
        const platform::BusyCursor busy;
        imported = ImportFile(path);
    }
    // Inserted before ok is looked at, so lines that came with a failed import still reach the
    // text.
    editor::InsertLines(*RichEdit1, imported.lines);
    statusBar()->showMessage(imported.summary, kSummaryMilliseconds);
    if (!imported.ok)
        platform::ShowError(this, QStringLiteral("Импорт из файла %1: %2")
                                      .arg(QDir::toNativeSeparators(path), imported.summary));
}

void TevdEdit::FindDialog1Find(QObject* sender)
{
    Search(sender);
}

// Starts from the options of the replace dialog; the find dialog overrides letter case and whole
// words, and for the replace dialog they stay. A sender that is neither dialog leaves the search
// text empty and finds nothing.
bool TevdEdit::Search(QObject* sender)
{
    QString what;
    text::SearchOptions options = text::kReplaceSearch;
    if (sender == m_findDialog) {
        what = m_findDialog->FindText();
        options.matchCase = m_findDialog->MatchCase();
        options.wholeWord = m_findDialog->WholeWord();
    } else if (sender == m_replaceDialog) {
        what = m_replaceDialog->FindText();
    }
    if (what.isEmpty())
        return false;
    // The views point into this string, so it has to stay alive during the search. Positions and
    // lengths count UTF-16 units, as QString and the editor do.
    const QString text = RichEdit1->Text();
    const std::optional<std::size_t> at = text::FindNext(platform::Utf16View(text), platform::Utf16View(what), Selection(), options);
    if (!at) {
        ShowNotFound(what);
        return false;
    }
    // The match becomes the selection, and the next search gets it through Selection() to go on
    // from.
    RichEdit1->SetSelection(int(*at), int(what.size()));
    return true;
}

void TevdEdit::ReplaceDialog1Replace(QObject* sender)
{
    if (sender != m_replaceDialog || m_replaceDialog->FindText().isEmpty())
        return;
    const QString findText = m_replaceDialog->FindText();
    const QString replaceText = m_replaceDialog->ReplaceText();
    // This has to be read while the signal is being answered, since the dialog resets the flag as
    // soon as the emit returns.
    if (m_replaceDialog->ReplaceAll()) {
        ReplaceAllOccurrences(findText, replaceText);
        return;
    }
    const QString text = RichEdit1->Text();
    const std::optional<std::size_t> at = text::ReplaceTarget(platform::Utf16View(text), platform::Utf16View(findText), Selection());
    if (!at) {
        ShowNotFound(findText);
        return;
    }
    // The match is selected first and then replaced as the selection. It is as long as the search
    // text, also where the letter case differs.
    RichEdit1->SetSelection(int(*at), int(findText.size()));
    RichEdit1->ReplaceSelection(replaceText);
}

// The occurrences are found in one pass over the text and replaced one by one
// inside one edit block: one undo step, one relayout. Each replacement stays
// inside its line, so the document keeps its lines instead of building them
// all anew as setting the whole text would.
void TevdEdit::ReplaceAllOccurrences(const QString& findText, const QString& replaceText)
{
    {
        // Lives in the inner block, so that the cursor is back to normal before the message box
        // below.
        const platform::BusyCursor busy;
        const QString text = RichEdit1->Text();
        const std::optional<text::ReplaceAllPlan> plan = text::PlanReplaceAll(
            platform::Utf16View(text), platform::Utf16View(findText), platform::Utf16View(replaceText), Selection());
        if (plan) {
            QTextCursor edit(RichEdit1->document());
            edit.beginEditBlock();
            // From the end backwards, so that the positions ahead still hold;
            // each occurrence changed only where it differs from the replacement.
            const std::u16string_view all = platform::Utf16View(text);
            // With "aa bb aa" and "aa" replaced by "c" the positions are 0 and 6. Changing 6 first
            // leaves 0 valid; the other way round the second occurrence would have moved to 5.
            for (auto at = plan->positions.rbegin(); at != plan->positions.rend(); ++at) {
                const text::SmallestEdit change = text::SmallestEditOf(
                    all.substr(*at, std::size_t(findText.size())), platform::Utf16View(replaceText));
                if (change.removed == 0 && change.inserted.empty())
                    continue;
                // The cursor selects the part to remove and insertText replaces it. For an
                // occurrence at 10 with offset 1 and one character removed, 11 to 12 is selected.
                // With nothing removed the selection is empty and the text is simply inserted.
                edit.setPosition(int(*at + change.offset));
                edit.setPosition(int(*at + change.offset + change.removed), QTextCursor::KeepAnchor);
                edit.insertText(platform::FromUtf16(change.inserted));
            }
            edit.endEditBlock();
            // Replacing counts as a change even where the texts were equal.
            RichEdit1->SetModified(true);
            // Set after all the edits, so the planned caret is a position in the finished text.
            edit.setPosition(int(plan->caret));
            RichEdit1->setTextCursor(edit);
        }
    }
    ShowNotFound(findText);
}

text::Selection TevdEdit::Selection() const
{
    return {std::size_t(RichEdit1->SelStart()), std::size_t(RichEdit1->SelLength())};
}

void TevdEdit::ShowNotFound(const QString& findText)
{
    // Joined with + rather than arg, so percent signs in the search text appear as typed.
    platform::ShowInformation(this, QStringLiteral("Поиск"), QStringLiteral("Строка \"") + findText + QStringLiteral("\" не найдена!"));
}

void TevdEdit::SetCaptionFor(const QString& path)
{
    setWindowTitle(kCaption + QStringLiteral(": ") + QFileInfo(path).fileName());
}

void TevdEdit::RichEdit1SelectionChange()
{
    const int position = RichEdit1->SelStart();
    const int line = RichEdit1->LineFromChar(position);
    const int column = position - RichEdit1->LineIndex(line);
    m_linePanel->setText(kLinePrefix + QString::number(line + 1));
    m_columnPanel->setText(kColumnPrefix + QString::number(column + 1));
}

} // namespace plevo
