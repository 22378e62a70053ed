#include "platform/Help.h"

#include <QVariant>
#include <QWidget>

namespace plevo::platform {
namespace {
constexpr const char* kHelpContextProperty = "plevoHelpContext";
}

void SetHelpContext(QWidget* widget, int context)
{
    widget->setProperty(kHelpContextProperty, context);
}

int HelpContextOf(const QWidget* widget)
{
    return widget ? widget->property(kHelpContextProperty).toInt() : 0;
}

int NearestHelpContext(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const int context = HelpContextOf(widget))
            return context;
    }
    return 0;
}

} // namespace plevo::platform
