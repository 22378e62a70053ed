/*
 * Answers F1 with the help file. An application-wide event filter finds the help context around
 * the widget that receives the key and passes it to ShowHelp, which gives it to an installed
 * handler or else to one reused window. That window reads the file again on each call and scrolls
 * to the context's anchor. Path, handler and window share one static state, so InstallHelp has to
 * set the path before the window is first asked for.
 */
#include "platform/HelpViewer.h"

#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "data/text/TextEncoding.h"

namespace plevo::platform {
namespace {

struct HelpState {
    QString path;
    HelpHandler handler;
    // Turns null by itself when a dialog that owns the window is destroyed; ShowHelp then makes a
    // new one.
    QPointer<HelpViewer> viewer;
};

HelpState& State()
{
    static HelpState state;
    return state;
}

// The help file may be saved as UTF-8 or in the code page of the data files.
QString DecodeHelpText(const QByteArray& bytes)
{
    return FromUtf8(DecodeFileText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).text);
}

class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The key reaches the window object first and the focused widget
        // next; only the widget stage tells whose help is wanted.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // A held key is still consumed, but its repeats do not load the file again.
        if (!key->isAutoRepeat()) {
            ShowHelp(NearestHelpContext(static_cast<QWidget*>(watched)).value_or(kDefaultHelpContext));
        }
        return true;
    }
};

} // namespace

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QStringLiteral("Справка Plevo Calendar"));
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(520, 420);
}

bool HelpViewer::ShowContext(const QString& helpFilePath, HelpContext context)
{
    QFile file(helpFilePath);
    if (QFileInfo(helpFilePath).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure itself, so a read cut short is noticed here, before the window
    // is touched.
    if (file.error() != QFileDevice::NoError)
        return false;
    browser_->setSearchPaths({QFileInfo(helpFilePath).absolutePath()});
    browser_->setHtml(DecodeHelpText(bytes));
    show();
    raise();
    activateWindow();
    // Has to follow setHtml, which replaces the document; DayTab, for example, goes to the anchor
    // "20".
    browser_->scrollToAnchor(HelpAnchor(context));
    return true;
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InstallHelp(QApplication& app, QString helpFilePath)
{
    static QPointer<HelpKeyFilter> filter;
    State().path = std::move(helpFilePath);
    // Repeated calls change the path but keep the one filter, which the application object owns.
    if (!filter) {
        filter = new HelpKeyFilter(&app);
        app.installEventFilter(filter);
    }
}

QString HelpFilePath()
{
    return State().path;
}

void ShowHelp(HelpContext context)
{
    HelpState& state = State();
    if (state.handler) {
        state.handler(context);
        return;
    }
    if (!state.viewer)
        state.viewer = new HelpViewer;
    // Over a modal dialog (the settings, the editor) every other window is
    // blocked; the help window then belongs to the dialog so it can be read
    // and scrolled.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == state.viewer)
        modal = nullptr;
    // setParent hides the window and resets its flags, so it runs only when the owner changes and
    // passes Qt::Window again; ShowContext then shows the window.
    if (state.viewer->parentWidget() != modal)
        state.viewer->setParent(modal, Qt::Window);
    if (!state.viewer->ShowContext(state.path, context)) {
        ShowError(QApplication::activeWindow(),
                  QStringLiteral("Не удалось открыть файл справки:\n%1").arg(QDir::toNativeSeparators(state.path)));
    }
}

HelpHandler SetHelpHandler(HelpHandler handler)
{
    return std::exchange(State().handler, std::move(handler));
}

} // namespace plevo::platform
