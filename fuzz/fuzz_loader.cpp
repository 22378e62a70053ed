// The loader's chunked reading over random bytes with short reads: every
// chunk size from one byte on must hand out exactly the lines that the line
// rule gives over the whole of the same bytes, and the runs read in the
// encoding the loader settles run by run must make up the very text the
// whole-file rule decodes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "data/files/TextFile.h"
#include "data/text/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the read size: 1 to 64 bytes, far below a line.
    const std::size_t chunk = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    static const std::string path = "/tmp/plevo-fuzz-loader-" + std::to_string(::getpid()) + ".evd";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    } else {
        return 0;
    }

    std::vector<std::string> expected;
    plevo::ForEachTextLine(bytes, [&](std::string_view line) { expected.emplace_back(line); });
    std::vector<std::string> read;
    std::string buffer;
    const plevo::FileResult result =
        plevo::ReadTextLines(path, buffer, [&](std::string_view line) { read.emplace_back(line); }, chunk);
    if (!result.ok() || read != expected)
        std::abort();

    std::string decoded;
    std::string scratch;
    const plevo::FileResult decodedResult = plevo::ReadEncodedRuns(
        path, buffer, scratch,
        [&](std::string_view run, plevo::TextEncoding encoding) { plevo::AppendAsUtf8(decoded, run, encoding); },
        [&] { decoded.clear(); }, chunk);
    // The data ends at the first Ctrl+Z.
    const std::string_view content = bytes.substr(0, bytes.find('\x1A'));
    if (!decodedResult.ok() || decoded != plevo::DecodeFileText(content).text)
        std::abort();
    return 0;
}
