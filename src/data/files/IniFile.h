#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/files/AtomicFile.h"

namespace plevo {

// A profile (INI) file held as its lines: section and key names compare
// without regard to letter case, the first occurrence of a section or key
// wins, and every line that is not written to stays byte for byte in its
// place. Text is code page 1251; lines are written with CR LF.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string_view bytes);

    // Reads the profile at `path` into `ini`. A missing file gives an empty
    // profile; a file that exists but cannot be read (a folder in its place,
    // an I/O error) fails and leaves `ini` empty.
    static FileResult Load(const std::string& path, IniFile& ini);

    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // Decimal, or hexadecimal after "0x"/"0X" when the value is longer than
    // those two characters; a missing key or a value that is no integer gives
    // `def`.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // An integer; any value other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    const std::vector<std::string>& Lines() const { return lines_; }
    std::string ToBytes() const;
    FileResult Save(const std::string& path) const;

private:
    std::vector<std::string> lines_;
    bool bom_ = false;
};

} // namespace plevo
