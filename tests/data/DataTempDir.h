#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace plevo::test {

// A folder of its own for one test, removed with everything in it afterwards.
class DataTempDir {
public:
    DataTempDir()
    {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path()
            / ("plevo-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~DataTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DataTempDir(const DataTempDir&) = delete;
    DataTempDir& operator=(const DataTempDir&) = delete;

    // The folder with a trailing "/", as AppDir is.
    std::string Dir() const { return path_.string() + "/"; }
    std::string operator/(std::string_view name) const { return Dir() + std::string(name); }

    // Writes raw bytes, making the folders on the way.
    std::string Write(std::string_view name, std::string_view bytes) const
    {
        const std::string p = Dir() + std::string(name);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

    static std::string Read(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

} // namespace plevo::test
