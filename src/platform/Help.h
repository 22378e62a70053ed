#pragma once

#include <QString>
#include <array>
#include <optional>

class QWidget;

namespace plevo::platform {

// The help contexts of the windows and tab pages. Each value is also the name
// of an anchor of the help file (<a name="20">), which F1 opens.
enum class HelpContext {
    MainWindow = 10,
    DayTab = 20,
    YearTab = 30,
    KeywordTab = 40,
    UpcomingTab = 45,
    Editor = 50,
    Settings = 70,
    SettingsGeneralTab = 80,
    SettingsCategoriesTab = 90,
    SettingsFilesTab = 100,
};

inline constexpr std::array kHelpContexts{
    HelpContext::MainWindow, HelpContext::DayTab,   HelpContext::YearTab,
    HelpContext::KeywordTab, HelpContext::UpcomingTab, HelpContext::Editor, HelpContext::Settings,
    HelpContext::SettingsGeneralTab, HelpContext::SettingsCategoriesTab, HelpContext::SettingsFilesTab,
};

// The name of the context's anchor in the help file.
inline QString HelpAnchor(HelpContext context)
{
    return QString::number(static_cast<int>(context));
}

// Every window and tab page that has a help topic carries its context; F1
// opens the help file at the context of the focused widget or of the nearest
// widget around it that has one.
void SetHelpContext(QWidget* widget, HelpContext context);
std::optional<HelpContext> HelpContextOf(const QWidget* widget); // none when the widget has none of its own
std::optional<HelpContext> NearestHelpContext(const QWidget* widget); // walks up the parents

} // namespace plevo::platform
