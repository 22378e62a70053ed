#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "platform/Help.h"

class QApplication;
class QTextBrowser;

namespace plevo::platform {

// The help window: the help file (HTML, one anchor per help context, see
// HelpAnchor) in a small top-level window that is reused.
class HelpViewer : public QWidget {
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Loads the file anew (it may have been edited), shows the window and
    // scrolls to the context's anchor. False, with nothing shown, when the
    // file cannot be read.
    bool ShowContext(const QString& helpFilePath, HelpContext context);

    QTextBrowser* Browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* browser_;
};

// The context shown when neither the focused widget nor any widget around it has one.
inline constexpr HelpContext kDefaultHelpContext = HelpContext::MainWindow;

// F1 anywhere in the application opens the help file at the context of the
// focused widget or the nearest one around it.
void InstallHelp(QApplication& app, QString helpFilePath);
QString HelpFilePath();

// Opens the help at a context; a help file that cannot be read is reported in
// the error box, naming the path.
void ShowHelp(HelpContext context);

// Tests receive the context instead of a help window. An empty function
// restores the window; returns the function that was in force.
using HelpHandler = std::function<void(HelpContext context)>;
HelpHandler SetHelpHandler(HelpHandler handler);

} // namespace plevo::platform
