#pragma once

#include "app/TForm1.h"
#include "controls/calendar/CalendarClock.h"
#include "controls/calendar/CalendarDates.h"
#include "platform/MessageBoxes.h"
#include "data/text/Cp1251.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plevo::testing {

// Writes UTF-8 lines as a code page 1251 file with CR LF line ends.
inline void WriteCp1251(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    for (const QString& line : lines) {
        const auto bytes = cp1251::FromUtf8(line.toStdString());
        ASSERT_TRUE(bytes.has_value()) << line.toStdString();
        file.write(bytes->data(), static_cast<qint64>(bytes->size()));
        file.write("\r\n");
    }
}

// Types text key by key, Cyrillic included (QTest::keyClicks knows only ASCII).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString DayMonth(const QDate& date) { return QStringLiteral("%1/%2").arg(date.day()).arg(date.month()); }
inline QString FullDate(const QDate& date, int year)
{
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(year);
}

// The day the window tests take for today, whatever the machine's date:
// AppFolder's lines fall on it and the window's calendar clock gives it.
inline const QDate kTestToday(2024, 9, 18);

inline std::shared_ptr<const CalendarClock> TestClock()
{
    class Clock : public CalendarClock {
    public:
        double Today() const override
        {
            return SerialOf(CivilDate{kTestToday.year(), kTestToday.month(), kTestToday.day()});
        }
    };
    return std::make_shared<Clock>();
}

// A temporary program folder: dates/ with two event files, the file list,
// the name days and optionally a settings file. The lines fall on the test's
// today and tomorrow, so the start-up day view always has something to show.
class AppFolder {
public:
    AppFolder()
    {
        const QDate today = kTestToday;
        const QDate tomorrow = today.addDays(1);
        eventLines = {
            DayMonth(today) + QStringLiteral(" !Праздник сегодня"),
            FullDate(today, 1975) + QStringLiteral(" %Событие этого дня{Подробности события"),
            FullDate(tomorrow, 1950) + QStringLiteral(" =Родился завтрашний"),
            QStringLiteral("12.04.1961 %Полёт в космос{Восток-1"),
            QStringLiteral("1.5.1945 !Праздник сорок пятого"),
            QStringLiteral("2.6.1970 +Церковный праздник семидесятого"),
        };
        WriteCp1251(Path("dates/main.evd"), eventLines.mid(0, 4));
        WriteCp1251(Path("dates/more.evd"), eventLines.mid(4));
        WriteCp1251(Path("evdfile.ini"), {QStringLiteral("main.evd"), QStringLiteral("more.evd")});
        WriteCp1251(Path("names.inf"), {QStringLiteral("; именины"), DayMonth(today) + QStringLiteral(" Иван,Мария")});
    }

    QString Path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    AppPaths Paths() const { return AppPaths::FromAppDir(QDir(dir.path()).absolutePath().toStdString() + "/"); }
    int Total() const { return static_cast<int>(eventLines.size()); }

    QTemporaryDir dir;
    QStringList eventLines;
};

// Records the message boxes instead of showing them.
class BoxRecorder {
public:
    BoxRecorder()
    {
        previous_ = platform::SetBoxHandler([this](const platform::BoxRequest& request) {
            boxes.push_back(request);
            return platform::BoxAnswer::Ok;
        });
    }
    ~BoxRecorder() { platform::SetBoxHandler(previous_); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<platform::BoxRequest> boxes;

private:
    platform::BoxHandler previous_;
};

} // namespace plevo::testing
