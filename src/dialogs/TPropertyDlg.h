#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/events/EventLine.h"
#include "data/files/FileList.h"
#include "data/views/Reminder.h"

class QCheckBox;
class QColorDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace plevo {

class PublishPage;

struct AppPaths;
struct DisplaySettings;

// The settings dialog: category visibility and colours, the hint time, the
// future-event rule, the reminder at login and the choice of event files. Created once and reused, so
// each showing opens on the tab that was last in use.
class TPropertyDlg : public QDialog {
    Q_OBJECT

public:
    explicit TPropertyDlg(QWidget* parent = nullptr);

    enum class Outcome {
        NotShown,                 // the file list could not be read; the error box was shown
        Cancelled,
        Accepted,
        AcceptedFileListUnwritten // the error box was shown; flags and hint time were copied back
    };

    // Copies the settings in, offers the event files of the dates folder, shows
    // the dialog modally and on OK copies the settings back and rewrites the
    // file list. A chosen colour goes into `settings` at once, whatever follows.
    // The reminder's choice is read from and written to the settings file, and
    // on OK the desktop's autostart entry is written (ticked) or removed.
    Outcome Run(DisplaySettings& settings, const AppPaths& paths);

    // The tab "Публикация", which publishes in the background also while the dialog is closed.
    PublishPage& Publishing() { return *publish_; }

    // Raised after a colour was stored, so that the owner repaints its grids.
    std::function<void()> OnColorChanged;

    // Picks a colour starting from `current`; nothing when the user cancels.
    // Preset to the dialog's own colour picker.
    std::function<std::optional<BgrColor>(BgrColor current)> PickColor;

private:
    struct CategoryRow {
        QCheckBox* shown = nullptr;
        QPushButton* panel = nullptr;
    };

    void createGeneralTab();
    void createCategoriesTab();
    void createFilesTab();
    void createButtons();
    int px(int layoutPixels) const;
    void fitFileColumns();
    void place(QWidget* widget, int left, int top, int width, int height) const;

    void copyIn(const DisplaySettings& settings);
    void copyBack(DisplaySettings& settings) const;
    ReminderSettings reminderChoice() const;
    void SaveReminder(const AppPaths& paths, const ReminderSettings& before) const;
    bool FillFileCheckList(const AppPaths& paths);
    FileResult SaveFileList(const AppPaths& paths) const;
    void PanelClick(int row);
    void paintPanel(int row, BgrColor color);
    std::optional<BgrColor> runColorPicker(BgrColor current);

    double scale_ = 1.0;
    QTabWidget* pages_ = nullptr;
    QSpinBox* timeHint_ = nullptr;
    QCheckBox* futureEvents_ = nullptr;
    QCheckBox* remind_ = nullptr;
    QSpinBox* remindDays_ = nullptr;
    QLabel* remindDaysLabel_ = nullptr;
    std::array<CategoryRow, kCategoryCount> rows_{};
    QListWidget* files_ = nullptr;
    PublishPage* publish_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QColorDialog* colorPicker_ = nullptr;
    DisplaySettings* running_ = nullptr; // the settings of the showing in progress
    DetectedEncoding fileListEncoding_; // the file list's, as read for the showing in progress
    std::vector<FileListEntry> keptLines_; // its lines the check-list cannot show, kept on OK
};

} // namespace plevo
