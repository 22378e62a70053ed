#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/files/IniFile.h"
#include "data/text/IntParse.h"
#include "data/events/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    plevo::IniFile ini(bytes);
    const plevo::DisplaySettings read = plevo::SettingsFromIni(ini);
    plevo::StrToInt(bytes);

    // Writing the values into whatever the file held and reading the result
    // again gives back the very same values.
    plevo::DisplaySettings changed = read;
    changed.TimeShowHint = read.TimeShowHint ^ static_cast<std::int32_t>(size);
    changed.ShowFutureEvent = !read.ShowFutureEvent;
    for (auto& c : changed.colors)
        c = ~c;
    plevo::SettingsToIni(ini, changed);
    const plevo::IniFile again(ini.ToBytes());
    if (!(plevo::SettingsFromIni(again) == changed))
        std::abort();
    return 0;
}
