#include "generators/LetterStamps.h"

#include "files/ValueText.h"

#include <gtest/gtest.h>

namespace {

TLetterStampSet basicSet() {
    TLetterStampSet s;
    s.Name = "Basic";
    s.Stamps = {{"A", 4, 5}, {"B", 5, 1}, {" ", 3, 5}};
    return s;
}

} // namespace

TEST(LetterStamps, CheckReportsLineWidthsMissingAndShortLetters) {
    struct TCase {
        const char* Text;
        double Width, Height;
        std::vector<std::string> Report; // lines that must appear, in order
    };
    const TCase cases[] = {
        // Two lines of 18 and 4 mm; B is used twice but the set has one.
        {"ABBA\nA",
         18,
         2 * 7 + 1.5,
         {"<LINE #1>", "# of letters=4", "Total: 18.00mm", "<LINE #2>", "Total: 4.00mm",
          "Size: 18.00mm x 15.50mm", "[A]=3", "[B]=2 (-1)"}},
        // A line of letters the set lacks neither widens nor heightens the frame.
        {"A A\nxy\nB",
         11,
         2 * 7 + 1.5,
         {"Total: 11.00mm", "Letter x is not registered.", "Letter y is not registered.",
          "Total: 0.00mm", "[A]=2", "[B]=1", "[SPACE]=1"}},
        // Nothing the set has: no frame.
        {"zz", 0, 0, {"Letter z is not registered.", "Size: 0.00mm x 0.00mm"}},
        // Characters, not bytes: a letter outside ASCII counts once.
        {"A\xC3\xA9", 4, 7, {"# of letters=2", "Letter \xC3\xA9 is not registered."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TStampCheck check = checkStampText(basicSet(), c.Text, 7, 1.5);
        EXPECT_DOUBLE_EQ(check.Width, c.Width);
        EXPECT_DOUBLE_EQ(check.Height, c.Height);
        EXPECT_EQ(check.hasFrame(), c.Width > 0);
        const std::vector<std::string> lines = check.reportLines();
        size_t at = 0;
        for (const std::string& want : c.Report) {
            while (at < lines.size() && lines[at] != want)
                ++at;
            EXPECT_LT(at, lines.size()) << "missing: " << want;
        }
    }
}

TEST(LetterStamps, TheGridKeepsTheFirstRowOfALetter) {
    const std::vector<TStampGridRow> rows = {{"A", "3", "4.5"}, {"", "9", "9"},
                                             {"A", "7", "8"},   {"SPACE", "2", "3"},
                                             {"Qx", "1", "6"},  {"B", "many", "wide"}};
    const std::vector<TLetterStamp> stamps = stampsFromGrid(rows);
    ASSERT_EQ(stamps.size(), 4u);
    EXPECT_EQ(stamps[0], (TLetterStamp{"A", 4.5f, 3}));
    EXPECT_EQ(stamps[1], (TLetterStamp{" ", 3, 2}));
    EXPECT_EQ(stamps[2], (TLetterStamp{"Q", 6, 1})); // only the first character counts
    EXPECT_EQ(stamps[3], (TLetterStamp{"B", 0, 0}));
    const auto grid = defaultStampGrid();
    ASSERT_EQ(grid.size(), 94u);
    EXPECT_EQ(grid.front(), (TStampGridRow{"A", "0", "3.0"}));
    EXPECT_EQ(grid[62].Letter, "~");
    EXPECT_EQ(grid.back().Letter, "SPACE");
    // A set shown in the grid and saved again is the same set.
    EXPECT_EQ(stampsFromGrid(stampGrid(basicSet())), basicSet().Stamps);
}

TEST(LetterStamps, FileRoundTripAndImport) {
    TLetterStampFile file;
    file.LetterHeight = 6.5f;
    file.Gap = 2;
    file.Sets.push_back(basicSet());
    TLetterStampSet other;
    other.Name = "Kanji \xE6\xBC\xA2";
    other.FontFace = "Noto Serif CJK JP";
    other.Stamps = {{"\xE6\xBC\xA2", 8, 2}};
    file.Sets.push_back(other);
    const std::string text = letterStampFileText(file);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("\\u6F22"), std::string::npos); // escaped, pure ASCII after the mark
    EXPECT_EQ(parseLetterStampFile(text), file);

    // Importing sets that all exist adds none but takes the height and gap.
    TLetterStampFile mine;
    mine.Sets.push_back(basicSet());
    mine.Sets.front().FontFace = "Mine";
    TLetterStampFile theirs = file;
    theirs.Sets.pop_back();
    theirs.LetterHeight = 9;
    EXPECT_EQ(mergeLetterStampFile(mine, theirs), 0);
    EXPECT_EQ(mine.Sets.size(), 1u);
    EXPECT_EQ(mine.Sets.front().FontFace, "Mine");
    EXPECT_FLOAT_EQ(mine.LetterHeight, 9);
    EXPECT_EQ(mergeLetterStampFile(mine, file), 1);

    // A name taken earlier in a file keeps its first set; a name is never given twice.
    const TLetterStampFile twice = parseLetterStampFile(
        R"({"font_sets":[{"name":"S","stamps":[{"lt":"A","w":1,"q":1}]},{"name":"S"}]})");
    ASSERT_EQ(twice.Sets.size(), 1u);
    EXPECT_EQ(twice.Sets[0].Stamps.size(), 1u);
    EXPECT_FLOAT_EQ(twice.LetterHeight, 7);
    EXPECT_TRUE(letterStampSetNameProblem(file, "Basic"));
    EXPECT_TRUE(letterStampSetNameProblem(file, "  "));
    EXPECT_FALSE(letterStampSetNameProblem(file, "Basic", &file.Sets[0]));
    EXPECT_FALSE(letterStampSetNameProblem(file, "Fresh"));
}

TEST(LetterStamps, FilesThatAreNoStampSetsAreRefused) {
    for (const char* bad :
         {"not json", "[1,2]", R"({"font_sets":3})", R"({"font_sets":[{"stamps":[]}]})",
          R"({"gap":"wide"})", R"({"font_sets":[{"name":"S","stamps":[{"w":3}]}]})"}) {
        EXPECT_THROW(parseLetterStampFile(bad), sv::TValueError) << bad;
    }
}
