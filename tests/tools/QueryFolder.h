#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "data/text/Cp1251.h"

namespace plevo::test {

struct QueryOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A copy of plevo-query (and its companion plevo-exchange) in a temporary folder of its own, with the data files
// a test writes beside it: the program reads the folder of its executable.
class QueryFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plevo-query-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::copy_file(PLEVO_QUERY_EXE, dir / "plevo-query");
        std::filesystem::copy_file(PLEVO_EXCHANGE_EXE, dir / "plevo-exchange");
        std::filesystem::create_directory(dir / "dates");
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Lines given in UTF-8, written in code page 1251 with CR LF.
    void WriteCp1251(const std::string& name, const std::vector<std::string>& lines)
    {
        std::ofstream file(dir / name, std::ios::binary);
        for (const std::string& line : lines)
            file << cp1251::Lit(line) << "\r\n";
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Runs from another folder, so that only the executable's folder can supply the data.
    QueryOutcome Run(const std::vector<std::string>& args)
    {
        std::string command = "cd / && '" + (dir / "plevo-query").string() + "'";
        for (const std::string& arg : args) {
            command += " '";
            for (char c : arg)
                command += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += "'";
        }
        command += " >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        QueryOutcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadFile(dir / "out.txt");
        outcome.err = ReadFile(dir / "err.txt");
        return outcome;
    }

    std::filesystem::path dir;
};

} // namespace plevo::test
