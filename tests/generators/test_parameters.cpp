/*
 * Tests the generators' name-based parameter setter: each "NAME=VALUE" string is checked against a
 * parameter table for form, type and range, then either written into the input struct or turned
 * into an error message, where an empty message means success.
 */
#include "generators/BoxJoint.h"
#include "generators/Jigsaw.h"

#include <gtest/gtest.h>

TEST(GeneratorParameters, TypedValuesAreReadOrRefusedByName) {
    TBoxJointInput box;
    struct TCase {
        const char* Assignment;
        bool Ok;
        const char* MessagePart;
    };
    const TCase cases[] = {
        {"BoxWidth=80.5", true, ""},
        {"ClosedBox=no", true, ""},
        {"Lid=sliding", true, ""},
        {"PanelThickness=4", true, ""},
        {"PanelThickness.Top=2", true, ""},
        {"BoxWidth=-3", false, "BoxWidth must be from 1 mm to 10000 mm"},
        {"BoxWidth=abc", false, "BoxWidth must be a number"},
        {"Lid=hinged", false, "Lid must be one of none, lid, sliding"},
        {"ClosedBox=maybe", false, "ClosedBox must be true or false"},
        {"Colour=red", false, "no value named \"Colour\""},
        {"BoxWidth", false, "is not NAME=VALUE"},
    };
    for (const TCase& c : cases) {
        // A refused assignment must leave the whole input as it was, which the comparison with
        // this copy checks.
        const TBoxJointInput before = box;
        const std::string e = setParameter(boxJointParameters(), box, c.Assignment);
        EXPECT_EQ(e.empty(), c.Ok) << c.Assignment << ": " << e;
        // The accepted cases use an empty part, which find locates at position 0 in any message.
        EXPECT_NE(e.find(c.MessagePart), std::string::npos) << e;
        if (!c.Ok) {
            EXPECT_EQ(box, before) << c.Assignment;
        }
    }
    // PanelThickness=4 set every panel, then PanelThickness.Top=2 changed only the top, so Front
    // still reads 4.
    EXPECT_FLOAT_EQ(box.BoxWidth, 80.5f);
    EXPECT_FALSE(box.ClosedBox);
    EXPECT_EQ(box.Lid, TBoxLid::Sliding);
    EXPECT_FLOAT_EQ(box.thickness(TBoxPanel::Front), 4);
    EXPECT_FLOAT_EQ(box.thickness(TBoxPanel::Top), 2);

    TJigsawInput j;
    EXPECT_NE(setParameter(jigsawParameters(), j, "PiecesX=2.5"), "");
    // The smallest 32-bit value is accepted as a seed.
    EXPECT_EQ(setParameter(jigsawParameters(), j, "Seed=-2147483648"), "");
    EXPECT_EQ(j.Seed, INT32_MIN);
    EXPECT_NE(parameterHelp(jigsawParameters()).find("Seed = 65535"), std::string::npos);
}
