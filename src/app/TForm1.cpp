#include "app/TForm1.h"

#include "app/AppIcons.h"
#include "app/DataWatch.h"
#include "app/TAboutBox.h"
#include "controls/EventGridLook.h"
#include "controls/MainCalendar.h"
#include "controls/TPlevoStringGrid1.h"
#include "controls/TvxCalendar.h"
#include "controls/TvxCalendarQtLocale.h"
#include "controls/calendar/CalendarDates.h"
#include "data/views/CappedList.h"
#include "data/views/GridTable.h"
#include "data/views/Reminder.h"
#include "data/views/Views.h"
#include "dialogs/TPropertyDlg.h"
#include "dialogs/TevdEdit.h"
#include "platform/Help.h"
#include "platform/BusyCursor.h"
#include "platform/Hints.h"
#include "platform/MessageBoxes.h"
#include "platform/OutOfMemory.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QValidator>
#include <new>
#include <QVBoxLayout>

namespace plevo {
namespace {

using platform::FromUtf8;

constexpr int kClientWidth = 557;
constexpr int kClientHeight = 413;
constexpr int kUpcomingPage = 3;
// The "Вестник" tab looks a week ahead, or as far as the reminder when that is further.
constexpr int kLeastDaysAhead = 7;
const QColor kHeadingFill(0xFF, 0xFF, 0xE1);
const QColor kHeadingText(0, 0, 0x80);
const QColor kCurrentRowTint(0, 0, 0x80, 0x30);
// A kept place counts only where a screen shows this much of the title bar
// above the window (the height a title bar may take, the width to grip it by).
constexpr int kTitleBarReach = 24;
constexpr int kTitleBarGrip = 100;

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

// What the lists show besides the data: the day, the searches, the settings
// and the coming days. A reload fills its lists aside for the query the
// window had when it began; the window takes them only while it still has it.
struct ShownQuery {
    DisplaySettings settings;
    CivilDate date;
    std::optional<int> year;
    std::optional<std::pair<std::string, bool>> keyword;
    std::chrono::year_month_day today;
    int daysAhead = 0;

    friend bool operator==(const ShownQuery&, const ShownQuery&) = default;
};

// The lists filled aside from reloaded data, for ShownQuery `query`.
struct FilledViews {
    ShownQuery query;
    GridTable day;
    DayViewText dayText;
    GridTable year;
    ViewText yearText;
    GridTable keyword;
    ViewText keywordText;
    GridTable upcoming;
    std::vector<UpcomingRow> upcomingRows;

    void Fill(const EventStore& events, const NameDayList& nameDays)
    {
        dayText = ShowDayEvents(day, events, nameDays, query.settings, query.date);
        if (query.year)
            yearText = SearchYear(year, events, query.settings, *query.year);
        if (query.keyword)
            keywordText = SearchKeyword(keyword, events, query.settings, query.keyword->first, query.keyword->second);
        upcomingRows = FillUpcomingGrid(upcoming, events, TotalEventCount(events), nameDays, query.settings,
                                        DayWindow(query.today, query.daysAhead), query.today);
    }
};

// What a reload read aside: the lists, how reading them went, and the views
// filled from them.
struct ReloadedData {
    EventStore events;
    NameDayList nameDays;
    FileResult eventsRead;
    FileResult namesRead;
    bool outOfMemory = false;
    // Empty when filling them ran out of memory: the window fills them itself.
    std::optional<FilledViews> views;

    void Load(const AppPaths& paths)
    {
        try {
            eventsRead = LoadEventStore(paths, events);
            namesRead = LoadNameDays(paths, nameDays);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            EventStore().swap(events);
            NameDayList().swap(nameDays);
            views.reset();
            return;
        }
        try {
            if (views)
                views->Fill(events, nameDays);
        } catch (const std::bad_alloc&) {
            views.reset();
        }
    }
};

TForm1::TForm1(AppPaths paths, QWidget* parent, std::shared_ptr<const CalendarClock> clock)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , paths_(std::move(paths))
    , clock_(std::move(clock))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Plevo Calendar"));
    setWindowIcon(AppIcons::WindowIcon());
    setFont(PixelFont(11));
    // The classic layout is the smallest; everything below the tool bar grows with the window.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    platform::SetHelpContext(this, platform::HelpContext::MainWindow);

    createToolBar();
    createTabs();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(ToolBar1);
    layout->addWidget(PageControl1, 1);

    // Changes made to the data elsewhere are shown by themselves.
    watch_ = new DataWatch(paths_, this);
    connect(watch_, &DataWatch::Changed, this, &TForm1::dataChanged);
    watch_->Rewatch();

    FormCreate();
    restorePlacement();
}

TForm1::~TForm1()
{
    // The reload aside touches nothing of the window; it is only waited for.
    if (loader_) {
        loader_->wait();
        delete loader_;
    }
}

void TForm1::createToolBar()
{
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(29);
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
        {"TabSheet4", QStringLiteral("Вестник"), platform::HelpContext::UpcomingTab, &TForm1::createUpcomingPage},
    };
    for (const PageInfo& info : pages) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(info.name));
        platform::SetHelpContext(page, info.helpContext);
        (this->*info.create)(page);
        PageControl1->addTab(page, info.caption);
    }
    PageControl1->setTabToolTip(kUpcomingPage, QStringLiteral("Ближайшие дни"));
    StatusLabel = new QLabel(PageControl1);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setTextFormat(Qt::PlainText);
    SetTextColor(StatusLabel, QColor(0x80, 0, 0));
    StatusLabel->setContentsMargins(4, 0, 4, 0);
    StatusLabel->hide();
    PageControl1->setCornerWidget(StatusLabel, Qt::TopRightCorner);
    PageControl1->setCurrentIndex(0);
    // The list of the coming days reads the keys as soon as it is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kUpcomingPage)
            SGUpcoming->setFocus(Qt::OtherFocusReason);
    });
}

void TForm1::createDayPage(QWidget* page)
{
    setUpCalendar();
    vxCalendar1->setParent(page);
    // It keeps the size its cells give it: 178 x 156.
    vxCalendar1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    GroupBox1 = new QGroupBox(QStringLiteral(" Именинники "), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setMinimumWidth(128);
    NameMemo = new QPlainTextEdit(GroupBox1);
    NameMemo->setObjectName(QStringLiteral("NameMemo"));
    auto* memoBox = new QVBoxLayout(GroupBox1);
    memoBox->setContentsMargins(4, 14, 4, 4);
    memoBox->addWidget(NameMemo);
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
    Bevel1->setFixedHeight(2);

    SGCalendar = new TPlevoStringGrid1(page);
    SGCalendar->setObjectName(QStringLiteral("SGCalendar"));

    // The calendar keeps its size; the name days and the caption share the
    // width beside it as 128 to 240, and the day grid takes the height below.
    auto* caption = new QVBoxLayout;
    caption->setSpacing(0);
    caption->addWidget(DateText1);
    caption->addWidget(Bevel1);
    caption->addStretch(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(vxCalendar1, 0, Qt::AlignTop);
    top->addWidget(GroupBox1, 128);
    top->addLayout(caption, 240);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(SGCalendar, 1);
    GroupBox1->setFixedHeight(vxCalendar1->height());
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
    Label1->setFont(PixelFont(11, true));
    SetTextColor(Label1, QColor(0x80, 0, 0));

    EditYear = new QSpinBox(page);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditYear->setFixedSize(66, 21);
    EditYear->setRange(kFirstChronologYear, kLastChronologYear);
    EditYear->setSingleStep(1);
    EditYear->setWrapping(false);
    EditYear->setGroupSeparatorShown(false);
    EditYear->setValue(2003);
    EditYear->setToolTip(QStringLiteral("Введите год"));
    Label1->setBuddy(EditYear);

    ButtonChrono = new QPushButton(QStringLiteral("Искать"), page);
    ButtonChrono->setObjectName(QStringLiteral("ButtonChrono"));
    ButtonChrono->setFixedSize(74, 21);
    ButtonChrono->setAutoDefault(false);
    ButtonChrono->setToolTip(QStringLiteral("Отобрать события\nдля заданного года"));
    connect(ButtonChrono, &QPushButton::clicked, this, &TForm1::ButtonChronoClick);

    Label2 = CaptionLabel(page, QStringLiteral("Label2"), QRect(224, 11, 300, 15), Qt::blue);

    SGChronolog = new TPlevoStringGrid1(page);
    SGChronolog->setObjectName(QStringLiteral("SGChronolog"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 10, 0);
    row->setSpacing(0);
    row->addWidget(Label1);
    row->addSpacing(2);
    row->addWidget(EditYear);
    row->addSpacing(9);
    row->addWidget(ButtonChrono);
    row->addSpacing(27);
    row->addWidget(Label2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(11);
    layout->addLayout(row);
    layout->addWidget(SGChronolog, 1);
    SGChronolog->setFocusPolicy(Qt::ClickFocus);
    yearLook_ = std::make_unique<EventGridLook>(EventGridColumns(), &settings_);
    yearLook_->Attach(*SGChronolog);
}

void TForm1::createKeywordPage(QWidget* page)
{
    EditKeyWord = new QLineEdit(page);
    EditKeyWord->setObjectName(QStringLiteral("EditKeyWord"));
    EditKeyWord->setFixedSize(162, 21);
    EditKeyWord->setValidator(new CharacterLimit(EditKeyWord));
    EditKeyWord->setToolTip(QStringLiteral("Введите образец для поиска\nболее 2 символов"));

    ButtonArchiv = new QPushButton(QStringLiteral("Искать"), page);
    ButtonArchiv->setObjectName(QStringLiteral("ButtonArchiv"));
    ButtonArchiv->setFixedSize(71, 21);
    ButtonArchiv->setAutoDefault(false);
    ButtonArchiv->setToolTip(QStringLiteral("Отобрать события\nдля заданного образца"));
    connect(ButtonArchiv, &QPushButton::clicked, this, &TForm1::ButtonArchivClick);

    CBoxCaseSens = new QCheckBox(QStringLiteral("с учетом регистра"), page);
    CBoxCaseSens->setObjectName(QStringLiteral("CBoxCaseSens"));
    CBoxCaseSens->setFixedHeight(17);
    CBoxCaseSens->setChecked(true);
    CBoxCaseSens->setFocusPolicy(Qt::ClickFocus);

    Label3 = CaptionLabel(page, QStringLiteral("Label3"), QRect(259, 11, 275, 15), Qt::blue);

    SGArhivar = new TPlevoStringGrid1(page);
    SGArhivar->setObjectName(QStringLiteral("SGArhivar"));
    SGArhivar->setFocusPolicy(Qt::ClickFocus);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(9, 0, 10, 0);
    row->setSpacing(4);
    row->addWidget(EditKeyWord);
    row->addWidget(ButtonArchiv);
    row->addSpacing(9);
    row->addWidget(Label3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(row);
    auto* caseRow = new QHBoxLayout;
    caseRow->setContentsMargins(33, 0, 0, 0);
    caseRow->addWidget(CBoxCaseSens);
    caseRow->addStretch(1);
    layout->addLayout(caseRow);
    layout->addSpacing(2);
    layout->addWidget(SGArhivar, 1);
    keywordLook_ = std::make_unique<EventGridLook>(EventGridColumns(), &settings_);
    keywordLook_->Attach(*SGArhivar);
}

void TForm1::createUpcomingPage(QWidget* page)
{
    SGUpcoming = new TPlevoStringGrid1(page);
    SGUpcoming->setObjectName(QStringLiteral("SGUpcoming"));
    SGUpcoming->setFocusPolicy(Qt::ClickFocus);
    upcomingLook_ = std::make_unique<EventGridLook>(DayGridColumns(), &settings_);
    upcomingLook_->Attach(*SGUpcoming);
    // Unlike the other lists, a row here is chosen (by click or arrow keys)
    // to be opened: the grid marks it.
    SGUpcoming->OnSelectCell = [this](int, int, bool& canSelect) {
        canSelect = true;
        SGUpcoming->viewport()->update();
    };
    SGUpcoming->OnDrawCell = [this](QPainter& painter, int col, int row, QRect rect) {
        drawUpcomingCell(painter, col, row, rect);
    };
    SGUpcoming->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            OpenUpcomingRow(SGUpcoming->CurrentCell().second);
    };
    MouseTarget(SGUpcoming)->installEventFilter(this);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(SGUpcoming);

    midnight_ = new QTimer(this);
    midnight_->setSingleShot(true);
    connect(midnight_, &QTimer::timeout, this, [this] {
        ShowUpcomingDays();
        scheduleMidnight();
    });
    scheduleMidnight();
}

// A heading row stands out as the calendar's title does; the chosen row is
// tinted while the list has the focus.
void TForm1::drawUpcomingCell(QPainter& painter, int col, int row, QRect rect)
{
    upcomingLook_->DrawCell(painter, col, row, rect);
    const auto index = static_cast<std::size_t>(row - 1);
    if (row < 1 || index >= upcomingRows_.size())
        return;
    if (upcomingRows_[index].kind == UpcomingRow::Kind::Heading) {
        painter.fillRect(rect, kHeadingFill);
        if (col == DayGridColumns().description) {
            QFont bold = painter.font();
            bold.setBold(true);
            painter.setFont(bold);
            painter.setPen(kHeadingText);
            painter.drawText(QPoint(rect.left() + 4, rect.top() + painter.fontMetrics().ascent()),
                             TPlevoStringGrid1::ShownText(SGUpcoming->Table().Cell(col, row)));
        }
    }
    if (row == SGUpcoming->CurrentCell().second && SGUpcoming->hasFocus())
        painter.fillRect(rect, kCurrentRowTint);
}

// The day changes at midnight without anything else happening: the list
// starts from the new today.
void TForm1::scheduleMidnight()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime next(now.date().addDays(1), QTime(0, 0, 1));
    midnight_->start(std::chrono::milliseconds(std::max<qint64>(1000, now.msecsTo(next))));
}

void TForm1::ShowUpcomingDays()
{
    const std::chrono::year_month_day today = shownToday();
    const int following = shownDaysAhead();
    platform::RunUnlessOutOfMemory(
        this, platform::OutOfMemoryText(QStringLiteral("показать ближайшие дни")),
        [&] {
            upcomingRows_ = FillUpcomingGrid(SGUpcoming->Table(), events_, TotalEventCount(events_), nameDays_,
                                             settings_, DayWindow(today, following), today);
            SGUpcoming->TableChanged();
        },
        [this] {
            upcomingRows_.clear();
            SGUpcoming->Table().ReleaseMemory();
            ResetGrid(SGUpcoming->Table(), DayGridColumns());
            SGUpcoming->TableChanged();
        });
}

std::chrono::year_month_day TForm1::shownToday() const { return YmdOf(SerialToDate(vxCalendar1->Today())); }

int TForm1::shownDaysAhead() const
{
    return std::max(kLeastDaysAhead, ReadReminderSettings(paths_.SettingsPath).daysAhead);
}

ShownQuery TForm1::shownQuery() const
{
    return {settings_, vxCalendar1->CurrentDate(), searchedYear_, searchedKeyword_, shownToday(), shownDaysAhead()};
}

void TForm1::OpenUpcomingRow(int row)
{
    const auto index = static_cast<std::size_t>(row - 1);
    if (row < 1 || index >= upcomingRows_.size())
        return;
    vxCalendar1->SetDate(SerialOf(CivilOf(upcomingRows_[index].date)));
    PageControl1->setCurrentIndex(0);
    vxCalendar1->setFocus(Qt::OtherFocusReason);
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
    SGUpcoming->SetColumnWidths(DayGridColumns().widths);
    // The description takes the width a larger window gives.
    SGCalendar->SetStretchColumn(DayGridColumns().description);
    SGChronolog->SetStretchColumn(EventGridColumns().description);
    SGArhivar->SetStretchColumn(EventGridColumns().description);
    SGUpcoming->SetStretchColumn(DayGridColumns().description);

    dayCount_ = yearCount_ = keywordCount_ = 0;

    settings_ = ReadSettings(paths_.SettingsPath);
    platform::SetHintDelay(platform::kHintDelay);
    applyHintTime();

    LoadEventStore();
    LoadNameDays();

    resetYearView();
    resetKeywordSearch();

    ShowDayEvents();
    ShowUpcomingDays();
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
    LoadInPlaceOf(this, nameDays_, QStringLiteral("загрузить именины из ") + QString::fromStdString(NameDaysPath(paths_)),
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
    showDayText(plevo::ShowDayEvents(SGCalendar->Table(), events_, nameDays_, settings_, vxCalendar1->CurrentDate()));
}

void TForm1::showDayText(const DayViewText& text)
{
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
    searchedYear_ = EditYear->value();
    runYearSearch(*searchedYear_);
}

void TForm1::runYearSearch(int year)
{
    platform::RunUnlessOutOfMemory(
        this, platform::OutOfMemoryText(QStringLiteral("показать события года")),
        [&] { showYearText(SearchYear(SGChronolog->Table(), events_, settings_, year)); },
        [this] { resetYearView(); });
}

void TForm1::showYearText(const ViewText& text)
{
    SGChronolog->TableChanged();
    yearCount_ = text.count;
    Label2->setText(FromUtf8(text.caption));
}

void TForm1::ButtonArchivClick()
{
    // The validator keeps the text to kMaxSearchChars characters.
    searchedKeyword_ = {EditKeyWord->text().toStdString(), CBoxCaseSens->isChecked()};
    runKeywordSearch(searchedKeyword_->first, searchedKeyword_->second);
}

void TForm1::runKeywordSearch(const std::string& typed, bool caseSensitive)
{
    platform::RunUnlessOutOfMemory(
        this, platform::OutOfMemoryText(QStringLiteral("показать найденные события")),
        [&] { showKeywordText(SearchKeyword(SGArhivar->Table(), events_, settings_, typed, caseSensitive)); },
        [this] { resetKeywordSearch(); });
}

void TForm1::showKeywordText(const ViewText& text)
{
    SGArhivar->TableChanged();
    keywordCount_ = text.count;
    Label3->setText(FromUtf8(text.caption));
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
        watch_->Rewatch();
        LoadEventStore();
        repaintGrids();
        ShowDayEvents();
        ShowUpcomingDays();
        break;
    case TPropertyDlg::Outcome::AcceptedFileListUnwritten:
        // The flags are in; the event files stay those of the file list on disk.
        applyHintTime();
        ShowUpcomingDays();
        break;
    case TPropertyDlg::Outcome::NotShown:
    case TPropertyDlg::Outcome::Cancelled:
        break;
    }
    if (reloadPending_)
        ReloadChangedData();
}

void TForm1::sbEditClick()
{
    if (!evdEdit_)
        return;
    // The shared dates are saved as the user's own copies, never into the shared folder.
    evdEdit_->SetSharedFolder(QString::fromStdString(paths_.SharedDir),
                              QString::fromStdString(paths_.WritesRefused.empty() ? paths_.AppDir : std::string()),
                              QString::fromStdString(paths_.WritesRefused));
    evdEdit_->RunModal(QString::fromStdString(paths_.DatesDir));
    // Whatever changed while the editor was open is read now.
    reloadPending_ = false;
    watch_->Rewatch();
    LoadEventStore();
    LoadNameDays();
    ShowDayEvents();
    ShowUpcomingDays();
    showStatus(QString());
}

void TForm1::BringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    vxCalendar1->SetDate(vxCalendar1->Today());
    PageControl1->setCurrentIndex(0);
    vxCalendar1->setFocus(Qt::OtherFocusReason);
}

void TForm1::dataChanged()
{
    const bool dialogOpen = (evdEdit_ && evdEdit_->isVisible()) || (PropertyDlg_ && PropertyDlg_->isVisible());
    if (dialogOpen) {
        reloadPending_ = true;
        return;
    }
    ReloadChangedData();
}

void TForm1::ReloadChangedData()
{
    reloadPending_ = false;
    if (loader_) {
        reloadAgain_ = true;
        return;
    }
    watch_->Rewatch();
    auto data = std::make_shared<ReloadedData>();
    data->views.emplace();
    data->views->query = shownQuery();
    loader_ = QThread::create([paths = paths_, data] { data->Load(paths); });
    connect(loader_, &QThread::finished, this, [this, data] {
        loader_->deleteLater();
        loader_ = nullptr;
        showReloaded(*data);
        if (reloadAgain_) {
            reloadAgain_ = false;
            ReloadChangedData();
        }
    });
    loader_->start();
}

void TForm1::showReloaded(ReloadedData& data)
{
    if (data.outOfMemory) {
        showStatus(QStringLiteral("Недостаточно памяти, чтобы загрузить изменённые файлы; показаны прежние данные."));
        return;
    }
    const platform::BusyCursor busy;
    events_.swap(data.events);
    nameDays_.swap(data.nameDays);

    QStringList problems;
    const QStringList missing = watch_->MissingFiles();
    if (!missing.isEmpty())
        problems << QStringLiteral("Нет файла: ") + missing.join(QStringLiteral(", "));
    for (const FileResult* read : {&data.eventsRead, &data.namesRead}) {
        if (!*read && read->error().code != ENOENT)
            problems << platform::FileErrorText(read->error());
    }
    showStatus(problems.join(QLatin1Char('\n')));

    struct Kept {
        TPlevoStringGrid1* grid;
        int top;
    };
    std::vector<Kept> kept;
    for (TPlevoStringGrid1* grid : {SGCalendar, SGChronolog, SGArhivar, SGUpcoming})
        kept.push_back({grid, grid->TopRow()});
    if (data.views && data.views->query == shownQuery()) {
        // Filled aside for what the window still shows: only taken over here.
        FilledViews& views = *data.views;
        SGCalendar->Table().SwapCells(views.day);
        showDayText(views.dayText);
        if (searchedYear_) {
            SGChronolog->Table().SwapCells(views.year);
            showYearText(views.yearText);
        } else {
            resetYearView();
        }
        if (searchedKeyword_) {
            SGArhivar->Table().SwapCells(views.keyword);
            showKeywordText(views.keywordText);
        } else {
            resetKeywordSearch();
        }
        SGUpcoming->Table().SwapCells(views.upcoming);
        upcomingRows_.swap(views.upcomingRows);
        SGUpcoming->TableChanged();
    } else {
        ShowDayEvents();
        if (searchedYear_)
            runYearSearch(*searchedYear_);
        else
            resetYearView();
        if (searchedKeyword_)
            runKeywordSearch(searchedKeyword_->first, searchedKeyword_->second);
        else
            resetKeywordSearch();
        ShowUpcomingDays();
    }
    for (const Kept& k : kept)
        k.grid->SetTopRow(k.top);
    emit Reloaded();
}

// Told once: the same text again changes nothing.
void TForm1::showStatus(const QString& text)
{
    if (text == StatusLabel->toolTip())
        return;
    StatusLabel->setToolTip(text);
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    StatusLabel->setText(StatusLabel->fontMetrics().elidedText(firstLine, Qt::ElideMiddle, 300));
    StatusLabel->setVisible(!text.isEmpty());
}

QString TForm1::StatusText() const
{
    return StatusLabel->toolTip();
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
    for (TPlevoStringGrid1* grid : {SGCalendar, SGChronolog, SGArhivar, SGUpcoming})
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
    // A window that was never shown has no place of its own to keep.
    WindowPlacement placement;
    if (placed_) {
        const QRect normal = normalGeometry();
        placement = {normal.x(), normal.y(), normal.width(), normal.height(), isMaximized()};
    }
    // Shown from the shared folder, the program keeps nothing (it said so at the start).
    if (!paths_.WritesRefused.empty())
        return;
    // The program ends even when the settings cannot be kept; the user is told why.
    if (const FileResult written = WriteSettings(paths_.SettingsPath, settings_, placement); !written)
        platform::ShowFileError(this, written.error());
}

// The size of the last run, at least the default one, and no larger than the
// screen; its place too when that screen still shows the title bar, else the
// window opens in the centre as always.
void TForm1::restorePlacement()
{
    const WindowPlacement kept = ReadWindowPlacement(paths_.SettingsPath);
    if (!kept.Known())
        return;
    const QRect box(kept.left, kept.top, std::max(kept.width, kClientWidth), std::max(kept.height, kClientHeight));
    // The kept place is that of the window's inside; its title bar is just above.
    const QRect titleBar(box.left(), box.top() - kTitleBarReach, box.width(), 2 * kTitleBarReach);
    const QScreen* home = nullptr;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(titleBar);
        if (shown.width() >= std::min(kTitleBarGrip, box.width()) && shown.height() > 0) {
            home = screen;
            break;
        }
    }
    const QScreen* screen = home ? home : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : box.size();
    const QSize size = box.size().boundedTo(room).expandedTo(minimumSize());
    if (home) {
        setGeometry(QRect(box.topLeft(), size));
        centreOnShow_ = false;
    } else {
        resize(size);
    }
    if (kept.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    const QScreen* screen = this->screen();
    if (centreOnShow_ && !isMaximized() && screen) {
        const QRect desk = screen->availableGeometry();
        const QRect frame = frameGeometry();
        move(desk.center() - QPoint(frame.width() / 2, frame.height() / 2) + (pos() - frame.topLeft()));
    }
    vxCalendar1->setFocus(Qt::OtherFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The first page's keyboard input ends up in the calendar: a click or a key
    // in the name-day box is handled there as usual and the focus then goes to
    // the calendar, so the next key reaches it. The event is already addressed
    // to the box, so moving the focus first does not hand the key on.
    if (SGUpcoming && watched == MouseTarget(SGUpcoming) && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        OpenUpcomingRow(SGUpcoming->CellAt(click->position().toPoint()).second);
        return true;
    }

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

} // namespace plevo
