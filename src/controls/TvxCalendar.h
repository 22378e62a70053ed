#pragma once

#include "controls/calendar/CalendarHost.h"
#include "controls/calendar/CalendarTypes.h"
#include "controls/calendar/THolidays.h"
#include "controls/calendar/TvxCalendarColors.h"
#include "data/dates/CivilDate.h"

#include <QDate>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QMenu;
class QPushButton;
class QTimer;

namespace plevo {

class CalendarClock;
class CalendarLocale;
class InvalidDateError;
class TvxCalendarCore;
class TvxCalendarQtCanvas;
class TvxCalendarYearSpinner;

// The month calendar on screen: it paints the calendar core, feeds it the mouse,
// keys, focus and timer, and owns the month buttons, the repeat timer, the month
// menu and the year spinner. It keeps its own size.
class TvxCalendar : public QWidget, private CalendarHost {
    Q_OBJECT

public:
    using DateChangeEvent = std::function<void(TvxCalendar* sender, double fromDate, double toDate)>;
    using NotifyEvent = std::function<void(TvxCalendar* sender)>;
    // Raised before the calendar's own handling; setting key to 0 stops it.
    using KeyDownEvent = std::function<void(TvxCalendar* sender, int& key, Qt::KeyboardModifiers modifiers)>;
    using MouseDownEvent = std::function<void(TvxCalendar* sender, Qt::MouseButton button, int x, int y)>;

    // The system locale and the machine's local date.
    explicit TvxCalendar(QWidget* parent = nullptr);
    TvxCalendar(QWidget* parent, std::shared_ptr<const CalendarLocale> locale,
                std::shared_ptr<const CalendarClock> clock);
    ~TvxCalendar() override;

    // The current date as a whole-day serial (days from 30 December 1899). Setting
    // it from the program applies no limit and raises no event.
    double Date() const;
    void SetDate(double serial);
    QDate date() const;
    void setDate(const QDate& date);
    // The current date, and today as the calendar's clock gives it (the one
    // "today" of the program). Setting it applies no limit and raises no event.
    CivilDate CurrentDate() const;
    void SetCurrentDate(CivilDate date);
    double Today() const;
    CivilDate TodayDate() const;
    static double SerialOf(const QDate& date);
    static QDate QDateOf(double serial);

    const CalendarFont& TextFont() const;
    void SetTextFont(const CalendarFont& font);
    const CalendarFont& TitleFont() const;
    void SetTitleFont(const CalendarFont& font);
    double MinDate() const;
    void SetMinDate(double serial);
    void SetMinDate(CivilDate date);
    double MaxDate() const;
    void SetMaxDate(double serial);
    TBorderStyle BorderStyle() const;
    void SetBorderStyle(TBorderStyle style);
    bool TransparentCursor() const;
    void SetTransparentCursor(bool transparent);
    TSelectedShape SelectedShape() const;
    void SetSelectedShape(TSelectedShape shape);
    TvxCalendarColors& Colors();
    void SetColors(const TvxCalendarColors& colors);
    QString TodayString() const;
    void SetTodayString(const QString& text);
    int CellWidth() const;
    void SetCellWidth(int width);
    int CellHeight() const;
    void SetCellHeight(int height);
    const THolidays& Holidays() const;
    void SetHolidays(const THolidays& holidays);
    bool ShowTitle() const;
    void SetShowTitle(bool show);
    bool ShowWeekNumbers() const;
    void SetShowWeekNumbers(bool show);
    bool ShowToday() const;
    void SetShowToday(bool show);
    bool ShowTodayCircle() const;
    void SetShowTodayCircle(bool show);
    bool ShowYear() const;
    void SetShowYear(bool show);
    TDayOfWeek FirstDayOfWeek() const;
    void SetFirstDayOfWeek(TDayOfWeek day);
    TSelectType SelectType() const;
    void SetSelectType(TSelectType type);
    bool CanChangeMonthYear() const;
    void SetCanChangeMonthYear(bool can);
    std::pair<double, double> GetBlockRange() const;
    void GoToday();
    void NextMonth();
    void PrevMonth();

    TvxCalendarCore& Core() { return *core_; }
    const TvxCalendarCore& Core() const { return *core_; }
    // How often the whole control has been painted; moves inside a month redraw cells only.
    int FullPaintCount() const { return fullPaintCount_; }
    // The 16 x 16 glyph of a month button: an up triangle for the next month (0),
    // a down triangle for the previous month (1), on a transparent ground.
    static QImage MonthButtonGlyph(int direction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    DateChangeEvent OnDateChange;
    NotifyEvent OnDateSelect;
    NotifyEvent OnBlockSelect;
    KeyDownEvent OnKeyDown;
    MouseDownEvent OnMouseDown;

signals:
    void dateChanged(double fromDate, double toDate);
    void dateSelected();
    void blockSelected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMonthButtons();
    void createRepeatTimer();
    void createYearSpinner();
    void createMonthMenu();
    void connectCoreEvents();
    void PaintWhole();
    void ShowInvalidDate(const InvalidDateError& error);

    void Invalidate() override;
    void RepaintNow() override;
    void DrawNow(const std::function<void(CalendarCanvas&)>& draw) override;
    const CalendarTextMeasure& Measure() const override;
    void SetControlSize(int width, int height) override;
    void SetMonthButtonsVisible(bool visible) override;
    void PlaceMonthButtons(const CalendarRect& next, const CalendarRect& prev) override;
    bool IsYearSpinnerVisible() const override;
    void ShowYearSpinner(const CalendarRect& rect) override;
    void HideYearSpinner() override;
    void PopupMonthMenu(int x, int y) override;
    void MoveCursorTo(int x, int y) override;
    bool HasFocus() const override;
    void TakeFocus() override;
    void StartRepeatTimer(int periodMs) override;
    void SetRepeatTimerPeriod(int periodMs) override;
    void StopRepeatTimer() override;
    bool IsPointerOnMonthButton(int direction) const override;

    std::shared_ptr<const CalendarLocale> locale_;
    QPushButton* nextButton_ = nullptr;
    QPushButton* prevButton_ = nullptr;
    QTimer* repeatTimer_ = nullptr;
    TvxCalendarYearSpinner* yearSpinner_ = nullptr;
    QMenu* monthMenu_ = nullptr;
    std::unique_ptr<TvxCalendarQtCanvas> measure_;
    std::unique_ptr<TvxCalendarCore> core_;
    QPixmap backing_;
    bool wholePending_ = true;
    QRegion cellsPending_;
    int fullPaintCount_ = 0;
    // The month button held down with any mouse button, and whether the pointer is on it.
    const QPushButton* heldButton_ = nullptr;
    bool pointerOnHeldButton_ = false;
};

} // namespace plevo
