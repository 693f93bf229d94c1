/*
 * Tests reading and writing the project file through readProjectText, readProjectFile,
 * projectFileText and writeProjectFile. The writer must produce exact, reproducible one-line ASCII
 * JSON after a byte-order mark, and reading that output must restore every field. The reader also
 * repairs what older or other writers leave: repeated ids, ovals to be turned into curves,
 * zero-length lines, missing palette indices, broken stitch links, missing layers and print areas,
 * pixel print offsets and picture paths. Bad input must fail with an error kind and a message
 * naming the place, while a damaged embedded picture loses only itself. TReader bundles the
 * palette, irons and line values that every read needs.
 */
#include "files/ProjectFile.h"

#include "document/LinePalette.h"
#include "files/PictureArchive.h"
#include "files/ShapeJson.h"
#include "infra/FileIO.h"
#include "stitching/PrickingIron.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// UTF-8 byte-order mark the writer puts first; tests drop three bytes before parsing the JSON.
const char* const kBom = "\xEF\xBB\xBF";
// The layer list that the writer emits for a new document.
const char* const kOneLayer = R"([{"id":0,"chk":"-1","nam":"Layer 1","indp":"0"}])";

fs::path fixtureDir() {
    return fs::path(SORVIK_TEST_DATA_DIR) / "project";
}

// A folder of its own for each test that touches the disk.
class TTempDir {
public:
    // mkdtemp fills in the XXXXXX suffix in place. The destructor removes the folder and its
    // contents and ignores any error through error_code.
    TTempDir() {
        std::string pattern = (fs::temp_directory_path() / "svk_test_XXXXXX").string();
        FPath = ::mkdtemp(pattern.data());
    }
    ~TTempDir() {
        std::error_code ec;
        fs::remove_all(FPath, ec);
    }
    const fs::path& path() const { return FPath; }

private:
    fs::path FPath;
};

// The palette starts from defaultLineTypes and the irons from the English system list, so each new
// TReader reads like a freshly started program.
struct TReader {
    std::vector<TDrawPallet> pallets = defaultLineTypes();
    TPrickingIronGroups irons;
    TLineValues lineValues;
    TReader() { irons.createSystemPrickingIrons(false, "en"); }

    TProjectData read(std::string_view text, const std::string& folder = {}) {
        return readProjectText(text, folder, pallets, irons, lineValues);
    }
    // dump() writes no byte-order mark, so these reads also cover files without one.
    TProjectData readJson(const json& root) { return read(root.dump()); }
};

// A shape's members as the writer emits them; ordered_json keeps their order.
json shapeObject(const TSV_Path& s) {
    return json::parse(toJson(s));
}

// A line with palette index 0 and colour 0xFF00FFFF, written as Aqua by the writer, on the given
// layer.
json lineObject(int id, TPointF a, TPointF b, int layer = 0) {
    TSV_Path s(0, 0xFF00FFFF, 1.5f, TDashStyle::Solid, id);
    s.drawLinePath(a, b);
    s.FLayerID = layer;
    return shapeObject(s);
}

// An ellipse with palette index 9 and group 3; the oval tests check that the curves replacing it
// inherit these.
json ellipseObject(int id, TPointF c, float w, float h, int layer = 0) {
    TSV_Path s(9, 0xFFA52A2A, 1.8f, TDashStyle::Dash, id);
    s.drawEllipsePath(c, w, h);
    s.FLayerID = layer;
    s.FGroupID = 3;
    return shapeObject(s);
}

// A hole with explicit previous and next stitch ids, used to check link repair.
json holeObject(int id, int prev, int next, TPointF at) {
    TSV_Path s(36, 0xFFFFFFFF, 1.0f, TDashStyle::Dot, id);
    s.FShapeType = TSV_Path::kHole;
    s.FStartPt = s.FCenter = at;
    s.FWidth = 1;
    s.FHeight = 1;
    s.FStitchType = "R";
    s.FData = TPathData::fromText("M0,0 L1,0 L1,1 Z ");
    s.FPrevStitchID = prev;
    s.FNextStitchID = next;
    return shapeObject(s);
}

// A minimal root in the writer's member order with an empty backdrop list and no print areas, so
// the reader's defaults apply.
json projectWith(std::vector<json> shapes, const char* layers = kOneLayer) {
    json root = json::parse(R"({"meta":{"file_type":"Sorvik","version":"3.0.2","memo":""}})");
    root["layers"] = json::parse(layers);
    root["shapes"] = json::array();
    for (json& s : shapes)
        root["shapes"].push_back(std::move(s));
    root["backdrops"] = json::array();
    return root;
}

std::vector<int32_t> idsOf(const TShapeList& doc) {
    std::vector<int32_t> ids;
    for (const auto& s : doc.shapes())
        ids.push_back(s->FID);
    return ids;
}

// Deterministic bytes after the PNG signature; the content only has to round-trip.
std::string pictureBytes(size_t n) {
    std::string s = "\x89PNG\r\n\x1A\n";
    for (size_t i = 0; s.size() < n; ++i)
        s += char((i * 131) ^ (i >> 3));
    return s;
}

// A document using every part of the file: ordered layers with names outside ASCII,
// each kind of shape, a hole thread, a memo, two print areas and two tracing images.
TProjectData richProject() {
    TProjectData data;
    TShapeList& doc = data.Document;
    // The default layer 0 is deleted first so that layers 2, 0 and 5 are added in that order,
    // which the round trip must keep.
    doc.deleteLayer(0);
    doc.addLayer(2, "\xE5\x9E\x8B\xE7\xB4\x99", true); // 型紙
    doc.SetIsIndependentLayer(2, true);
    doc.addLayer(0, "Back \"lining\"", false);
    doc.addLayer(5, "Layer 6", true);
    doc.FMemo = "Wallet v2\r\nthread: 0.6 mm \xE9\x9D\xA9"; // 革

    // Static, so the holes' FPrickingIron pointer stays valid after the function returns.
    static const TPrickingIron iron = [] {
        TPrickingIron i;
        i.FBladeType = "F";
        i.FPitch = 3.38f;
        return i;
    }();
    auto add = [&](std::unique_ptr<TSV_Path> s, int layer) { doc.add(std::move(s), layer); };

    auto line = std::make_unique<TSV_Path>(0, 0xFF00FFFF, 1.5f, TDashStyle::Solid, 1);
    line->drawLinePath(TPointF(1.2345f, 2), TPointF(30.5f, -7.0001f)); // already at 0.0001
    add(std::move(line), 2);
    auto bezier = std::make_unique<TSV_Path>(3, 0xFFFFFF00, 1.1f, TDashStyle::Dash, 2);
    bezier->drawBezierPath(TPointF(0, 0), TPointF(10, -5), TPointF(20, 15), TPointF(30, 0));
    bezier->FGroupID = 12;
    add(std::move(bezier), 0);
    auto arc = std::make_unique<TSV_Path>(10, 0xFFFF0000, 1.5f, TDashStyle::Solid, 3);
    arc->drawArcPath(TPointF(50, 50), TPointF(10, 10), TPointF(60, 50), TPointF(50, 60), 90);
    arc->FGroupID = 12;
    add(std::move(arc), 0);
    auto circle = std::make_unique<TSV_Path>(5, 0xFF808080, 1.8f, TDashStyle::DashDot, 4);
    circle->drawEllipsePath(TPointF(-20, 7.5f), 12, 12);
    add(std::move(circle), 5);
    // Three holes linked 5 to 6 to 7: prev is -1, 5, 6 and next is 6, 7, -1. Only the third always
    // shows the simulator, so FNumAlwaysShowStitchSimulator must be 1 after reading.
    for (int k = 0; k < 3; ++k) {
        auto hole = std::make_unique<TSV_Path>(36, 0xFFFFFFFF, 1.0f, TDashStyle::Dot, 5 + k);
        hole->FShapeType = TSV_Path::kHole;
        hole->FStartPt = hole->FCenter = TPointF(10 + 3.38f * float(k), 5);
        hole->FWidth = 0.25f;
        hole->FHeight = 2;
        hole->FRotation = 45;
        hole->FStitchType = "F";
        hole->FPrickingIron = &iron;
        hole->FData = TPathData::fromText("M9.9,4 L10.1,6 ");
        hole->FStitchIn = hole->FStartPt - TPointF(0, 0.5f);
        hole->FStitchOut = hole->FStartPt + TPointF(0, 0.5f);
        hole->FPrevStitchID = k == 0 ? -1 : 4 + k;
        hole->FNextStitchID = k == 2 ? -1 : 6 + k;
        hole->FThreadColor = k == 1 ? 0xFF8B4513 : 0xFFFFFFFF;
        hole->FAlwaysShowStitchSimulator = k == 2;
        add(std::move(hole), 2);
    }
    auto text = std::make_unique<TSV_Path>(1, 0xFF00FF00, 1.5f, TDashStyle::Solid, 8);
    text->FShapeType = TSV_Path::kText;
    text->FText = "Sorvik \xF0\x9F\x91\x9C";
    text->FFontSize = 14;
    text->FRotation = 12.5f;
    text->FData = TPathData::fromText("M0,0 C1,2 3,4 5,6 Z ");
    add(std::move(text), 0);
    // A general path carrying catalog, mandala and offset-support fields. Its mandala id 20 must
    // not raise FLastID, which ends at 12 from group id 12.
    auto other = std::make_unique<TSV_Path>(2, 0xFFFFFFFF, 1.2f, TDashStyle::Solid, 9);
    other->FData = TPathData::fromText("M0,0 L40,0 C45,0 50,5 50,10 L50,60 L0,60 Z ");
    other->getBoundary(true);
    other->FName = "Card slot";
    other->FCatalogGUID = *TGuid::fromString("{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}");
    other->FCatalogRotation = 90;
    other->FCatalogScale = TPointF(1.5f, 1);
    other->FMandalaID = 20;
    other->FNumMandalaSections = 4;
    other->FMandalaCenter = TPointF(100, 100);
    other->FShowBezierOffsetSupport = true;
    add(std::move(other), 5);

    // Two print areas; the second is offset and not a print target.
    doc.FPrintOffset = {TPointF(0, 0), TPointF(-120.5f, 33)};
    doc.FPrintTarget = {true, false};
    doc.FPrintScalePos = {0, 3};

    TBackdropRecord embedded;
    embedded.FullPath = "wallet_scan.png";
    embedded.TopLeft = TPointF(-10.5f, 20);
    embedded.Angle = 12.5f;
    embedded.RotationCenter = TPointF(5, 5);
    embedded.Dpi = 600;
    embedded.Width = 127;
    embedded.Height = 63.5f;
    embedded.setPicture(pictureBytes(3000));
    data.Backdrops.push_back(embedded);
    // A record without picture bytes stays tied to its path on disk. That file does not exist, so
    // reading marks it as missing.
    TBackdropRecord onDisk;
    onDisk.FullPath = "pictures/missing_scan.png";
    onDisk.Dpi = 300;
    onDisk.Width = 10;
    onDisk.Height = 20;
    data.Backdrops.push_back(onDisk);
    return data;
}

// What kind of failure reading `text` gives: 'N' not a project file, 'E' another project
// error, '-' none.
char failureOf(TReader& r, std::string_view text, std::string* message = nullptr) {
    // 'F' is returned too, for TForeignFileError. The handlers are tried in this order, and any
    // other exception reaches the test.
    try {
        r.read(text);
    } catch (const TNotProjectFileError& e) {
        if (message)
            *message = e.what();
        return 'N';
    } catch (const TForeignFileError& e) {
        if (message)
            *message = e.what();
        return 'F';
    } catch (const TProjectFileError& e) {
        if (message)
            *message = e.what();
        return 'E';
    }
    return '-';
}

} // namespace

TEST(ProjectFile, WriterProducesTheExactBytes) {
    TProjectData data;
    TShapeList& doc = data.Document;
    // Leaves the single default print area that closes the expected text.
    doc.clearPrintPagesInfo();
    doc.FMemo = "Note \xE9\x9D\xA9\n";
    auto line = std::make_unique<TSV_Path>(0, 0xFF00FFFF, 1.5f, TDashStyle::Solid, 1);
    line->drawLinePath(TPointF(0, 0), TPointF(10, 0));
    line->FGUID = *TGuid::fromString("{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}");
    doc.add(std::move(line), 0);
    // Every shape member is written: points as arrays of doubles, other numbers as strings. The
    // memo's non-ASCII character and newline are escaped, and the line ends in CRLF.
    std::string expected =
        std::string(kBom) +
        R"({"meta":{"file_type":"Sorvik","version":"3.0.2","memo":"Note \u9769\n"},)"
        R"("layers":[{"id":0,"chk":"-1","nam":"Layer 1","indp":"0"}],)"
        R"("shapes":[{"id":"1","type":"LINE","sp":[0.0,0.0],"ep":[10.0,0.0],"ct":[0.0,0.0],)"
        R"("w":"0.0","h":"0.0","color":"Aqua","dash":"Solid","opc":"0.5","path":"M0,0 L10,0 ",)"
        R"("rt":"0.0","st":"","inv":"0","bz1":[0.0,0.0],"bz2":[0.0,0.0],"thk":"1.5","la":"0.0",)"
        R"("lb":"0.0","iv":"0","ih":"-1","sta":"0.0","swa":"0.0","tx":"","fs":"10.0",)"
        R"("ff":"Meiryo UI","txst":"1.0","txrd":"0.0",)"
        R"("guid":"{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}","nm":"","gid":"0","dim":"0",)"
        R"("arst":"0","ared":"0","layer":"0","plidx":"0"}],"backdrops":[],)"
        R"("printareas":[{"offset":[0.0,0.0],"target":true,"scalepos":0,"offset_mm":[0.0,0.0]}]})"
        "\r\n";
    EXPECT_EQ(projectFileText(data), expected);
}

TEST(ProjectFile, WriteReadWriteGivesIdenticalBytesAndEveryField) {
    TProjectData original = richProject();
    std::string first = projectFileText(original);
    ASSERT_TRUE(first.starts_with(kBom));
    ASSERT_TRUE(first.ends_with("}\r\n"));
    // Between the three-byte mark and the closing CRLF, every byte must be printable ASCII.
    for (char c : first.substr(3, first.size() - 5))
        ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "not one line of ASCII";

    TReader r;
    TProjectData back = r.read(first);
    // Reading the text and writing it again must give the same bytes, so no field may be lost or
    // changed by rounding.
    EXPECT_EQ(projectFileText(back), first);

    const TShapeList& a = original.Document;
    const TShapeList& b = back.Document;
    EXPECT_EQ(b.FMemo, a.FMemo);
    EXPECT_EQ(b.Layers(), a.Layers());
    for (int32_t id : a.Layers()) {
        EXPECT_EQ(b.GetLayerName(id), a.GetLayerName(id));
        EXPECT_EQ(b.GetlayerVisible(id), a.GetlayerVisible(id));
        EXPECT_EQ(b.GetIsIndependentLayer(id), a.GetIsIndependentLayer(id));
    }
    ASSERT_EQ(b.count(), a.count());
    for (size_t i = 0; i < a.count(); ++i)
        EXPECT_EQ(toJson(b[i]), toJson(a[i])) << i;
    EXPECT_EQ(b.FPrintOffset, a.FPrintOffset);
    EXPECT_EQ(b.FPrintTarget, a.FPrintTarget);
    EXPECT_EQ(b.FPrintScalePos, a.FPrintScalePos);
    EXPECT_EQ(b.FNumAlwaysShowStitchSimulator, 1);
    EXPECT_EQ(b.FLastID, 12) << "largest id or group id; mandala id 20 does not count";
    // A freshly read document is not marked as changed, and richProject holds no duplicate shapes.
    EXPECT_FALSE(b.FIsChanged);
    EXPECT_EQ(back.DuplicateCount, 0);

    ASSERT_EQ(back.Backdrops.size(), 2u);
    const TBackdropRecord& e = back.Backdrops[0];
    const TBackdropRecord& o = original.Backdrops[0];
    EXPECT_EQ(e.FullPath, o.FullPath);
    EXPECT_EQ(e.TopLeft, o.TopLeft);
    EXPECT_EQ(e.Angle, o.Angle);
    EXPECT_EQ(e.RotationCenter, o.RotationCenter);
    EXPECT_EQ(e.Dpi, o.Dpi);
    EXPECT_EQ(e.Width, o.Width);
    EXPECT_EQ(e.Height, o.Height);
    EXPECT_EQ(e.Png, o.Png);
    EXPECT_EQ(e.ZipBmp, o.ZipBmp);
    EXPECT_FALSE(e.PictureOnDisk);
    // A tracing image without its picture keeps naming the file on disk.
    EXPECT_TRUE(back.Backdrops[1].PictureOnDisk);
    EXPECT_EQ(back.Backdrops[1].FullPath, "pictures/missing_scan.png");
    EXPECT_FALSE(back.Backdrops[1].PictureFileExists);
}

TEST(ProjectFile, FileOfTheOlderVersionLoadsCompletely) {
    TReader r;
    // The older fixture has no memo, no print areas and some shapes without palette indices; each
    // must take a default or be derived.
    TProjectData data = readProjectFile((fixtureDir() / "older_2_0_8.svk").string(), r.pallets,
                                        r.irons, r.lineValues);
    const TShapeList& doc = data.Document;
    EXPECT_EQ(doc.Layers(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(doc.GetLayerName(0), "\xE5\x9E\x8B\xE7\xB4\x99"); // 型紙
    EXPECT_EQ(doc.GetLayerName(1),
              "\xE3\x82\xB9\xE3\x83\x86\xE3\x83\x83\xE3\x83\x81 2"); // ステッチ 2
    EXPECT_TRUE(doc.GetlayerVisible(0));
    EXPECT_FALSE(doc.GetlayerVisible(1));
    EXPECT_TRUE(doc.GetIsIndependentLayer(1));
    EXPECT_EQ(doc.FMemo, "");
    EXPECT_EQ(doc.FPrintOffset, std::vector<TPointF>{TPointF()});
    EXPECT_EQ(doc.FPrintTarget, std::vector<bool>{true});
    EXPECT_EQ(doc.FPrintScalePos, std::vector<int32_t>{0});
    ASSERT_EQ(idsOf(doc), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(doc.FLastID, 8) << "group 8 is the largest";

    const TSV_Path& line = doc[0];
    EXPECT_EQ(line.FEndPt, TPointF(30.25f, 20));
    EXPECT_TRUE(line.FIsHorizontalLine);
    EXPECT_EQ(line.FLine_param_b, 20);
    const TSV_Path& bezier = doc[1];
    EXPECT_EQ(bezier.FThickness, 1.8f);
    EXPECT_EQ(bezier.FDash, TDashStyle::Dash);
    EXPECT_EQ(bezier.FPalletIndex, 26) << "no plidx: found by colour";
    const TSV_Path& hole = doc[2];
    EXPECT_EQ(hole.FWidth, 0.6f);
    EXPECT_EQ(hole.FPalletIndex, 36);
    ASSERT_NE(hole.FPrickingIron, nullptr);
    EXPECT_EQ(hole.FPrickingIron->FBladeType, "D");
    EXPECT_EQ(hole.FPrickingIron->FPitch, 3.38f);
    EXPECT_EQ(hole.FNextStitchID, 4);
    EXPECT_EQ(doc[3].FPrevStitchID, 3);
    EXPECT_EQ(doc[3].FThreadColor, 0xFFFF0000u);
    EXPECT_EQ(doc.FNumAlwaysShowStitchSimulator, 1);
    EXPECT_EQ(doc[4].FShapeType, "ELLIPSE") << "a circle stays an ellipse";
    const TSV_Path& text = doc[5];
    EXPECT_EQ(text.FText, "\xE9\x9D\xA9\xE3\x81\xAE\xE8\xB2\xA1\xE5\xB8\x83"); // 革の財布
    EXPECT_EQ(text.FName, "\xE3\x82\xBF\xE3\x82\xB0");                         // タグ
    EXPECT_EQ(text.FRotation, 33.3f);
    EXPECT_EQ(text.FTextStretch, 1.1f);
    EXPECT_EQ(text.FCatalogRotation, 90);
    EXPECT_EQ(doc[6].FSweepAngle, 90);
    EXPECT_EQ(data.Backdrops.size(), 0u);
    EXPECT_EQ(data.DuplicateCount, 0);

    // Saved again, it takes this version's form and then stays as it is.
    std::string saved = projectFileText(data);
    EXPECT_NE(saved.find(R"("version":"3.0.2")"), std::string::npos);
    EXPECT_NE(saved.find(R"("nam":"\u578B\u7D19")"), std::string::npos);
    EXPECT_NE(saved.find(R"("thk":"1.7999999523162842")"), std::string::npos);
    EXPECT_NE(saved.find(R"("p":"3.380000114440918")"), std::string::npos);
    EXPECT_EQ(saved.find("fidx"), std::string::npos);
    // The rewritten text must read and write back unchanged.
    EXPECT_EQ(projectFileText(r.read(saved)), saved);
}

TEST(ProjectFile, RepeatedIdsGetNewIdsAfterTheLargestIdOrGroupId) {
    json big = lineObject(40, TPointF(0, 1), TPointF(5, 1));
    big["gid"] = "55";
    json negative = lineObject(-1, TPointF(0, 3), TPointF(5, 3));
    TReader r;
    // Id 7 repeats and -1 must be renumbered. The largest id or group id is 55, the group of shape
    // 40, so the second 7 becomes 56, -1 becomes 57, and FLastID ends at 57.
    TProjectData data =
        r.readJson(projectWith({lineObject(7, TPointF(0, 0), TPointF(5, 0)), big,
                                lineObject(7, TPointF(0, 2), TPointF(5, 2)), negative,
                                lineObject(3, TPointF(0, 4), TPointF(5, 4))}));
    EXPECT_EQ(idsOf(data.Document), (std::vector<int32_t>{7, 40, 56, 57, 3}));
    EXPECT_EQ(data.Document.FLastID, 57);
}

TEST(ProjectFile, OvalCurvesTakeIdsNoShapeOfTheFileUses) {
    // Fails if the curves are numbered while the file is still being read: the oval comes
    // first, so ids 11 and 12 of the later lines would be handed out twice.
    TReader r;
    TProjectData data = r.readJson(projectWith(
        {ellipseObject(10, TPointF(100, 50), 30, 20, 2),
         lineObject(11, TPointF(0, 0), TPointF(5, 0)),
         lineObject(12, TPointF(0, 1), TPointF(5, 1))},
        R"([{"id":0,"chk":"-1","nam":"A","indp":"0"},{"id":2,"chk":"-1","nam":"B","indp":"0"}])"));
    const TShapeList& doc = data.Document;
    ASSERT_EQ(doc.count(), 6u);
    // The four curves take the oval's place in the list, with ids 13 to 16 after the file's
    // largest id 12.
    EXPECT_EQ(idsOf(doc), (std::vector<int32_t>{13, 14, 15, 16, 11, 12}));
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < 4; ++i) {
        const TSV_Path& c = doc[i];
        EXPECT_EQ(c.FShapeType, "BEZIER");
        EXPECT_EQ(c.FLayerID, 2);
        EXPECT_EQ(c.FPalletIndex, 9);
        EXPECT_EQ(c.FColor, 0xFFA52A2Au);
        EXPECT_EQ(c.FThickness, 1.8f);
        EXPECT_EQ(c.FDash, TDashStyle::Dash);
        EXPECT_EQ(c.FGroupID, 3);
        for (TPointF p : {c.FStartPt, c.FEndPt}) {
            minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
        }
        if (i > 0) {
            EXPECT_EQ(c.FStartPt, doc[i - 1].FEndPt) << "the curves join up";
        }
    }
    EXPECT_EQ(doc[3].FEndPt, doc[0].FStartPt);
    // The 30 by 20 oval centred at (100, 50) spans x 85 to 115 and y 40 to 60, and the curve ends
    // must reach those bounds.
    constexpr float kTolMm = 1e-4f;
    EXPECT_NEAR(maxX - minX, 30, kTolMm);
    EXPECT_NEAR(maxY - minY, 20, kTolMm);
    EXPECT_NEAR(minX, 85, kTolMm);
    EXPECT_NEAR(minY, 40, kTolMm);
}

TEST(ProjectFile, OnlyOvalsBecomeCurves) {
    struct Case {
        float w, h;
        size_t shapes;
    } cases[] = {{30, 30, 1}, {30, 30.005f, 1}, {30.02f, 30, 4}, {30, 20, 4}, {2, 40, 4}};
    for (const Case& c : cases) {
        TReader r;
        TProjectData data = r.readJson(projectWith({ellipseObject(1, TPointF(0, 0), c.w, c.h)}));
        EXPECT_EQ(data.Document.count(), c.shapes) << c.w << " x " << c.h;
        if (c.shapes == 1) {
            EXPECT_EQ(data.Document[0].FShapeType, "ELLIPSE");
        }
    }
}

TEST(ProjectFile, LinesOfNoLengthAreDroppedAndOthersRounded) {
    // Ends are compared at 0.01 mm: 1.004 and 1.006 become 1.00 and 1.01, so that line is kept,
    // while -3.0049 and -3.0001 both become -3.00.
    struct Case {
        TPointF a, b;
        bool kept;
    } cases[] = {
        {{1.001f, 2}, {1.004f, 2}, false}, // both ends are 1.00 at 0.01 mm
        {{1.004f, 2}, {1.006f, 2}, true},
        {{5, 5}, {5, 5}, false},
        {{-3.0049f, 0}, {-3.0001f, 0}, false},
    };
    for (const Case& c : cases) {
        TReader r;
        TProjectData data = r.readJson(projectWith({lineObject(1, c.a, c.b)}));
        EXPECT_EQ(data.Document.count(), c.kept ? 1u : 0u) << c.a.X << " " << c.b.X;
    }

    TReader r;
    // A dropped line does not make a later shape with its id change id.
    TProjectData data = r.readJson(
        projectWith({lineObject(4, TPointF(1, 1), TPointF(1, 1)),
                     lineObject(4, TPointF(1.23456789f, 2.00004f), TPointF(-7.77775f, 9.5f))}));
    ASSERT_EQ(data.Document.count(), 1u);
    const TSV_Path& line = data.Document[0];
    EXPECT_EQ(line.FID, 4);
    // Kept points are rounded to 0.0001: 1.23456789 to 1.2346, 2.00004 to 2.0, and -7.77775 to
    // -7.7778. The path text shows these floats widened to double.
    EXPECT_EQ(line.FStartPt, TPointF(1.2346f, 2.0f));
    EXPECT_EQ(line.FEndPt, TPointF(-7.7778f, 9.5f));
    EXPECT_EQ(line.FData.toText(), "M1.23459994792938,2 L-7.7778000831604,9.5 ");
    TSV_Path rebuilt(0, 0, 1, TDashStyle::Solid, 0);
    rebuilt.drawLinePath(line.FStartPt, line.FEndPt);
    EXPECT_EQ(line.FLine_param_a, rebuilt.FLine_param_a) << "line parameters recomputed";
    EXPECT_EQ(line.FLine_param_b, rebuilt.FLine_param_b);
}

TEST(ProjectFile, ShapesWithoutPaletteIndexFindTheirLineType) {
    struct Case {
        const char* type;
        TAlphaColor color;
        TDashStyle dash;
        const char* plidx; // nullptr: key missing
        int expected;
    } cases[] = {
        {"LINE", 0xFFEE82EE, TDashStyle::Dot, nullptr, 4},        // entry 5: colour and dash
        {"LINE", 0xFFEE82EE, TDashStyle::Dash, nullptr, 37},      // entry 38 has both
        {"LINE", 0xFFEE82EE, TDashStyle::Solid, nullptr, 4},      // colour alone: the first
        {"LINE", 0xFF808080, TDashStyle::DashDotDot, nullptr, 6}, // entries 6 and 7 by dash
        {"LINE", 0xFF808080, TDashStyle::Solid, nullptr, 5},
        {"LINE", 0xFF123456, TDashStyle::Solid, nullptr, -1},
        {"LINE", 0xFF123456, TDashStyle::Solid, "12", 12}, // a stored index is kept
        {"LINE", 0xFFEE82EE, TDashStyle::Dot, "-1", 4},    // -1 means "not known"
        {"S_HOLE", 0xFFFFFFFF, TDashStyle::Dot, "3", 36},
        {"S_HOLE", 0xFF00FFFF, TDashStyle::Solid, nullptr, 36},
    };
    for (const Case& c : cases) {
        // Each case starts from a line, overwrites its type, colour and dash, and then sets plidx
        // from the case or removes it.
        json obj = lineObject(1, TPointF(0, 0), TPointF(10, 10));
        obj["type"] = c.type;
        obj["color"] = sv::colorText(c.color);
        obj["dash"] = sv::dashText(c.dash);
        if (c.plidx)
            obj["plidx"] = c.plidx;
        else
            obj.erase("plidx");
        TReader r;
        TProjectData data = r.readJson(projectWith({obj}));
        EXPECT_EQ(data.Document[0].FPalletIndex, c.expected)
            << c.type << " " << sv::colorText(c.color) << " " << sv::dashText(c.dash);
    }
}

TEST(ProjectFile, StitchLinksAreRepaired) {
    TReader r;
    json notAHole = lineObject(20, TPointF(0, 0), TPointF(1, 0));
    TProjectData data = r.readJson(projectWith({
        holeObject(1, -1, 99, TPointF(0, 0)), // next link to nowhere: the previous link rules
        holeObject(2, 1, -1, TPointF(3, 0)),
        holeObject(3, 77, -1, TPointF(6, 0)), // previous hole missing
        holeObject(4, 20, -1, TPointF(9, 0)), // previous is a line: still linked
        notAHole,
    }));
    const TShapeList& doc = data.Document;
    // Hole 2 names hole 1 as its previous hole, so hole 1's dangling next of 99 becomes 2. The
    // line that hole 4 names as previous gets 4 as its next.
    EXPECT_EQ(doc[0].FNextStitchID, 2);
    EXPECT_EQ(doc[1].FPrevStitchID, 1);
    EXPECT_EQ(doc[2].FPrevStitchID, -1);
    EXPECT_EQ(doc[3].FPrevStitchID, 20);
    EXPECT_EQ(doc[4].FNextStitchID, 4);
}

TEST(ProjectFile, LayersOfTheFileAndMissingOnes) {
    // A missing or empty layer list gives layer 0, named Layer 1. Ids and the visibility flag may
    // be strings or JSON values, and the file's order 4, 2 is kept, with layer 9 appended.
    struct Case {
        const char* layers; // nullptr: no "layers" key
        std::vector<int32_t> expected;
        std::vector<std::string> names;
    } cases[] = {
        {nullptr, {0, 9}, {"Layer 1", "Layer 10"}},
        {"[]", {0, 9}, {"Layer 1", "Layer 10"}},
        {R"([{"id":"4","chk":"0","nam":"Top"},{"id":2,"chk":true,"nam":"Mid"}])",
         {4, 2, 9},
         {"Top", "Mid", "Layer 10"}},
    };
    for (const Case& c : cases) {
        // One shape names layer 9, which no list holds: it gets "Layer 10" at the end.
        json root = projectWith({lineObject(1, TPointF(0, 0), TPointF(1, 1), 9)});
        if (c.layers)
            root["layers"] = json::parse(c.layers);
        else
            root.erase("layers");
        TReader r;
        TProjectData data = r.readJson(root);
        const TShapeList& doc = data.Document;
        EXPECT_EQ(doc.Layers(), c.expected) << (c.layers ? c.layers : "none");
        for (size_t i = 0; i < c.names.size() && i < doc.Layers().size(); ++i)
            EXPECT_EQ(doc.GetLayerName(doc.Layers()[i]), c.names[i]);
        EXPECT_TRUE(doc.GetlayerVisible(9));
    }
}

TEST(ProjectFile, PrintAreas) {
    // A missing or empty list gives one targeted print area at the origin. Values may be numbers
    // or strings, and target "-1" reads as true.
    struct Case {
        const char* areas; // nullptr: no "printareas" key
        size_t count;
    } cases[] = {
        {nullptr, 1},
        {"[]", 1},
        {R"([{"offset":[1,2],"target":false,"scalepos":2},{"offset":["3","4"],"target":"-1","scalepos":"1"}])",
         2},
    };
    for (const Case& c : cases) {
        json root = projectWith({});
        if (c.areas)
            root["printareas"] = json::parse(c.areas);
        TReader r;
        TProjectData data = r.readJson(root);
        const TShapeList& doc = data.Document;
        ASSERT_EQ(doc.FPrintOffset.size(), c.count);
        ASSERT_EQ(doc.FPrintTarget.size(), c.count);
        ASSERT_EQ(doc.FPrintScalePos.size(), c.count);
        if (c.count == 2) {
            EXPECT_EQ(doc.FPrintOffset[1], TPointF(3, 4));
            EXPECT_EQ(doc.FPrintTarget, (std::vector<bool>{false, true}));
            EXPECT_EQ(doc.FPrintScalePos, (std::vector<int32_t>{2, 1}));
        } else {
            EXPECT_EQ(doc.FPrintOffset[0], TPointF());
            EXPECT_TRUE(doc.FPrintTarget[0]);
        }
    }
}

// The last check below writes 25.4 mm as 96, so one millimetre is 96 / 25.4 pixels, and 10 mm is
// about 37.8 pixels as in the first case.
TEST(ProjectFile, PrintPageOffsetsInMillimetresAndOlderFilesPixels) {
    struct Case {
        const char* areas;
        bool pixels;
        std::vector<TPointF> offsets;
    } cases[] = {
        {R"([{"offset":[37.8,0],"target":true,"scalepos":0,"offset_mm":[10,0]}])",
         false,
         {{10, 0}}},
        // Older versions: preview pixels, kept as they are until the preview converts them.
        {R"([{"offset":[96,48],"target":true,"scalepos":0}])", true, {{96, 48}}},
        // An older version rewrote a newer file and kept "offset_mm" on none of the pages
        // it added or moved: one list never mixes the two units.
        {R"([{"offset":[0,0],"target":true,"scalepos":0,"offset_mm":[0,0]},)"
         R"({"offset":[500,0],"target":true,"scalepos":0}])",
         true,
         {{0, 0}, {500, 0}}},
        // Zero pixels are zero millimetres: nothing waits for a conversion.
        {R"([{"offset":[0,0],"target":true,"scalepos":0}])", false, {{0, 0}}},
    };
    for (const Case& c : cases) {
        json root = projectWith({});
        root["printareas"] = json::parse(c.areas);
        TReader r;
        TProjectData data = r.readJson(root);
        EXPECT_EQ(data.Document.FPrintOffsetInPixels, c.pixels) << c.areas;
        EXPECT_EQ(data.Document.FPrintOffset, c.offsets) << c.areas;
        // Written back: pixels exactly as they came, millimetres twice.
        json written = json::parse(projectFileText(data).substr(3));
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            const json& area = written["printareas"][i];
            EXPECT_EQ(area.contains("offset_mm"), !c.pixels) << c.areas;
            // For pixel lists k is 1, since the numbers go back out untouched.
            const float k = c.pixels ? 1.f : float(kPrintOffsetPixelsPerInch / 25.4);
            EXPECT_NEAR(area["offset"][0].get<double>(), c.offsets[i].X * k, 1e-3) << c.areas;
            EXPECT_NEAR(area["offset"][1].get<double>(), c.offsets[i].Y * k, 1e-3) << c.areas;
        }
    }

    // Written from a bare TShapeList: 25.4 mm gives 96 and -50.8 mm gives -192 in offset, while
    // offset_mm keeps the floats exactly.
    TShapeList doc;
    doc.clearPrintPagesInfo();
    doc.FPrintOffset = {{25.4f, -50.8f}};
    json written = json::parse(projectFileText(doc, {}).substr(3));
    EXPECT_NEAR(written["printareas"][0]["offset"][0].get<double>(), 96, 1e-3);
    EXPECT_NEAR(written["printareas"][0]["offset"][1].get<double>(), -192, 1e-3);
    EXPECT_EQ(written["printareas"][0]["offset_mm"][0].get<float>(), 25.4f);
    EXPECT_EQ(written["printareas"][0]["offset_mm"][1].get<float>(), -50.8f);

    json root = projectWith({});
    // An offset_mm that is not a pair of numbers is an error whose message names the key.
    root["printareas"] =
        json::parse(R"([{"offset":[0,0],"target":true,"scalepos":0,"offset_mm":"x"}])");
    TReader r;
    std::string message;
    EXPECT_EQ(failureOf(r, root.dump(), &message), 'E');
    EXPECT_NE(message.find("offset_mm"), std::string::npos) << message;
}

TEST(ProjectFile, DuplicatesAreCountedNotDeleted) {
    TReader r;
    TProjectData data = r.readJson(projectWith({
        lineObject(1, TPointF(0, 0), TPointF(10, 0)),
        lineObject(2, TPointF(10, 0), TPointF(0, 0)),      // same line reversed
        lineObject(3, TPointF(0.001f, 0), TPointF(10, 0)), // the same at 0.01 mm
        lineObject(4, TPointF(0, 0), TPointF(10, 0), 1),   // another layer
    }));
    EXPECT_EQ(data.DuplicateCount, 2);
    EXPECT_EQ(data.Document.count(), 4u);
}

TEST(ProjectFile, EmbeddedPicturesKeepTheirTextAndFileName) {
    std::string png = pictureBytes(5000);
    // The text as another writer might have wrapped it: it must come back unchanged.
    std::string text = sv::encodePictureText(png);
    // The writer's CRLF breaks are reduced to LF.
    std::string unixText;
    for (char c : text)
        if (c != '\r')
            unixText += c;
    // An archive with no entries, stored as valid Base64 in the third element.
    std::string emptyArchive("PK\x05\x06", 4);
    emptyArchive.append(18, '\0');

    json root = projectWith({});
    root["backdrops"] = json::parse(R"([
        {"fullpath":"C:\\Users\\maker\\scans\\wallet.png","topleft":[1,2],"angle":"30","rotc":[3,4],
         "dpi":"600","w":"10","h":"20"},
        {"topleft":[0,0]},
        {"fullpath":"/home/maker/belt strap.png","topleft":[0,0],"angle":"0","dpi":"300",
         "w":"1","h":"1"}])");
    root["backdrops"][0]["zipbmp"] = unixText;
    root["backdrops"][2]["zipbmp"] = sv::base64Encode(emptyArchive);

    TReader r;
    TProjectData data = r.readJson(root);
    ASSERT_EQ(data.Backdrops.size(), 2u) << "the element without fullpath is skipped";
    const TBackdropRecord& b = data.Backdrops[0];
    // An embedded picture keeps only the file name of its Windows or POSIX path, and its Base64
    // text exactly as read.
    EXPECT_EQ(b.FullPath, "wallet.png");
    EXPECT_EQ(b.Png, png);
    EXPECT_EQ(b.ZipBmp, unixText);
    EXPECT_EQ(b.TopLeft, TPointF(1, 2));
    EXPECT_EQ(b.Angle, 30);
    EXPECT_EQ(b.RotationCenter, TPointF(3, 4));
    EXPECT_EQ(b.Dpi, 600);
    EXPECT_EQ(b.Width, 10);
    EXPECT_EQ(b.Height, 20);
    // An archive without a single entry opens without a picture, and saving keeps it.
    const TBackdropRecord& e = data.Backdrops[1];
    EXPECT_EQ(e.FullPath, "belt strap.png");
    EXPECT_TRUE(e.Png.empty());
    EXPECT_FALSE(e.PictureProblem.empty());

    std::string saved = projectFileText(data);
    json again = json::parse(saved.substr(3));
    // Saving writes the stored text back verbatim, also for the archive that gave no picture; rotc
    // comes out as doubles.
    EXPECT_EQ(again["backdrops"][0]["zipbmp"], unixText);
    EXPECT_EQ(again["backdrops"][1]["zipbmp"], sv::base64Encode(emptyArchive));
    EXPECT_EQ(again["backdrops"][0]["rotc"].dump(), "[3.0,4.0]");

    TBackdropRecord fresh;
    fresh.setPicture(png);
    EXPECT_EQ(fresh.ZipBmp, text) << "new pictures are encoded once, when set";
}

TEST(ProjectFile, OlderFilesFindTheirPicturesOnDisk) {
    TTempDir dir;
    fs::path project = dir.path() / "bag.svk";
    fs::path picture = dir.path() / "photo.png";
    sv::writeFileAtomically(picture.string(), pictureBytes(100));
    // One picture sits in the project's folder and another at an absolute path in a subfolder.
    std::string absolute = (dir.path() / "sub" / "elsewhere.png").string();
    fs::create_directories(dir.path() / "sub");
    sv::writeFileAtomically(absolute, pictureBytes(100));

    // An absolute path that exists is used as is. Otherwise the file name, taken from a Windows or
    // POSIX path, is looked for beside the project, and a missing picture points there with
    // PictureFileExists false. FullPath keeps the stored text either way.
    struct Case {
        std::string fullpath;
        std::string expectedPath;
        bool exists;
    } cases[] = {
        {absolute, absolute, true},
        {R"(C:\Users\maker\photo.png)", picture.string(), true},
        {"D:/scans/photo.png", picture.string(), true},
        {"photo.png", picture.string(), true},
        {R"(C:\Users\maker\missing.png)", (dir.path() / "missing.png").string(), false},
    };
    json root = projectWith({});
    for (const Case& c : cases) {
        json el = json::parse(R"({"topleft":[5,6],"angle":"15","dpi":"150","w":"40","h":"30"})");
        el["fullpath"] = c.fullpath;
        root["backdrops"].push_back(el);
    }
    // The project is written without a byte-order mark and read from disk, so the reader knows the
    // project's folder.
    sv::writeFileAtomically(project.string(), root.dump());
    TReader r;
    TProjectData data = readProjectFile(project.string(), r.pallets, r.irons, r.lineValues);
    ASSERT_EQ(data.Backdrops.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TBackdropRecord& b = data.Backdrops[i];
        EXPECT_TRUE(b.PictureOnDisk);
        EXPECT_EQ(b.FullPath, cases[i].fullpath);
        EXPECT_EQ(fs::path(b.PicturePath).lexically_normal(),
                  fs::path(cases[i].expectedPath).lexically_normal());
        EXPECT_EQ(b.PictureFileExists, cases[i].exists) << cases[i].fullpath;
        EXPECT_EQ(b.TopLeft, TPointF(5, 6));
        EXPECT_EQ(b.Angle, 15);
        EXPECT_EQ(b.Dpi, 150);
    }
}

TEST(ProjectFile, BadFilesGiveErrorsNamingThePlace) {
    std::string good = projectFileText(richProject());
    auto edited = [&](const std::function<void(json&)>& edit) {
        json root = json::parse(good.substr(3));
        edit(root);
        return root.dump();
    };
    // 100000 nested arrays, refused with the 64-level limit named in the message.
    std::string deep = R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // zeros holds kMaxJsonValues + 1 pairs of "0,"; with the closing 0, the array holds
    // kMaxJsonValues + 2 numbers.
    std::string zeros(2 * (kMaxJsonValues + 1), ',');
    for (size_t i = 0; i < zeros.size(); i += 2)
        zeros[i] = '0';
    std::string manyValues = R"({"shapes":[)" + zeros + "0]}";

    struct Case {
        const char* what;
        std::string text;
        char kind;
        const char* message; // a part of the message
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), 'N', "Not a project file"},
        {"empty", "", 'N', "Not a project file"},
        {"only the mark", kBom, 'N', "Not a project file"},
        {"an array", "[1,2]", 'N', "not an object"},
        {"a number", "42", 'N', "not an object"},
        {"a picture", pictureBytes(500), 'N', "Not a project file"},
        {"raw bytes that are no UTF-8", "{\"meta\":{\"memo\":\"\xE9\x9D\"}}", 'N', "UTF-8"},
        // This program's other files, and JSON with nothing of a drawing in it.
        {"an irons file",
         R"({"meta":{"file_type":"Sorvik_PrickingIronGroups","version":"3.0.2"},)"
         R"("pricking_iron_groups":[]})",
         'F', "a pricking irons file"},
        {"copied shapes", R"({"meta":{"file_type":"Sorvik_Copied_Shapes"},"shapes":[]})", 'F',
         "copied shapes"},
        {"a repository", R"({"meta":{"file_type":"Sorvik_Repository"}})", 'F', "template"},
        {"a catalog", R"({"meta":{"file_type":"Sorvik_CatalogShops"},"Shops":[]})", 'F',
         "leather catalog"},
        {"another program's type", R"({"meta":{"file_type":"Other"},"shapes":[]})", 'F',
         "a file of type \"Other\""},
        {"no drawing", R"({"name":"settings","values":[1,2]})", 'F', "holds no drawing"},
        {"empty object", "{}", 'F', "holds no drawing"},
        {"layers not an array", edited([](json& j) { j["layers"] = json::object(); }), 'E',
         "key \"layers\": expected an array, found an object"},
        {"shapes not an array", edited([](json& j) { j["shapes"] = "none"; }), 'E',
         "key \"shapes\": expected an array"},
        {"short point", edited([](json& j) { j["shapes"][3]["sp"] = json::parse("[1]"); }), 'E',
         "Shape 3: key \"sp\": expected an array of two numbers, found an array of 1 element"},
        {"huge point",
         edited([](json& j) { j["shapes"][2]["ep"] = json(std::vector<int>(100000, 1)); }), 'E',
         "Shape 2: key \"ep\": expected an array of two numbers, found an array of 100000"},
        {"text for a width", edited([](json& j) { j["shapes"][1]["w"] = "wide"; }), 'E',
         "Shape 1: key \"w\": expected a real number, found \"wide\""},
        {"NaN", edited([](json& j) { j["shapes"][0]["h"] = "NaN"; }), 'E', "Shape 0: key \"h\""},
        {"beyond float", edited([](json& j) { j["shapes"][0]["ct"] = json::parse("[1e39,0]"); }),
         'E', "Shape 0: key \"ct\": in a point: expected a real number within single precision"},
        {"beyond double", R"({"shapes":[{"w":1e400}]})", 'E', "out of range"},
        {"missing key", edited([](json& j) { j["shapes"][8].erase("type"); }), 'E',
         "Shape 8: key \"type\" is missing"},
        {"unknown colour", edited([](json& j) { j["shapes"][4]["color"] = "Blurple"; }), 'E',
         "Shape 4: key \"color\""},
        {"shape not an object", edited([](json& j) { j["shapes"][5] = 5; }), 'E',
         "Shape 5: expected a shape object, found 5"},
        {"bad iron reference", edited([](json& j) { j["shapes"][4]["pr"] = json::object(); }), 'E',
         "Shape 4: key \"pr\""},
        {"negative shape layer", edited([](json& j) { j["shapes"][0]["layer"] = "-2"; }), 'E',
         "Shape 0: key \"layer\": a layer id cannot be negative"},
        {"repeated layer id", edited([](json& j) { j["layers"][2]["id"] = 2; }), 'E',
         "Layer 2: key \"id\": layer id 2 occurs twice"},
        {"negative layer id", edited([](json& j) { j["layers"][0]["id"] = -1; }), 'E',
         "Layer 0: key \"id\": a layer id cannot be negative"},
        {"layer without name", edited([](json& j) { j["layers"][1].erase("nam"); }), 'E',
         "Layer 1: key \"nam\" is missing"},
        {"backdrop without dpi", edited([](json& j) { j["backdrops"][1].erase("dpi"); }), 'E',
         "Backdrop 1: key \"dpi\" is missing"},
        {"print area without target", edited([](json& j) { j["printareas"][1].erase("target"); }),
         'E', "Print area 1: key \"target\" is missing"},
        {"memo not text", edited([](json& j) { j["meta"]["memo"] = 5; }), 'E', "key \"memo\""},
        {"deep nesting", deep, 'E', "deeper than 64 levels"},
        {"too many values", manyValues, 'E', "more than"},
    };
    // Indices in messages count from 0 in the file's arrays. In the repeated-id case, layers[2] is
    // richProject's layer 5; setting it to 2 repeats the id of layers[0].
    for (const Case& c : cases) {
        TReader r;
        std::string message;
        EXPECT_EQ(failureOf(r, c.text, &message), c.kind) << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

// Shapes are read one element at a time while the text is parsed, yet a file with more
// than one fault reports the one a reader of the whole tree, part by part (meta, layers,
// shapes, ...), reports; and the root's "shapes" alone is read that way.
TEST(ProjectFile, ShapesReadDuringParsingReportAsTheWholeFileWould) {
    const std::string line = lineObject(7, {0, 0}, {10, 0}).dump();
    const std::string layers = std::string(R"("layers":)") + kOneLayer;
    // The line with a member added after its others, or before them.
    auto lineWith = [&line](const std::string& member, bool first) {
        return first ? "{" + member + "," + line.substr(1)
                     : line.substr(0, line.size() - 1) + "," + member + "}";
    };
    // Faults rank as when the whole tree is read: cut text or a syntax error outranks a bad shape,
    // and so does a foreign meta, a bad layer or a bad memo. A later "shapes" key replaces an
    // earlier one, and only the root's "shapes" is read as the drawing.
    struct Case {
        const char* what;
        std::string text;
        char kind;          // as failureOf, '-' when the file reads
        const char* detail; // a part of the message, or "" when it reads
        size_t shapes;      // shapes read when it reads
    } cases[] = {
        {"a bad shape, then the text breaks off", R"({"shapes":[5,)", 'N', "Not a project file", 0},
        {"a bad shape, then a syntax error", R"({"shapes":[5],"meta":{]})", 'N',
         "Not a project file", 0},
        {"a bad shape, then a number beyond double",
         std::string(R"({"shapes":[5],"meta":{"memo":1e400}})"), 'E', "out of range", 0},
        {"a bad shape in a file the meta after it names",
         R"({"shapes":[5],"meta":{"file_type":"Sorvik_Repository"}})", 'F', "template", 0},
        {"a bad shape before a bad layer", R"({"shapes":[5],"layers":[{"id":-1}]})", 'E',
         "Layer 0: key", 0},
        {"a bad shape before a bad memo", R"({"shapes":[5],"meta":{"memo":5}})", 'E',
         "key \"memo\"", 0},
        {"the first bad shape is named",
         "{" + layers + R"(,"shapes":[)" + line + R"(,[1,2],{"id":1}]})", 'E',
         "Shape 1: expected a shape object, found", 0},
        {"a repeated \"shapes\" replaces the bad one",
         "{" + layers + R"(,"shapes":[5],"shapes":[)" + line + "," + line + "]}", '-', "", 2},
        {"a later bad \"shapes\" replaces good ones",
         "{" + layers + R"(,"shapes":[)" + line + R"(],"shapes":[true]})", 'E',
         "Shape 0: expected a shape object, found true", 0},
        {"a later \"shapes\" that is no array",
         "{" + layers + R"(,"shapes":[)" + line + R"(],"shapes":{"a":1}})", 'E',
         "key \"shapes\": expected an array", 0},
        {"\"shapes\" inside another object is no drawing",
         "{" + layers + R"(,"meta":{"shapes":[5],"memo":"m"},"x":{"shapes":[)" + line + "]}}", '-',
         "", 0},
        {"a member no shape reads, holding nested values",
         "{" + layers + R"(,"shapes":[)" +
             lineWith(R"("zz":{"a":[1,{"b":[2,"w"]}],"w":5})", false) + "]}",
         '-', "", 1},
        {"a repeated member: the later bad value counts",
         "{" + layers + R"(,"shapes":[)" + lineWith(R"("w":"wide")", false) + "]}", 'E',
         "Shape 0: key \"w\": expected a real number, found \"wide\"", 0},
        {"a repeated member: the later good value counts",
         "{" + layers + R"(,"shapes":[)" + lineWith(R"("w":"wide")", true) + "]}", '-', "", 1},
        {"a member's value of the wrong kind",
         "{" + layers + R"(,"shapes":[)" + lineWith(R"("sp":{"x":1})", false) + "]}", 'E',
         "Shape 0: key \"sp\"", 0},
        {"\"shapes\" as the value of a key inside the array",
         "{" + layers + R"(,"shapes":[)" + line + R"(],"backdrops":[{"shapes":[5]}]})", '-', "", 1},
    };
    for (const Case& c : cases) {
        TReader r;
        std::string message;
        ASSERT_EQ(failureOf(r, c.text, &message), c.kind) << c.what << ": " << message;
        // The message is checked even when the read succeeds; detail is then empty and always
        // found.
        EXPECT_NE(message.find(c.detail), std::string::npos) << c.what << ": " << message;
        if (c.kind == '-') {
            EXPECT_EQ(r.read(c.text).Document.count(), c.shapes) << c.what;
        }
    }
}

// Each shape gets only its own members: nothing a shape before it had carries over.
TEST(ProjectFile, ShapesReadDuringParsingKeepTheirOwnMembers) {
    // The first shape has a name and a width as text. The second has neither a name nor a text
    // width, and must not take them over from the first.
    json first = lineObject(1, {0, 0}, {10, 0});
    first["nm"] = "first";
    first["w"] = "2.5";
    json second = lineObject(2, {0, 5}, {10, 5});
    second.erase("nm");
    second["w"] = 4;
    // A root with no meta and no byte-order mark.
    json root = {{"layers", json::parse(kOneLayer)}, {"shapes", {first, second}}};
    TReader r;
    TProjectData data = r.readJson(root);
    ASSERT_EQ(data.Document.count(), 2u);
    EXPECT_EQ(data.Document[0].FName, "first");
    EXPECT_EQ(data.Document[1].FName, "");
    EXPECT_FLOAT_EQ(data.Document[0].FWidth, 2.5f);
    EXPECT_FLOAT_EQ(data.Document[1].FWidth, 4.0f);
}

TEST(ProjectFile, DamagedPictureIsLeftOutWithTheShapesRead) {
    // Bad Base64, or Base64 of something that is no archive: one picture is lost, not
    // the drawing.
    const std::string good = projectFileText(richProject());
    // Parses richProject's text, applies the change and serializes it again without a mark.
    auto edited = [&](auto change) {
        json j = json::parse(good.substr(3));
        change(j);
        return j.dump();
    };
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    } cases[] = {
        {"cut Base64", edited([](json& j) {
             std::string t = j["backdrops"][0]["zipbmp"];
             // Cutting seven characters off the end leaves text the Base64 decoder refuses.
             j["backdrops"][0]["zipbmp"] = t.substr(0, t.size() - 7);
         }),
         "Base64"},
        {"no zip",
         edited([](json& j) { j["backdrops"][0]["zipbmp"] = sv::base64Encode("hello world"); }),
         "not a zip archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReader r;
        // The read succeeds: every shape arrives, and the first backdrop is marked damaged, with a
        // message and no picture.
        TProjectData data = r.read(c.text);
        EXPECT_EQ(data.Document.count(), richProject().Document.count());
        ASSERT_FALSE(data.Backdrops.empty());
        EXPECT_TRUE(data.Backdrops[0].PictureDamaged);
        EXPECT_NE(data.Backdrops[0].PictureProblem.find(c.problem), std::string::npos);
        EXPECT_TRUE(data.Backdrops[0].Png.empty());
        EXPECT_FALSE(data.Backdrops[1].PictureDamaged);
    }
}

TEST(ProjectFile, TextEncodings) {
    std::string body = projectFileText(richProject()).substr(3);
    auto utf16 = [&](bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        // The body is ASCII, so each character is one code unit; add one outside the BMP.
        std::string units = body.substr(0, body.size() - 3) + R"(,"x":")";
        // Each ASCII byte is widened to one code unit; the size minus 3 drops the closing brace
        // and CRLF so that a member can be appended.
        for (char c : units) {
            out += bigEndian ? '\0' : c;
            out += bigEndian ? c : '\0';
        }
        // The surrogate pair, the closing quote and the closing brace follow, each split in the
        // chosen byte order.
        for (uint16_t u : {uint16_t(0xD83D), uint16_t(0xDC5C), uint16_t('"'), uint16_t('}')}) {
            out += char(bigEndian ? u >> 8 : u & 0xFF);
            out += char(bigEndian ? u & 0xFF : u >> 8);
        }
        return out;
    };
    TReader r;
    // The UTF-8 read of the unchanged body is the reference. Both UTF-16 texts must write back the
    // same, so the added member x is not kept.
    std::string expected = projectFileText(r.read(body)); // no mark: UTF-8
    for (bool bigEndian : {false, true}) {
        TProjectData data = r.read(utf16(bigEndian));
        EXPECT_EQ(projectFileText(data), expected) << bigEndian;
    }
    // Compared through base64Encode so that a mismatch prints readable text. The four bytes are
    // one little-endian surrogate pair and must become a single four-byte UTF-8 sequence.
    EXPECT_EQ(sv::base64Encode(projectTextToUtf8("\xFF\xFE=\xD8\\\xDC")),
              sv::base64Encode("\xF0\x9F\x91\x9C"));
    std::string message;
    // An odd number of bytes after the mark, and a high surrogate followed by a plain character,
    // are both not project files; the second message names the surrogate.
    EXPECT_EQ(failureOf(r, std::string("\xFF\xFE{\0x", 5), &message), 'N');
    EXPECT_EQ(failureOf(r, std::string("\xFF\xFE\x3D\xD8{\0", 6), &message), 'N');
    EXPECT_NE(message.find("surrogate"), std::string::npos);
}

TEST(ProjectFile, SavingIsAtomicAndRefusesValuesItCouldNotReadBack) {
    TTempDir dir;
    std::string path = (dir.path() / "wallet.svk").string();
    TProjectData data = richProject();
    writeProjectFile(path, data);
    std::string before = sv::readFileBytes(path);
    // writeProjectFile must leave exactly the text of projectFileText on disk.
    EXPECT_EQ(before, projectFileText(data));

    TSV_Path& spoilt = data.Document[4];
    // JSON cannot hold NaN. The write must fail naming the shape index and key, keep the old file
    // byte for byte and leave no temporary file in the folder.
    spoilt.FWidth = std::nanf("");
    try {
        writeProjectFile(path, data);
        ADD_FAILURE() << "a NaN width was written";
    } catch (const TProjectFileError& e) {
        EXPECT_STREQ(e.what(), "Shape 4: key \"w\": cannot store NAN, not a finite number");
    }
    EXPECT_EQ(sv::readFileBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

// A large drawing is written in parts at once; the parts join in the drawing's order, and
// of two shapes that cannot be stored the first is named.
TEST(ProjectFile, ALargeDrawingWrittenInPartsKeepsItsOrder) {
    constexpr int kShapes = 10000;
    TShapeList doc;
    // 10000 lines on the first layer with ids 1 to 10000. The indices checked lie at both ends and
    // around the middle, where parts may join.
    for (int i = 0; i < kShapes; ++i) {
        auto s = std::make_unique<TSV_Path>(0, 0xFF00FFFF, 1.5f, TDashStyle::Solid, i + 1);
        s->drawLinePath({0, float(i)}, {10, float(i)});
        doc.add(std::move(s), doc.Layers().front());
    }
    const std::string text = projectFileText(doc, {});
    const json shapes = json::parse(text.substr(3))["shapes"];
    ASSERT_EQ(shapes.size(), size_t(kShapes));
    for (int i : {0, 1, kShapes / 2 - 1, kShapes / 2, kShapes / 2 + 1, kShapes - 1})
        EXPECT_EQ(shapes[size_t(i)], shapeObject(doc[size_t(i)])) << i;

    // Two shapes hold NaN. The error must name shape 4000, the first in the drawing's order, not
    // shape 7000.
    doc[7000].FWidth = std::nanf("");
    doc[4000].FHeight = std::nanf("");
    try {
        projectFileText(doc, {});
        ADD_FAILURE() << "a NaN was written";
    } catch (const TProjectFileError& e) {
        EXPECT_STREQ(e.what(), "Shape 4000: key \"h\": cannot store NAN, not a finite number");
    }
}
