/*
 * Moves the publishing options between one section of the settings profile and a PublishSettings.
 * Each call parses the file anew, and a write is load, change in memory, save, with nothing cached
 * between calls.
 */
#include "data/files/PublishSettings.h"

#include <string_view>

#include "data/files/IniFile.h"

namespace plevo {

namespace {

constexpr std::string_view kSection = "Publish";
constexpr std::string_view kAddressKey = "Address";
constexpr std::string_view kUserKey = "User";
constexpr std::string_view kOnEveryChangeKey = "OnEveryChange";

} // namespace

PublishSettings ReadPublishSettings(const std::string& settingsPath)
{
    // A failed load leaves `ini` empty, so its result can be dropped: the reads below then give
    // their fallbacks.
    IniFile ini;
    (void)IniFile::Load(settingsPath, ini);
    PublishSettings publish;
    publish.address = ini.ReadString(kSection, kAddressKey).value_or("");
    publish.user = ini.ReadString(kSection, kUserKey).value_or("");
    publish.onEveryChange = ini.ReadBool(kSection, kOnEveryChangeKey, false);
    return publish;
}

FileResult WritePublishSettings(const std::string& settingsPath, const PublishSettings& publish)
{
    // A file that exists but cannot be read is not replaced by one holding only these keys.
    IniFile ini;
    if (FileResult read = IniFile::Load(settingsPath, ini); !read)
        return read;
    // These change only the lines in memory; the file stays untouched until Save.
    ini.WriteString(kSection, kAddressKey, publish.address);
    ini.WriteString(kSection, kUserKey, publish.user);
    ini.WriteBool(kSection, kOnEveryChangeKey, publish.onEveryChange);
    return ini.Save(settingsPath);
}

} // namespace plevo
