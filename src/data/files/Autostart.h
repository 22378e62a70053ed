#pragma once

#include <string>

#include "data/files/FileResult.h"

namespace plevo {

struct DataEnvironment;

// The desktop's autostart entry that runs the reminder at login:
// "$XDG_CONFIG_HOME/autostart/plevo-calendar-remind.desktop", with
// "~/.config" where XDG_CONFIG_HOME is unset, empty or relative.
std::string AutostartEntryPath(const DataEnvironment& env);

// The entry's text, UTF-8: it runs `programPath --remind`, the path quoted
// and escaped as desktop entries require whatever characters it holds.
// `icon` is a file path or a name of the icon theme.
std::string AutostartEntryText(const std::string& programPath, const std::string& icon);

// The program's icon beside an installed program (a folder install or a
// system one), or the icon theme's name for it when no file is found.
std::string ProgramIcon(const DataEnvironment& env);

// Writes the entry, making its folder; a failure leaves an old entry whole. A
// symbolic link at the entry's name is replaced by the entry, and the file it
// named is left as it was.
FileResult WriteAutostartEntry(const std::string& entryPath, const std::string& text);
// Removes the entry where it is a regular file, as the program writes it;
// anything else at its name (a link, a folder) is not the program's and stays.
// An entry that is not there is no failure.
FileResult RemoveAutostartEntry(const std::string& entryPath);

} // namespace plevo
