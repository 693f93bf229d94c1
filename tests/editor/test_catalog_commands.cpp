/*
 * Tests for the catalog commands, which give drawn shapes a leather, run on an editor whose
 * prompts are scripted. The fixture builds a shop, a brand and one leather through the catalog,
 * draws rectangles as four separate lines, and takes snapshots of the document that also hold each
 * shape's leather GUID and rotation, so a test can compare the states before and after an undo.
 * The tests cover which shapes form closed loops, and that assigning a leather or simulating with
 * a leather picture makes filled templates in one undo step. They also cover quarter turns of the
 * leather, mandala template sets, catalog export and import through the file prompts, deleting a
 * shop, the script item, and how the simulator tool hides the holes' line type.
 */
#include "DocumentState.h"
#include "EditorFixture.h"

#include "editor/ActionScript.h"
#include "editor/CatalogCommands.h"
#include "editor/Mandala.h"
#include "infra/FileIO.h"

#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

class CatalogCommandsTest : public EditorTest {
protected:
    // Returns the editor's own catalog commands by reference, so changes made through it show up
    // in `ed`.
    TCatalogCommands& cat() { return ed.catalog(); }

    // A shop "Tannery" with a brand and one leather; returns the leather's GUID.
    TGuid addLeather() {
        // The shop's name matters: the import test expects the message to name "Tannery".
        TSV_CatalogShop& shop = cat().addShop({"Tannery", "", ""});
        TSV_CatalogGroup* brand = cat().addBrand(&shop, {"Classic", "", ""});
        auto item = std::make_unique<TSV_Catalog>();
        item->FName = "Buttero";
        // Only the GUID is returned; the tests look the leather up again by it.
        return cat().addLeather(&shop, brand, std::move(item))->FGUID;
    }

    // The four sides of a rectangle, drawn as separate lines.
    std::vector<TSV_Path*> rectangle(float x, float y, float w, float h) {
        // The corners go a, b, c, d around the rectangle, so each side ends where the next begins
        // and the last side closes back on a; these shared ends are what make the four lines a
        // loop below.
        const TPointF a{x, y}, b{x + w, y}, c{x + w, y + h}, d{x, y + h};
        return {&line(a, b), &line(b, c), &line(c, d), &line(d, a)};
    }

    // Clears the old selection first, so each call leaves exactly the given shapes selected.
    void select(const std::vector<TSV_Path*>& shapes) {
        ed.deselectAll();
        for (TSV_Path* s : shapes)
            ed.selectShape(*s, true);
    }

    // The document with every shape's leather.
    std::string state() {
        // Adds each shape's catalog GUID and rotation to the document snapshot, so a comparison
        // also sees a leather given, taken off or turned.
        std::string out = documentState(ed);
        for (const auto& s : ed.PathList.shapes())
            out += s->FCatalogGUID.toString() + " " + std::to_string(s->FCatalogRotation) + "\n";
        return out;
    }

    // Joins the key and text of the latest error with ": ", for example "catalogNothingToExport:
    // Nothing to export."; it is empty when no error was shown.
    std::string lastError() {
        auto e = prompts.shownOf("error");
        return e.empty() ? std::string() : e.back().Key + ": " + e.back().Text;
    }
};

} // namespace

// The rectangle's sides give a loop of 4, here starting from its third side. The same rectangle
// with a line added at a corner, a lone circle, a two-line open chain and a closed path template
// all give an empty loop.
TEST_F(CatalogCommandsTest, ClosedLoopsOfDrawnShapes) {
    const std::vector<TSV_Path*> rect = rectangle(0, 0, 40, 20);
    const std::vector<TSV_Path*> branched = rectangle(100, 0, 40, 20);
    // The extra line shares the corner (100, 0) with two sides, so three shapes meet there.
    line({100, 0}, {90, -10}); // a third shape at one corner
    TSV_Path& lone = circle({0, 100}, 30);
    TSV_Path& a = line({200, 0}, {210, 0});
    line({210, 0}, {210, 10});
    auto templ = ed.newShape();
    // A closed path given as text rather than as drawn lines.
    templ->FData = TPathData::fromText("M0,0 L10,0 L10,10 Z");
    TSV_Path& other = ed.addShape(templ, ed.FActiveLayer);

    struct Case {
        const char* What;
        TSV_Path* Shape;
        size_t Loop;
    };
    const Case cases[] = {
        {"rectangle of four lines", rect[2], 4},
        {"a branch at a corner", branched[1], 0},
        {"a lone circle", &lone, 0},
        {"an open chain", &a, 0},
        {"a template", &other, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findClosedLoop(ed.PathList, *c.Shape).size(), c.Loop) << c.What;
}

// Assigning a leather to a selected loop adds one filled kOther template carrying the GUID. The
// template takes the selection from the lines, the four lines remain, and one undo step is
// recorded.
TEST_F(CatalogCommandsTest, AssigningALeatherIsOneUndoStep) {
    const TGuid guid = addLeather();
    const std::vector<TSV_Path*> rect = rectangle(0, 0, 40, 20);
    select(rect);
    ed.takeUndoSnapshot();
    const std::string before = state();
    const size_t steps = ed.FHistory.undoCount();
    ASSERT_TRUE(cat().assignLeather(guid)) << lastError();
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
    std::vector<TSV_Path*> templates = shapesOfType(TSV_Path::kOther);
    ASSERT_EQ(templates.size(), 1u);
    TSV_Path& t = *templates[0];
    EXPECT_TRUE(t.fillPath());
    EXPECT_EQ(t.FCatalogGUID, guid);
    EXPECT_TRUE(t.FSelected);
    EXPECT_EQ(shapesOfType(TSV_Path::kLine).size(), 4u); // the drawn lines stay
    EXPECT_FALSE(rect[0]->FSelected);
    ed.undo();
    EXPECT_EQ(state(), before);
    // The redo brings the template back for the rest of the test, which works on it.
    ed.redo();

    // The template itself now: another leather resets turn and scale; none takes it off.
    TSV_Path& again = *shapesOfType(TSV_Path::kOther)[0];
    // Turn and scale are set by hand so that their reset, to 0 and (1, 1), shows when a second
    // leather is assigned.
    again.FCatalogRotation = 90;
    again.FCatalogScale = {2, 2};
    TSV_CatalogGroup& brand = *cat().dict().FShops[0]->FItems[0];
    // A second leather is added straight to the dictionary under the first brand; only its GUID is
    // used.
    const TGuid second = cat().dict().addItem(brand, std::make_unique<TSV_Catalog>()).FGUID;
    select({&again});
    ASSERT_TRUE(cat().assignLeather(second));
    EXPECT_EQ(again.FCatalogGUID, second);
    EXPECT_EQ(again.FCatalogRotation, 0);
    EXPECT_EQ(again.FCatalogScale, TPointF(1, 1));
    // An empty GUID takes the leather off but keeps the template, so one kOther shape remains.
    ASSERT_TRUE(cat().assignLeather(TGuid::empty()));
    EXPECT_TRUE(again.FCatalogGUID.isEmpty());
    EXPECT_EQ(shapesOfType(TSV_Path::kOther).size(), 1u);
}

// Two lines meeting at one end form an open chain, so the assignment fails with the
// ShapesNotClosed error and leaves both the state and undo availability as they were.
TEST_F(CatalogCommandsTest, ShapesThatAreNotClosedGetNoLeather) {
    const TGuid guid = addLeather();
    TSV_Path& a = line({0, 0}, {10, 0});
    TSV_Path& b = line({10, 0}, {10, 10});
    select({&a, &b});
    const std::string before = state();
    const bool couldUndo = ed.canUndo();
    EXPECT_FALSE(cat().assignLeather(guid));
    EXPECT_EQ(lastError(), "ShapesNotClosed: To simulate with leather picture, selected shapes "
                           "need to be closed (looped).");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(ed.canUndo(), couldUndo);

    // A circle is a loop of its own when it is given a leather.
    select({&circle({50, 50}, 20)});
    // findClosedLoop gives a lone circle no loop, yet assigning a leather to a selected circle
    // succeeds and makes one template.
    ASSERT_TRUE(cat().assignLeather(guid));
    EXPECT_EQ(shapesOfType(TSV_Path::kOther).size(), 1u);
}

// Each run of the rotate action turns the template's leather by 90 degrees and wraps from 270 to
// 0; the plain line, selected alongside, keeps a rotation of 0.
TEST_F(CatalogCommandsTest, FourTurnsOfTheLeatherReturnToZero) {
    const TGuid guid = addLeather();
    select(rectangle(0, 0, 40, 20));
    ASSERT_TRUE(cat().assignLeather(guid));
    TSV_Path& t = *shapesOfType(TSV_Path::kOther)[0];
    TSV_Path& plain = line({100, 0}, {110, 0});
    const int plainId = plain.FID;
    ed.selectShape(plain, true);
    for (float expected : {90.f, 180.f, 270.f, 0.f}) {
        ASSERT_TRUE(ed.actions().execute("actLeatherSim_RotateImage"));
        EXPECT_EQ(t.FCatalogRotation, expected);
        EXPECT_EQ(plain.FCatalogRotation, 0);
    }
    ed.undo(); // records come back as copies
    // Undo takes back only the last quarter turn, which went from 270 to 0.
    EXPECT_EQ(shapesOfType(TSV_Path::kOther)[0]->FCatalogRotation, 270);
    // The line is found again by its ID; with only the line selected there is no leather to turn,
    // so the rotation reports false.
    select({ed.PathList.findById(plainId)});
    EXPECT_FALSE(cat().rotateLeatherImage());
}

// With a loop and a lone circle selected, simulating makes one template, from the rectangle. That
// template becomes the only selection, the tool switches to the leather simulator, and the
// simulator's own action also runs.
TEST_F(CatalogCommandsTest, SimulateMakesTemplatesOfLoopsAndChoosesTheSimulator) {
    const std::vector<TSV_Path*> rect = rectangle(0, 0, 40, 20);
    TSV_Path& lone = circle({100, 100}, 30);
    std::vector<TSV_Path*> all = rect;
    all.push_back(&lone);
    select(all);
    ASSERT_TRUE(ed.actions().execute("actSimulateWithLeatherPicture"));
    EXPECT_EQ(ed.input().currentTool(), TToolKind::LeatherSimulator);
    const std::vector<TSV_Path*> templates = shapesOfType(TSV_Path::kOther);
    ASSERT_EQ(templates.size(), 1u); // the lone circle has no loop here
    EXPECT_TRUE(templates[0]->FSelected && templates[0]->fillPath());
    EXPECT_EQ(ed.selectedShapes().size(), 1u);
    EXPECT_TRUE(ed.actions().execute("sbLeatherSimulator"));
}

// In mandala mode the template made of a loop is repeated in every section as one set,
// once however many sections' copies of the loop are selected, and a leather given to one
// member reaches them all.
TEST_F(CatalogCommandsTest, SimulateInMandalaModeMakesOneTemplateSet) {
    const TGuid guid = addLeather();
    TMandalaCommands& mandala = ed.mandala();
    mandala.FSettings.Sections = 6;
    mandala.FSettings.Center = {0, 0};
    mandala.setMode(true);
    ed.FViewState.FShowGrid = false; // the clicks land exactly where asked
    // Section 1 of 6 lies between 60 and 120 degrees.
    const TPointF corner = turnPointAboutCenter({30, 0}, {0, 0}, 80);
    clickAll(TToolKind::Rect, {corner, corner + TPointF(10, 10)});
    ASSERT_EQ(shapesOfType(TSV_Path::kLine).size(), 24u);
    // The members of the rectangle's sides in section `k`, one per side, in drawing order.
    auto sidesIn = [this](int k) {
        std::vector<TSV_Path*> out;
        for (TSV_Path* l : shapesOfType(TSV_Path::kLine))
            if (l->FMandalaSectionID == k)
                out.push_back(l);
        return out;
    };
    ASSERT_EQ(sidesIn(1).size(), 4u);
    const std::string before = state();

    struct Case {
        const char* What;
        std::function<std::vector<TSV_Path*>()> Pick;
        int SelectedSection; // of the template selected afterwards: the first loop's
    };
    // Three different selections of the same loop's copies; each must yield exactly one set of six
    // templates.
    const Case cases[] = {
        {"the loop of one section", [&] { return sidesIn(1); }, 1},
        {"the loops of all sections", [&] { return shapesOfType(TSV_Path::kLine); }, 0},
        // one side in section 1, the next side in section 3: two copies of one loop
        {"sides of the loop in two sections",
         [&] {
             return std::vector<TSV_Path*>{sidesIn(1)[0], sidesIn(3)[1]};
         },
         1},
    };
    // For each case: one undo step and six templates that share one positive mandala ID, one in
    // each section. Each is centred on the rectangle's middle, turned by 60 degrees for every
    // section after the first; for example, section 3 sits at the middle turned 120 degrees.
    for (const Case& c : cases) {
        select(c.Pick());
        const size_t steps = ed.FHistory.undoCount();
        ASSERT_TRUE(ed.actions().execute("actSimulateWithLeatherPicture")) << c.What;
        EXPECT_EQ(ed.FHistory.undoCount(), steps + 1) << c.What;
        const std::vector<TSV_Path*> templates = shapesOfType(TSV_Path::kOther);
        ASSERT_EQ(templates.size(), 6u) << c.What;
        std::set<int> sections;
        TSV_Path* inDrawnSection = nullptr;
        for (TSV_Path* t : templates) {
            EXPECT_EQ(t->FMandalaID, templates[0]->FMandalaID) << c.What;
            EXPECT_GT(t->FMandalaID, 0) << c.What;
            EXPECT_TRUE(t->fillPath()) << c.What;
            sections.insert(t->FMandalaSectionID);
            if (t->FMandalaSectionID == 1)
                inDrawnSection = t;
        }
        EXPECT_EQ(sections.size(), 6u) << c.What;
        ASSERT_NE(inDrawnSection, nullptr) << c.What;
        const TPointF middle = corner + TPointF(5, 5);
        EXPECT_LT(distance(inDrawnSection->getMinMaxRect().CenterPoint(), middle), 0.01f) << c.What;
        for (TSV_Path* t : templates) {
            const TPointF expected =
                turnPointAboutCenter(middle, {0, 0}, 60.0 * (t->FMandalaSectionID - 1));
            EXPECT_LT(distance(t->getMinMaxRect().CenterPoint(), expected), 0.01f)
                << c.What << ", section " << t->FMandalaSectionID;
        }
        // Only the new template stays selected, no copy of the loop.
        const std::vector<TSV_Path*> selected = ed.selectedShapes();
        ASSERT_EQ(selected.size(), 1u) << c.What;
        EXPECT_EQ(selected[0]->FMandalaSectionID, c.SelectedSection) << c.What;
        for (const auto& sh : ed.PathList.shapes())
            EXPECT_TRUE(!sh->FSelected || sh.get() == selected[0]) << c.What;

        // Assigning a leather to the one selected template reaches all six templates of the set.
        ASSERT_TRUE(cat().assignLeather(guid)) << c.What << ": " << lastError();
        for (TSV_Path* t : shapesOfType(TSV_Path::kOther))
            EXPECT_EQ(t->FCatalogGUID, guid) << c.What << ", section " << t->FMandalaSectionID;

        // The two undos take back the leather and then the templates, so the next case starts
        // again from the 24 lines.
        ed.undo();
        ed.undo();
        EXPECT_EQ(state(), before) << c.What;
    }
}

// Exporting an empty catalog shows catalogNothingToExport. After opening a temporary folder and
// adding a leather, export writes the scripted file name and offers the shop's default file name.
// Importing that same file reports that the latest catalog is already installed and leaves a
// single shop.
TEST_F(CatalogCommandsTest, ImportAndExportThroughThePrompts) {
    EXPECT_TRUE(ed.actions().execute("actExportCatalog"));
    EXPECT_EQ(lastError(), "catalogNothingToExport: Nothing to export.");

    cat().open(tempDir().string());
    addLeather();
    TSV_CatalogShop& shop = *cat().dict().FShops[0];
    // The version is set before export; the import below then finds this same version already
    // installed.
    shop.FVersion = 2;
    const std::string file = (tempDir() / "out.ctlg").string();
    prompts.FileNames.push_back(file);
    ASSERT_TRUE(cat().exportCatalog());
    const auto saves = prompts.shownOf("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].Key.substr(0, 22), "Sorvik Catalog Export|");
    EXPECT_EQ(saves[0].Text, defaultExportFileName(shop));
    ASSERT_TRUE(fs::exists(file));

    prompts.FileNames.push_back(file);
    EXPECT_TRUE(ed.actions().execute("actImportCatalog"));
    EXPECT_EQ(lastError(), ": The latest catalog for Tannery is already installed.");
    EXPECT_EQ(cat().dict().FShops.size(), 1u);
}

// Deleting the only shop removes its file at once and clears the selected shop; saving afterwards
// writes an empty shop_index.txt.
TEST_F(CatalogCommandsTest, DeletingEveryShopLeavesAnEmptyIndex) {
    const std::string data = tempDir().string();
    cat().open(data);
    addLeather();
    ASSERT_TRUE(cat().save());
    const std::string folder = cat().folder();
    const std::string shopFile = folder + "/" + cat().dict().FShops[0]->getFileName();
    EXPECT_TRUE(fs::exists(shopFile));
    ASSERT_TRUE(cat().deleteShop(*cat().dict().FShops[0]));
    EXPECT_FALSE(fs::exists(shopFile)); // at once, not at exit
    EXPECT_TRUE(cat().FSelectedShop.isEmpty());
    ASSERT_TRUE(cat().save());
    EXPECT_EQ(sv::readFileBytes(folder + "/shop_index.txt"), "");

    // A separate editor with its own prompts reads the folder from disk and finds no shops, which
    // shows that the empty index was saved.
    TScriptedPrompts prompts2;
    TSV_Editor ed2(prompts2);
    ed2.catalog().open(data);
    EXPECT_TRUE(ed2.catalog().dict().FShops.empty());
}

// The "leather:" script item takes a GUID and assigns it. A GUID not in the catalog throws
// TActionScriptError, and "none" takes the leather off.
TEST_F(CatalogCommandsTest, LeatherScriptItem) {
    const TGuid guid = addLeather();
    select(rectangle(0, 0, 40, 20));
    runActionScript(ed, prompts, "leather:" + guid.toString());
    ASSERT_EQ(shapesOfType(TSV_Path::kOther).size(), 1u);
    EXPECT_EQ(shapesOfType(TSV_Path::kOther)[0]->FCatalogGUID, guid);
    EXPECT_THROW(runActionScript(ed, prompts, "leather:{00000000-0000-0000-0000-000000000009}"),
                 TActionScriptError);
    runActionScript(ed, prompts, "leather:none");
    EXPECT_TRUE(shapesOfType(TSV_Path::kOther)[0]->FCatalogGUID.isEmpty());
}

// The leather simulator shows the stitches as sewn: the stitching holes' line type is
// hidden while it is chosen and comes back when another tool is, unless the user had
// hidden it already.
TEST_F(CatalogCommandsTest, TheLeatherSimulatorHidesTheHolesLineTypeWhileChosen) {
    constexpr int kHoles = 36;
    auto holesShown = [this] { return ed.FPallet[kHoles].FIsVisible; };
    ASSERT_TRUE(holesShown());
    // Choosing the simulator hides the holes' line type; choosing another tool shows it again.
    ed.input().selectTool(TToolKind::LeatherSimulator);
    EXPECT_FALSE(holesShown());
    ed.input().selectTool(TToolKind::Line);
    EXPECT_TRUE(holesShown());

    // Here the user hides the line type before the simulator is chosen, so switching from the
    // simulator to the Select tool leaves it hidden.
    ed.toggleLineTypeVisibility(kHoles); // the user's own choice
    ed.input().selectTool(TToolKind::LeatherSimulator);
    ed.input().selectTool(TToolKind::Select);
    EXPECT_FALSE(holesShown());
}
