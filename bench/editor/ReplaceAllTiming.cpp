// Times the editor's Replace All as a user runs it: the file opened through
// Open, the replace dialog's Replace All pressed, the result saved through
// Save As. Also times Find Next from the top and from the middle of the text.
//
//   plevo_editor_timing FILE FIND REPLACE OUT
//
// FIND and REPLACE are UTF-8; FILE is read and OUT written as the editor does.
#include "controls/TRichEditEx.h"
#include "dialogs/FindDialog.h"
#include "dialogs/ReplaceDialog.h"
#include "dialogs/TevdEdit.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "TimingProgram.h"

using plevo::timing::PeakRssMb;

// One editor window goes through open, two searches, Replace All and save in turn, so each step
// works on the state the step before left. Times and peaks are kept in locals and printed only at
// the end, outside the timed spans.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FILE FIND REPLACE OUT\n", argv[0]);
        return 2;
    }
    // Must come before QApplication, which picks its platform plugin when constructed; a
    // QT_QPA_PLATFORM already set wins.
    plevo::timing::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString findText = QString::fromUtf8(argv[2]);
    const QString replaceText = QString::fromUtf8(argv[3]);
    const QString out = QString::fromLocal8Bit(argv[4]);

    int boxes = 0;
    QString lastBox;
    // Answers each box with Ok at once, so no run waits for a user, and keeps the last text for
    // the report.
    plevo::platform::SetBoxHandler([&](const plevo::platform::BoxRequest& request) {
        ++boxes;
        lastBox = request.text;
        return plevo::platform::BoxAnswer::Ok;
    });
    plevo::TevdEdit edit;
    // These stand in for the file dialogs. They capture file and out by reference, which works
    // because both are declared before edit and so outlive it.
    edit.GetOpenFileName = [&](QWidget*, const QString&) { return file; };
    edit.GetSaveFileName = [&](QWidget*, const QString&, const QString&) { return out; };
    edit.resize(800, 600);
    edit.show();
    // Handles the events of the first show now, so that they don't count towards the open time.
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    edit.Button1Click();
    QApplication::processEvents();
    const qint64 openMs = timer.elapsed();
    const long rssOpen = PeakRssMb();

    plevo::FindDialog* find = edit.FindDialog1();
    find->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(findText);
    auto* findNext = find->findChild<QPushButton*>(QStringLiteral("FindNext"));
    edit.RichEdit()->SetSelection(0, 0);
    timer.restart();
    findNext->click();
    const qint64 findTopMs = timer.elapsed();
    // The first search may have moved the selection, so the start is set again: a length of 1001
    // gives position 500.
    edit.RichEdit()->SetSelection(edit.RichEdit()->TextLength() / 2, 1);
    timer.restart();
    findNext->click();
    const qint64 findMiddleMs = timer.elapsed();

    plevo::ReplaceDialog* replace = edit.ReplaceDialog1();
    replace->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(findText);
    replace->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(replaceText);
    edit.RichEdit()->SetSelection(0, 0);
    // Drops the boxes counted while opening and searching.
    boxes = 0;
    timer.restart();
    replace->findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->click();
    QApplication::processEvents();
    const qint64 replaceMs = timer.elapsed();
    // The peak never falls, so this is at least rssOpen; the difference is what the steps since
    // opening added.
    const long rssReplace = PeakRssMb();

    timer.restart();
    edit.Button3Click();
    const qint64 saveMs = timer.elapsed();

    std::printf("open %lld ms (peak %ld MB)\n", static_cast<long long>(openMs), rssOpen);
    std::printf("find next from the top %lld ms, from the middle %lld ms\n", static_cast<long long>(findTopMs),
                static_cast<long long>(findMiddleMs));
    std::printf("replace all %lld ms (peak %ld MB), boxes: %d \"%s\"\n", static_cast<long long>(replaceMs), rssReplace,
                boxes, lastBox.toUtf8().constData());
    std::printf("save as %lld ms\n", static_cast<long long>(saveMs));
    edit.RichEdit()->SetModified(false);
    return 0;
}
