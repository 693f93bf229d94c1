#include "cli/SorvikCli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
struct CliRun {
    int code;
    std::string out, err;
};
CliRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = sv::cli::runSorvikCli(args, out, err);
    return {code, out.str(), err.str()};
}
} // namespace

TEST(Cli, VersionAndHelp) {
    CliRun v = run({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, "Sorvik ver3.0.2\n");
    CliRun h = run({"--help"});
    EXPECT_EQ(h.code, 0);
    EXPECT_NE(h.out.find("sorvik-cli"), std::string::npos);
}

TEST(Cli, UnknownArgumentsAreUsageErrors) {
    for (auto args : std::vector<std::vector<std::string>>{{"--frobnicate"}, {"nosuchcommand"}}) {
        CliRun r = run(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}
