#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/text/Utf8.h"
#include "exchange/Import.h"

// Any bytes as a contact, calendar or calendar(1) file (the first byte picks
// the reader, so that each sees every input): the lines made are well-formed
// UTF-8, one line each, and the counts add up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    plevo::ImportOutput output;
    const plevo::ImportOptions options{'%'};
    switch (data[0] % 4) {
    case 0: plevo::ImportVCards(bytes, options, output); break;
    case 1: plevo::ImportICalendar(bytes, options, output); break;
    case 2: plevo::ImportCalendarFile(bytes, options, output); break;
    default: plevo::ImportBytes(bytes, options, output); break;
    }
    const std::string_view lines = output.Lines();
    if (!plevo::utf8::Validate(lines).valid)
        std::abort();
    std::int64_t count = 0;
    for (const char c : lines) {
        if (c == '\r' || c == '\0')
            std::abort();
        count += c == '\n';
    }
    if (count != output.ImportedCount() || output.SkippedCount() < 0)
        std::abort();
    return 0;
}
