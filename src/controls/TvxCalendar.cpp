/*
 * Binds the calendar core, which holds the date and the settings, to a Qt widget. Keys, mouse,
 * focus loss and timer ticks go into the core, and the core acts back through the CalendarHost
 * overrides, which repaint, resize and run the buttons, menu, spinner and timer. Painting shares
 * one picture, backing_: PaintWhole redraws it, DrawNow changes parts of it and paintEvent copies
 * it to the screen, with wholePending_ and cellsPending_ recording what is still due. Core events
 * leave twice, first as a callback and then as a Qt signal.
 */
#include "controls/TvxCalendar.h"

#include "controls/TvxCalendarQtCanvas.h"
#include "controls/TvxCalendarQtLocale.h"
#include "controls/TvxCalendarYearSpinner.h"
#include "controls/calendar/CalendarDates.h"
#include "controls/calendar/InvalidDateError.h"
#include "controls/calendar/LocalCalendarClock.h"
#include "controls/calendar/TvxCalendarCore.h"
#include "platform/MessageBoxes.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace plevo {
namespace {

// Julian day number of 30 December 1899, day serial 0.
constexpr qint64 kSerialEpochJulianDay = 2415019;

// Other has two uses: the core still receives it, and keyPressEvent then ignores the event so that
// the key travels on. A key given its own case here is therefore no longer seen by the window.
CalendarKey KeyOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CalendarKey::Enter;
    case Qt::Key_Space: return CalendarKey::Space;
    case Qt::Key_PageUp: return CalendarKey::PageUp;
    case Qt::Key_PageDown: return CalendarKey::PageDown;
    case Qt::Key_Left: return CalendarKey::Left;
    case Qt::Key_Right: return CalendarKey::Right;
    case Qt::Key_Up: return CalendarKey::Up;
    case Qt::Key_Down: return CalendarKey::Down;
    default: return CalendarKey::Other;
    }
}

} // namespace

TvxCalendar::TvxCalendar(QWidget* parent)
    : TvxCalendar(parent, std::make_shared<TvxCalendarQtLocale>(QLocale::system()),
                  std::make_shared<LocalCalendarClock>())
{
}

// The order of the steps matters. The host methods for the buttons, the timer and measuring use
// their pointers without a null test, so these objects exist before the core gets this widget as
// its host. The spinner starts from the core's year and so comes later; until then the host
// methods that query or hide it accept a null pointer. A null locale or clock is replaced by the
// system one.
TvxCalendar::TvxCalendar(QWidget* parent, std::shared_ptr<const CalendarLocale> locale,
                         std::shared_ptr<const CalendarClock> clock)
    : QWidget(parent)
    , locale_(locale ? std::move(locale) : std::make_shared<TvxCalendarQtLocale>(QLocale::system()))
{
    setObjectName(QStringLiteral("vxCalendar"));
    // Every pixel is painted by the calendar; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    createMonthButtons();
    createRepeatTimer();
    setFocusPolicy(Qt::StrongFocus);
    // With no painter this canvas only measures text; Measure() lends it to the core.
    measure_ = std::make_unique<TvxCalendarQtCanvas>(nullptr, palette());
    // CalendarHost is a private base, so the conversion has to happen inside a member;
    // std::make_unique could not make it from a TvxCalendar.
    CalendarHost& host = *this;
    core_ = std::make_unique<TvxCalendarCore>(host, locale_, clock ? std::move(clock)
                                                                   : std::make_shared<LocalCalendarClock>());
    createYearSpinner();
    createMonthMenu();
    connectCoreEvents();
}

// Defined here because the unique_ptr members need the complete canvas and core types to delete
// them, and the header only declares those.
TvxCalendar::~TvxCalendar() = default;

QImage TvxCalendar::MonthButtonGlyph(int direction)
{
    QImage glyph(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the ground must be cleared before the triangle is set.
    glyph.fill(Qt::transparent);
    // Five rows 1, 3, 5, 7 and 9 pixels wide around column 7; the point up for the
    // next month (rows 5..9), down for the previous month (rows 6..10).
    for (int i = 0; i < 5; ++i) {
        const int row = direction == TvxCalendarCore::kNextButton ? 5 + i : 10 - i;
        for (int column = 7 - i; column <= 7 + i; ++column)
            glyph.setPixelColor(column, row, Qt::black);
    }
    return glyph;
}

// Each button reaches the core in two ways: eventFilter reports press and release, and clicked
// reports the finished click. The lambda reads core_ only when it fires, so it can be connected
// before the core exists.
void TvxCalendar::createMonthButtons()
{
    nextButton_ = new QPushButton(this);
    nextButton_->setObjectName(QStringLiteral("NextButton"));
    nextButton_->setToolTip(tr("Следующий месяц"));
    prevButton_ = new QPushButton(this);
    prevButton_->setObjectName(QStringLiteral("PrevButton"));
    prevButton_->setToolTip(tr("Предыдущий месяц"));
    for (QPushButton* button : {nextButton_, prevButton_}) {
        const int direction = button == nextButton_ ? TvxCalendarCore::kNextButton : TvxCalendarCore::kPrevButton;
        button->setIcon(QIcon(QPixmap::fromImage(MonthButtonGlyph(direction))));
        button->setIconSize(QSize(16, 16));
        // A click leaves the keyboard focus with the calendar.
        button->setFocusPolicy(Qt::NoFocus);
        button->resize(20, 20);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, direction] { core_->MonthButtonClick(direction); });
    }
}

// Only wires the timer, which stays stopped until StartRepeatTimer.
void TvxCalendar::createRepeatTimer()
{
    repeatTimer_ = new QTimer(this);
    repeatTimer_->setObjectName(QStringLiteral("RepeatTimer"));
    connect(repeatTimer_, &QTimer::timeout, this, [this] { core_->RepeatTimerTick(); });
}

void TvxCalendar::createYearSpinner()
{
    yearSpinner_ = new TvxCalendarYearSpinner(this);
    yearSpinner_->SetPosition(core_->CurYear());
    // Hidden explicitly, since Qt would otherwise show this child together with the calendar.
    yearSpinner_->hide();
    connect(yearSpinner_, &TvxCalendarYearSpinner::stepped, this, [this](int delta) {
        try {
            core_->YearStep(delta);
        } catch (const InvalidDateError& error) {
            // The spinner has already counted the step, so it is taken back: at 2025 after a delta
            // of 1 it returns to 2024. The error is caught here because an exception must not pass
            // through Qt's signal delivery.
            yearSpinner_->SetPosition(yearSpinner_->Position() - delta);
            ShowInvalidDate(error);
        }
    });
}

void TvxCalendar::createMonthMenu()
{
    monthMenu_ = new QMenu(this);
    monthMenu_->setObjectName(QStringLiteral("MonthMenu"));
    for (int month = 1; month <= 12; ++month) {
        QAction* item = monthMenu_->addAction(QString::fromStdString(locale_->LongMonthName(month)));
        item->setObjectName(QStringLiteral("MonthMenuItem%1").arg(month));
        item->setData(month);
        connect(item, &QAction::triggered, this, [this, month] { core_->MonthMenuChoose(month); });
    }
}

// Passes the core's events on with this widget as the sender. The callback runs before the signal,
// so its effects are in place when the slots are called.
void TvxCalendar::connectCoreEvents()
{
    core_->OnDateChange = [this](TvxCalendarCore&, double fromDate, double toDate) {
        if (OnDateChange)
            OnDateChange(this, fromDate, toDate);
        emit dateChanged(fromDate, toDate);
    };
    core_->OnDateSelect = [this](TvxCalendarCore&) {
        if (OnDateSelect)
            OnDateSelect(this);
        emit dateSelected();
    };
    core_->OnBlockSelect = [this](TvxCalendarCore&) {
        if (OnBlockSelect)
            OnBlockSelect(this);
        emit blockSelected();
    };
}

// The date is put together from its parts because a QDate cannot hold a day that does not exist:
// 29, 2 and 2025 give 29.02.2025.
void TvxCalendar::ShowInvalidDate(const InvalidDateError& error)
{
    const QString date = QString::asprintf("%02d.%02d.%04d", error.Day(), error.Month(), error.Year());
    platform::ShowError(this, tr("Неверная дата: %1 — такого дня в календаре нет.\nДата не изменена.").arg(date));
}

double TvxCalendar::Date() const { return core_->Date(); }
void TvxCalendar::SetDate(double serial) { core_->SetDate(serial); }

// 1 January 1900 is Julian day 2415021 and so becomes 2. The date must be valid; setDate tests
// that before it calls.
double TvxCalendar::SerialOf(const QDate& date)
{
    return static_cast<double>(date.toJulianDay() - kSerialEpochJulianDay);
}

// NaN and the infinities give an invalid QDate, since converting them to an integer is undefined.
QDate TvxCalendar::QDateOf(double serial)
{
    if (!std::isfinite(serial))
        return {};
    // The time of day is cut off towards zero: 2.75 is 1 January 1900 and -1.25 is 29 December
    // 1899. Rounding down would put the second one a day too early.
    return QDate::fromJulianDay(static_cast<qint64>(std::trunc(serial)) + kSerialEpochJulianDay);
}

CivilDate TvxCalendar::CurrentDate() const { return core_->Current(); }
void TvxCalendar::SetCurrentDate(CivilDate date) { core_->SetDate(DateToSerial(date)); }
double TvxCalendar::Today() const { return core_->Today(); }
CivilDate TvxCalendar::TodayDate() const { return core_->TodayDate(); }

QDate TvxCalendar::date() const
{
    return QDate(core_->CurYear(), core_->CurMonth(), core_->CurDay());
}

// An invalid QDate is ignored and the current date stays.
void TvxCalendar::setDate(const QDate& date)
{
    if (date.isValid())
        core_->SetDate(SerialOf(date));
}

// The widget keeps no copy of the properties below. The core is their one holder, so callers of
// these methods and callers of Core() see the same values.
const CalendarFont& TvxCalendar::TextFont() const { return core_->TextFont(); }
void TvxCalendar::SetTextFont(const CalendarFont& font) { core_->SetTextFont(font); }
const CalendarFont& TvxCalendar::TitleFont() const { return core_->TitleFont(); }
void TvxCalendar::SetTitleFont(const CalendarFont& font) { core_->SetTitleFont(font); }
double TvxCalendar::MinDate() const { return core_->MinDate(); }
void TvxCalendar::SetMinDate(double serial) { core_->SetMinDate(serial); }
void TvxCalendar::SetMinDate(CivilDate date) { core_->SetMinDate(DateToSerial(date)); }
double TvxCalendar::MaxDate() const { return core_->MaxDate(); }
void TvxCalendar::SetMaxDate(double serial) { core_->SetMaxDate(serial); }
TBorderStyle TvxCalendar::BorderStyle() const { return core_->BorderStyle(); }
void TvxCalendar::SetBorderStyle(TBorderStyle style) { core_->SetBorderStyle(style); }
bool TvxCalendar::TransparentCursor() const { return core_->TransparentCursor(); }
void TvxCalendar::SetTransparentCursor(bool transparent) { core_->SetTransparentCursor(transparent); }
TSelectedShape TvxCalendar::SelectedShape() const { return core_->SelectedShape(); }
void TvxCalendar::SetSelectedShape(TSelectedShape shape) { core_->SetSelectedShape(shape); }
TvxCalendarColors& TvxCalendar::Colors() { return core_->Colors(); }
void TvxCalendar::SetColors(const TvxCalendarColors& colors) { core_->SetColors(colors); }
// The core uses std::string; both conversions go through UTF-8, so Cyrillic text survives the
// round trip.
QString TvxCalendar::TodayString() const { return QString::fromStdString(core_->TodayString()); }
void TvxCalendar::SetTodayString(const QString& text) { core_->SetTodayString(text.toStdString()); }
int TvxCalendar::CellWidth() const { return core_->CellWidth(); }
void TvxCalendar::SetCellWidth(int width) { core_->SetCellWidth(width); }
int TvxCalendar::CellHeight() const { return core_->CellHeight(); }
void TvxCalendar::SetCellHeight(int height) { core_->SetCellHeight(height); }
const THolidays& TvxCalendar::Holidays() const { return core_->Holidays(); }
void TvxCalendar::SetHolidays(const THolidays& holidays) { core_->SetHolidays(holidays); }
bool TvxCalendar::ShowTitle() const { return core_->ShowTitle(); }
void TvxCalendar::SetShowTitle(bool show) { core_->SetShowTitle(show); }
bool TvxCalendar::ShowWeekNumbers() const { return core_->ShowWeekNumbers(); }
void TvxCalendar::SetShowWeekNumbers(bool show) { core_->SetShowWeekNumbers(show); }
bool TvxCalendar::ShowToday() const { return core_->ShowToday(); }
void TvxCalendar::SetShowToday(bool show) { core_->SetShowToday(show); }
bool TvxCalendar::ShowTodayCircle() const { return core_->ShowTodayCircle(); }
void TvxCalendar::SetShowTodayCircle(bool show) { core_->SetShowTodayCircle(show); }
bool TvxCalendar::ShowYear() const { return core_->ShowYear(); }
void TvxCalendar::SetShowYear(bool show) { core_->SetShowYear(show); }
TDayOfWeek TvxCalendar::FirstDayOfWeek() const { return core_->FirstDayOfWeek(); }
void TvxCalendar::SetFirstDayOfWeek(TDayOfWeek day) { core_->SetFirstDayOfWeek(day); }
TSelectType TvxCalendar::SelectType() const { return core_->SelectType(); }
void TvxCalendar::SetSelectType(TSelectType type) { core_->SetSelectType(type); }
bool TvxCalendar::CanChangeMonthYear() const { return core_->CanChangeMonthYear(); }
void TvxCalendar::SetCanChangeMonthYear(bool can) { core_->SetCanChangeMonthYear(can); }
std::pair<double, double> TvxCalendar::GetBlockRange() const { return core_->GetBlockRange(); }
void TvxCalendar::GoToday() { core_->GoToday(); }
void TvxCalendar::NextMonth() { core_->NextMonth(); }
void TvxCalendar::PrevMonth() { core_->PrevMonth(); }

QSize TvxCalendar::sizeHint() const
{
    return QSize(core_->ControlWidth(), core_->ControlHeight());
}

QSize TvxCalendar::minimumSizeHint() const
{
    return sizeHint();
}

// The picture is sized in device pixels, so a control of 200 x 160 at ratio 1.5 gets 300 x 240.
// The ratio set on the pixmap lets the core go on drawing in widget coordinates.
void TvxCalendar::PaintWhole()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (backing_.size() != pixels) {
        backing_ = QPixmap(pixels);
        backing_.setDevicePixelRatio(ratio);
    }
    QPainter painter(&backing_);
    // A layout without the today line leaves a few pixels below the grid; they get the ground colour.
    painter.fillRect(rect(), TvxCalendarQtCanvas::ToQColor(core_->Colors().BkColor(), palette()));
    TvxCalendarQtCanvas canvas(&painter, palette());
    core_->Paint(canvas);
    ++fullPaintCount_;
    // From here on DrawNow may draw single cells onto the picture again.
    wholePending_ = false;
}

void TvxCalendar::paintEvent(QPaintEvent* event)
{
    if (!core_)
        return;
    // Cells drawn straight onto the picture only need to be shown; anything else
    // (a first show, an expose, a property change) paints the whole control anew.
    const bool cellsOnly = !wholePending_ && !backing_.isNull() && backing_.deviceIndependentSize().toSize() == size()
                           && (event->region() - cellsPending_).isEmpty();
    if (!cellsOnly)
        PaintWhole();
    // Cleared with each paint, so that a later event over the same area is not taken for freshly
    // drawn cells.
    cellsPending_ = QRegion();
    QPainter painter(this);
    // The target is in widget coordinates, the source in pixels of the picture: at ratio 2 a
    // rectangle at (10, 20) of 30 x 40 is copied from (20, 40) with 60 x 80.
    for (const QRect& r : event->region())
        painter.drawPixmap(r, backing_, QRectF(QPointF(r.topLeft()) * backing_.devicePixelRatio(),
                                               QSizeF(r.size()) * backing_.devicePixelRatio()));
}

// OnKeyDown gets the key by reference and may exchange it or set it to 0. The translation uses
// what the handler leaves, while the modifiers come from the event unchanged.
void TvxCalendar::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyDown)
        OnKeyDown(this, key, event->modifiers());
    if (key == 0) {
        // The handler stops the calendar's action, not the hiding of the year spinner.
        HideYearSpinner();
        // Accepted, so that a stopped key does not travel on to the parent.
        event->accept();
        return;
    }
    const CalendarKey calendarKey = KeyOf(key);
    try {
        core_->KeyDown(calendarKey, event->modifiers().testFlag(Qt::ShiftModifier),
                       event->modifiers().testFlag(Qt::ControlModifier));
    } catch (const InvalidDateError& error) {
        ShowInvalidDate(error);
    }
    // Keys the calendar has no use for go on to the window (Escape, shortcuts).
    if (calendarKey == CalendarKey::Other)
        event->ignore();
    else
        event->accept();
}

// The core is not told which button was pressed, so all of them act alike there; only OnMouseDown,
// which runs first, gets the button.
void TvxCalendar::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, event->button(), p.x(), p.y());
    core_->MouseDown(p.x(), p.y());
    event->accept();
}

// Qt sends moves without a held button only when mouse tracking is on, and this code does not turn
// it on.
void TvxCalendar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    core_->MouseMove(p.x(), p.y());
}

// MouseUp gets neither button nor position: the release of any button counts, and the core can go
// only by earlier presses and moves.
void TvxCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    core_->MouseUp();
    event->accept();
}

// The reason is not looked at, so focus lost to a popup counts like any other loss.
void TvxCalendar::focusOutEvent(QFocusEvent* event)
{
    core_->FocusLost();
    QWidget::focusOutEvent(event);
}

// Runs before the button handles the event. For a left click the core thus sees MonthButtonDown,
// MonthButtonUp and then MonthButtonClick, because the button emits clicked only once the release
// has passed this filter. Returning true keeps the event from the button.
bool TvxCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (core_ && (watched == nextButton_ || watched == prevButton_)) {
        auto* button = static_cast<QPushButton*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            // Set before the core is told. The button is not down yet at this point, so
            // IsPointerOnMonthButton would otherwise answer false during MonthButtonDown.
            heldButton_ = button;
            pointerOnHeldButton_ = true;
            core_->MonthButtonDown(watched == nextButton_ ? TvxCalendarCore::kNextButton
                                                          : TvxCalendarCore::kPrevButton);
            // The button ignores other buttons than the left one; the calendar must not take them as its own.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return true;
        } else if (event->type() == QEvent::MouseMove && button == heldButton_) {
            // The button keeps the pointer while held, so it sees the moves off it and back.
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            pointerOnHeldButton_ = button->rect().contains(p);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The release of any mouse button ends the hold, whichever one began it.
            heldButton_ = nullptr;
            pointerOnHeldButton_ = false;
            core_->MonthButtonUp();
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only requests a paint, which comes later from the event loop, so several calls can end in one
// paint. The flag also keeps DrawNow from adding cells to an outdated picture.
void TvxCalendar::Invalidate()
{
    wholePending_ = true;
    update();
}

// Paints before it returns. While the widget is not visible, repaint() does nothing and the flag
// stays set for the next paint.
void TvxCalendar::RepaintNow()
{
    wholePending_ = true;
    repaint();
}

// Draws onto backing_ outside a paint event, then has just the touched area shown. The function
// passed in may not be called at all, so it must only draw state that is already stored and change
// none.
void TvxCalendar::DrawNow(const std::function<void(CalendarCanvas&)>& draw)
{
    if (wholePending_ || backing_.isNull() || backing_.deviceIndependentSize().toSize() != size()) {
        // A whole paint is due anyway and shows the new state.
        Invalidate();
        return;
    }
    QPainter painter(&backing_);
    TvxCalendarQtCanvas canvas(&painter, palette());
    draw(canvas);
    painter.end();
    const QRegion touched = canvas.Touched().intersected(rect());
    // paintEvent copies without a full redraw only if its region lies within these cells, so the
    // area given to update() is recorded here too.
    cellsPending_ += touched;
    update(touched);
}

const CalendarTextMeasure& TvxCalendar::Measure() const
{
    return *measure_;
}

// Sets minimum and maximum together, so a layout can neither stretch nor shrink the calendar.
void TvxCalendar::SetControlSize(int width, int height)
{
    setFixedSize(width, height);
}

void TvxCalendar::SetMonthButtonsVisible(bool visible)
{
    for (QPushButton* button : {nextButton_, prevButton_})
        if (button->isHidden() == visible)
            button->setVisible(visible);
}

void TvxCalendar::PlaceMonthButtons(const CalendarRect& next, const CalendarRect& prev)
{
    const QRect nextRect(next.Left, next.Top, next.Width(), next.Height());
    const QRect prevRect(prev.Left, prev.Top, prev.Width(), prev.Height());
    // A button already in its place is left alone. The size given at creation lasts only until the
    // core places the buttons.
    if (nextButton_->geometry() != nextRect)
        nextButton_->setGeometry(nextRect);
    if (prevButton_->geometry() != prevRect)
        prevButton_->setGeometry(prevRect);
}

// isHidden() reads the spinner's own state, so the answer does not depend on the calendar's window
// being on screen.
bool TvxCalendar::IsYearSpinnerVisible() const
{
    return yearSpinner_ && !yearSpinner_->isHidden();
}

// Placed before it is shown, so it does not jump, and raised so that no sibling such as a month
// button covers it.
void TvxCalendar::ShowYearSpinner(const CalendarRect& rect)
{
    yearSpinner_->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    yearSpinner_->raise();
    yearSpinner_->show();
}

void TvxCalendar::HideYearSpinner()
{
    if (yearSpinner_)
        yearSpinner_->hide();
}

// popup() returns at once; the choice arrives later through the menu item's handler, which calls
// MonthMenuChoose.
void TvxCalendar::PopupMonthMenu(int x, int y)
{
    monthMenu_->popup(mapToGlobal(QPoint(x, y)));
}

void TvxCalendar::MoveCursorTo(int x, int y)
{
    QCursor::setPos(mapToGlobal(QPoint(x, y)));
}

// True only for the calendar itself; focus in a child widget does not count.
bool TvxCalendar::HasFocus() const
{
    return hasFocus();
}

void TvxCalendar::TakeFocus()
{
    setFocus(Qt::MouseFocusReason);
}

// Starting a running timer begins its period anew. It goes on ticking until StopRepeatTimer.
void TvxCalendar::StartRepeatTimer(int periodMs)
{
    repeatTimer_->start(periodMs);
}

// Changes the pace of a running timer but does not start a stopped one.
void TvxCalendar::SetRepeatTimerPeriod(int periodMs)
{
    repeatTimer_->setInterval(periodMs);
}

void TvxCalendar::StopRepeatTimer()
{
    repeatTimer_->stop();
}

// For the left button isDown() is enough, as the button lifts and drops while the pointer leaves
// and returns. Presses of other buttons are held back by eventFilter, so the held pair answers for
// them. Any direction other than kNextButton means the previous month.
bool TvxCalendar::IsPointerOnMonthButton(int direction) const
{
    // Any mouse button holds a month button; the left one also shows it pressed.
    const QPushButton* button = direction == TvxCalendarCore::kNextButton ? nextButton_ : prevButton_;
    return button->isDown() || (button == heldButton_ && pointerOnHeldButton_);
}

} // namespace plevo
