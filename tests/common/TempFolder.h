#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

// A folder of the test's own, empty at the start and removed with everything in it at the
// end. The process id keeps parallel test programs apart, the counter the folders of one.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "sorvik-test") {
        static int counter = 0;
        FPath = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder() { std::filesystem::remove_all(FPath); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string str() const { return FPath.string(); }
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

private:
    std::filesystem::path FPath;
};
