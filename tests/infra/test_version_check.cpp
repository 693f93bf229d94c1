#include "infra/VersionCheck.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(VersionCheck, VersionNumbersAndTheirParts) {
    EXPECT_EQ(versionNumber("3.0.2"), 30002);
    EXPECT_EQ(versionNumber("3.10.0"), 31000);
    for (const char* bad : {"3.0", "3.0.2.1", "3..2", "3.0.x", "", "3.0.100", "-3.0.2", "3.0.2 "})
        EXPECT_EQ(versionNumber(bad), -1) << bad;
    EXPECT_EQ(splitVersionNumber(30100).text(), "3.1.0");
    EXPECT_EQ(splitVersionNumber(120304).text(), "12.3.4");
}

TEST(VersionCheck, OnlyANewerPublishedVersionIsReported) {
    struct Case {
        const char* Text;
        std::optional<std::string> Newer;
    };
    const Case cases[] = {
        {"latest=30002\n", std::nullopt},
        {"latest=30003\n", "3.0.3"},
        {"catalog,{A},3,https://x/a.ctlg\r\nlatest=30100\r\n", "3.1.0"},
        {"latest=\nlatest=30200\n", "3.2.0"}, // the first "latest=" with digits counts
        {"latest=abc\n", std::nullopt},
        {"nothing here", std::nullopt},
        {"latest=99999999999999999999", std::nullopt}, // no int: a damaged file
        {"latest=20000", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<TVersionParts> v = newerVersion(c.Text, "3.0.2");
        EXPECT_EQ(v ? std::optional<std::string>(v->text()) : std::nullopt, c.Newer) << c.Text;
    }
    EXPECT_FALSE(newerVersion("latest=30003", "dev")); // a build without a version asks nothing
}
