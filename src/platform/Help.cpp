/*
 * Keeps a widget's help context in a dynamic property of the widget itself, so no separate table
 * has to follow widget lifetimes.
 */
#include "platform/Help.h"

#include <QVariant>
#include <QWidget>

namespace plevo::platform {
namespace {
constexpr const char* kHelpContextProperty = "plevoHelpContext";
}

void SetHelpContext(QWidget* widget, HelpContext context)
{
    widget->setProperty(kHelpContextProperty, static_cast<int>(context));
}

std::optional<HelpContext> HelpContextOf(const QWidget* widget)
{
    const QVariant value = widget ? widget->property(kHelpContextProperty) : QVariant();
    // A property never set reads as an invalid QVariant, which keeps "no context" apart from any
    // stored number.
    if (!value.isValid())
        return std::nullopt;
    return static_cast<HelpContext>(value.toInt());
}

std::optional<HelpContext> NearestHelpContext(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const std::optional<HelpContext> context = HelpContextOf(widget))
            return context;
    }
    return std::nullopt;
}

} // namespace plevo::platform
