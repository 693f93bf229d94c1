#pragma once

#include "cli/SorvikCli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// sorvik-cli run in-process with its output captured.
struct CliRun {
    int code;
    std::string out, err;
};
inline CliRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = sv::cli::runSorvikCli(args, out, err);
    return {code, out.str(), err.str()};
}

// A folder of the test's own, removed with everything in it at the end.
struct TempDir {
    std::filesystem::path Path;
    TempDir() {
        Path = std::filesystem::temp_directory_path() /
               ("sorvik_cli_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Path);
    }
    ~TempDir() { std::filesystem::remove_all(Path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (Path / name).string(); }
};
