// Times the main window's reload of data changed on disk, as a user meets it:
// an event file of the folder is replaced by rename (as editors save), and the
// program waits until the window shows the new data. Prints the time from the
// change to the new data shown (the quiet time the watch waits included), the
// reload alone, and the longest the window did not answer meanwhile (its own
// time: the load itself runs aside).
//
//   plevo_reload_timing APP_DIR [RUNS]
//
// APP_DIR holds evdfile.ini, dates/ and names.inf as the program's folder does.
#include "app/DataWatch.h"
#include "app/TForm1.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "TimingProgram.h"

using plevo::timing::PeakRssMb;

namespace {

// Rewrites the first listed event file by rename, one line longer each run.
bool ReplaceEventFile(const QString& path, int run)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    in.close();
    bytes += "1/1 *Строка замены " + QByteArray::number(run) + "\r\n";
    const QString temporary = path + QStringLiteral(".new");
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    out.close();
    return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s APP_DIR [RUNS]\n", argv[0]);
        return 2;
    }
    plevo::timing::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::string dir = argv[1];
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    plevo::platform::SetBoxHandler([](const plevo::platform::BoxRequest& request) {
        std::fprintf(stderr, "box: %s\n", request.text.toUtf8().constData());
        return plevo::platform::BoxAnswer::Ok;
    });

    const plevo::AppPaths paths = plevo::AppPaths::FromAppDir(dir);
    std::vector<std::string> listed;
    if (!plevo::ListedEventFiles(paths, listed) || listed.empty()) {
        std::fprintf(stderr, "no event file listed in %s\n", paths.FileListPath.c_str());
        return 2;
    }
    const QString file = QFile::decodeName(QByteArray::fromStdString(listed.front()));

    plevo::TForm1 form(paths);
    form.show();
    QApplication::processEvents();

    // A tick every 5 ms: the longest gap between two is the longest the window froze.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });

    qint64 worstShown = 0, worstGap = 0, totalShown = 0;
    for (int run = 1; run <= runs; ++run) {
        QEventLoop loop;
        QObject::connect(&form, &plevo::TForm1::Reloaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The clocks start when the new file is in place: writing it is this
        // program's work, not the window's.
        if (!ReplaceEventFile(file, run)) {
            std::fprintf(stderr, "cannot replace %s\n", qPrintable(file));
            return 1;
        }
        longestGap = 0;
        sinceTick.start();
        ticker.start();
        QElapsedTimer shown;
        shown.start();
        loop.exec();
        ticker.stop();
        const qint64 ms = shown.elapsed();
        std::printf("run %d: change to shown %lld ms (quiet time %lld ms), longest frozen %lld ms, events %d\n", run,
                    static_cast<long long>(ms), static_cast<long long>(plevo::DataWatch::kQuietTime.count()),
                    static_cast<long long>(longestGap), plevo::TotalEventCount(form.Events()));
        worstShown = std::max(worstShown, ms);
        worstGap = std::max(worstGap, longestGap);
        totalShown += ms;
    }
    std::printf("change to shown: mean %lld ms, worst %lld ms; reload after the quiet time worst %lld ms; "
                "longest frozen %lld ms; peak memory %ld MB\n",
                static_cast<long long>(totalShown / runs), static_cast<long long>(worstShown),
                static_cast<long long>(worstShown - plevo::DataWatch::kQuietTime.count()),
                static_cast<long long>(worstGap), PeakRssMb());
    form.hide();
    return 0;
}
