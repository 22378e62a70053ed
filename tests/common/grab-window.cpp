#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

// Saves what an X window shows as a PNG, so that a test can compare two
// windows pixel for pixel: grab-window WINDOW_ID OUT.png
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab-window WINDOW_ID OUT.png\n");
        return 2;
    }
    const WId window = static_cast<WId>(std::strtoull(argv[1], nullptr, 0));
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.toImage().convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "grab-window: cannot grab window %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
