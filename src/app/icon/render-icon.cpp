/*
 * Asks for a separate picture per size and stops at the first failure, leaving the sizes already
 * written in place.
 */
#include "app/AppIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

// Writes the window icon as PNG files for the desktop entry:
// render-icon OUTDIR -> OUTDIR/<size>x<size>/plevo-calendar.png
int main(int argc, char** argv)
{
    // Pixmaps need a living application object, so it comes first.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-icon OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // Both %1 take the size: 16 gives "16x16".
        const QString dir = QStringLiteral("%1x%1").arg(size);
        // Saving creates no folders, so mkpath runs first; it also succeeds when the folder
        // exists.
        if (!out.mkpath(dir) || !plevo::AppIcons::CalendarPage(size).save(out.filePath(dir + QStringLiteral("/plevo-calendar.png")))) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(out.filePath(dir)));
            return 1;
        }
    }
    return 0;
}
