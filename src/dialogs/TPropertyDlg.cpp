/*
 * Builds a fixed-size settings dialog of four tabs and carries values between its widgets, the
 * caller's settings and the files behind them. The widgets are made once; Run then fills them,
 * blocks in exec and, on OK, copies the flags and the hint time back and writes the files. Colours
 * take a shorter way: a click on a panel stores the new colour in the caller's settings at once,
 * through a pointer that is set just while exec runs. Filling the file list also keeps its
 * encoding and unmatched lines for the later save, so SaveFileList must follow a successful
 * FillFileCheckList.
 */
#include "dialogs/TPropertyDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QColor>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "controls/TPlevoStringGrid1.h"
#include "data/files/AppPaths.h"
#include "data/files/Autostart.h"
#include "data/events/EventStore.h"
#include "data/events/Settings.h"
#include "dialogs/PublishPage.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/QtColor.h"
#include "platform/QtText.h"

namespace plevo {
namespace {

// In seconds. The spinner, copyIn and copyBack share these limits, so a stored 30 is shown as 10
// and written back as 10 on OK.
constexpr int kHintTimeMin = 2;
constexpr int kHintTimeMax = 10;

// One row of the categories tab. top is in layout pixels, before px() scales it, and the two names
// become the object names of the widgets.
struct RowPlace {
    EventCategory category;
    const char* checkName;
    const char* panelName;
    int top;
};

// The rows of the "События" tab, top to bottom; each check box belongs to the
// panel beside it.
constexpr std::array<RowPlace, kCategoryCount> kRows = {{
    {EventCategory::Holyday, "CheckBox2", "Panel2", 10},
    {EventCategory::Event, "CheckBox3", "Panel3", 40},
    {EventCategory::Birthday, "CheckBox4", "Panel4", 69},
    {EventCategory::Born, "CheckBox5", "Panel5", 99},
    {EventCategory::Memory, "CheckBox6", "Panel6", 129},
    {EventCategory::Christ, "CheckBox7", "Panel8", 158},
    {EventCategory::Users, "CheckBox8", "Panel9", 188},
}};

// The category must be in Categories(): the result of the search is dereferenced without a test
// for the end. A new row in kRows therefore needs its entry in that table too.
const CategoryInfo& InfoOf(EventCategory category)
{
    const auto& table = Categories();
    return *std::find_if(table.begin(), table.end(), [&](const CategoryInfo& info) { return info.category == category; });
}

// File names on this system are normally UTF-8; a name copied over in the
// Cyrillic code page still shows readably.
QString DisplayName(const std::string& name)
{
    return platform::FromUtf8(FileNameText(name));
}

// The dialog's face: the sans-serif with Cyrillic at the pixel height of the
// classic 8-point dialog font.
QFont DialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // At 96 dpi 8 points are 8 * 96 / 72 = 10.67, rounded to 11. A size in pixels does not change
    // with the dpi the desktop reports.
    font.setPixelSize(11);
    return font;
}

} // namespace

// CustomizeWindowHint with just the title hint asks for a title bar without a close button, which
// leaves OK, Cancel and Esc as the ways out.
TPropertyDlg::TPropertyDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PropertyDlg"));
    setWindowTitle(QStringLiteral("Настройки..."));
    // Comes before the scale and the child widgets: the caption below is measured in this font,
    // and the children inherit it.
    setFont(DialogFont());
    platform::SetHelpContext(this, platform::HelpContext::Settings);

    // The positions were laid out for a narrower dialog font: everything grows
    // in step with the caption that has the least room, so that no text is cut.
    const int captionWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("Время показа подсказок, сек"));
    // A caption 180 pixels wide gives 180 / 150 = 1.2, and a width of 289 then becomes 347. A
    // narrower font never shrinks the layout, because 1.0 is the floor. Every px() and place()
    // call reads scale_, so it has to be set before the first widget is placed.
    scale_ = std::max(1.0, captionWidth / 150.0);

    createButtons();
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    place(pages_, 8, 8, 289, 241);
    createGeneralTab();
    createCategoriesTab();
    createFilesTab();
    publish_ = new PublishPage;
    // The page is created without a parent; addTab hands it to the tab widget, which owns it from
    // then on.
    pages_->addTab(publish_, QStringLiteral("Публикация"));
    // Index 2 is the files tab, counted in the order of the addTab calls, so a tab inserted before
    // it changes which one the first showing opens on.
    pages_->setCurrentIndex(2);

    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, pages_);
    setFixedSize(px(304), px(286));

    PickColor = [this](BgrColor current) { return runColorPicker(current); };
}

// Each coordinate is rounded to the nearest pixel on its own: at scale 1.2 a left of 32 becomes 38
// (from 38.4) and a width of 75 becomes 90.
int TPropertyDlg::px(int layoutPixels) const
{
    return static_cast<int>(std::lround(layoutPixels * scale_));
}

void TPropertyDlg::place(QWidget* widget, int left, int top, int width, int height) const
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

void TPropertyDlg::createButtons()
{
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    place(ok_, 32, 256, 75, 25);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    place(cancel_, 168, 256, 75, 25);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TPropertyDlg::createGeneralTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabGeneral"));
    platform::SetHelpContext(page, platform::HelpContext::SettingsGeneralTab);

    // The reminder at login, in the free space above the hint time.
    remind_ = new QCheckBox(QStringLiteral("Напоминать при входе в систему"), page);
    remind_->setObjectName(QStringLiteral("CheckRemind"));
    place(remind_, 9, 14, 240, 17);

    remindDays_ = new QSpinBox(page);
    remindDays_->setObjectName(QStringLiteral("EditRemindDays"));
    remindDays_->setRange(0, ReminderSettings::kMaxDaysAhead);
    remindDays_->setWrapping(false);
    place(remindDays_, 27, 38, 33 + 15, 21);
    remindDaysLabel_ = new QLabel(QStringLiteral("дней вперёд"), page);
    // 27 + 48 + 6 = 81: the spinner's left edge, its width of 33 + 15 and a gap of 6.
    place(remindDaysLabel_, 27 + 48 + 6, 41, 120, 17);
    remindDaysLabel_->setBuddy(remindDays_);
    remindDays_->setAccessibleName(remindDaysLabel_->text());
    // These follow changes of the tick alone; the state at the start of a showing is set in Run.
    connect(remind_, &QCheckBox::toggled, remindDays_, &QWidget::setEnabled);
    connect(remind_, &QCheckBox::toggled, remindDaysLabel_, &QWidget::setEnabled);

    auto* reminderRule = new QFrame(page);
    reminderRule->setFrameShape(QFrame::HLine);
    reminderRule->setFrameShadow(QFrame::Sunken);
    place(reminderRule, 8, 112, 249, 3);

    auto* label = new QLabel(QStringLiteral("Время показа подсказок, сек"), page);
    label->move(px(9), px(129));
    // 154 layout pixels, ending 2 short of the spinner at 165. This is the caption that scale_ was
    // measured by: it takes up to 150 of them, so it fits at any scale.
    label->resize(px(165 - 9 - 2), px(17));

    timeHint_ = new QSpinBox(page);
    timeHint_->setObjectName(QStringLiteral("EditTimeHint"));
    timeHint_->setRange(kHintTimeMin, kHintTimeMax);
    timeHint_->setSingleStep(1);
    timeHint_->setWrapping(false);
    timeHint_->setAccessibleName(label->text());
    place(timeHint_, 165, 125, 33 + 15, 21);
    label->setBuddy(timeHint_);

    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    place(rule, 8, 152, 249, 3);

    futureEvents_ = new QCheckBox(QStringLiteral("Показывать будущие события"), page);
    futureEvents_->setObjectName(QStringLiteral("CheckBox1"));
    place(futureEvents_, 9, 163, 185, 17);
    // Replaces the 185 by 17 just given with the size the check box itself asks for; the position
    // stays.
    futureEvents_->adjustSize();

    pages_->addTab(page, QStringLiteral("Общие"));
}

void TPropertyDlg::createCategoriesTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabCategories"));
    platform::SetHelpContext(page, platform::HelpContext::SettingsCategoriesTab);

    // The index i stands for the same row in kRows, in rows_ and in PanelClick, so the three must
    // keep one order. The click handler captures it by value because the loop variable is gone by
    // the time of a click.
    for (int i = 0; i < kCategoryCount; ++i) {
        const RowPlace& row = kRows[static_cast<std::size_t>(i)];
        const QString caption = platform::FromUtf8(InfoOf(row.category).caption);

        auto* check = new QCheckBox(page);
        check->setObjectName(QLatin1String(row.checkName));
        check->setAccessibleName(caption);
        place(check, 25, row.top + 1, 17, 17);

        auto* panel = new QPushButton(caption, page);
        panel->setObjectName(QLatin1String(row.panelName));
        panel->setToolTip(QStringLiteral("Для изменения цвета\nнажми кнопку мышки"));
        panel->setCursor(Qt::PointingHandCursor);
        // Keeps OK the default button while a colour panel has the focus.
        panel->setAutoDefault(false);
        place(panel, 62, row.top, 185, 20);
        connect(panel, &QPushButton::clicked, this, [this, i] { PanelClick(i); });

        rows_[static_cast<std::size_t>(i)] = {check, panel};
        // A first look in the default colour; copyIn repaints the panel with the stored one before
        // each showing.
        paintPanel(i, InfoOf(row.category).defaultColor);
    }

    pages_->addTab(page, QStringLiteral("События"));
}

void TPropertyDlg::createFilesTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabFiles"));
    platform::SetHelpContext(page, platform::HelpContext::SettingsFilesTab);

    files_ = new QListWidget(page);
    files_->setObjectName(QStringLiteral("FilesCheck1"));
    files_->setAccessibleName(QStringLiteral("Выбери необходимые файлы"));
    files_->setViewMode(QListView::ListMode);
    files_->setFlow(QListView::TopToBottom);
    // With the top-to-bottom flow the names fill one column downwards and then go on in the next
    // one to the right.
    files_->setWrapping(true);
    files_->setResizeMode(QListView::Adjust);
    files_->setUniformItemSizes(true);
    files_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    files_->setSelectionMode(QAbstractItemView::SingleSelection);

    // Three columns of whole items; the height holds a whole number of them.
    const int frame = 2 * files_->frameWidth();
    const int itemHeight = std::max(px(13), QFontMetrics(font()).height() + 4);
    const int columnWidth = (px(275) - frame) / 3;
    // Integer division drops the part of an item that would be cut off. At scale 1, with a frame
    // of 2 and items 17 high, (186 - 2) / 17 = 10 items, and the list becomes 10 * 17 + 2 = 172
    // high.
    const int visibleItems = (px(186) - frame) / itemHeight;
    // The item height stays as set here; fitFileColumns replaces the width once the names are
    // known.
    files_->setGridSize(QSize(columnWidth, itemHeight));
    files_->setGeometry(px(2), px(2), px(275), visibleItems * itemHeight + frame);

    auto* label = new QLabel(QStringLiteral("Выбери необходимые файлы"), page);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(px(2), px(194), px(275), px(17));
    label->setBuddy(files_);

    pages_->addTab(page, QStringLiteral("Файлы"));
}

// The category colour is the colour of the text; the background is the grid's, so the caption
// shows how the colour reads there.
void TPropertyDlg::paintPanel(int row, BgrColor color)
{
    QPushButton* panel = rows_[static_cast<std::size_t>(row)].panel;
    const QString background = platform::ToQColor(TPlevoStringGrid1::kBackgroundBgr).name();
    panel->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: %1; color: %2; border: 1px solid; "
        "border-color: #ffffff #808080 #808080 #ffffff; }"
        "QPushButton:pressed { border-color: #808080 #ffffff #ffffff #808080; }"
        "QPushButton:focus { border: 1px dotted #000000; }")
                             .arg(background, platform::ToQColor(color).name()));
    // Keeps the colour as a number on the widget, since the style sheet holds it just as text.
    panel->setProperty("plevoColor", static_cast<qulonglong>(color));
}

void TPropertyDlg::copyIn(const DisplaySettings& settings)
{
    futureEvents_->setChecked(settings.ShowFutureEvent);
    for (int i = 0; i < kCategoryCount; ++i) {
        const EventCategory category = kRows[static_cast<std::size_t>(i)].category;
        rows_[static_cast<std::size_t>(i)].shown->setChecked(settings.Show(category));
        paintPanel(i, settings.Color(category));
    }
    timeHint_->setValue(std::clamp<std::int32_t>(settings.TimeShowHint, kHintTimeMin, kHintTimeMax));
}

ReminderSettings TPropertyDlg::reminderChoice() const
{
    return {remind_->isChecked(), remindDays_->value()};
}

// The settings file is left alone when the choice equals `before`, while the autostart entry is
// handled on each call. A failure of the first does not stop the second; each shows its own error
// box, and the caller learns of neither.
void TPropertyDlg::SaveReminder(const AppPaths& paths, const ReminderSettings& before) const
{
    const ReminderSettings chosen = reminderChoice();
    if (chosen != before) {
        if (const FileResult written = WriteReminderSettings(paths.SettingsPath, chosen); !written)
            platform::ShowFileError(parentWidget(), written.error());
    }
    // The entry runs this very program by its full path, so it is written
    // afresh on every OK: a program moved since still starts at the next login.
    const DataEnvironment env = DataEnvironment::OfThisProcess();
    const std::string entry = AutostartEntryPath(env);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const FileResult done = chosen.atLogin ? WriteAutostartEntry(entry, AutostartEntryText(program, ProgramIcon(env)))
                                           : RemoveAutostartEntry(entry);
    if (!done)
        platform::ShowFileError(parentWidget(), done.error());
}

// Colours are missing here on purpose of the flow: PanelClick has already stored them. Show() is
// assigned to, so it gives access to the stored flag itself.
void TPropertyDlg::copyBack(DisplaySettings& settings) const
{
    settings.ShowFutureEvent = futureEvents_->isChecked();
    for (int i = 0; i < kCategoryCount; ++i)
        settings.Show(kRows[static_cast<std::size_t>(i)].category) = rows_[static_cast<std::size_t>(i)].shown->isChecked();
    // The spinner's value is the last valid one whatever is left typed in its box.
    settings.TimeShowHint = std::clamp(timeHint_->value(), kHintTimeMin, kHintTimeMax);
}

// On a read error the check-list stays empty, the box is shown, and false keeps Run from opening
// the dialog. On success fileListEncoding_ and keptLines_ belong to the list just read, ready for
// SaveFileList.
bool TPropertyDlg::FillFileCheckList(const AppPaths& paths)
{
    files_->clear();
    FileListLines listed;
    if (const FileResult read = ReadFileList(paths.FileListPath, listed); !read) {
        platform::ShowFileError(parentWidget(), read.error());
        return false;
    }
    fileListEncoding_ = listed.encoding;
    // Pairs the event files found in the two dates folders with the entries of the list. Entries
    // without a file are set aside in keptLines_, so that OK does not drop them.
    MatchedFileList matched = MatchFileList(ListEventFiles(paths.DatesDir, paths.SharedDatesDir), listed.entries);
    keptLines_ = std::move(matched.unmatched);
    for (const FileChoice& file : matched.files) {
        // Given the list as its parent, the item is appended to it and owned by it.
        auto* item = new QListWidgetItem(DisplayName(file.name), files_);
        item->setToolTip(item->text());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(file.chosen ? Qt::Checked : Qt::Unchecked);
        // The name's own bytes, which SaveFileList reads back. The shown text may have been
        // converted from another code page and would no longer name the file.
        item->setData(Qt::UserRole, QByteArray(file.name.data(), static_cast<qsizetype>(file.name.size())));
    }
    // Gives the keyboard a row to start from; NoUpdate leaves that row unselected.
    if (files_->count() > 0)
        files_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    fitFileColumns();
    return true;
}

// Columns as wide as the longest name, three of them at least side by side;
// a name wider than the list gets one column of its own and a scroll bar.
void TPropertyDlg::fitFileColumns()
{
    const QFontMetrics metrics(files_->font());
    QStyleOptionButton check;
    const int checkWidth = files_->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &check, files_).width();
    int longest = 0;
    for (int i = 0; i < files_->count(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(files_->item(i)->text()));
    // At scale 1 with a frame width of 1 a third of the list is (275 - 2) / 3 = 91. A longest name
    // of 120 with a check box of 13 needs 120 + 13 + 12 = 145, so 145 is taken.
    const int width = std::max((px(275) - 2 * files_->frameWidth()) / 3, longest + checkWidth + px(12));
    files_->setGridSize(QSize(width, files_->gridSize().height()));
}

// Passes on the unticked names as well as the ticked ones, together with the lines set aside and
// the encoding found when the list was read.
FileResult TPropertyDlg::SaveFileList(const AppPaths& paths) const
{
    std::vector<FileChoice> chosen;
    for (int i = 0; i < files_->count(); ++i) {
        const QListWidgetItem* item = files_->item(i);
        const QByteArray name = item->data(Qt::UserRole).toByteArray();
        chosen.push_back({name.toStdString(), item->checkState() == Qt::Checked});
    }
    return WriteFileList(paths.FileListPath, chosen, keptLines_, fileListEncoding_);
}

TPropertyDlg::Outcome TPropertyDlg::Run(DisplaySettings& settings, const AppPaths& paths)
{
    copyIn(settings);
    const ReminderSettings reminder = ReadReminderSettings(paths.SettingsPath);
    remind_->setChecked(reminder.atLogin);
    remindDays_->setValue(reminder.daysAhead);
    // setChecked emits toggled just on a change. A new box is unticked, so setting it to unticked
    // again would leave the spinner and its label enabled.
    remindDays_->setEnabled(reminder.atLogin);
    remindDaysLabel_->setEnabled(reminder.atLogin);
    if (!FillFileCheckList(paths))
        return Outcome::NotShown;
    publish_->Load(paths);

    // PanelClick writes through this pointer, so it is set just for the time of exec and cleared
    // before any return below.
    running_ = &settings;
    const int result = exec();
    running_ = nullptr;
    if (result != QDialog::Accepted)
        return Outcome::Cancelled;

    copyBack(settings);
    // Shown from the shared folder: the choices hold for this run, and nothing is written.
    if (!paths.WritesRefused.empty()) {
        platform::ShowError(parentWidget(), platform::FromUtf8(paths.WritesRefused)
                                                + QStringLiteral("\nНастройки не сохранены, список файлов не изменен."));
        return Outcome::AcceptedFileListUnwritten;
    }
    // From here a failed write of the reminder or of the publishing page shows a box and the rest
    // still goes on; a failed file list ends the method with its own outcome.
    SaveReminder(paths, reminder);
    if (const FileResult written = publish_->Save(paths); !written)
        platform::ShowFileError(parentWidget(), written.error());
    if (const FileResult written = SaveFileList(paths); !written) {
        platform::ShowFileError(parentWidget(), written.error());
        return Outcome::AcceptedFileListUnwritten;
    }
    // Comes last and is reached just when the file list has been written.
    publish_->PublishIfWanted(paths);
    return Outcome::Accepted;
}

void TPropertyDlg::PanelClick(int row)
{
    // Outside a showing there are no settings to write to, and an emptied PickColor turns the
    // panels off.
    if (!running_ || !PickColor)
        return;
    const EventCategory category = kRows[static_cast<std::size_t>(row)].category;
    const std::optional<BgrColor> chosen = PickColor(running_->Color(category));
    if (!chosen)
        return;
    // Keeps the low 24 bits: 0x01FF8040 becomes 0xFF8040. The panel is then painted from the
    // stored value, so both agree.
    running_->Color(category) = *chosen & 0xFFFFFF;
    paintPanel(row, running_->Color(category));
    if (OnColorChanged)
        OnColorChanged();
}

// The picker is made on first use, as a child of this dialog, and used again afterwards. Its
// button captions are replaced where the button box can be found; otherwise they stay as Qt made
// them.
std::optional<BgrColor> TPropertyDlg::runColorPicker(BgrColor current)
{
    if (!colorPicker_) {
        colorPicker_ = new QColorDialog(this);
        colorPicker_->setObjectName(QStringLiteral("ColorDialog1"));
        colorPicker_->setWindowTitle(QStringLiteral("Цвет"));
        if (auto* buttons = colorPicker_->findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
            if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                cancel->setText(QStringLiteral("Отмена"));
        }
    }
    // Set on each call, because the reused picker still holds the colour of its last use.
    colorPicker_->setCurrentColor(platform::ToQColor(current));
    if (colorPicker_->exec() != QDialog::Accepted)
        return std::nullopt;
    return platform::FromQColor(colorPicker_->selectedColor());
}

} // namespace plevo
