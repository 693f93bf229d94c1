#include "document/LineTypeEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using TResult = TLineTypeEditor::TResult;

TEST(LineTypeEditor, OpensOnCopiesAtTheCurrentLineType) {
    TLinePalette pal;
    pal.selectLineType(6);
    TLineTypeEditor ed(pal);
    EXPECT_EQ(ed.currentIndex(), 6);
    EXPECT_EQ(ed.entries(), pal.entries());
    EXPECT_EQ(TLineTypeEditor::entryCaption(0), "Line Type #1");
    EXPECT_EQ(TLineTypeEditor::entryCaption(39), "Line Type #40");
    EXPECT_FALSE(ed.selectEntry(40));
    EXPECT_FALSE(ed.selectEntry(-1));
    EXPECT_EQ(ed.currentIndex(), 6);

    // A list of the wrong length still gives the 40 positions the dialog offers.
    ed.setPalletList(std::vector<TDrawPallet>(3));
    EXPECT_EQ(ed.entries().size(), size_t(kLineTypeCount));
    EXPECT_EQ(ed.currentIndex(), 0);
}

TEST(LineTypeEditor, ColourEditsOnlyTheBackgroundInUse) {
    TLinePalette pal;
    const TAlphaColor white = pal[0].FColor_WhiteMode;
    TLineTypeEditor ed(pal);
    ed.setColor(0xFF102030);
    EXPECT_EQ(ed.red(), 0x10);
    EXPECT_EQ(ed.green(), 0x20);
    EXPECT_EQ(ed.blue(), 0x30);
    EXPECT_EQ(ed.colorText(), "#102030");
    ed.finish(TResult::Ok, pal);
    EXPECT_EQ(pal[0].FColor_BlackMode, 0xFF102030u);
    EXPECT_EQ(pal[0].FColor_WhiteMode, white);
    EXPECT_EQ(pal.currentColor(), 0xFF102030u);

    // On the white background the editor shows and edits the other colour.
    pal.setBackgroundMode(false);
    TLineTypeEditor onWhite(pal);
    EXPECT_EQ(onWhite.color(), white);
    EXPECT_EQ(onWhite.enterColorText("#1a2B3c"), "");
    onWhite.finish(TResult::Ok, pal);
    EXPECT_EQ(pal[0].FColor_WhiteMode, 0xFF1A2B3Cu);
    EXPECT_EQ(pal[0].FColor_BlackMode, 0xFF102030u);
}

TEST(LineTypeEditor, ColourText) {
    struct Case {
        const char* text;
        bool ok;
        TAlphaColor color;
    };
    const Case cases[] = {
        {"#1a2B3c", true, 0xFF1A2B3C},
        {"1a2B3c", true, 0xFF1A2B3C},
        {" #FFFFFF ", true, 0xFFFFFFFF},
        {"#1a2B3", false, 0},
        {"#1a2B3c4", false, 0},
        {"#1G2B3C", false, 0},
        {"##1A2B3C", false, 0},
        {"", false, 0},
        {"#", false, 0},
        {"#1A 2B3", false, 0},
        {"é12345", false, 0},
        {"0x1A2B", false, 0},
    };
    for (const Case& c : cases) {
        TLinePalette pal;
        TLineTypeEditor ed(pal);
        ed.selectEntry(2);
        const TAlphaColor before = ed.color();
        const std::string error = ed.enterColorText(c.text);
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        EXPECT_EQ(ed.color(), c.ok ? c.color : before) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find("not a colour"), std::string::npos) << c.text;
            ed.finish(TResult::Ok, pal);
            EXPECT_EQ(pal.entries(), TLinePalette().entries()) << c.text;
        }
    }
}

TEST(LineTypeEditor, ThicknessStaysInRangeWithOneDecimal) {
    struct Case {
        const char* typed;
        bool ok;
        float thickness;
    };
    const Case cases[] = {
        {"2.5", true, 2.5f},  {"1.2+0.3", true, 1.5f}, {"0.5", true, 0.5f},
        {"5", true, 5.0f},    {"1.26", true, 1.3f},    {"0.4", false, 1.2f},
        {"5.1", false, 1.2f}, {"abc", false, 1.2f},    {"", false, 1.2f},
    };
    for (const Case& c : cases) {
        TLineTypeEditor ed;
        ed.selectEntry(2); // 1.2 by default
        EXPECT_EQ(ed.enterThicknessText(c.typed).empty(), c.ok) << c.typed;
        EXPECT_FLOAT_EQ(ed.thickness(), c.thickness) << c.typed;
    }

    TLineTypeEditor ed;
    ed.setThickness(99);
    EXPECT_FLOAT_EQ(ed.thickness(), 5.0f);
    ed.stepThickness(-2);
    EXPECT_FLOAT_EQ(ed.thickness(), 4.8f);
    EXPECT_EQ(ed.thicknessText(), "4.8");
    ed.setThickness(0.01);
    EXPECT_FLOAT_EQ(ed.thickness(), 0.5f);
    ed.stepThickness(-1);
    EXPECT_FLOAT_EQ(ed.thickness(), 0.5f);
    ed.setThickness(std::nan(""));
    EXPECT_FLOAT_EQ(ed.thickness(), 0.5f);
}

TEST(LineTypeEditor, CustomPatternShowsAsDashDotDotUntilAButtonIsChosen) {
    TLinePalette pal;
    pal[1].FDash = TDashStyle::Custom;
    TLineTypeEditor ed(pal);
    ed.selectEntry(1);
    EXPECT_EQ(ed.shownDash(), TDashStyle::DashDotDot);
    ed.setThickness(2);
    EXPECT_EQ(ed.dash(), TDashStyle::Custom);
    ed.setDash(TDashStyle::Dot);
    EXPECT_EQ(ed.shownDash(), TDashStyle::Dot);
}

TEST(LineTypeEditor, CancelLeavesThePalette) {
    TLinePalette pal;
    pal.selectLineType(4);
    const TLinePalette before = pal;
    TLineTypeEditor ed(pal);
    ed.setColor(0xFF000001);
    ed.setThickness(3);
    ed.setDash(TDashStyle::Solid);
    ed.setIgnoreInPrinting(true);
    ed.finish(TResult::Cancel, pal);
    EXPECT_EQ(pal.entries(), before.entries());
    EXPECT_EQ(pal.currentThickness(), before.currentThickness());
}

TEST(LineTypeEditor, OkHandsBackEveryEditedEntryAndTheCurrentValues) {
    TLinePalette pal;
    pal.selectLineType(3);
    TLineTypeEditor ed(pal);
    ed.setThickness(2.5);
    ed.setDash(TDashStyle::DashDot);
    ed.selectEntry(10);
    ed.setIgnoreInPrinting(true);
    ed.finish(TResult::Ok, pal);
    EXPECT_EQ(pal[3].FThickness, 2.5f);
    EXPECT_EQ(pal[3].FDash, TDashStyle::DashDot);
    EXPECT_TRUE(pal[10].FIgnoreInPrinting);
    EXPECT_EQ(pal.currentLineTypeIndex(), 3);
    EXPECT_EQ(pal.currentThickness(), 2.5f);
    EXPECT_EQ(pal.currentDash(), TDashStyle::DashDot);
}

TEST(LineTypeEditor, DefaultDropsTheEditsAndResetsThePalette) {
    // Entry 1 set to Dash with "Ignore at printing" and recoloured, kept by an earlier OK.
    TLinePalette pal;
    {
        TLineTypeEditor ed(pal);
        ed.setDash(TDashStyle::Dash);
        ed.setIgnoreInPrinting(true);
        ed.setColor(0xFF445566);
        ed.setThickness(4);
        ed.selectEntry(3);
        ed.setDash(TDashStyle::Solid);
        ed.finish(TResult::Ok, pal);
    }
    TLineTypeEditor ed(pal);
    ed.selectEntry(7);
    ed.setThickness(3.3); // dropped by Default
    ed.finish(TResult::Default, pal);

    const std::vector<TDrawPallet> defaults = defaultLineTypes();
    EXPECT_EQ(pal[0].FColor_BlackMode, defaults[0].FColor_BlackMode);
    EXPECT_EQ(pal[0].FThickness, 1.5f);
    EXPECT_EQ(pal[0].FDash, TDashStyle::Dash);
    EXPECT_TRUE(pal[0].FIgnoreInPrinting);
    EXPECT_EQ(pal[3].FDash, TDashStyle::Dash);
    EXPECT_EQ(pal[7].FThickness, defaults[7].FThickness);
    EXPECT_EQ(pal.currentColor(), defaults[0].FColor_BlackMode);
}
