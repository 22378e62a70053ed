/*
 * Checks where error boxes stand, how they wrap a long path and what they say about a failed file.
 * The first three tests open a real QMessageBox through WithRealBox, which queues an inspection,
 * lets the box block, then clicks it away. The last one puts a handler in place of the box and
 * compares the text it is given with the data core's sentence. Both ways restore the previous box
 * handler when they are done.
 */
#include "data/files/ErrorReasons.h"
#include "data/files/FileResult.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace plevo::platform {
namespace {

// Runs `inspect` on the real message box that `show` opens, then closes it.
void WithRealBox(const std::function<void()>& show, const std::function<void(QMessageBox&)>& inspect)
{
    // An empty handler makes the real box open instead of the call being answered by a handler.
    const BoxHandler previous = SetBoxHandler({});
    bool seen = false;
    // show() does not return until the box is closed, so the inspection is queued first and runs
    // in the box's own event loop.
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        QTest::qWait(20); // its final size and place
        inspect(*box);
        // Closing the box is what lets show() return. A box without an Ok button is closed by its
        // first button.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().constFirst()->click();
    });
    show();
    SetBoxHandler(previous);
    // Without this a call that opened no box would pass with nothing inspected.
    EXPECT_TRUE(seen);
}

// Saves a picture of the widget for people to look at; the test fails if the folder or the file
// cannot be written, but the picture is compared with nothing.
void SaveScreenshot(QWidget& widget, const char* name)
{
    const QDir dir(QStringLiteral(PLEVO_BIN_DIR "/screenshots"));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    ASSERT_TRUE(widget.grab().save(dir.filePath(QString::fromLatin1(name))));
}

TEST(MessageBoxesTest, ABoxOverAWindowNotYetShownIsCentredOnTheScreen)
{
    // The main window reports a missing file while it starts, before it is shown.
    QWidget mainWindow;
    // The window's centre would be about (150, 100), near the screen's corner, so a box centred on
    // its parent would miss the centre of an ordinary screen by far.
    mainWindow.setGeometry(0, 0, 300, 200);
    const QString text = FileErrorText({FileError::Action::Read, "/home/user/plevo-calendar/evdfile.ini", ENOENT});
    WithRealBox([&] { ShowError(&mainWindow, text); },
                [&](QMessageBox& box) {
                    const QRect screen = box.screen()->availableGeometry();
                    const QPoint offset = box.frameGeometry().center() - screen.center();
                    // Both axes together may be off by 4 pixels, which leaves room for rounding
                    // when sizes are halved.
                    EXPECT_LE(offset.manhattanLength(), 4)
                        << "box at " << box.frameGeometry().x() << "," << box.frameGeometry().y();
                    SaveScreenshot(box, "startup-error-box.png");
                });
}

TEST(MessageBoxesTest, ABoxOverAShownWindowStaysOverIt)
{
    QWidget window;
    window.setGeometry(40, 30, 500, 400);
    window.show();
    // The window must really be on screen first, since an unshown parent is the case of the test
    // above.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WithRealBox([&] { ShowError(&window, QStringLiteral("Ошибка")); },
                [&](QMessageBox& box) { EXPECT_EQ(box.parentWidget(), &window); });
}

TEST(MessageBoxesTest, ALongPathWrapsBetweenTheNamesOfItsFolders)
{
    QString path = QStringLiteral("/home/user");
    // Ten long folder names make the path wider than any one line of the box. The hyphens inside
    // them are places where a plain word wrap could break a name.
    for (int i = 1; i <= 10; ++i)
        path += QStringLiteral("/папка-с-длинным-именем-%1").arg(i);
    path += QStringLiteral("/evdfile.ini");
    const QString text = FileErrorText({FileError::Action::Read, path.toStdString(), EACCES});
    WithRealBox([&] { ShowError(nullptr, text); },
                [&](QMessageBox& box) {
                    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    ASSERT_NE(label, nullptr);
                    QString shown = label->text();
                    // The label may hold zero-width spaces, which allow a break, and non-breaking
                    // hyphens, which forbid one. Undoing both must give back the exact message.
                    shown.remove(QChar(0x200B)).replace(QChar(0x2011), QLatin1Char('-'));
                    EXPECT_EQ(shown, text) << "the whole text, nothing else";
                    EXPECT_LE(box.frameGeometry().width(), box.screen()->availableGeometry().width());
                    // Lay the label's text out as the label does and look at each line's end.
                    QTextLayout layout(label->text(), label->font());
                    QTextOption option;
                    option.setWrapMode(QTextOption::WordWrap);
                    layout.setTextOption(option);
                    layout.beginLayout();
                    QStringList ends;
                    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                        // The line gets its text only when its width is set, so this has to come
                        // before the width and the end are read.
                        line.setLineWidth(label->contentsRect().width());
                        EXPECT_LE(line.naturalTextWidth(), label->contentsRect().width() + 1);
                        // Two characters are enough to tell the cases apart: a slash followed by a
                        // zero-width space, or anything followed by a blank.
                        ends << label->text().mid(line.textStart(), line.textLength()).right(2);
                    }
                    layout.endLayout();
                    ASSERT_GE(ends.size(), 3) << "the path is longer than a line";
                    // The last line ends where the message ends, not at a break, so it is left out
                    // of the check.
                    ends.removeLast();
                    for (const QString& end : ends) {
                        const bool atSlash = end == QStringLiteral("/\u200B");
                        const bool atBlank = end.endsWith(QLatin1Char(' '));
                        EXPECT_TRUE(atSlash || atBlank) << "a line ends inside a name: " << end.toStdString();
                    }
                });
}

// The error box says what every program of the calendar says of a failed
// file (the data core's sentence, whose reasons are tested there), in the
// box's own text.
TEST(MessageBoxesTest, AFileErrorBoxSaysTheDataCoresSentence)
{
    // The first two errors have a wording of their own. EXDEV has none, so its reason is the
    // system's text, which is converted from the locale's encoding.
    struct Case {
        FileError error;
        QString expected;
    };
    const Case cases[] = {
        {{FileError::Action::Read, "/дом/evdfile.ini", ENOENT},
         QStringLiteral("Не удалось открыть файл /дом/evdfile.ini: нет такого файла или папки")},
        {{FileError::Action::Write, "/дом/evdfile.ini", ENOSPC},
         QStringLiteral("Не удалось записать файл /дом/evdfile.ini: на диске нет места")},
        {{FileError::Action::Read, "/tmp/x", EXDEV},
         QStringLiteral("Не удалось открыть файл /tmp/x: ") + QString::fromLocal8Bit(std::strerror(EXDEV))},
    };
    for (const Case& c : cases) {
        QString shown;
        // The handler answers straight away, so ShowFileError returns without an event loop and
        // shown is filled by then.
        const BoxHandler previous = SetBoxHandler([&](const BoxRequest& request) {
            EXPECT_EQ(request.kind, BoxKind::Error);
            shown = request.text;
            return BoxAnswer::Ok;
        });
        ShowFileError(nullptr, c.error);
        SetBoxHandler(previous);
        EXPECT_EQ(shown, c.expected);
        // The literal above fixes the wording; this line ties the box to the shared function, so
        // that the two cannot drift apart.
        EXPECT_EQ(shown.toStdString(), plevo::FileErrorText(c.error));
    }
}

} // namespace
} // namespace plevo::platform
