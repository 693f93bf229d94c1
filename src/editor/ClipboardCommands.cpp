// Copy, cut and paste through the shared clipboard file.
#include "editor/ClipboardCommands.h"

#include "editor/Mandala.h"

#include "editor/TransformCommands.h"
#include "files/ProjectFile.h"
#include "files/ShapeJson.h"
#include "infra/FileIO.h"
#include "infra/JsonWriter.h"
#include "infra/Version.h"
#include "stitching/PrickingIron.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>

using json = nlohmann::ordered_json;

namespace {

// The clipboard file could not be used; the message says why, for the user.
class TClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the clipboard text, refusing nesting and value counts no clipboard of ours
// comes near (a project file's limits), so a damaged or hostile file cannot exhaust
// memory while it is read.
json parseLimited(const std::string& text) {
    size_t values = 0;
    json::parser_callback_t guard = [&values](int depth, json::parse_event_t event, json&) {
        if (depth > kMaxJsonNesting)
            throw TClipboardError("the JSON text nests deeper than " +
                                  std::to_string(kMaxJsonNesting) + " levels");
        if (event == json::parse_event_t::value || event == json::parse_event_t::object_start ||
            event == json::parse_event_t::array_start)
            if (++values > kMaxJsonValues)
                throw TClipboardError("the JSON text holds too many values");
        return true;
    };
    try {
        return json::parse(text, guard);
    } catch (const json::exception& e) {
        throw TClipboardError(std::string("it is not valid JSON (") + e.what() + ")");
    }
}

} // namespace

TClipboardCommands::TClipboardCommands(TSV_Editor& ed, TTransformCommands& transforms)
    : FEd(ed), FTransforms(transforms) {}

std::string TClipboardCommands::clipboardPath() const {
    if (FEd.FDataFolder.empty())
        return {};
    return (std::filesystem::path(FEd.FDataFolder) / kClipboardFileName).string();
}

// --- the file ------------------------------------------------------------------------------

std::string
TClipboardCommands::clipboardText(const std::vector<std::unique_ptr<TSV_Path>>& shapes) const {
    sv::TJsonWriter w;
    w.beginObject();
    w.key("meta").beginObject();
    w.key("file_type").string(kClipboardFileType);
    w.key("version").string(sv::kProductVersion);
    w.endObject();
    w.key("shapes").beginArray();
    for (const auto& s : shapes)
        toJson(*s, w);
    w.endArray();
    w.endObject();
    std::string text;
    text.reserve(sv::kUtf8Bom.size() + w.text().size() + sv::kCrLf.size());
    text += sv::kUtf8Bom;
    text += w.text();
    text += sv::kCrLf;
    return text;
}

bool TClipboardCommands::writeFile(const std::vector<std::unique_ptr<TSV_Path>>& shapes) {
    std::string path = clipboardPath();
    if (path.empty())
        return true; // no data folder: the buffer is the clipboard
    try {
        sv::writeFileAtomically(path, clipboardText(shapes));
    } catch (const std::exception& e) {
        FEd.prompts().showError(
            "clipboardWriteError",
            FEd.text("clipboardWriteError", "The clipboard cannot be written:") + " " + e.what());
        return false;
    }
    return true;
}

bool TClipboardCommands::writeClipboardFile() {
    return writeFile(FCopyBuffer);
}

bool TClipboardCommands::storeBuffer(std::vector<std::unique_ptr<TSV_Path>> shapes) {
    if (!writeFile(shapes))
        return false;
    FCopyBuffer = std::move(shapes);
    return true;
}

bool TClipboardCommands::readClipboardFile() {
    FCopyBuffer.clear();
    const std::string path = clipboardPath();
    if (path.empty())
        return false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        FEd.showError("clipboardEmpty",
                      "There is nothing to paste: no shapes have been copied yet.");
        return false;
    }
    std::vector<std::unique_ptr<TSV_Path>> shapes;
    try {
        std::string text;
        try {
            text = projectTextToUtf8(sv::readFileBytes(path, kMaxProjectFileBytes));
        } catch (const std::exception& e) {
            throw TClipboardError(e.what());
        }
        json root = parseLimited(text);
        auto list = root.is_object() ? root.find("shapes") : root.end();
        if (!root.is_object() || list == root.end() || !list->is_array())
            throw TClipboardError("it holds no list of shapes");
        const TLineValues lv = FEd.FPallet.currentLineValues();
        for (size_t i = 0; i < list->size(); ++i) {
            const json& el = (*list)[i];
            try {
                if (!el.is_object())
                    throw TClipboardError("it is no shape object");
                // Only holes refer to an iron; giving every pasted line a placeholder
                // iron would write one into the project with it.
                const TPrickingIron* iron = nullptr;
                auto type = el.find("type");
                bool hole = type != el.end() && type->is_string() &&
                            type->get<std::string>() == TSV_Path::kHole;
                if (hole || el.contains("pr"))
                    iron = FEd.FPrickingIronGroups.resolvePastedShapeReference(el);
                auto shape = std::make_unique<TSV_Path>(-1, lv.Color, lv.Thickness, lv.Dash, -1);
                loadJson(*shape, el, iron);
                shapes.push_back(std::move(shape));
            } catch (const std::exception& e) {
                throw TClipboardError("shape " + std::to_string(i + 1) + ": " + e.what());
            }
        }
    } catch (const TClipboardError& e) {
        FEd.prompts().showError("clipboardFileDamaged",
                                FEd.text("clipboardFileDamaged", "The clipboard cannot be read:") +
                                    " " + e.what());
        return false;
    }
    FCopyBuffer = std::move(shapes);
    return true;
}

// --- copy and cut --------------------------------------------------------------------------

void TClipboardCommands::actCopyToClipboardExecute() {
    std::vector<std::unique_ptr<TSV_Path>> copies;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FSelected)
            copies.push_back(s->createCopy());
    if (copies.empty())
        return;
    if (!storeBuffer(std::move(copies)))
        return;
    FPasteCount = 1;
    FEd.commandStatesChanged();
}

void TClipboardCommands::actCutToClipboardExecute() {
    // Plain shapes first, then every member of each touched mandala set, in document
    // order. The whole set goes into the buffer, not one member: only mandala mode could
    // rebuild a set from one member, and a paste outside it would lose the others.
    std::vector<TSV_Path*> plain;
    std::vector<int32_t> sets;
    std::set<int32_t> seen;
    for (const auto& s : FEd.PathList.shapes()) {
        if (!s->FSelected)
            continue;
        if (s->FMandalaID == 0)
            plain.push_back(s.get());
        else if (seen.insert(s->FMandalaID).second)
            sets.push_back(s->FMandalaID);
    }
    std::vector<TSV_Path*> cut = plain;
    for (int32_t id : sets)
        for (const auto& s : FEd.PathList.shapes())
            if (s->FMandalaID == id)
                cut.push_back(s.get());
    if (cut.empty())
        return;
    std::vector<std::unique_ptr<TSV_Path>> copies;
    for (TSV_Path* s : cut)
        copies.push_back(s->createCopy());
    // Nothing is deleted unless the shapes are safe in the clipboard.
    if (!storeBuffer(std::move(copies)))
        return;
    FPasteCount = 0;
    TEdit edit(FEd);
    std::unordered_set<const TSV_Path*> isCut(cut.begin(), cut.end());
    std::vector<size_t> positions;
    for (size_t i = 0; i < FEd.PathList.count(); ++i)
        if (isCut.count(&FEd.PathList[i]))
            positions.push_back(i);
    edit.removePositions(positions);
    FEd.FIsRotationCenterSpecified = false;
    FEd.commandStatesChanged();
    FEd.view().repaintCanvas();
    edit.commit();
}

// --- paste ---------------------------------------------------------------------------------

std::vector<TSV_Path*> pasteShapeCopies(TSV_Editor& ed, TEdit& edit, TTransformCommands& transforms,
                                        const std::vector<const TSV_Path*>& sources, TPointF d) {
    std::map<int32_t, int32_t> groupMap{{0, 0}}; // ungrouped stays ungrouped
    std::map<int32_t, int32_t> holeIds;          // old hole id -> its copy's id
    std::vector<std::shared_ptr<TSV_Path>> copies;
    for (const TSV_Path* s : sources) {
        std::shared_ptr<TSV_Path> n(s->createCopy());
        auto g = groupMap.find(s->FGroupID);
        if (g == groupMap.end())
            g = groupMap.emplace(s->FGroupID, ed.nextId()).first;
        n->FGroupID = g->second;
        // Outside mandala mode a copy is a plain shape; dropped before the move so that
        // it does not carry a set centre along.
        n->FMandalaID = 0;
        transforms.moveShape(*n, d);
        n->updateId(ed.nextId());
        if (n->isType(TSV_Path::kHole))
            holeIds[s->FID] = n->FID;
        n->FSelected = true;
        copies.push_back(std::move(n));
    }
    // Pasted holes link to the pasted copies of their neighbours on the thread; a
    // neighbour that was not copied is no neighbour of the copy. The move has already
    // rebuilt each hole's thread points.
    auto relink = [&](int32_t id) {
        auto it = holeIds.find(id);
        return it == holeIds.end() ? -1 : it->second;
    };
    for (const auto& n : copies) {
        if (!n->isType(TSV_Path::kHole))
            continue;
        n->FPrevStitchID = relink(n->FPrevStitchID);
        n->FNextStitchID = relink(n->FNextStitchID);
    }
    std::vector<TSV_Path*> added;
    for (auto& n : copies)
        added.push_back(&edit.add(std::move(n), ed.FActiveLayer));
    // In mandala mode every pasted line, curve, arc and off-centre ellipse is repeated
    // round the current centre as a set; dots, holes, texts and outlines stay single.
    TMandalaCommands& mandala = ed.mandala();
    if (mandala.isOn()) {
        for (TSV_Path* n : added) {
            // An ellipse about the centre would only be stacked on itself.
            const bool repeats =
                repeatsInMandala(*n) && !(n->isType(TSV_Path::kEllipse) &&
                                          distance(n->FCenter, mandala.FSettings.Center) <= 0.1);
            if (!repeats)
                continue;
            n->FMandalaCenter = mandala.FSettings.Center;
            n->FNumMandalaSections = mandala.FSettings.Sections;
            n->FMandalaRotation = mandala.FSettings.Rotation;
            mandala.adoptAsNewSet(edit, *n);
        }
    }
    return added;
}

bool TClipboardCommands::pasteShapes(TPointF offset) {
    if (FCopyBuffer.empty())
        return false;
    TEdit edit(FEd);
    TBusyScope busy(FEd.prompts());
    FEd.deselectAll();
    std::vector<const TSV_Path*> sources;
    TRectF b = FCopyBuffer.front()->getBoundary(false).normalized();
    for (const auto& s : FCopyBuffer) {
        TRectF r = s->getBoundary(false).normalized();
        b = TRectF(std::min(b.Left, r.Left), std::min(b.Top, r.Top), std::max(b.Right, r.Right),
                   std::max(b.Bottom, r.Bottom));
        sources.push_back(s.get());
    }
    // In mandala mode a set is pasted as one member, the one of its lowest section; its
    // set is made again round the current centre.
    if (FEd.mandala().isOn()) {
        std::map<int32_t, int32_t> lowest;
        for (const TSV_Path* s : sources)
            if (s->FMandalaID > 0) {
                auto [it, fresh] = lowest.emplace(s->FMandalaID, s->FMandalaSectionID);
                if (!fresh)
                    it->second = std::min(it->second, s->FMandalaSectionID);
            }
        std::set<int32_t> taken;
        std::erase_if(sources, [&](const TSV_Path* s) {
            return s->FMandalaID > 0 && (s->FMandalaSectionID != lowest[s->FMandalaID] ||
                                         !taken.insert(s->FMandalaID).second);
        });
    }
    TPointF d = offset;
    if (FUseMousePasteMode) {
        // The copies are centred on the mouse, on a thousandth of a millimetre.
        TPointF mouse = TPointF::fromDouble(roundHalfAway(FEd.FMousePos.X, 3),
                                            roundHalfAway(FEd.FMousePos.Y, 3));
        d = mouse - b.CenterPoint();
    }
    pasteShapeCopies(FEd, edit, FTransforms, sources, d);
    ++FPasteCount;
    FEd.PathList.countNumOfAlwaysShowStitchSimulator();
    busy.release();
    FEd.commandStatesChanged();
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

void TClipboardCommands::actPasteFromClipboardExecute() {
    // Another window may have copied since: the file is read every time. Without a data
    // folder the buffer is all there is.
    if (!clipboardPath().empty() && !readClipboardFile())
        return;
    float step = kPasteStepMm * float(FPasteCount);
    if (!pasteShapes({step, step}))
        return;
    FIsShapeDragging = true;
    FIsPasted = true;
}

void TClipboardCommands::registerActions(TCommandTable& a) {
    auto hasSelection = [](const TCommandContext& c) { return !c.Selected.empty(); };
    a.add("actCopyToClipboard", "Copy", [this] { actCopyToClipboardExecute(); })
        .keys({"Ctrl+C"})
        .enabledWhen(hasSelection);
    a.add("actCutToClipboard", "Cut", [this] { actCutToClipboardExecute(); })
        .keys({"Ctrl+X"})
        .enabledWhen(hasSelection);
    a.add("actPasteFromClipboard", "Paste", [this] {
         actPasteFromClipboardExecute();
     }).keys({"Ctrl+V"});
}
