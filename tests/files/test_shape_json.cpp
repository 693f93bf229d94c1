/*
 * Tests how a single shape is written to and read from JSON. toJson turns a TSV_Path into one line
 * of text with a fixed key order, and loadJson fills an existing shape from a parsed object,
 * throwing TShapeJsonError with the offending key when a key is missing or a value does not
 * convert. The helpers build shapes with known values: a sample hole and one shape of each kind.
 * loaded() starts from a shape whose fields all differ from their defaults, so a default that is
 * never applied shows up. The tests cover exact text, key order and conditional keys, value forms,
 * round trips, defaults, required keys, conversion errors, older value forms and refusal of
 * non-finite values.
 */
#include "files/ShapeJson.h"

#include "stitching/PrickingIron.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using json = nlohmann::ordered_json;

// Blade type "F" with a pitch of 3.38 as a float. The example test expects this pitch written as
// "3.380000114440918", the exact double text of that float.
TPrickingIron frenchIron() {
    TPrickingIron iron;
    iron.FBladeType = "F";
    iron.FPitch = 3.38f;
    return iron;
}

// One function-local static iron, built on the first call. Every shape here points at it, so
// FPrickingIron pointers compare equal after a load; expectSameStoredFields compares the pointer,
// not the iron's contents.
const TPrickingIron& sharedIron() {
    static const TPrickingIron iron = frenchIron();
    return iron;
}

// The first constructor argument reappears as "plidx" ("2") and this colour as "Darkgreen" in
// ValueFormsOfParticularKeys.
std::unique_ptr<TSV_Path> newShape(int id) {
    return std::make_unique<TSV_Path>(2, 0xFF006400, 1.5f, TDashStyle::Solid, id);
}

// The stitching hole of the example written out in the file format description.
std::unique_ptr<TSV_Path> exampleHole() {
    auto s = std::make_unique<TSV_Path>(36, 0xFFFFFFFF, 1.0f, TDashStyle::Solid, 33);
    s->FShapeType = TSV_Path::kHole;
    // Start and centre share one point whose coordinates are exact floats, so the written digits
    // match the example piece for piece.
    s->FStartPt = s->FCenter = TPointF(35.781890869140625f, 5.6970062255859375f);
    s->FWidth = 0.25f;
    s->FHeight = 2.0f;
    s->FRotation = 180;
    s->FStitchType = "F";
    s->FPrickingIron = &sharedIron();
    // A next stitch ID and an iron make "NextStId":"34" and the "pr" object appear in the written
    // text.
    s->FNextStitchID = 34;
    // OlderValueFormsReadTheSame expects a path with these coordinates rounded to 15 digits to
    // write back exactly like this one.
    s->FData = TPathData::fromText(
        "M35.6568908691406,4.6970062255859375 L35.9068908691406,6.6970062255859375 ");
    return s;
}

// Every kind of shape the program makes, with every stored field away from its default
// so that a field the reader forgets shows up.
std::vector<std::unique_ptr<TSV_Path>> everyKindOfShape() {
    // The drawing methods fill in each shape's geometry, and the loop at the end then overwrites
    // the fields that every kind shares.
    std::vector<std::unique_ptr<TSV_Path>> out;
    auto line = newShape(11);
    line->drawLinePath(TPointF(1.5f, 2.25f), TPointF(30.125f, -2.25f));
    out.push_back(std::move(line));
    auto vertical = newShape(12);
    // A vertical line, so the vertical-line flag and slope differ from the first line's.
    vertical->drawLinePath(TPointF(5, 0), TPointF(5, 40));
    out.push_back(std::move(vertical));
    auto bezier = newShape(13);
    bezier->drawBezierPath(TPointF(0, 0), TPointF(10, -5), TPointF(20, 15), TPointF(30, 0));
    out.push_back(std::move(bezier));
    auto arc = newShape(14);
    arc->drawArcPath(TPointF(50, 50), TPointF(10, 10), TPointF(60, 50), TPointF(50, 60), 90);
    out.push_back(std::move(arc));
    auto circle = newShape(15);
    circle->drawEllipsePath(TPointF(-20, 7.5f), 12, 12);
    out.push_back(std::move(circle));
    // The example hole, given stitch positions, a previous stitch, a thread colour and both flags
    // away from their defaults.
    auto hole = exampleHole();
    hole->FID = 16;
    hole->FStitchIn = TPointF(35.7f, 5.1f);
    hole->FStitchOut = TPointF(35.8f, 6.3f);
    hole->FPrevStitchID = 15;
    hole->FThreadColor = 0xFF8B4513;
    hole->FAlwaysShowStitchSimulator = true;
    hole->FStitchInversed = true;
    out.push_back(std::move(hole));
    auto text = newShape(17);
    text->FShapeType = TSV_Path::kText;
    // Multibyte UTF-8, quotes, a newline and a backslash. The round-trip test demands pure
    // printable ASCII output, so all of these must be escaped and restored.
    text->FText = "\xE9\x9D\xA9 wallet \xF0\x9F\x91\x9C \"quoted\"\n\\"; // 革 ... 👜
    text->FFontFamily = "Noto Sans CJK JP";
    text->FFontSize = 12.5f;
    text->FTextStretch = 1.25f;
    text->FTextRadius = 40;
    text->FRotation = 33.3f;
    text->FData = TPathData::fromText("M0,0 C1,2 3,4 5,6 L7,8 Z M10,10 L12,10 L12,12 Z ");
    out.push_back(std::move(text));
    auto other = newShape(18);
    other->FData = TPathData::fromText("M0,0 L40,0 C45,0 50,5 50,10 L50,60 L0,60 Z ");
    other->getBoundary(true);
    other->FName = "Card slot";
    other->FOpacity = 0.75f;
    other->FCatalogGUID = *TGuid::fromString("{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}");
    other->FCatalogRotation = 90;
    other->FCatalogScale = TPointF(1.5f, 0.5f);
    other->FMandalaID = 40;
    other->FMandalaSectionID = 3;
    other->FMandalaCenter = TPointF(25, 30);
    other->FNumMandalaSections = 6;
    other->FMandalaRotation = 60;
    other->FShowBezierOffsetSupport = true;
    out.push_back(std::move(other));
    // Varies the shared fields by index. Layers cycle 0 to 2, groups alternate between 0 and 90,
    // the dash steps through all six styles, and shape 2 gets a colour with partial alpha.
    for (size_t i = 0; i < out.size(); ++i) {
        TSV_Path& s = *out[i];
        s.FLayerID = int(i % 3);
        s.FGroupID = i % 2 ? 90 : 0;
        s.FIsDimensionLine = i == 0;
        s.FShowArrowSt = i == 0;
        s.FShowArrowEd = i == 1;
        s.FDash = TDashStyle(i % 6);
        s.FColor = i == 2 ? 0x80123456 : 0xFFFFA500;
        // Only the bezier keeps its drawn control point and only the arc its drawn start angle;
        // every other shape gets fixed values here.
        s.FBezierCp1 = s.isType(TSV_Path::kBezier) ? s.FBezierCp1 : TPointF(float(i), 1);
        s.FStartAngle = s.isType(TSV_Path::kArc) ? s.FStartAngle : 0;
    }
    return out;
}

// Parsing into ordered_json keeps the keys in the order they were written, which keysOf relies on.
json parsed(const TSV_Path& s) {
    return json::parse(toJson(s));
}

// The iron argument goes straight to loadJson. The round-trip test passes the original's iron, and
// the missing-keys test passes none and expects FPrickingIron to become null.
std::unique_ptr<TSV_Path> loaded(const json& obj, const TPrickingIron* iron = nullptr) {
    // Start from values unlike any default, so a default that is not applied shows.
    auto s = std::make_unique<TSV_Path>(7, 0xFF123456, 9.0f, TDashStyle::Custom, 999);
    s->FOpacity = 0.1f;
    s->FFontFamily = "Other";
    s->FFontSize = 99;
    s->FTextStretch = 3;
    s->FTextRadius = 3;
    s->FPrevStitchID = 5;
    s->FNextStitchID = 5;
    s->FMandalaID = 5;
    s->FLayerID = 5;
    s->FThreadColor = 0;
    s->FCatalogScale = TPointF(3, 3);
    s->FCatalogRotation = 45;
    s->FShowBezierOffsetSupport = true;
    s->FAlwaysShowStitchSimulator = true;
    s->FPrickingIron = &sharedIron();
    loadJson(*s, obj, iron);
    return s;
}

// One expectation per stored field, so a failure names the field. The path is also printed as text
// on mismatch because the path objects do not print themselves.
void expectSameStoredFields(const TSV_Path& a, const TSV_Path& b) {
    EXPECT_EQ(a.FID, b.FID);
    EXPECT_EQ(a.FShapeType, b.FShapeType);
    EXPECT_EQ(a.FStartPt, b.FStartPt);
    EXPECT_EQ(a.FEndPt, b.FEndPt);
    EXPECT_EQ(a.FCenter, b.FCenter);
    EXPECT_EQ(a.FWidth, b.FWidth);
    EXPECT_EQ(a.FHeight, b.FHeight);
    EXPECT_EQ(a.FColor, b.FColor);
    EXPECT_EQ(a.FDash, b.FDash);
    EXPECT_EQ(a.FOpacity, b.FOpacity);
    EXPECT_EQ(a.FData, b.FData) << a.FData.toText() << " / " << b.FData.toText();
    EXPECT_EQ(a.FRotation, b.FRotation);
    EXPECT_EQ(a.FStitchType, b.FStitchType);
    EXPECT_EQ(a.FStitchInversed, b.FStitchInversed);
    EXPECT_EQ(a.FBezierCp1, b.FBezierCp1);
    EXPECT_EQ(a.FBezierCp2, b.FBezierCp2);
    EXPECT_EQ(a.FThickness, b.FThickness);
    EXPECT_EQ(a.FLine_param_a, b.FLine_param_a);
    EXPECT_EQ(a.FLine_param_b, b.FLine_param_b);
    EXPECT_EQ(a.FIsVerticalLine, b.FIsVerticalLine);
    EXPECT_EQ(a.FIsHorizontalLine, b.FIsHorizontalLine);
    EXPECT_EQ(a.FStartAngle, b.FStartAngle);
    EXPECT_EQ(a.FSweepAngle, b.FSweepAngle);
    EXPECT_EQ(a.FPrickingIron, b.FPrickingIron);
    EXPECT_EQ(a.FText, b.FText);
    EXPECT_EQ(a.FFontSize, b.FFontSize);
    EXPECT_EQ(a.FFontFamily, b.FFontFamily);
    EXPECT_EQ(a.FTextStretch, b.FTextStretch);
    EXPECT_EQ(a.FTextRadius, b.FTextRadius);
    EXPECT_EQ(a.FGUID, b.FGUID);
    EXPECT_EQ(a.FName, b.FName);
    EXPECT_EQ(a.FGroupID, b.FGroupID);
    EXPECT_EQ(a.FIsDimensionLine, b.FIsDimensionLine);
    EXPECT_EQ(a.FShowArrowSt, b.FShowArrowSt);
    EXPECT_EQ(a.FShowArrowEd, b.FShowArrowEd);
    EXPECT_EQ(a.FStitchIn, b.FStitchIn);
    EXPECT_EQ(a.FStitchOut, b.FStitchOut);
    EXPECT_EQ(a.FPrevStitchID, b.FPrevStitchID);
    EXPECT_EQ(a.FNextStitchID, b.FNextStitchID);
    EXPECT_EQ(a.FMandalaID, b.FMandalaID);
    EXPECT_EQ(a.FMandalaSectionID, b.FMandalaSectionID);
    EXPECT_EQ(a.FMandalaCenter, b.FMandalaCenter);
    EXPECT_EQ(a.FNumMandalaSections, b.FNumMandalaSections);
    EXPECT_EQ(a.FMandalaRotation, b.FMandalaRotation);
    EXPECT_EQ(a.FLayerID, b.FLayerID);
    EXPECT_EQ(a.FPalletIndex, b.FPalletIndex);
    EXPECT_EQ(a.FCatalogGUID, b.FCatalogGUID);
    EXPECT_EQ(a.FCatalogRotation, b.FCatalogRotation);
    EXPECT_EQ(a.FShowBezierOffsetSupport, b.FShowBezierOffsetSupport);
    EXPECT_EQ(a.FThreadColor, b.FThreadColor);
    EXPECT_EQ(a.FAlwaysShowStitchSimulator, b.FAlwaysShowStitchSimulator);
    EXPECT_EQ(a.FCatalogScale, b.FCatalogScale);
}

// Returns the keys in stored order; for an ordered_json built by parsed() that is the order in the
// written text.
std::vector<std::string> keysOf(const json& obj) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : obj.items())
        keys.push_back(k);
    return keys;
}

// Keys every shape writes, in this order, ahead of the optional "pr".
const std::vector<std::string> kAlwaysBeforeIron = {
    "id", "type", "sp",  "ep",  "ct",  "w",  "h",  "color", "dash", "opc", "path", "rt",
    "st", "inv",  "bz1", "bz2", "thk", "la", "lb", "iv",    "ih",   "sta", "swa"};
// Keys every shape writes after "pr", ahead of the conditional group that precedes "layer".
const std::vector<std::string> kAlwaysAfterIron = {"tx", "fs",  "ff",  "txst", "txrd", "guid",
                                                   "nm", "gid", "dim", "arst", "ared"};

} // namespace

// Points are JSON arrays of numbers, while scalars, booleans included, are quoted strings
// ("inv":"0"). "opc" is written as "0.5" although exampleHole never sets it.
TEST(ShapeJson, HoleIsWrittenAsInTheExampleLine) {
    std::string text = toJson(*exampleHole());
    // The example leaves out "path" and a few keys; every piece it shows appears in order.
    const char* pieces[] = {
        R"({"id":"33","type":"S_HOLE","sp":[35.781890869140625,5.6970062255859375],"ep":[0.0,0.0],"ct":[35.781890869140625,5.6970062255859375],"w":"0.25","h":"2.0","color":"White","dash":"Solid","opc":"0.5",)",
        R"("rt":"180.0","st":"F","inv":"0",)",
        R"("pr":{"bt":"F","p":"3.380000114440918"},)",
        R"("PrevStId":"-1","NextStId":"34","layer":"0","plidx":"36","asss":"0"})",
    };
    // Each piece is searched for from the end of the previous match, so the text between pieces
    // may hold keys the example leaves out, but the pieces must come in this order.
    size_t at = 0;
    for (const char* piece : pieces) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\nin\n" << text;
        at = found + std::strlen(piece);
    }
    // The last piece must end the text, so nothing may follow "asss".
    EXPECT_EQ(at, text.size());
    // Holes carry their thread keys even with default values; other shapes never do.
    EXPECT_NE(text.find(R"("StcIn":[0.0,0.0],"StcOut":[0.0,0.0],)"), std::string::npos);
}

// Each case changes one thing on a plain line shape. The expected list is assembled as the fixed
// keys, "pr" if an iron is set, the later fixed keys, the case's middle group, "layer", "plidx",
// then the case's tail. For example, the "hole" case expects the stitch keys before "layer" and
// "asss" after "plidx".
TEST(ShapeJson, KeyOrderAndConditionalKeys) {
    struct Case {
        const char* what;
        std::function<void(TSV_Path&)> setUp;
        std::vector<std::string> middle; // between "ared" and "layer"
        std::vector<std::string> tail;   // after "plidx"
        // Whether "pr" is expected between the two fixed key groups.
        bool iron = false;
    } cases[] = {
        {"plain line", [](TSV_Path&) {}, {}, {}},
        {"hole",
         [](TSV_Path& s) { s.FShapeType = TSV_Path::kHole; },
         {"StcIn", "StcOut", "PrevStId", "NextStId"},
         {"asss"}},
        {"hole with iron and thread colour",
         [](TSV_Path& s) {
             s.FShapeType = TSV_Path::kHole;
             s.FPrickingIron = &sharedIron();
             s.FThreadColor = 0xFF0000FF;
         },
         {"StcIn", "StcOut", "PrevStId", "NextStId"},
         {"thcl", "asss"},
         true},
        {"thread colour of a line is not stored",
         [](TSV_Path& s) { s.FThreadColor = 0xFF0000FF; },
         {},
         {}},
        {"mandala member",
         [](TSV_Path& s) { s.FMandalaID = 3; },
         {"manid", "msecid", "mdrctr", "nummndl", "mdrrtt"},
         {}},
        {"negative mandala id", [](TSV_Path& s) { s.FMandalaID = -3; }, {}, {}},
        {"leather", [](TSV_Path& s) { s.FCatalogGUID = TGuid::newGuid(); }, {}, {"ctlg", "ctlgrt"}},
        {"offset support", [](TSV_Path& s) { s.FShowBezierOffsetSupport = true; }, {}, {"sbzos"}},
        {"scale (1.0005, 1)", [](TSV_Path& s) { s.FCatalogScale = TPointF(1.0005f, 1); }, {}, {}},
        {"scale (1.001, 1)",
         [](TSV_Path& s) { s.FCatalogScale = TPointF(1.001f, 1); },
         {},
         {"ctlgscl"}},
        {"scale (1, 0.998)",
         [](TSV_Path& s) { s.FCatalogScale = TPointF(1, 0.998f); },
         {},
         {"ctlgscl"}},
        {"everything",
         [](TSV_Path& s) {
             s.FShapeType = TSV_Path::kHole;
             s.FPrickingIron = &sharedIron();
             s.FMandalaID = 1;
             s.FCatalogGUID = TGuid::newGuid();
             s.FShowBezierOffsetSupport = true;
             // A thread colour of 0 still differs from the default white, so "thcl" is written;
             // the plain "hole" case keeps the default and gets no "thcl".
             s.FThreadColor = 0;
             s.FCatalogScale = TPointF(2, 2);
         },
         {"StcIn", "StcOut", "PrevStId", "NextStId", "manid", "msecid", "mdrctr", "nummndl",
          "mdrrtt"},
         {"ctlg", "ctlgrt", "sbzos", "thcl", "asss", "ctlgscl"},
         true},
    };
    // A fresh shape for each case, so one case's changes never leak into the next.
    for (const Case& c : cases) {
        auto s = newShape(1);
        s->drawLinePath(TPointF(0, 0), TPointF(1, 1));
        c.setUp(*s);
        std::vector<std::string> expected = kAlwaysBeforeIron;
        if (c.iron)
            expected.push_back("pr");
        expected.insert(expected.end(), kAlwaysAfterIron.begin(), kAlwaysAfterIron.end());
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back("layer");
        expected.push_back("plidx");
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(keysOf(parsed(*s)), expected) << c.what;
    }
}

TEST(ShapeJson, ValueFormsOfParticularKeys) {
    auto s = newShape(829);
    s->drawLinePath(TPointF(5, 0), TPointF(5, 40)); // vertical
    s->FCatalogGUID = *TGuid::fromString("{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}");
    struct Case {
        float rotation;
        const char* text;
    } rotations[] = {{90, "90"}, {0, "0"}, {12.5f, "12.5"}, {33.3f, "33.2999992370605"}};
    // The catalog rotation is written without ".0" for whole numbers. 33.3f is written as 15
    // significant digits, "33.2999992370605", and the load still has to give back exactly the same
    // float.
    for (const Case& c : rotations) {
        s->FCatalogRotation = c.rotation;
        json obj = parsed(*s);
        EXPECT_EQ(obj["ctlgrt"], c.text);
        EXPECT_EQ(loaded(obj)->FCatalogRotation, c.rotation);
    }
    json obj = parsed(*s);
    EXPECT_EQ(obj["id"], "829");
    // A vertical line stores its slope as kVerticalSlope, whose text is "2147483648.0", with "lb"
    // at 0 and "iv" as the true boolean "-1".
    EXPECT_EQ(obj["la"], "2147483648.0");
    EXPECT_EQ(obj["lb"], "0.0");
    EXPECT_EQ(obj["iv"], "-1");
    EXPECT_EQ(obj["ih"], "0");
    EXPECT_EQ(obj["layer"], "0");
    EXPECT_EQ(obj["plidx"], "2");
    EXPECT_EQ(obj["thk"], "1.5");
    EXPECT_EQ(obj["color"], "Darkgreen");
    EXPECT_EQ(obj["path"], "M5,0 L5,40 ");
    EXPECT_EQ(obj["ctlg"], "{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}");
}

// SCOPED_TRACE labels every failure inside with the shape type, since all seven kinds share one
// loop.
TEST(ShapeJson, RoundTripKeepsEveryStoredField) {
    for (const auto& original : everyKindOfShape()) {
        SCOPED_TRACE(original->FShapeType);
        std::string first = toJson(*original);
        // Pure ASCII on one line, whatever the text holds.
        for (char c : first)
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << first;
        // Loading into a shape filled with unusual values proves each stored field comes from the
        // text, not from what was already there.
        auto back = loaded(json::parse(first), original->FPrickingIron);
        expectSameStoredFields(*original, *back);
        // Writing the loaded shape again must give the same text byte for byte, which also covers
        // fields that expectSameStoredFields cannot distinguish.
        EXPECT_EQ(toJson(*back), first);
    }
}

// Every key removed here is optional. Because loaded() starts from non-default values, each
// expectation below holds only if loadJson writes the default itself.
TEST(ShapeJson, MissingOptionalKeysTakeTheirDefaults) {
    json obj = parsed(*exampleHole());
    for (const char* key :
         {"opc",      "pr",     "tx",     "fs",     "ff",      "txst",   "txrd",   "guid",
          "nm",       "gid",    "dim",    "arst",   "ared",    "StcIn",  "StcOut", "PrevStId",
          "NextStId", "manid",  "msecid", "mdrctr", "nummndl", "mdrrtt", "layer",  "plidx",
          "ctlg",     "ctlgrt", "sbzos",  "thcl",   "asss",    "ctlgscl"})
        obj.erase(key);
    auto s = loaded(obj);
    EXPECT_EQ(s->FOpacity, 0.5f);
    EXPECT_EQ(s->FPrickingIron, nullptr);
    EXPECT_EQ(s->FText, "");
    EXPECT_EQ(s->FFontSize, 10);
    EXPECT_EQ(s->FFontFamily, "Meiryo UI");
    EXPECT_EQ(s->FTextStretch, 1);
    EXPECT_EQ(s->FTextRadius, 0);
    EXPECT_FALSE(s->FGUID.isEmpty());
    // A shape loaded without "guid" gets a newly made GUID, so two loads of the same object
    // differ.
    EXPECT_NE(s->FGUID, loaded(obj)->FGUID) << "each shape without a GUID gets its own";
    EXPECT_EQ(s->FGroupID, 0);
    EXPECT_EQ(s->FStitchIn, TPointF());
    EXPECT_EQ(s->FPrevStitchID, -1);
    EXPECT_EQ(s->FNextStitchID, -1);
    EXPECT_EQ(s->FMandalaID, 0);
    EXPECT_EQ(s->FLayerID, 0);
    EXPECT_EQ(s->FPalletIndex, -1);
    EXPECT_TRUE(s->FCatalogGUID.isEmpty());
    EXPECT_EQ(s->FCatalogRotation, 0);
    EXPECT_FALSE(s->FShowBezierOffsetSupport);
    EXPECT_EQ(s->FThreadColor, 0xFFFFFFFF);
    EXPECT_FALSE(s->FAlwaysShowStitchSimulator);
    EXPECT_EQ(s->FCatalogScale, TPointF(1, 1));
}

// Each fixed key before "pr" is removed in turn from a full object, and the load must fail naming
// that key with the exact "is missing" message.
TEST(ShapeJson, EveryRequiredKeyIsRequired) {
    json full = parsed(*exampleHole());
    for (const std::string& key : kAlwaysBeforeIron) {
        // "opc" sits among the fixed keys when written but is optional on reading, with a default
        // of 0.5.
        if (key == "opc")
            continue;
        json obj = full;
        obj.erase(key);
        try {
            loaded(obj);
            ADD_FAILURE() << key << " was not required";
        } catch (const TShapeJsonError& e) {
            EXPECT_EQ(e.key(), key);
            EXPECT_EQ(std::string(e.what()), "key \"" + key + "\" is missing");
        }
    }
}

// Each case puts one bad value into an otherwise valid object. The error must name the key, and
// where a message is given, match it exactly.
TEST(ShapeJson, ValuesThatDoNotConvertNameTheKey) {
    struct Case {
        const char* key;
        json value;
        const char* message;
    } cases[] = {
        {"sp", json::parse("[1]"),
         "key \"sp\": expected an array of two numbers, found an array of 1 element"},
        {"w", "abc", "key \"w\": expected a real number, found \"abc\""},
        {"w", "NaN", "key \"w\": expected a real number, found \"NaN\""},
        {"h", 1e39, "key \"h\": expected a real number within single precision, found 1e+39"},
        {"color", "Blurple",
         "key \"color\": expected a colour name, \"#AARRGGBB\" or a number, found \"Blurple\""},
        {"id", "1.5", "key \"id\": expected a 32-bit integer, found \"1.5\""},
        {"inv", "yes",
         "key \"inv\": expected a boolean (\"-1\", \"0\", true or false), found \"yes\""},
        {"type", 5, "key \"type\": expected a string, found 5"},
        {"guid", "{nonsense}", nullptr},
        {"path", "M0,0 L", nullptr},
        {"path", "M0,0 K5,5", nullptr},
        {"ctlgscl", json::parse("[1,2,3]"), nullptr},
        {"dash", 3, "key \"dash\": expected a dash style name, found 3"},
    };
    json full = parsed(*exampleHole());
    for (const Case& c : cases) {
        json obj = full;
        obj[c.key] = c.value;
        try {
            loaded(obj);
            ADD_FAILURE() << c.key << " " << c.value.dump() << " was accepted";
        } catch (const TShapeJsonError& e) {
            EXPECT_EQ(e.key(), c.key);
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    // A top-level array instead of an object is also refused with TShapeJsonError.
    EXPECT_THROW(loaded(json::parse("[1,2]")), TShapeJsonError);
}

// The older text also uses lowercase colour and dash names and a JSON number for "NextStId".
TEST(ShapeJson, OlderValueFormsReadTheSame) {
    // The same hole as an older version wrote it: 15-digit strings without ".0", numbers as
    // JSON numbers, "-1"/"0" booleans, a key this version does not know.
    json older = json::parse(R"({"id":"33","type":"S_HOLE","sp":[35.7818908691406,5.69700622558594],
        "ep":[0,0],"ct":["35.7818908691406","5.69700622558594"],"w":"0.25","h":2,"color":"white",
        "dash":"solid","opc":"0.5","path":"M35.6568908691406,4.69700622558594 L35.9068908691406,6.69700622558594 ",
        "rt":"180","st":"F","inv":"0","bz1":[0,0],"bz2":[0,0],"thk":"1","la":"0","lb":"0",
        "iv":false,"ih":"0","sta":"0","swa":"0","tx":"","fs":"10","ff":"Meiryo UI","txst":"1",
        "txrd":"0","nm":"","gid":"0","dim":"0","arst":"0","ared":"0","StcIn":[0,0],
        "StcOut":[0,0],"PrevStId":"-1","NextStId":34,"layer":"0","plidx":"36","asss":"0",
        "fidx":"-1"})");
    // The older text has no "pr" key. The iron passed here has to end up on the shape for the two
    // texts to match, because the expected hole writes "pr".
    auto s = loaded(older, &sharedIron());
    auto expected = exampleHole();
    // The older text has no "guid", so the load makes a new one; copying the expected GUID makes
    // the two texts comparable.
    s->FGUID = expected->FGUID;
    EXPECT_EQ(toJson(*s), toJson(*expected));
}

// toJson must throw rather than write NaN or infinity, and the error names the key whose value
// could not be written.
TEST(ShapeJson, ValuesThatCannotBeStoredAreRefusedWithTheirKey) {
    struct Case {
        const char* key;
        std::function<void(TSV_Path&)> spoil;
    } cases[] = {
        {"w", [](TSV_Path& s) { s.FWidth = std::nanf(""); }},
        {"sp", [](TSV_Path& s) { s.FStartPt.Y = INFINITY; }},
        {"path", [](TSV_Path& s) { s.FData.lineTo(TPointF(1, std::nanf(""))); }},
        {"ctlgrt",
         [](TSV_Path& s) {
             s.FCatalogGUID = TGuid::newGuid();
             s.FCatalogRotation = std::nanf("");
         }},
    };
    for (const Case& c : cases) {
        auto s = newShape(1);
        c.spoil(*s);
        try {
            toJson(*s);
            ADD_FAILURE() << c.key;
        } catch (const TShapeJsonError& e) {
            EXPECT_EQ(e.key(), c.key);
        }
    }
}
