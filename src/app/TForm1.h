#pragma once

#include <QRect>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/events/EventStore.h"
#include "data/events/Settings.h"
#include "data/views/Upcoming.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QThread;
class QTimer;
class QToolButton;

namespace plevo {

class CalendarClock;
class DataWatch;
struct ReloadedData;
struct ShownQuery;
struct DayViewText;
struct ViewText;
class EventGridLook;
class TAboutBox;
class TevdEdit;
class TPlevoStringGrid1;
class TPropertyDlg;
class TvxCalendar;

// The main window: four tool buttons and three tabs, the day view beside the
// month calendar, the year view and the keyword search. It owns the loaded
// event lines and name days and the display settings of the run.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Lays out the window and runs the start-up: the calendar on today, the
    // settings read, the lists loaded, the views prepared, today's day view.
    // A missing clock means the machine's local date.
    explicit TForm1(AppPaths paths, QWidget* parent = nullptr, std::shared_ptr<const CalendarClock> clock = nullptr);
    ~TForm1() override;

    // The windows created after this one; the commands that show them do
    // nothing while they are missing.
    void SetPropertyDlg(TPropertyDlg* dialog);
    void SetEditor(TevdEdit* editor) { evdEdit_ = editor; }
    void SetAboutBox(TAboutBox* about) { AboutBox_ = about; }

    const AppPaths& Paths() const { return paths_; }
    const DisplaySettings& Settings() const { return settings_; }
    const EventStore& Events() const { return events_; }
    const NameDayList& NameDays() const { return nameDays_; }
    std::int32_t DayRowCount() const { return dayCount_; }
    std::int32_t YearRowCount() const { return yearCount_; }
    std::int32_t KeywordRowCount() const { return keywordCount_; }
    // What the "Вестник" tab lists, row by row below its header.
    const std::vector<UpcomingRow>& UpcomingRows() const { return upcomingRows_; }

    // The commands and handlers, as the buttons and the calendar call them.
    void ShowDayEvents();
    void ButtonChronoClick();
    void ButtonArchivClick();
    void sbToolsClick();
    void sbEditClick();
    void SpeedButton1Click();
    void sbExitClick();
    void vxCalendar1DateChange(double fromDate, double toDate);
    void NameMemoClick();
    // Fills the "Вестник" tab: today and the days after it, as many as the
    // reminder looks ahead and a week at least.
    void ShowUpcomingDays();
    // Opens the day of a row of the "Вестник" tab on the first tab.
    void OpenUpcomingRow(int row);
    // Loads the event files and the name days again, aside while the window
    // goes on, then shows them keeping the date, the tab, the searches (run
    // again) and the places the lists were scrolled to. Waits while the
    // editor or the settings are open. A file that is missing is told in the
    // status text beside the tabs, once.
    void ReloadChangedData();
    // What a later start of the program asks for: the window to the front
    // (the dialog open in it, if any), on today's day view as a start shows.
    void BringToFront();
    // The status text beside the tabs; empty when all is well.
    QString StatusText() const;
    // True while a reload is running aside.
    bool Reloading() const { return loader_ != nullptr; }

signals:
    // A reload has been shown.
    void Reloaded();

    // The window has closed and its settings were saved (or reported unsaved).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createToolBar();
    void createTabs();
    void createDayPage(QWidget* page);
    void createYearPage(QWidget* page);
    void createKeywordPage(QWidget* page);
    void createUpcomingPage(QWidget* page);
    void drawUpcomingCell(QPainter& painter, int col, int row, QRect rect);
    void scheduleMidnight();
    void setUpCalendar();
    void FormCreate();
    void FormClose();
    void restorePlacement();
    void dataChanged();
    void showReloaded(ReloadedData& data);
    void showStatus(const QString& text);
    void runYearSearch(int year);
    void runKeywordSearch(const std::string& typed, bool caseSensitive);
    void LoadEventStore();
    void LoadNameDays();
    void fillDayView();
    void showDayText(const DayViewText& text);
    void showYearText(const ViewText& text);
    void showKeywordText(const ViewText& text);
    std::chrono::year_month_day shownToday() const;
    int shownDaysAhead() const;
    ShownQuery shownQuery() const;
    void resetDayView();
    void resetYearView();
    void resetKeywordSearch();
    void repaintGrids();
    // The hint display time of the settings, for every hint of the program.
    void applyHintTime();
    void takeFocusRule(QWidget* widget);
    void watchScrollBars(QWidget* widget);

    AppPaths paths_;
    std::shared_ptr<const CalendarClock> clock_;
    DisplaySettings settings_;
    EventStore events_;
    NameDayList nameDays_;
    std::int32_t dayCount_ = 0;
    std::int32_t yearCount_ = 0;
    std::int32_t keywordCount_ = 0;
    bool placed_ = false;       // shown once: placed, and its place is worth keeping
    bool centreOnShow_ = true;  // no kept place on a screen that still exists

    TPropertyDlg* PropertyDlg_ = nullptr;
    TevdEdit* evdEdit_ = nullptr;
    TAboutBox* AboutBox_ = nullptr;

    QWidget* ToolBar1 = nullptr;
    QWidget* ToolBar2 = nullptr;
    QToolButton* sbTools = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* sbExit = nullptr;
    QTabWidget* PageControl1 = nullptr;

    TvxCalendar* vxCalendar1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* NameMemo = nullptr;
    QLabel* DateText1 = nullptr;
    QFrame* Bevel1 = nullptr;
    TPlevoStringGrid1* SGCalendar = nullptr;

    QLabel* Label1 = nullptr;
    QSpinBox* EditYear = nullptr;
    QPushButton* ButtonChrono = nullptr;
    QLabel* Label2 = nullptr;
    TPlevoStringGrid1* SGChronolog = nullptr;

    QLineEdit* EditKeyWord = nullptr;
    QPushButton* ButtonArchiv = nullptr;
    QCheckBox* CBoxCaseSens = nullptr;
    QLabel* Label3 = nullptr;
    TPlevoStringGrid1* SGArhivar = nullptr;

    TPlevoStringGrid1* SGUpcoming = nullptr;
    std::vector<UpcomingRow> upcomingRows_;
    QTimer* midnight_ = nullptr;

    DataWatch* watch_ = nullptr;
    QThread* loader_ = nullptr;
    bool reloadPending_ = false; // a change came while a dialog was open
    bool reloadAgain_ = false;   // a change came while a reload was running
    QLabel* StatusLabel = nullptr;
    // The searches the lists show, run again when the data change.
    std::optional<int> searchedYear_;
    std::optional<std::pair<std::string, bool>> searchedKeyword_;

    std::unique_ptr<EventGridLook> dayLook_;
    std::unique_ptr<EventGridLook> yearLook_;
    std::unique_ptr<EventGridLook> keywordLook_;
    std::unique_ptr<EventGridLook> upcomingLook_;
};

} // namespace plevo
