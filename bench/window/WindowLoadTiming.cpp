// Times the main window on a program folder as a user meets it: the start-up
// (settings, event files and name days loaded, today's day view built), the
// first paint of the shown window and a pointer resting on the first event
// row (its hint built). Prints each time and the peak memory of the process.
//
//   plevo_window_timing APP_DIR
//
// APP_DIR holds evdfile.ini, dates/ and names.inf as the program's folder does.
#include "app/TForm1.h"
#include "controls/TPlevoStringGrid1.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <cstdio>

#include "TimingProgram.h"

using plevo::timing::PeakRssMb;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s APP_DIR\n", argv[0]);
        return 2;
    }
    plevo::timing::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::string dir = argv[1];
    if (dir.empty() || dir.back() != '/')
        dir += '/';

    int boxes = 0;
    plevo::platform::SetBoxHandler([&](const plevo::platform::BoxRequest& request) {
        ++boxes;
        std::fprintf(stderr, "box: %s\n", request.text.toUtf8().constData());
        return plevo::platform::BoxAnswer::Ok;
    });

    QElapsedTimer timer;
    timer.start();
    plevo::TForm1 form(plevo::AppPaths::FromAppDir(dir));
    const qint64 startMs = timer.elapsed();

    timer.restart();
    form.show();
    QApplication::processEvents();
    form.repaint();
    QApplication::processEvents();
    const qint64 paintMs = timer.elapsed();

    auto* grid = form.findChild<plevo::TPlevoStringGrid1*>(QStringLiteral("SGCalendar"));
    timer.restart();
    if (grid) {
        const QRect cell = grid->CellRect(2, 1);
        QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), grid->viewport()->mapToGlobal(QPointF(cell.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QHelpEvent hint(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &hint);
        QApplication::processEvents();
    }
    const qint64 hintMs = timer.elapsed();

    const auto* names = form.findChild<QPlainTextEdit*>(QStringLiteral("NameMemo"));
    std::printf("events %d, day rows %d, name-day lines shown %d, boxes %d\n", plevo::TotalEventCount(form.Events()),
                form.DayRowCount(), names ? names->blockCount() : -1, boxes);
    std::printf("start-up %lld ms, first paint %lld ms, hint %lld ms, peak memory %ld MB\n",
                static_cast<long long>(startMs), static_cast<long long>(paintMs), static_cast<long long>(hintMs),
                PeakRssMb());
    form.hide();
    return 0;
}
