#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>

#include "data/files/FileResult.h"
#include "data/files/PublishSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProcess;
class QProgressBar;
class QPushButton;

namespace plevo {

struct AppPaths;

// The settings tab "Публикация": the address of a CalDAV calendar, the name
// and password to log in with (the password goes to the desktop's secret
// store, never into the settings file), whether every change is published,
// and "Опубликовать сейчас". Publishing runs `plevo-query publish` beside the
// program in the background: the window never waits for the server; the
// progress and the outcome show in the tab, and a failure once in a box.
class PublishPage : public QWidget {
    Q_OBJECT

public:
    explicit PublishPage(QWidget* parent = nullptr);
    ~PublishPage() override;

    // Fills the fields from the settings file, and the password from the secret store when it comes.
    void Load(const AppPaths& paths);
    // Writes the fields into the settings file and the password into the secret store.
    FileResult Save(const AppPaths& paths);

    // Publishes in the background when an address is set and every change is to be published.
    void PublishIfWanted(const AppPaths& paths);
    // Publishes in the background what the settings file names; a publish
    // asked for while one runs follows it.
    void PublishNow(const AppPaths& paths);
    // The same with what the fields say ("Опубликовать сейчас").
    void PublishFields();

    bool Running() const { return run_ != nullptr; }
    QString Status() const;

    // The program that publishes: plevo-query beside this one. A seam for tests.
    QString Program;

private:
    void StorePassword(const PublishSettings& settings);
    PublishSettings FieldSettings() const;
    void Start(const PublishSettings& settings, const QString& password);
    void ReadProgressOf(QProcess* run);
    void Finished(int exitCode, bool crashed);
    void Fail(const QString& message);

    QLineEdit* address_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* onEveryChange_ = nullptr;
    QPushButton* publishNow_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;

    // A publish asked for while one runs: what it publishes, with its password.
    std::optional<std::pair<PublishSettings, QString>> next_;
    QString sessionPassword_;      // given to the publish when the secret store cannot keep it
    bool passwordEdited_ = false;
    QProcess* run_ = nullptr;
    QByteArray output_;
    QString lastLine_;             // the last answer line: what was published
    QString lastBoxed_;            // the failure last shown in a box
};

} // namespace plevo
