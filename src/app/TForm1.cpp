#include "app/TForm1.h"

#include "app/AppIcons.h"
#include "app/TAboutBox.h"
#include "controls/EventGridLook.h"
#include "controls/MainCalendar.h"
#include "controls/TPlevoStringGrid1.h"
#include "controls/TvxCalendar.h"
#include "controls/TvxCalendarQtLocale.h"
#include "data/views/CappedList.h"
#include "data/views/GridTable.h"
#include "data/views/Views.h"
#include "dialogs/TPropertyDlg.h"
#include "dialogs/TevdEdit.h"
#include "platform/Help.h"
#include "platform/Hints.h"
#include "platform/MessageBoxes.h"
#include "platform/OutOfMemory.h"
#include "platform/QtText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>

namespace plevo {
namespace {

using platform::FromUtf8;

constexpr int kClientWidth = 557;
constexpr int kClientHeight = 413;

// A day has a few dozen names at most; a name-day file that gives a day
// thousands shows the first of them and how many more there are, instead of
// laying out every one.
constexpr std::size_t kMostNameDaysShown = 100;

QFont PixelFont(int pixels, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QLabel* CaptionLabel(QWidget* parent, const QString& name, const QRect& box, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(box);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(PixelFont(11, true));
    SetTextColor(label, color);
    return label;
}

QToolButton* FlatButton(QWidget* parent, const QString& name, const QString& hint, int left, int width)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setIconSize(QSize(16, 16));
    button->setGeometry(left, 2, width, 22);
    return button;
}

// The search field holds up to 25 characters, a character beyond the Basic
// Multilingual Plane counted once although Qt counts it twice.
class CharacterLimit : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return input.toUcs4().size() <= kMaxSearchChars ? Acceptable : Invalid;
    }
    static constexpr qsizetype kMaxSearchChars = 25;
};

// The calendar speaks Russian like the rest of the window, whatever the
// system language; the first day of the week stays the user's.
class CalendarNames : public CalendarLocale {
public:
    std::string FirstDayDigit() const override { return user_.FirstDayDigit(); }
    std::string LongMonthName(int month) const override { return russian_.LongMonthName(month); }
    std::string ShortDayName(int weekday) const override { return russian_.ShortDayName(weekday); }
    std::string ShortDate(CivilDate date) const override { return russian_.ShortDate(date); }

private:
    TvxCalendarQtLocale user_{QLocale::system()};
    TvxCalendarQtLocale russian_{QLocale(QLocale::Russian, QLocale::Russia)};
};

// Where the focus rule watches: the widget itself and, for scroll areas, the
// viewport that receives the mouse.
QWidget* MouseTarget(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area->viewport();
    return widget;
}

// Loads a list anew into a list of its own and puts it in the place of `held`
// only when the whole load fits in memory; when it does not, `held` is kept
// and the box says so (`keptNote`) unless it is empty. A file that cannot be
// read is reported after the swap.
template <class List, class Load>
void LoadInPlaceOf(QWidget* parent, List& held, const QString& what, const QString& keptNote, Load&& load)
{
    auto loaded = std::make_unique<List>();
    FileResult result;
    const QString message = platform::OutOfMemoryText(what, held.empty() ? QString() : keptNote);
    if (!platform::RunUnlessOutOfMemory(
            parent, message, [&] { result = load(*loaded); }, [&] { loaded.reset(); }))
        return;
    held.swap(*loaded);
    loaded.reset();
    if (!result)
        platform::ShowFileError(parent, result.error());
}

} // namespace

TForm1::TForm1(AppPaths paths, QWidget* parent, std::shared_ptr<const CalendarClock> clock)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , paths_(std::move(paths))
    , clock_(std::move(clock))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Plevo Calendar"));
    setWindowIcon(AppIcons::WindowIcon());
    setFont(PixelFont(11));
    setFixedSize(kClientWidth, kClientHeight);
    platform::SetHelpContext(this, platform::HelpContext::MainWindow);

    createToolBar();
    createTabs();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createToolBar()
{
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, kClientWidth, 29);
    ToolBar2 = new QWidget(ToolBar1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setGeometry(0, 2, kClientWidth, 26);

    sbTools = FlatButton(ToolBar2, QStringLiteral("sbTools"), QStringLiteral("Настройки..."), 0, 23);
    sbTools->setIcon(AppIcons::ToolsIcon());
    sbEdit = FlatButton(ToolBar2, QStringLiteral("sbEdit"), QStringLiteral("evd Редактор"), 23, 23);
    sbEdit->setIcon(AppIcons::EditIcon());

    // The red "Plevo" is wider than a picture button; the exit button moves on.
    const QFont plevoFont = PixelFont(11, true, true);
    constexpr int plevoWidth = 40;
    SpeedButton1 = FlatButton(ToolBar2, QStringLiteral("SpeedButton1"), QStringLiteral("О программе"), 46, plevoWidth);
    SpeedButton1->setText(QStringLiteral("Plevo"));
    SpeedButton1->setFont(plevoFont);
    SetTextColor(SpeedButton1, Qt::red);
    sbExit = FlatButton(ToolBar2, QStringLiteral("sbExit"), QStringLiteral("Выход из программы"), 46 + plevoWidth, 23);
    sbExit->setIcon(AppIcons::ExitIcon());

    connect(sbTools, &QToolButton::clicked, this, &TForm1::sbToolsClick);
    connect(sbEdit, &QToolButton::clicked, this, &TForm1::sbEditClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(sbExit, &QToolButton::clicked, this, &TForm1::sbExitClick);
}

void TForm1::createTabs()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 30, kClientWidth, kClientHeight - 30);
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);

    struct PageInfo {
        const char* name;
        QString caption;
        platform::HelpContext helpContext;
        void (TForm1::*create)(QWidget*);
    };
    const PageInfo pages[] = {
        {"TabSheet1", QStringLiteral("Календарь"), platform::HelpContext::DayTab, &TForm1::createDayPage},
        {"TabSheet2", QStringLiteral("Хронолог"), platform::HelpContext::YearTab, &TForm1::createYearPage},
        {"TabSheet3", QStringLiteral("Архивариус"), platform::HelpContext::KeywordTab, &TForm1::createKeywordPage},
    };
    for (const PageInfo& info : pages) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(info.name));
        platform::SetHelpContext(page, info.helpContext);
        page->installEventFilter(this);
        (this->*info.create)(page);
        PageControl1->addTab(page, info.caption);
    }
    PageControl1->setCurrentIndex(0);
}

void TForm1::createDayPage(QWidget* page)
{
    setUpCalendar();
    vxCalendar1->setParent(page);
    vxCalendar1->move(0, 2); // it keeps the size its cells give it: 178 x 156

    GroupBox1 = new QGroupBox(QStringLiteral(" Именинники "), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(180, 2, 128, 156);
    NameMemo = new QPlainTextEdit(GroupBox1);
    NameMemo->setObjectName(QStringLiteral("NameMemo"));
    NameMemo->setGeometry(4, 14, 120, 138);
    NameMemo->setReadOnly(true);
    // Read-only, yet the text cursor moves with the keys as in any memo.
    NameMemo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    NameMemo->setTabChangesFocus(true);
    NameMemo->setFocusPolicy(Qt::ClickFocus);
    NameMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NameMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NameMemo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    {
        QPalette palette = NameMemo->palette();
        palette.setColor(QPalette::Base, Qt::yellow);
        palette.setColor(QPalette::Text, Qt::blue);
        NameMemo->setPalette(palette);
    }
    takeFocusRule(NameMemo);

    DateText1 = CaptionLabel(page, QStringLiteral("DateText1"), QRect(311, 2, 235, 18), Qt::blue);
    DateText1->setText(QStringLiteral("Дата:"));
    Bevel1 = new QFrame(page);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(310, 20, 240, 2);

    SGCalendar = new TPlevoStringGrid1(page);
    SGCalendar->setObjectName(QStringLiteral("SGCalendar"));
    SGCalendar->setGeometry(-1, 160, 550, 196);
    dayLook_ = std::make_unique<EventGridLook>(DayGridColumns(), &settings_);
    dayLook_->Attach(*SGCalendar);
    SGCalendar->setFocusPolicy(Qt::ClickFocus);
    // The grid has handled its click or key by the time it reports it.
    SGCalendar->OnClick = [this] { NameMemoClick(); };
    SGCalendar->OnKeyDown = [this](int, Qt::KeyboardModifiers) { NameMemoClick(); };
    watchScrollBars(SGCalendar);
}

void TForm1::createYearPage(QWidget* page)
{
    Label1 = new QLabel(QStringLiteral("Год"), page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 12, 26, 13);
    Label1->setFont(PixelFont(11, true));
    SetTextColor(Label1, QColor(0x80, 0, 0));

    EditYear = new QSpinBox(page);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditYear->setGeometry(48, 8, 66, 21);
    EditYear->setRange(kFirstChronologYear, kLastChronologYear);
    EditYear->setSingleStep(1);
    EditYear->setWrapping(false);
    EditYear->setGroupSeparatorShown(false);
    EditYear->setValue(2003);
    EditYear->setToolTip(QStringLiteral("Введите год"));
    Label1->setBuddy(EditYear);

    ButtonChrono = new QPushButton(QStringLiteral("Искать"), page);
    ButtonChrono->setObjectName(QStringLiteral("ButtonChrono"));
    ButtonChrono->setGeometry(123, 8, 74, 21);
    ButtonChrono->setAutoDefault(false);
    ButtonChrono->setToolTip(QStringLiteral("Отобрать события\nдля заданного года"));
    connect(ButtonChrono, &QPushButton::clicked, this, &TForm1::ButtonChronoClick);

    Label2 = CaptionLabel(page, QStringLiteral("Label2"), QRect(224, 11, 300, 15), Qt::blue);

    SGChronolog = new TPlevoStringGrid1(page);
    SGChronolog->setObjectName(QStringLiteral("SGChronolog"));
    SGChronolog->setGeometry(0, 40, 548, 316);
    SGChronolog->setFocusPolicy(Qt::ClickFocus);
    yearLook_ = std::make_unique<EventGridLook>(EventGridColumns(), &settings_);
    yearLook_->Attach(*SGChronolog);
}

void TForm1::createKeywordPage(QWidget* page)
{
    EditKeyWord = new QLineEdit(page);
    EditKeyWord->setObjectName(QStringLiteral("EditKeyWord"));
    EditKeyWord->setGeometry(9, 8, 162, 21);
    EditKeyWord->setValidator(new CharacterLimit(EditKeyWord));
    EditKeyWord->setToolTip(QStringLiteral("Введите образец для поиска\nболее 2 символов"));

    ButtonArchiv = new QPushButton(QStringLiteral("Искать"), page);
    ButtonArchiv->setObjectName(QStringLiteral("ButtonArchiv"));
    ButtonArchiv->setGeometry(175, 8, 71, 21);
    ButtonArchiv->setAutoDefault(false);
    ButtonArchiv->setToolTip(QStringLiteral("Отобрать события\nдля заданного образца"));
    connect(ButtonArchiv, &QPushButton::clicked, this, &TForm1::ButtonArchivClick);

    CBoxCaseSens = new QCheckBox(QStringLiteral("с учетом регистра"), page);
    CBoxCaseSens->setObjectName(QStringLiteral("CBoxCaseSens"));
    CBoxCaseSens->setGeometry(33, 35, 130, 17);
    CBoxCaseSens->setChecked(true);
    CBoxCaseSens->setFocusPolicy(Qt::ClickFocus);

    Label3 = CaptionLabel(page, QStringLiteral("Label3"), QRect(259, 11, 275, 15), Qt::blue);

    SGArhivar = new TPlevoStringGrid1(page);
    SGArhivar->setObjectName(QStringLiteral("SGArhivar"));
    SGArhivar->setGeometry(0, 56, 548, 300);
    SGArhivar->setFocusPolicy(Qt::ClickFocus);
    keywordLook_ = std::make_unique<EventGridLook>(EventGridColumns(), &settings_);
    keywordLook_->Attach(*SGArhivar);
}

void TForm1::setUpCalendar()
{
    vxCalendar1 = new TvxCalendar(nullptr, std::make_shared<CalendarNames>(), clock_);
    vxCalendar1->setObjectName(QStringLiteral("vxCalendar1"));
    SetUpMainCalendar(*vxCalendar1);

    vxCalendar1->OnDateChange = [this](TvxCalendar*, double fromDate, double toDate) {
        vxCalendar1DateChange(fromDate, toDate);
    };
}

void TForm1::takeFocusRule(QWidget* widget)
{
    widget->setFocusPolicy(Qt::ClickFocus);
    widget->installEventFilter(this);
    MouseTarget(widget)->installEventFilter(this);
    watchScrollBars(widget);
}

// A click on a scroll bar gives the focus to the control it belongs to, the
// first one up that takes focus by click; the rule hands it on from there.
void TForm1::watchScrollBars(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        area->verticalScrollBar()->installEventFilter(this);
        area->horizontalScrollBar()->installEventFilter(this);
    }
}

void TForm1::NameMemoClick() { vxCalendar1->setFocus(Qt::OtherFocusReason); }

void TForm1::SetPropertyDlg(TPropertyDlg* dialog)
{
    PropertyDlg_ = dialog;
    if (PropertyDlg_)
        PropertyDlg_->OnColorChanged = [this] { repaintGrids(); };
}

void TForm1::FormCreate()
{
    vxCalendar1->SetCurrentDate(vxCalendar1->TodayDate());

    SGCalendar->SetColumnWidths(DayGridColumns().widths);
    SGChronolog->SetColumnWidths(EventGridColumns().widths);
    SGArhivar->SetColumnWidths(EventGridColumns().widths);

    dayCount_ = yearCount_ = keywordCount_ = 0;

    settings_ = ReadSettings(paths_.SettingsPath);
    platform::SetHintDelay(platform::kHintDelay);
    applyHintTime();

    LoadEventStore();
    LoadNameDays();

    resetYearView();
    resetKeywordSearch();

    ShowDayEvents();
}

// Both lists are loaded aside and taken only whole: when memory runs out
// during a load, the window keeps what it showed before (nothing at start-up)
// and gives back what the load took before it tells so.
void TForm1::LoadEventStore()
{
    LoadInPlaceOf(this, events_, QStringLiteral("загрузить файлы событий"),
                  QStringLiteral("Остаются события, загруженные прежде."),
                  [this](EventStore& into) { return plevo::LoadEventStore(paths_, into); });
}

void TForm1::LoadNameDays()
{
    LoadInPlaceOf(this, nameDays_, QStringLiteral("загрузить именины из ") + QString::fromStdString(paths_.NamesPath),
                  QStringLiteral("Остаются именины, загруженные прежде."),
                  [this](NameDayList& into) { return plevo::LoadNameDays(paths_, into); });
}

void TForm1::ShowDayEvents()
{
    platform::RunUnlessOutOfMemory(
        this, platform::OutOfMemoryText(QStringLiteral("показать события дня")), [this] { fillDayView(); },
        [this] { resetDayView(); });
}

void TForm1::fillDayView()
{
    const DayViewText text =
        plevo::ShowDayEvents(SGCalendar->Table(), events_, nameDays_, settings_, vxCalendar1->CurrentDate());
    SGCalendar->TableChanged();
    dayCount_ = text.count;
    DateText1->setText(FromUtf8(text.caption));

    std::vector<std::string> shown;
    AppendCapped(shown, text.nameDays, kMostNameDaysShown);
    QStringList names;
    for (const std::string& name : shown)
        names.append(FromUtf8(name));
    NameMemo->setPlainText(names.join(QLatin1Char('\n')));
    QTextCursor start = NameMemo->textCursor();
    start.movePosition(QTextCursor::Start);
    NameMemo->setTextCursor(start);
}

// The views after a fill that ran out of memory: empty, as before their first
// fill, with the memory the fill took given back.
void TForm1::resetDayView()
{
    SGCalendar->Table().ReleaseMemory();
    ResetGrid(SGCalendar->Table(), DayGridColumns());
    SGCalendar->TableChanged();
    dayCount_ = 0;
    DateText1->setText(QStringLiteral("Дата:"));
    NameMemo->clear();
}

void TForm1::resetYearView()
{
    SGChronolog->Table().ReleaseMemory();
    Label2->setText(FromUtf8(SetUpYearView(SGChronolog->Table(), TotalEventCount(events_))));
    SGChronolog->TableChanged();
    yearCount_ = 0;
}

void TForm1::resetKeywordSearch()
{
    SGArhivar->Table().ReleaseMemory();
    Label3->setText(FromUtf8(SetUpKeywordSearch(SGArhivar->Table(), TotalEventCount(events_))));
    SGArhivar->TableChanged();
    keywordCount_ = 0;
}

void TForm1::ButtonChronoClick()
{
    platform::RunUnlessOutOfMemory(
        this, platform::OutOfMemoryText(QStringLiteral("показать события года")),
        [this] {
            const ViewText text = SearchYear(SGChronolog->Table(), events_, settings_, EditYear->value());
            SGChronolog->TableChanged();
            yearCount_ = text.count;
            Label2->setText(FromUtf8(text.caption));
        },
        [this] { resetYearView(); });
}

void TForm1::ButtonArchivClick()
{
    // The validator keeps the text to kMaxSearchChars characters.
    const std::string typed = EditKeyWord->text().toStdString();
    platform::RunUnlessOutOfMemory(
        this, platform::OutOfMemoryText(QStringLiteral("показать найденные события")),
        [&] {
            const ViewText text =
                SearchKeyword(SGArhivar->Table(), events_, settings_, typed, CBoxCaseSens->isChecked());
            SGArhivar->TableChanged();
            keywordCount_ = text.count;
            Label3->setText(FromUtf8(text.caption));
        },
        [this] { resetKeywordSearch(); });
}

void TForm1::applyHintTime()
{
    platform::SetHintDisplayTime(std::chrono::seconds(settings_.TimeShowHint));
}

void TForm1::sbToolsClick()
{
    if (!PropertyDlg_)
        return;
    switch (PropertyDlg_->Run(settings_, paths_)) {
    case TPropertyDlg::Outcome::Accepted:
        applyHintTime();
        LoadEventStore();
        repaintGrids();
        ShowDayEvents();
        break;
    case TPropertyDlg::Outcome::AcceptedFileListUnwritten:
        // The flags are in; the event files stay those of the file list on disk.
        applyHintTime();
        break;
    case TPropertyDlg::Outcome::NotShown:
    case TPropertyDlg::Outcome::Cancelled:
        break;
    }
}

void TForm1::sbEditClick()
{
    if (!evdEdit_)
        return;
    evdEdit_->RunModal(QString::fromStdString(paths_.DatesDir));
    LoadEventStore();
    LoadNameDays();
    ShowDayEvents();
}

void TForm1::SpeedButton1Click()
{
    if (AboutBox_)
        AboutBox_->exec();
}

void TForm1::sbExitClick() { close(); }

void TForm1::vxCalendar1DateChange(double, double) { ShowDayEvents(); }

void TForm1::repaintGrids()
{
    for (TPlevoStringGrid1* grid : {SGCalendar, SGChronolog, SGArhivar})
        grid->viewport()->update();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    emit Closed();
}

void TForm1::FormClose()
{
    // The program ends even when the settings cannot be kept; the user is told why.
    if (const FileResult written = WriteSettings(paths_.SettingsPath, settings_); !written)
        platform::ShowFileError(this, written.error());
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    if (const QScreen* screen = this->screen()) {
        const QRect desk = screen->availableGeometry();
        const QRect frame = frameGeometry();
        move(desk.center() - QPoint(frame.width() / 2, frame.height() / 2) + (pos() - frame.topLeft()));
    }
    vxCalendar1->setFocus(Qt::OtherFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The grids reach down to the bottom of their page whatever the style's tab height.
    if (event->type() == QEvent::Resize) {
        for (TPlevoStringGrid1* grid : {SGCalendar, SGChronolog, SGArhivar}) {
            if (grid && watched == grid->parentWidget())
                stretchGridToPage(grid);
        }
        return false;
    }

    // The first page's keyboard input ends up in the calendar: a click or a key
    // in the name-day box is handled there as usual and the focus then goes to
    // the calendar, so the next key reaches it. The event is already addressed
    // to the box, so moving the focus first does not hand the key on.
    const bool inMemo = watched == NameMemo || watched == MouseTarget(NameMemo);
    if (inMemo && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress)) {
        NameMemoClick();
        return false;
    }
    // So do the scroll bars of the name-day box and the day grid, once they
    // have scrolled.
    auto* bar = qobject_cast<QScrollBar*>(watched);
    if (bar && event->type() == QEvent::MouseButtonRelease
        && (NameMemo->isAncestorOf(bar) || SGCalendar->isAncestorOf(bar))) {
        NameMemoClick();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::stretchGridToPage(TPlevoStringGrid1* grid)
{
    const int pageBottom = grid->parentWidget()->height();
    grid->resize(grid->width(), std::max(30, pageBottom - grid->y()));
}

} // namespace plevo
