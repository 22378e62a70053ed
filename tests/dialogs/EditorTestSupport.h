#pragma once

#include "controls/TRichEditEx.h"
#include "data/files/AtomicFile.h"
#include "dialogs/TevdEdit.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plevo::test {

inline void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes.data(), qint64(bytes.size()));
}

inline std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    const QByteArray data = file.readAll();
    return std::string(data.constData(), std::size_t(data.size()));
}

// An editor whose dialogs and message boxes are answered by the test: the
// open and save dialogs give the queued paths ("" = cancelled), the boxes the
// queued answers. A box nobody expected fails the test and is cancelled.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        datesDir = m_dir.filePath(QStringLiteral("dates"));
        ASSERT_TRUE(QDir().mkpath(datesDir));
        m_previousBoxes = platform::SetBoxHandler([this](const platform::BoxRequest& request) {
            boxes.push_back(request);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected box: " << request.text.toStdString();
                return platform::BoxAnswer::Cancel;
            }
            const platform::BoxAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        edit = std::make_unique<TevdEdit>();
        edit->GetOpenFileName = [this](QWidget*, const QString& folder) {
            openFolders.push_back(folder);
            return Next(openPaths, "open");
        };
        edit->GetSaveFileName = [this](QWidget*, const QString& folder, const QString& current) {
            saveFolders.push_back(folder);
            proposedNames.push_back(current);
            return Next(savePaths, "save");
        };
    }

    void TearDown() override
    {
        edit.reset();
        platform::SetBoxHandler(m_previousBoxes);
        SetWriteFaultHook({});
    }

    QString DatesFile(const QString& name) const { return QDir(datesDir).filePath(name); }
    TRichEditEx* Text() const { return edit->RichEdit(); }

    // The file's encoding as the status bar shows it.
    QString EncodingShown() const
    {
        auto* panel = edit->statusBar()->findChild<QLabel*>(QStringLiteral("StatusEncoding"));
        return panel ? panel->text() : QStringLiteral("<missing>");
    }

    // Opens `path` through the Open command with a clean text.
    void Open(const QString& path)
    {
        openPaths.push_back(path);
        edit->Button1Click();
    }

    // Shows the editor modally from the main window's side; `whileShown` runs
    // inside the modal showing and must close the window. A watchdog hides it
    // should a test leave it open, so no test can hang.
    void RunShown(const std::function<void()>& whileShown)
    {
        QTimer::singleShot(0, edit.get(), whileShown);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, edit.get(), [this] {
            ADD_FAILURE() << "the editor was left open";
            edit->hide();
        });
        watchdog.start(10000);
        edit->RunModal(datesDir);
    }

    int BoxesWithText(const QString& text) const
    {
        int count = 0;
        for (const auto& box : boxes)
            count += box.text == text ? 1 : 0;
        return count;
    }

    QString datesDir;
    std::unique_ptr<TevdEdit> edit;
    std::vector<platform::BoxRequest> boxes;
    std::deque<platform::BoxAnswer> answers;
    std::deque<QString> openPaths;
    std::deque<QString> savePaths;
    QStringList openFolders;
    QStringList saveFolders;
    QStringList proposedNames;

private:
    static QString Next(std::deque<QString>& queue, const char* what)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "unexpected " << what << " dialog";
            return {};
        }
        QString path = queue.front();
        queue.pop_front();
        return path;
    }

    QTemporaryDir m_dir;
    platform::BoxHandler m_previousBoxes;
};

} // namespace plevo::test
