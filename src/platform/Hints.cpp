#include "platform/Hints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <utility>

#include "data/events/Settings.h"

namespace plevo::platform {
namespace {

// In the milliseconds the toolkit counts in; the display time until the main
// window sets it is the settings' default.
struct HintTiming {
    int delayMs = static_cast<int>(kHintDelay.count());
    int displayMs = static_cast<int>(std::chrono::milliseconds(std::chrono::seconds(DisplaySettings{}.TimeShowHint)).count());
};

int ToolkitMs(std::chrono::milliseconds time)
{
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(time.count(), INT_MIN, INT_MAX));
}

HintTiming& Timing()
{
    static HintTiming timing;
    return timing;
}

HintShower& CurrentShower()
{
    static HintShower shower;
    return shower;
}

// Qt takes the wake-up delay from the widget's style, so the application style
// answers it from our timing (a style sheet style defers to it as its base).
class HintStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return Timing().delayMs;
        // Qt shows the next hint after only a few milliseconds for a while
        // after one was shown; every hint waits the full delay instead.
        if (hint == SH_ToolTip_FallAsleepDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt has no application-wide display time: every hint event of a widget with
// a hint text is answered here with the configured time. A widget without a
// hint text is left alone, so it shows none of its own.
class HintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = widget->toolTip();
        if (text.isEmpty())
            return false;
        ShowHintText(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
        event->accept();
        return true;
    }
};

} // namespace

void InstallHintTiming(QApplication& app)
{
    static QPointer<HintFilter> filter;
    if (filter)
        return;
    filter = new HintFilter(&app);
    app.installEventFilter(filter);
    if (!dynamic_cast<HintStyle*>(QApplication::style())) {
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        QApplication::setStyle(new HintStyle(base));
    }
}

void SetHintDelay(std::chrono::milliseconds delay)
{
    Timing().delayMs = ToolkitMs(delay);
}

std::chrono::milliseconds HintDelay()
{
    return std::chrono::milliseconds(Timing().delayMs);
}

void SetHintDisplayTime(std::chrono::milliseconds time)
{
    Timing().displayMs = ToolkitMs(time);
}

std::chrono::milliseconds HintDisplayTime()
{
    return std::chrono::milliseconds(Timing().displayMs);
}

void ShowHintText(const QPoint& globalPos, const QString& text, QWidget* widget)
{
    if (text.isEmpty())
        return;
    if (const HintShower& shower = CurrentShower())
        shower(globalPos, text, widget, Timing().displayMs);
    else
        QToolTip::showText(globalPos, text, widget, {}, Timing().displayMs);
}

void HideHint()
{
    // QToolTip::hideText() hides the hint only after a pause, and a hint asked
    // for meanwhile with the same text counts as the one still showing, so the
    // pause would end it for good: the hint window is hidden at once instead.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible())
            window->hide();
    }
}

HintShower SetHintShower(HintShower shower)
{
    return std::exchange(CurrentShower(), std::move(shower));
}

} // namespace plevo::platform
