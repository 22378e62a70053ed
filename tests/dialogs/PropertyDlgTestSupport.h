/*
 * Gives dialog tests a temporary application folder, a record of the message boxes shown, and
 * helpers that reach the dialog's widgets by object name. SetUp derives the paths from the folder
 * and installs a box handler that stores each request and answers Ok, so no box waits for a user.
 * RunAnswered runs the dialog and has a timer call the test's function while it is open. The
 * dialog and the settings belong to the fixture, so a second run in the same test continues from
 * the state the first one left.
 */
#pragma once

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "data/files/AtomicFile.h"
#include "data/events/EventStore.h"
#include "data/events/Settings.h"
#include "dialogs/TPropertyDlg.h"
#include "platform/MessageBoxes.h"

namespace plevo::test {

// A folder beside a pretend executable: dates/, the file list, the boxes shown.
class PropertyDlgFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        paths_ = AppPaths::FromAppDir(dir_.path().toStdString() + "/");
        QDir().mkpath(QString::fromStdString(paths_.DatesDir));
        previousBoxes_ = platform::SetBoxHandler([this](const platform::BoxRequest& box) {
            boxes_.push_back(box);
            return platform::BoxAnswer::Ok;
        });
    }
    void TearDown() override
    {
        // The installed handler captures this fixture, so it must be replaced before the fixture
        // is destroyed.
        platform::SetBoxHandler(previousBoxes_);
        SetWriteFaultHook({});
    }

    // Paths are bytes, as the program passes them on, whatever their encoding.
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(out.is_open()) << path;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string ReadBytes(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        // A missing file gives a visible marker instead of an empty string, so it cannot be
        // mistaken for a file that exists and is empty.
        if (!file.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return file.readAll().toStdString();
    }
    void AddEventFile(const std::string& name, const std::string& bytes = "1/1 !a line\r\n")
    {
        WriteBytes(paths_.DatesDir + name, bytes);
    }
    void WriteFileList(const std::string& bytes) { WriteBytes(paths_.FileListPath, bytes); }
    std::string FileList() const { return ReadBytes(paths_.FileListPath); }

    // Shows the dialog through Run and lets `answer` act on it once it is on
    // screen; `answer` must close it. Reports whether the dialog was shown.
    TPropertyDlg::Outcome RunAnswered(const std::function<void(TPropertyDlg&)>& answer, bool* shown = nullptr)
    {
        bool wasShown = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            wasShown = dlg_.isVisible();
            answer(dlg_);
            // Without this fallback Run would keep waiting for a close that never comes, and the
            // test would hang instead of failing.
            if (dlg_.isVisible()) {
                ADD_FAILURE() << "the answer left the dialog open";
                dlg_.reject();
            }
        });
        // Started before Run because the timeout is delivered by an event loop: the answer then
        // acts inside the loop that Run keeps going.
        timer.start(0);
        const TPropertyDlg::Outcome outcome = dlg_.Run(settings_, paths_);
        if (shown)
            *shown = wasShown;
        return outcome;
    }

    template <class W> static W* Child(const QWidget& dlg, const char* name)
    {
        // The search covers nested children too. A missing name is recorded as a failure but still
        // returned as null, so callers that use the result directly need a name that exists.
        W* w = dlg.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Click(const QWidget& dlg, const char* name)
    {
        if (auto* button = Child<QAbstractButton>(dlg, name))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    static void ClickOk(TPropertyDlg& dlg) { Click(dlg, "OKBtn"); }
    static void ClickCancel(TPropertyDlg& dlg) { Click(dlg, "CancelBtn"); }

    // The items of the file check-list as shown, ticked ones marked with "+".
    static std::vector<std::string> ShownFiles(const QWidget& dlg)
    {
        std::vector<std::string> shown;
        if (auto* list = Child<QListWidget>(dlg, "FilesCheck1")) {
            // A ticked item "a.txt" gives "+a.txt", an unticked one plain "a.txt", in the order of
            // the list.
            for (int i = 0; i < list->count(); ++i)
                shown.push_back((list->item(i)->checkState() == Qt::Checked ? "+" : "") + list->item(i)->text().toStdString());
        }
        return shown;
    }

    // Declared first and so destroyed last: the folder outlives the dialog that works in it.
    QTemporaryDir dir_;
    AppPaths paths_;
    DisplaySettings settings_;
    TPropertyDlg dlg_;
    std::vector<platform::BoxRequest> boxes_;
    platform::BoxHandler previousBoxes_;
};

} // namespace plevo::test
