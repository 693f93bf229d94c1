/*
 * Tests of the line palette: the TDrawPallet record with one colour per background, the forty
 * default line types and their hints, create and reset through initLineTypes, choosing the current
 * and the right-clicked entry, finding the entry a shape belongs to, and converting colours to and
 * from "#RRGGBB" text. Each test builds its own TLinePalette, so no state passes between tests.
 * The palette keeps current colour, thickness and dash values copied from the current entry.
 * Several tests check that selecting, switching background, resetting or assigning entries
 * refreshes those values.
 */
#include "document/LinePalette.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Shape records are not copyable, hence the pointer.
std::unique_ptr<TSV_Path> shape(int palletIndex, TAlphaColor color, TDashStyle dash,
                                const char* type = TSV_Path::kLine) {
    // Thickness 1.5 and id 1 are fixed. The line-type tests vary only index, colour, dash and
    // type, and the type is set after construction so holes and arcs come from the same
    // constructor.
    auto p = std::make_unique<TSV_Path>(palletIndex, color, 1.5f, dash, 1);
    p->FShapeType = type;
    return p;
}

// Counts the flags directly rather than asking currentLineTypeIndex, which reports one index and
// so could not reveal a second flagged entry.
int countSelected(const TLinePalette& pal) {
    int n = 0;
    for (const TDrawPallet& p : pal.entries())
        n += p.FIsSelected ? 1 : 0;
    return n;
}

} // namespace

// --- the record ---

TEST(DrawPallet, CreationValues) {
    // The mode flag starts true, so GetColor reads the black-background colour here.
    const TDrawPallet p;
    EXPECT_EQ(p.FThickness, 2.0f);
    EXPECT_EQ(p.FDash, TDashStyle::Solid);
    EXPECT_FALSE(p.FIsSelected);
    EXPECT_FALSE(p.FIgnoreInPrinting);
    EXPECT_TRUE(p.FIsVisible);
    EXPECT_TRUE(p.FIsBlackBackgroundMode);
    EXPECT_EQ(p.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(p.FColor_WhiteMode, 0xFF000000u);
}

TEST(DrawPallet, SetColorChangesOnlyTheBackgroundInUse) {
    // Recolouring entry 1 on the black background keeps its white-background colour;
    // after the switch the other colour is the one read and written.
    TLinePalette pal;
    // Index 0 is entry 1. Its white-background colour is saved before any change so the later
    // checks can prove that SetColor left it alone.
    const TAlphaColor white = pal[0].FColor_WhiteMode;
    pal[0].SetColor(0xFF123456);
    EXPECT_EQ(pal[0].FColor_BlackMode, 0xFF123456u);
    EXPECT_EQ(pal[0].FColor_WhiteMode, white);

    // The palette switch also clears each entry's mode flag, so GetColor and SetColor now use
    // FColor_WhiteMode.
    pal.setBackgroundMode(false);
    EXPECT_EQ(pal[0].GetColor(), white);
    pal[0].SetColor(0xFF654321);
    EXPECT_EQ(pal[0].FColor_WhiteMode, 0xFF654321u);
    EXPECT_EQ(pal[0].FColor_BlackMode, 0xFF123456u);
}

TEST(DrawPallet, CopyFromTakesEveryField) {
    // Every field is set off its default, so operator== fails if copyFrom skips any one of them.
    TDrawPallet src;
    src.FThickness = 3.5f;
    src.FDash = TDashStyle::Custom;
    src.FIsSelected = true;
    src.FIgnoreInPrinting = true;
    src.FIsVisible = false;
    src.FIsBlackBackgroundMode = false;
    src.FColor_BlackMode = 0xFF010203;
    src.FColor_WhiteMode = 0xFF040506;
    TDrawPallet dst;
    dst.copyFrom(src);
    EXPECT_EQ(dst, src);
}

// --- defaults ---

TEST(DefaultLineTypes, FortyEntriesWithEntryOneCurrent) {
    // Only index 0, shown to users as entry 1, starts selected.
    const std::vector<TDrawPallet> list = defaultLineTypes();
    ASSERT_EQ(list.size(), static_cast<size_t>(kLineTypeCount));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].FIsSelected, i == 0);
        EXPECT_TRUE(list[i].FIsVisible);
        EXPECT_FALSE(list[i].FIgnoreInPrinting);
        EXPECT_TRUE(list[i].FIsBlackBackgroundMode);
        // Shifting right by 24 leaves the top byte, which is the alpha of the ARGB value; 0xFF
        // there means opaque.
        EXPECT_EQ(list[i].FColor_BlackMode >> 24, 0xFFu) << "default colours are opaque";
    }
    // Entries 12 to 36 read the same on either background.
    for (size_t i = 11; i <= 35; ++i)
        EXPECT_EQ(list[i].FColor_BlackMode, list[i].FColor_WhiteMode) << i;
}

TEST(DefaultLineTypes, FixedRoleEntries) {
    struct Case {
        int index;
        const char* hint;
        TAlphaColor black, white;
        float thickness;
        TDashStyle dash;
    };
    // The four role indexes are the last four entries, so their hints start with the one-based
    // numbers #37 to #40 and add the role name.
    const Case cases[] = {
        {kStitchHolePalletIndex, "#37 Stitching Hole", 0xFFFFFFFF, 0xFFD2691E, 1.0f,
         TDashStyle::Dot},
        {kBoundaryPalletIndex, "#38 Boundary", 0xFFEE82EE, 0xFFEE82EE, 1.5f, TDashStyle::Dash},
        {kScaleLegendPalletIndex, "#39 Scale", 0xFFFFFFFF, 0xFF000000, 2.0f, TDashStyle::Solid},
        {kOffsetPreviewPalletIndex, "#40 Offset Preview", 0xFFFF00FF, 0xFFFF40FF, 1.5f,
         TDashStyle::Solid},
    };
    const std::vector<TDrawPallet> list = defaultLineTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        const TDrawPallet& p = list[static_cast<size_t>(c.index)];
        EXPECT_EQ(lineTypeHint(c.index), c.hint);
        EXPECT_EQ(p.FColor_BlackMode, c.black);
        EXPECT_EQ(p.FColor_WhiteMode, c.white);
        EXPECT_EQ(p.FThickness, c.thickness);
        EXPECT_EQ(p.FDash, c.dash);
    }
}

TEST(DefaultLineTypes, Hints) {
    struct Case {
        int index;
        const char* hint;
    };
    // A hint is '#' plus the one-based number in two digits, so index 9 gives "#10". Indexes
    // outside 0..39 give an empty string rather than failing.
    const Case cases[] = {{0, "#01"}, {9, "#10"}, {35, "#36"}, {-1, ""}, {40, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(lineTypeHint(c.index), c.hint) << c.index;
}

// --- initLineTypes ---

TEST(InitLineTypes, CreateStartsFromDefaultsWithEntryOneCurrent) {
    // The hidden entry and the choice of entry 8 must both vanish, because create replaces every
    // entry with the defaults.
    TLinePalette pal;
    pal[5].FIsVisible = false;
    pal.selectLineType(7);
    pal.initLineTypes(true);
    EXPECT_EQ(pal.entries(), defaultLineTypes());
    EXPECT_EQ(pal.currentLineTypeIndex(), 0);
    EXPECT_EQ(pal.selectedPaletteIndex(), 0);
    // Entry 1 is current after create, so the current colour and thickness are its
    // black-background defaults.
    EXPECT_EQ(pal.currentColor(), 0xFF00FFFFu);
    EXPECT_EQ(pal.currentThickness(), 1.5f);
}

TEST(InitLineTypes, ResetKeepsFlagsAndTheUsersOwnPatterns) {
    // "Default" after entry 1 was set to Dash and "Ignore at printing": colours and
    // thickness come back, Dash and the flag stay; entry 4 returns to Dash.
    TLinePalette pal;
    // This copy of entry 1 is taken before any edit, so it holds the default colours that the
    // reset must bring back.
    const TDrawPallet entry1 = pal[0];
    pal[0].FColor_BlackMode = 0xFF112233;
    pal[0].FColor_WhiteMode = 0xFF445566;
    pal[0].FThickness = 4.0f;
    pal[0].FDash = TDashStyle::Dash;
    pal[0].FIgnoreInPrinting = true;
    pal[3].FDash = TDashStyle::Solid;
    pal[2].FIsVisible = false;
    pal.selectLineType(2);
    // The white background is chosen before the reset to show that the reset keeps each entry's
    // mode flag and the current index.
    pal.setBackgroundMode(false);

    pal.initLineTypes(false);

    EXPECT_EQ(pal[0].FColor_BlackMode, entry1.FColor_BlackMode);
    EXPECT_EQ(pal[0].FColor_WhiteMode, entry1.FColor_WhiteMode);
    EXPECT_EQ(pal[0].FThickness, 1.5f);
    EXPECT_EQ(pal[0].FDash, TDashStyle::Dash);
    EXPECT_TRUE(pal[0].FIgnoreInPrinting);
    EXPECT_EQ(pal[3].FDash, TDashStyle::Dash);
    EXPECT_FALSE(pal[2].FIsVisible);
    EXPECT_FALSE(pal[0].FIsBlackBackgroundMode);
    EXPECT_EQ(pal.currentLineTypeIndex(), 2);
    // The current values follow the reset entry on the background in use.
    EXPECT_EQ(pal.currentColor(), pal[2].FColor_WhiteMode);
    // Entry 3 (index 2) stays current, so the current thickness is refreshed from its reset
    // default.
    EXPECT_EQ(pal.currentThickness(), 1.2f);
}

TEST(InitLineTypes, ResetRestoresOnlyEntriesWithAPatternOfTheirOwn) {
    struct Case {
        int index;
        TDashStyle afterReset;
    };
    const Case cases[] = {
        {0, TDashStyle::Custom},  {2, TDashStyle::Custom},     {3, TDashStyle::Dash},
        {4, TDashStyle::Dot},     {6, TDashStyle::DashDotDot}, {7, TDashStyle::Custom},
        {10, TDashStyle::Custom}, {35, TDashStyle::Custom},    {36, TDashStyle::Dot},
        {38, TDashStyle::Solid},  {39, TDashStyle::Solid},
    };
    TLinePalette pal;
    // Every entry is set to Custom first. An index that still reads Custom afterwards was not
    // touched by the reset; the others show the pattern it restored, including Solid for the last
    // two entries.
    for (int i = 0; i < pal.count(); ++i)
        pal[i].FDash = TDashStyle::Custom;
    pal.initLineTypes(false);
    for (const Case& c : cases)
        EXPECT_EQ(pal[c.index].FDash, c.afterReset) << "index " << c.index;
}

TEST(ApplyDefaultLineTypeValues, ShortOrLongListsAreSafe) {
    std::vector<TDrawPallet> few(3);
    // With three records only the first three receive defaults. With 45, the first 40 do, and the
    // records past the defaults stay as default-constructed.
    applyDefaultLineTypeValues(few);
    EXPECT_EQ(few[0].FColor_BlackMode, 0xFF00FFFFu);
    EXPECT_EQ(few[2].FThickness, 1.2f);

    std::vector<TDrawPallet> many(45);
    applyDefaultLineTypeValues(many);
    EXPECT_EQ(many[39].FColor_WhiteMode, 0xFFFF40FFu);
    EXPECT_EQ(many[44], TDrawPallet());
}

// --- current line type ---

TEST(LinePalette, SelectLineTypeMakesExactlyOneCurrentAndCopiesItsValues) {
    TLinePalette pal;
    // The white background is chosen so the copied colour can be told apart from the
    // black-background one.
    pal.setBackgroundMode(false);
    ASSERT_TRUE(pal.selectLineType(kStitchHolePalletIndex));
    EXPECT_EQ(countSelected(pal), 1);
    EXPECT_EQ(pal.currentLineTypeIndex(), kStitchHolePalletIndex);
    EXPECT_EQ(pal.currentLineType(), &pal[kStitchHolePalletIndex]);
    EXPECT_EQ(pal.selectedPaletteIndex(), kStitchHolePalletIndex);

    // currentLineValues bundles the index, the colour for the background in use, the thickness and
    // the dash.
    const TLineValues v = pal.currentLineValues();
    EXPECT_EQ(v.PalletIndex, kStitchHolePalletIndex);
    EXPECT_EQ(v.Color, 0xFFD2691Eu); // the white-background colour
    EXPECT_EQ(v.Thickness, 1.0f);
    EXPECT_EQ(v.Dash, TDashStyle::Dot);
}

TEST(LinePalette, SelectLineTypeRefusesIndexesOutsideThePalette) {
    TLinePalette pal;
    pal.selectLineType(4);
    // Indexes below 0 or from kLineTypeCount up are refused with false, and both the current and
    // the right-clicked index stay as before. operator[] throws std::out_of_range instead.
    for (int bad : {-1, 40, 1000}) {
        EXPECT_FALSE(pal.selectLineType(bad)) << bad;
        EXPECT_FALSE(pal.setSelectedPalette(bad)) << bad;
    }
    EXPECT_EQ(pal.currentLineTypeIndex(), 4);
    EXPECT_EQ(pal.selectedPaletteIndex(), 4);
    // Dot is the default pattern of index 4, so this shows the current values still follow that
    // entry.
    EXPECT_EQ(pal.currentDash(), TDashStyle::Dot);
    EXPECT_THROW(pal[40], std::out_of_range);
    EXPECT_THROW(pal[-1], std::out_of_range);
}

TEST(LinePalette, RightClickedSwatchIsTargetWithoutBecomingCurrent) {
    TLinePalette pal;
    // setSelectedPalette marks a target only; the current entry and its colour do not move.
    ASSERT_TRUE(pal.setSelectedPalette(11));
    EXPECT_EQ(pal.selectedPaletteIndex(), 11);
    EXPECT_EQ(pal.currentLineTypeIndex(), 0);
    EXPECT_EQ(pal.currentColor(), pal[0].GetColor());
}

TEST(LinePalette, CurrentIsTheLastFlaggedEntryOrNone) {
    TLinePalette pal;
    // currentLineTypeIndex reports the last flagged entry, so index 20 wins over index 0, which is
    // still flagged. With no flag set it returns -1 and currentLineType returns null.
    pal[20].FIsSelected = true; // entry 1 is still flagged too
    EXPECT_EQ(pal.currentLineTypeIndex(), 20);

    for (int i = 0; i < pal.count(); ++i)
        pal[i].FIsSelected = false;
    EXPECT_EQ(pal.currentLineTypeIndex(), -1);
    EXPECT_EQ(pal.currentLineType(), nullptr);
    // Without a current entry the current values are kept and new shapes name no index.
    const TAlphaColor before = pal.currentColor();
    // With no current entry there is nothing to copy from, so refreshCurrentValues keeps the old
    // values.
    pal.refreshCurrentValues();
    EXPECT_EQ(pal.currentColor(), before);
    EXPECT_EQ(pal.currentLineValues().PalletIndex, -1);
}

TEST(LinePalette, SetAllVisibleShowsOrHidesAllAndMakesEntryOneCurrent) {
    for (bool value : {false, true}) {
        TLinePalette pal;
        // One entry starts with the opposite value, which shows that every entry is overwritten.
        // Both false and true are tried, and whichever entry was current, entry 1 becomes current.
        pal[3].FIsVisible = !value;
        pal.selectLineType(30);
        pal.setAllLineTypesVisible(value);
        for (const TDrawPallet& p : pal.entries())
            EXPECT_EQ(p.FIsVisible, value);
        EXPECT_EQ(pal.currentLineTypeIndex(), 0);
        EXPECT_EQ(countSelected(pal), 1);
    }
}

TEST(LinePalette, BackgroundSwitchMovesEveryEntryAndTheCurrentColour) {
    TLinePalette pal;
    pal.selectLineType(0);
    pal.setBackgroundMode(false);
    for (const TDrawPallet& p : pal.entries())
        EXPECT_FALSE(p.FIsBlackBackgroundMode);
    // The current colour follows the switch both ways: entry 1's white-background colour, then its
    // black one again.
    EXPECT_EQ(pal.currentColor(), 0xFF00008Bu);
    pal.setBackgroundMode(true);
    EXPECT_EQ(pal.currentColor(), 0xFF00FFFFu);
}

TEST(LinePalette, EditorCopiesComeBackByPosition) {
    TLinePalette pal;
    pal.selectLineType(1);
    std::vector<TDrawPallet> copies = pal.entries();
    copies[1].SetColor(0xFF0A0B0C);
    copies[1].FThickness = 3.0f;
    copies[1].FDash = TDashStyle::DashDot;
    copies[5].FIgnoreInPrinting = true;
    // Entries come back by position. Because index 1 is current, the current colour, thickness and
    // dash are refreshed from the edited copy.
    pal.assignFrom(copies);
    EXPECT_EQ(pal.entries(), copies);
    EXPECT_EQ(pal.currentColor(), 0xFF0A0B0Cu);
    EXPECT_EQ(pal.currentThickness(), 3.0f);
    EXPECT_EQ(pal.currentDash(), TDashStyle::DashDot);

    copies.resize(2);
    copies[0].FThickness = 4.5f;
    // With two records only indexes 0 and 1 change, so index 5 keeps the print flag from the first
    // assignment.
    pal.assignFrom(copies); // a short list changes only what it covers
    EXPECT_EQ(pal[0].FThickness, 4.5f);
    EXPECT_TRUE(pal[5].FIgnoreInPrinting);
}

TEST(LinePalette, StoredValuesRoundTripAndLeaveTheSessionFlags) {
    TLinePalette pal;
    pal[7].FIsVisible = false;
    // The stored form holds thickness, both colours, dash and the not-for-print flag. It has no
    // visibility or background flag, so applying it leaves those as they were.
    const TStoredLineType stored{0.8f, 0xFF101010, 0xFF202020, TDashStyle::Dot, true};
    pal.applyStoredValues(7, stored);
    const TStoredLineType back = pal.storedValues(7);
    EXPECT_EQ(back.Thickness, 0.8f);
    EXPECT_EQ(back.Color, 0xFF101010u);
    EXPECT_EQ(back.ColorW, 0xFF202020u);
    EXPECT_EQ(back.Dash, TDashStyle::Dot);
    EXPECT_TRUE(back.NotForPrint);
    EXPECT_FALSE(pal[7].FIsVisible);
    EXPECT_TRUE(pal[7].FIsBlackBackgroundMode);

    const std::vector<TDrawPallet> before = pal.entries();
    // Indexes outside the palette are ignored when applying. Reading one gives default record
    // values, such as thickness 2.0.
    pal.applyStoredValues(40, stored);
    pal.applyStoredValues(-1, stored);
    EXPECT_EQ(pal.entries(), before);
    EXPECT_EQ(pal.storedValues(40).Thickness, TDrawPallet().FThickness);
}

// --- line type of a shape ---

TEST(LineTypeOf, Rules) {
    // Entries 6/7 share grey and differ in pattern; entries 3, 37 and 39 share white on
    // the black background.
    struct Case {
        const char* what;
        const char* type;
        int palletIndex;
        TAlphaColor color;
        TDashStyle dash;
        int expected;
    };
    // What the cases show: a hole always resolves to index 36. Otherwise an index within 0..39
    // wins. Otherwise, including index 40, the colour must match exactly, alpha included, on the
    // background in use. Among equal colours the dash decides: grey with DashDotDot gives index 6,
    // white with Dot gives 36, and white Solid gives 2.
    const Case cases[] = {
        {"hole ignores its index", TSV_Path::kHole, 5, 0xFF000000, TDashStyle::Solid, 36},
        {"index wins over a stale colour", TSV_Path::kLine, 0, 0xFF123456, TDashStyle::Dot, 0},
        {"last valid index", TSV_Path::kLine, 39, 0xFF123456, TDashStyle::Solid, 39},
        {"colour and dash", TSV_Path::kLine, -1, 0xFF808080, TDashStyle::DashDotDot, 6},
        {"colour only, first match", TSV_Path::kLine, -1, 0xFF808080, TDashStyle::Solid, 5},
        {"dash picks the later entry", TSV_Path::kLine, -1, 0xFFFFFFFF, TDashStyle::Dot, 36},
        {"solid white is entry 3", TSV_Path::kLine, -1, 0xFFFFFFFF, TDashStyle::Solid, 2},
        {"index past the list", TSV_Path::kArc, 40, 0xFFBBBBBB, TDashStyle::Solid, 35},
        {"no match", TSV_Path::kLine, -1, 0xFF123456, TDashStyle::Solid, -1},
        {"alpha counts", TSV_Path::kLine, -1, 0x80FFFFFF, TDashStyle::Solid, -1},
    };
    const TLinePalette pal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = shape(c.palletIndex, c.color, c.dash, c.type);
        // Each case goes through the member, through the free function over the entries, and
        // through lineTypeOf, which points into the palette or is null for -1.
        EXPECT_EQ(pal.lineTypeIndexOf(*s), c.expected);
        EXPECT_EQ(lineTypeIndexOf(pal.entries(), *s), c.expected);
        const TDrawPallet* p = pal.lineTypeOf(*s);
        EXPECT_EQ(p, c.expected < 0 ? nullptr : &pal[c.expected]);
    }
}

TEST(LineTypeOf, ColourResolutionFollowsTheBackground) {
    TLinePalette pal;
    // This shape is a plain line carrying the stitch-hole entry's white-background colour, so on
    // the black background no entry matches it.
    const auto hole = shape(-1, 0xFFD2691E, TDashStyle::Dot);
    EXPECT_EQ(pal.lineTypeIndexOf(*hole), -1);
    pal.setBackgroundMode(false);
    EXPECT_EQ(pal.lineTypeIndexOf(*hole), kStitchHolePalletIndex);
    // A Solid query still finds the Dot entry, so a colour match alone is enough. An empty list
    // gives -1.
    EXPECT_EQ(findPalletIndexFor(pal.entries(), 0xFFD2691E, TDashStyle::Solid),
              kStitchHolePalletIndex);
    EXPECT_EQ(findPalletIndexFor({}, 0xFFD2691E, TDashStyle::Dot), -1);
}

TEST(LineTypeOf, HiddenTypesHideTheirShapesButUnknownShapesStayVisible) {
    TLinePalette pal;
    pal[4].FIsVisible = false;
    EXPECT_FALSE(pal.isLineTypeVisible(*shape(4, 0xFF000000, TDashStyle::Solid)));
    // This shape names no index, so it can only be hidden by resolving through colour and dash to
    // the hidden index 4. A shape that matches no entry stays visible.
    EXPECT_FALSE(pal.isLineTypeVisible(*shape(-1, 0xFFEE82EE, TDashStyle::Dot)));
    EXPECT_TRUE(pal.isLineTypeVisible(*shape(5, 0xFF000000, TDashStyle::Solid)));
    EXPECT_TRUE(pal.isLineTypeVisible(*shape(-1, 0xFF123456, TDashStyle::Solid)));
}

// --- colour text ---

TEST(ColorText, ToHex) {
    struct Case {
        TAlphaColor color;
        const char* text;
    };
    // The top byte is dropped, and the low 24 bits are written as six upper-case hex digits after
    // '#'.
    const Case cases[] = {
        {0xFF1A2B3C, "#1A2B3C"}, {0x001A2B3C, "#1A2B3C"}, // alpha is not shown
        {0xFFFFFFFF, "#FFFFFF"}, {0x00000000, "#000000"}, {0xFF0000FF, "#0000FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorToHexText(c.color), c.text);
}

TEST(ColorText, FromHex) {
    struct Case {
        const char* text;
        bool ok;
        TAlphaColor color;
    };
    // The text must be exactly six characters, counted as UTF-8 characters rather than bytes,
    // after at most one dropped '#'. Each pair of characters is read as a hex byte, and a bad pair
    // gives 0. For "#-12B3c" the pairs are "-1", "2B" and "3c", giving 0xFF002B3C. The result is
    // always opaque.
    const Case cases[] = {
        {"#1a2B3c", true, 0xFF1A2B3C},
        {"1a2B3c", true, 0xFF1A2B3C},
        {"#000000", true, 0xFF000000},
        {"#ffffff", true, 0xFFFFFFFF},
        // A pair that is not hexadecimal reads as 0; the others still count.
        {"#1g2B3c", true, 0xFF002B3C},
        {"#zzzzzz", true, 0xFF000000},
        {"##12345", true, 0xFF002345}, // only one hash is dropped
        {"#-12B3c", true, 0xFF002B3C},
        {"#\xC3\xA9"
         "12345",
         true, 0xFF002345}, // six characters, seven bytes
        // Wrong length.
        {"#1a2B3", false, 0},
        {"#1a2B3c4", false, 0},
        {"", false, 0},
        {"#", false, 0},
        {" #1a2B3c", false, 0},
        {"#1a2B3c ", false, 0},
        // Malformed UTF-8: a stray continuation byte at the start is one character.
        {"\x80"
         "12345",
         true, 0xFF002345},
        {"\x80\x80\x80\x80\x80\x80\x80", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // out starts at a marker value so a failed parse can be seen to leave it unchanged.
        TAlphaColor out = 0x12345678;
        EXPECT_EQ(hexTextToColor(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.color : 0x12345678u) << "failure leaves the colour alone";
    }
}

TEST(ColorText, DefaultColoursSurviveTheTextRoundTrip) {
    // Every default colour is opaque, so losing alpha in the text and adding 0xFF on reading gives
    // back the same value.
    for (const TDrawPallet& p : defaultLineTypes()) {
        for (TAlphaColor c : {p.FColor_BlackMode, p.FColor_WhiteMode}) {
            TAlphaColor back = 0;
            ASSERT_TRUE(hexTextToColor(colorToHexText(c), back));
            EXPECT_EQ(back, c);
        }
    }
}
