#include "files/ProjectFile.h"

#include "document/LinePalette.h"
#include "files/PictureArchive.h"
#include "files/ShapeJson.h"
#include "files/ValueText.h"
#include "infra/FileIO.h"
#include "infra/JsonEvents.h"
#include "infra/JsonWriter.h"
#include "infra/LengthUnits.h"
#include "infra/Utf8.h"
#include "infra/Version.h"
#include "stitching/PrickingIron.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

using json = nlohmann::ordered_json;
using namespace sv;

// Ellipses whose axes differ by more than this are stored as four Bezier curves on load;
// closer ones are circles and stay ellipses.
constexpr float kOvalToBezierMm = 0.01f;

// "Shape 12: " and friends in front of a key error.
std::string elementPrefix(const char* what, size_t index) {
    return std::string(what) + " " + std::to_string(index) + ": ";
}

[[noreturn]] void failAt(const char* what, size_t index, const std::string& message) {
    throw TProjectFileError(elementPrefix(what, index) + message);
}

// A top-level member that must be an array when present; nullptr when absent.
const json* rootArray(const json& root, const char* key) {
    const json* v = findKey(root, key);
    if (v && !v->is_array())
        throw TProjectFileError(
            TKeyError(key, "expected an array, found " + describeJsonValue(*v)).what());
    return v;
}

// The file-name part of a path written on any system: both "/" and "\" separate folders,
// because projects travel between Windows and other systems.
std::string fileNamePart(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool isExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// --- text decoding ---

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0)
        throw TNotProjectFileError("UTF-16 text with an odd number of bytes");
    auto unitAt = [&](size_t i) {
        uint32_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            uint32_t low = i + 3 < bytes.size() ? unitAt(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                throw TNotProjectFileError("UTF-16 text with an unpaired surrogate");
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            throw TNotProjectFileError("UTF-16 text with an unpaired surrogate");
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Refuses text that would nest too deep or hold too many values before the parser
// builds anything from it. Strings are skipped; brackets inside them do not count.
void checkJsonLimits(std::string_view text) {
    int depth = 0;
    size_t values = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > kMaxJsonNesting)
                throw TProjectFileError("The file nests values deeper than " +
                                        std::to_string(kMaxJsonNesting) + " levels");
            break;
        case ']':
        case '}':
            --depth;
            break;
        case ',':
            if (++values > kMaxJsonValues)
                throw TProjectFileError("The file holds more than " +
                                        std::to_string(kMaxJsonValues) + " values");
            break;
        default:
            break;
        }
    }
}

// --- reading ---

struct TReadContext {
    const std::vector<TDrawPallet>& Pallets;
    TPrickingIronGroups& Irons;
    const TLineValues& LineValues;
};

// What a file of this program's other kinds is, by the "file_type" of its "meta".
std::string kindOfFileType(const std::string& type) {
    static const std::pair<const char*, const char*> kKinds[] = {
        {"Sorvik_PrickingIronGroups", "a pricking irons file"},
        {"Sorvik_Copied_Shapes", "copied shapes from the clipboard"},
        {"Sorvik_Repository", "a template repository file"},
        {"Sorvik_CatalogShops", "a leather catalog file"},
        {"Sorvik_Catalog_Data", "an exported leather catalog"},
    };
    for (const auto& [t, kind] : kKinds)
        if (type == t)
            return kind;
    return "a file of type \"" + type + "\"";
}

// Opening another kind of JSON file as a project would show an empty drawing, and the
// next save would replace that file with the empty project: such files are refused.
void checkIsProject(const json& root) {
    const json* meta = findKey(root, "meta");
    if (meta && meta->is_object()) {
        const json* type = findKey(*meta, "file_type");
        if (type && type->is_string() && type->get<std::string>() != kProductName)
            throw TForeignFileError("This is " + kindOfFileType(type->get<std::string>()) +
                                    ", not a project: it was not opened.");
    }
    if (!meta && !findKey(root, "shapes"))
        throw TForeignFileError("The file holds no drawing (no \"shapes\" and no \"meta\"): "
                                "it is not a project and was not opened.");
}

void readMeta(const json& root, TShapeList& doc) {
    const json* meta = findKey(root, "meta");
    if (!meta)
        return;
    if (!meta->is_object())
        throw TProjectFileError(
            TKeyError("meta", "expected an object, found " + describeJsonValue(*meta)).what());
    try {
        doc.FMemo = optionalKey(*meta, "memo", readString, "");
    } catch (const TKeyError& e) {
        throw TProjectFileError(std::string("Meta: ") + e.what());
    }
}

void readLayers(const json& root, TShapeList& doc) {
    if (const json* layers = rootArray(root, "layers")) {
        for (size_t i = 0; i < layers->size(); ++i) {
            const json& el = (*layers)[i];
            if (!el.is_object())
                failAt("Layer", i, "expected a layer object, found " + describeJsonValue(el));
            try {
                int32_t id = requiredKey(el, "id", readInt);
                std::string name = requiredKey(el, "nam", readString);
                bool visible = requiredKey(el, "chk", readBool);
                // A negative id would ask addLayer for a fresh one and silently detach
                // every shape that names it.
                if (id < 0)
                    throw TKeyError("id",
                                    "a layer id cannot be negative (" + std::to_string(id) + ")");
                if (doc.hasLayer(id))
                    throw TKeyError("id", "layer id " + std::to_string(id) + " occurs twice");
                doc.addLayer(id, name, visible);
                if (findKey(el, "indp"))
                    doc.SetIsIndependentLayer(id, requiredKey(el, "indp", readBool));
            } catch (const TKeyError& e) {
                failAt("Layer", i, e.what());
            }
        }
    }
    if (doc.Layers().empty())
        doc.addLayer(-1);
}

// One shape of the file, or nothing when it is dropped; an oval becomes its curves.
struct TReadShape {
    std::vector<std::unique_ptr<TSV_Path>> Shapes;
    bool Replaced = false; // the shapes are new curves that need ids
};

const json* memberOf(const json& el, const char* key) {
    return findKey(el, key);
}
const json* memberOf(const TShapeMembers& el, const char* key) {
    return el.find(key);
}

// One element of "shapes": a parsed JSON value, or the members of an object gathered
// while it was parsed.
template <class Element>
TReadShape readShape(const Element& el, size_t index, const TReadContext& ctx) {
    const TLineValues& lv = ctx.LineValues;
    auto shape = std::make_unique<TSV_Path>(-1, lv.Color, lv.Thickness, lv.Dash, -1);
    try {
        if constexpr (std::is_same_v<Element, json>)
            if (!el.is_object())
                throw TKeyError("", "expected a shape object, found " + describeJsonValue(el));
        const TPrickingIron* iron = nullptr;
        if (const json* pr = memberOf(el, "pr")) {
            try {
                iron = ctx.Irons.resolveShapeReference(*pr);
            } catch (const std::exception& e) {
                throw TKeyError("pr", e.what());
            }
        }
        loadJson(*shape, el, iron);
        if (shape->FLayerID < 0)
            throw TKeyError("layer", "a layer id cannot be negative (" +
                                         std::to_string(shape->FLayerID) + ")");
    } catch (const TKeyError& e) {
        failAt("Shape", index, e.what());
    }

    TSV_Path& s = *shape;
    if (s.FPalletIndex < 0)
        s.FPalletIndex = findPalletIndexFor(ctx.Pallets, s.FColor, s.FDash);
    if (s.isType(TSV_Path::kHole))
        s.FPalletIndex = kStitchHolePalletIndex;

    TReadShape out;
    if (s.isType(TSV_Path::kLine) && isSamePoint(s.FStartPt, s.FEndPt, 0))
        return out; // a line of no length cannot be seen, picked or cut

    if (s.isType(TSV_Path::kEllipse) && std::fabs(s.FWidth - s.FHeight) > kOvalToBezierMm) {
        // Ovals are edited as Bezier curves. The curves' ids are handed out after the
        // whole file is read (see readShapes), so they cannot take an id a later shape
        // of the file already carries.
        const TLineValues own = lineValuesOf(s);
        TPointF c = s.FCenter;
        out.Shapes = ellipseToBeziers(c, c + TPointF(s.FWidth / 2, 0), 2 * kPi, 0,
                                      c + TPointF(0, s.FHeight / 2), own, [] { return -1; });
        for (auto& curve : out.Shapes) {
            curve->FSelected = s.FSelected;
            curve->FLayerID = s.FLayerID;
            // The pieces stay in the oval's group, or the group would lose a member.
            curve->FGroupID = s.FGroupID;
        }
        out.Replaced = true;
        return out;
    }

    if (s.isType(TSV_Path::kLine))
        s.drawLinePath(roundTo4(s.FStartPt), roundTo4(s.FEndPt));
    out.Shapes.push_back(std::move(shape));
    return out;
}

// The shapes of the file as the reader met them while the text was parsed, each read
// from its own small element on the spot, so that the whole array never exists as a
// document tree. The first element that cannot be read ends the reading of shapes; its
// error is thrown where the reader would meet it if it read the file's parts in their
// fixed order (after the meta and the layers), see readShapes.
struct TStreamedShapes {
    std::vector<TReadShape> Read;
    std::exception_ptr Error;

    void reset() {
        Read.clear();
        Error = nullptr;
    }
    template <class Element> void element(const Element& el, const TReadContext& ctx) {
        if (Error)
            return;
        try {
            Read.push_back(readShape(el, Read.size(), ctx));
        } catch (...) {
            Error = std::current_exception();
        }
    }
};

// SAX events of the whole file, building a document tree of everything except the
// elements of the root's "shapes" array: that array stays empty in the tree. An element
// that is an object leaves only the members a shape reads (TShapeMembers, each value built
// as the tree would hold it); any other element is built alone. Either is handed to
// TStreamedShapes and dropped. The tree of the rest is exactly what a parse of the whole
// text gives (same builder, same handling of repeated keys: a later "shapes" replaces an
// earlier one), and so are the errors.
class TProjectSax {
public:
    using TBuilder = nlohmann::detail::json_sax_dom_parser<json>;

    TProjectSax(json& root, TStreamedShapes& shapes, const TReadContext& ctx)
        : FRootBuilder(root), FShapes(shapes), FCtx(ctx) {}

    bool null() {
        return value([](TBuilder& b) { return b.null(); }, [] { return json(); });
    }
    bool boolean(bool v) {
        return value([v](TBuilder& b) { return b.boolean(v); }, [v] { return json(v); });
    }
    bool number_integer(json::number_integer_t v) {
        return value([v](TBuilder& b) { return b.number_integer(v); }, [v] { return json(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return value([v](TBuilder& b) { return b.number_unsigned(v); }, [v] { return json(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        return value([v, &text](TBuilder& b) { return b.number_float(v, text); },
                     [v] { return json(v); });
    }
    bool string(json::string_t& v) {
        if (FMembersMode && !FBuilding && !FSkipping && FDepth == kMemberDepth) {
            if (FSlot >= 0)
                FMembers.setString(FSlot, v);
            return true;
        }
        return value([&v](TBuilder& b) { return b.string(v); }, [&v] { return json(v); });
    }
    bool binary(json::binary_t& v) {
        return value([&v](TBuilder& b) { return b.binary(v); }, [&v] { return json(v); });
    }
    bool key(json::string_t& k) {
        if (FMembersMode && FDepth == kMemberDepth && !FBuilding) {
            FSlot = FMembers.parsedSlotOf(k);
            return true;
        }
        if (FDepth == 1 && FRootIsObject && !FBuilding && !FMembersMode) {
            FShapesNext = k == "shapes";
            if (FShapesNext)
                FShapes.reset(); // a repeated "shapes" replaces the earlier one
        }
        return builderOrSkip([&k](TBuilder& b) { return b.key(k); });
    }
    bool start_object(std::size_t n) {
        if (FDepth == 0)
            FRootIsObject = true;
        if (FDepth == 1)
            FShapesNext = false;
        if (FInShapes && !FBuilding && !FMembersMode && FDepth == kElementDepth) {
            // A shape object: only its members are kept.
            ++FDepth;
            FMembersMode = true;
            FSlot = -1;
            return true;
        }
        beginValueIfDue();
        ++FDepth;
        return builderOrSkip([n](TBuilder& b) { return b.start_object(n); });
    }
    bool end_object() {
        if (FMembersMode && !FBuilding && FDepth == kMemberDepth) {
            --FDepth;
            FMembersMode = false;
            FShapes.element(FMembers, FCtx);
            FMembers.clear();
            return true;
        }
        bool ok = builderOrSkip([](TBuilder& b) { return b.end_object(); });
        --FDepth;
        endValueIfDone();
        return ok;
    }
    bool start_array(std::size_t n) {
        beginValueIfDue();
        const bool shapesArray =
            FDepth == 1 && FRootIsObject && FShapesNext && !FBuilding && !FMembersMode;
        FShapesNext = false;
        ++FDepth;
        bool ok = builderOrSkip([n](TBuilder& b) { return b.start_array(n); });
        if (shapesArray)
            FInShapes = true;
        return ok;
    }
    bool end_array() {
        if (FInShapes && FDepth == kElementDepth && !FBuilding && !FMembersMode)
            FInShapes = false;
        bool ok = builderOrSkip([](TBuilder& b) { return b.end_array(); });
        --FDepth;
        endValueIfDone();
        return ok;
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        return FRootBuilder.parse_error(position, token, ex);
    }

private:
    // Root object (1), "shapes" array (2): its elements begin at this depth, and the
    // members of an element that is an object at the next.
    static constexpr int kElementDepth = 2;
    static constexpr int kMemberDepth = 3;

    // Where the value that begins now goes: a whole element that is no object, or the
    // value of a member a shape reads, is built on its own; the value of a member it
    // does not read is skipped.
    void beginValueIfDue() {
        if (FBuilding)
            return;
        if (FMembersMode && FDepth == kMemberDepth) {
            if (FSlot >= 0) {
                FBuilder.emplace(FMembers.slot(FSlot));
                FBuilding = true;
                FBuildDepth = kMemberDepth;
            } else {
                FSkipping = true;
            }
        } else if (FInShapes && !FMembersMode && FDepth == kElementDepth) {
            FElementValue = json();
            FBuilder.emplace(FElementValue);
            FBuilding = true;
            FBuildDepth = kElementDepth;
        }
    }
    void endValueIfDone() {
        if (FSkipping && FDepth == kMemberDepth) {
            FSkipping = false;
            return;
        }
        if (!FBuilding || FDepth != FBuildDepth)
            return;
        FBuilder.reset();
        FBuilding = false;
        if (FBuildDepth == kElementDepth) {
            FShapes.element(FElementValue, FCtx);
            FElementValue = json();
        }
    }
    template <class Event> bool builderOrSkip(Event event) {
        if (FBuilding)
            return event(*FBuilder);
        if (FSkipping || FMembersMode)
            return true;
        return event(FRootBuilder);
    }
    template <class Add, class Make> bool value(Add add, Make make) {
        if (FDepth == 1)
            FShapesNext = false;
        if (FMembersMode && !FBuilding && !FSkipping && FDepth == kMemberDepth) {
            // A plain member value: straight into its slot, as the builder would make it.
            if (FSlot >= 0)
                FMembers.slot(FSlot) = make();
            return true;
        }
        beginValueIfDue();
        bool ok = builderOrSkip(add);
        endValueIfDone();
        return ok;
    }

    TBuilder FRootBuilder;
    TStreamedShapes& FShapes;
    const TReadContext& FCtx;
    std::optional<TBuilder> FBuilder; // building one element, or one member's value
    bool FBuilding = false;
    int FBuildDepth = 0;
    json FElementValue;
    TShapeMembers FMembers;
    bool FMembersMode = false; // inside an element that is an object
    int FSlot = -1;            // the slot of the member whose value comes next
    bool FSkipping = false;    // inside the value of a member no shape reads
    int FDepth = 0;
    bool FRootIsObject = false;
    bool FShapesNext = false; // the root's next value is its "shapes"
    bool FInShapes = false;   // inside the root's "shapes" array
};

void readShapes(const json& root, TStreamedShapes& streamed, TShapeList& doc) {
    const json* shapes = rootArray(root, "shapes");
    if (!shapes)
        return;
    if (streamed.Error)
        std::rethrow_exception(streamed.Error);
    // Shapes that get a new id, in file order: a negative id, an id an earlier shape of
    // the file already has, or a curve made from an oval. Ids are only remembered for
    // shapes that are kept, so a dropped shape never forces a later one to change id.
    std::vector<TSV_Path*> needNewId;
    std::unordered_set<int32_t> seen;
    seen.reserve(streamed.Read.size());
    for (TReadShape& read : streamed.Read) {
        for (auto& s : read.Shapes) {
            if (read.Replaced || s->FID < 0 || !seen.insert(s->FID).second)
                needNewId.push_back(s.get());
            int layer = s->FLayerID;
            doc.add(std::move(s), layer);
        }
    }
    streamed.Read.clear();
    doc.recalcLastId();
    for (TSV_Path* s : needNewId)
        s->updateId(doc.nextId());
}

TBackdropRecord readBackdrop(const json& el, const std::string& fullPath,
                             const std::string& projectFolder) {
    TBackdropRecord b;
    b.TopLeft = requiredKey(el, "topleft", readPoint);
    b.Angle = requiredKey(el, "angle", readSingle);
    b.Dpi = requiredKey(el, "dpi", readSingle);
    b.Width = requiredKey(el, "w", readSingle);
    b.Height = requiredKey(el, "h", readSingle);
    b.RotationCenter = optionalKey(el, "rotc", readPoint, TPointF());

    if (findKey(el, "zipbmp")) {
        b.FullPath = fileNamePart(fullPath);
        std::string text = requiredKey(el, "zipbmp", readString);
        try {
            b.Png = decodePictureText(text);
        } catch (const TPictureArchiveError& e) {
            // An archive without exactly one entry carries no picture we could show;
            // older versions opened such a project without the picture, and so do we,
            // keeping the text so that saving gives it back unchanged.
            // Damaged text (bad Base64, a broken archive) is one lost picture, not a lost
            // project: the caller leaves this picture out and says which one.
            b.PictureProblem = e.what();
            b.PictureDamaged = e.kind() != TPictureErrorKind::EntryCount;
        }
        b.ZipBmp = std::move(text);
        return b;
    }

    // Older files refer to the picture on disk: where it was, else next to the project.
    b.FullPath = fullPath;
    b.PictureOnDisk = true;
    if (isExistingFile(fullPath) || projectFolder.empty()) {
        b.PicturePath = fullPath;
    } else {
        std::string name = fileNamePart(fullPath);
        b.PicturePath =
            name.empty() ? fullPath : (std::filesystem::path(projectFolder) / name).string();
    }
    b.PictureFileExists = isExistingFile(b.PicturePath);
    return b;
}

void readBackdrops(const json& root, std::vector<TBackdropRecord>& out,
                   const std::string& projectFolder) {
    const json* backdrops = rootArray(root, "backdrops");
    if (!backdrops)
        return;
    for (size_t i = 0; i < backdrops->size(); ++i) {
        const json& el = (*backdrops)[i];
        if (!el.is_object())
            failAt("Backdrop", i, "expected a backdrop object, found " + describeJsonValue(el));
        try {
            // An element without a picture reference describes nothing to show.
            if (!findKey(el, "fullpath"))
                continue;
            std::string fullPath = requiredKey(el, "fullpath", readString);
            out.push_back(readBackdrop(el, fullPath, projectFolder));
        } catch (const TKeyError& e) {
            failAt("Backdrop", i, e.what());
        }
    }
}

void readPrintAreas(const json& root, TShapeList& doc) {
    const json* areas = rootArray(root, "printareas");
    if (!areas)
        return; // the lists keep the single default area
    std::vector<int32_t> scalePos;
    std::vector<bool> target;
    std::vector<TPointF> offset, offsetMm;
    for (size_t i = 0; i < areas->size(); ++i) {
        const json& el = (*areas)[i];
        if (!el.is_object())
            failAt("Print area", i, "expected an object, found " + describeJsonValue(el));
        try {
            offset.push_back(requiredKey(el, "offset", readPoint));
            target.push_back(requiredKey(el, "target", readBool));
            scalePos.push_back(requiredKey(el, "scalepos", readInt));
            if (findKey(el, "offset_mm"))
                offsetMm.push_back(requiredKey(el, "offset_mm", readPoint));
        } catch (const TKeyError& e) {
            failAt("Print area", i, e.what());
        }
    }
    if (offset.empty()) {
        doc.clearPrintPagesInfo();
        return;
    }
    // Millimetres only when every page has them: a file some older version rewrote keeps
    // no "offset_mm" at all, and one list must not mix millimetres and pixels.
    const bool inMm = offsetMm.size() == offset.size();
    doc.FPrintOffsetInPixels = !inMm && std::any_of(offset.begin(), offset.end(),
                                                    [](TPointF p) { return p != TPointF(); });
    doc.FPrintOffset = inMm ? std::move(offsetMm) : std::move(offset);
    doc.FPrintTarget = std::move(target);
    doc.FPrintScalePos = std::move(scalePos);
}

// A hole's previous link is the one the file trusts: its previous hole is made to point
// forward to it, and a link to an id no shape has is cut.
void repairStitchLinks(TShapeList& doc) {
    std::unordered_map<int32_t, TSV_Path*> byId;
    for (const auto& s : doc.shapes())
        byId.emplace(s->FID, s.get());
    for (const auto& s : doc.shapes()) {
        if (!s->isType(TSV_Path::kHole) || s->FPrevStitchID < 0)
            continue;
        auto it = byId.find(s->FPrevStitchID);
        if (it == byId.end())
            s->FPrevStitchID = -1;
        else
            it->second->FNextStitchID = s->FID;
    }
}

// --- writing ---

void writeLayers(TJsonWriter& w, const TShapeList& doc) {
    w.key("layers").beginArray();
    for (int32_t id : doc.Layers()) {
        w.beginObject();
        w.key("id").integer(id);
        writeBool(w.key("chk"), doc.GetlayerVisible(id));
        w.key("nam").string(doc.GetLayerName(id));
        writeBool(w.key("indp"), doc.GetIsIndependentLayer(id));
        w.endObject();
    }
    w.endArray();
}

void writeBackdrop(TJsonWriter& w, const TBackdropRecord& b) {
    w.beginObject();
    w.key("fullpath").string(b.FullPath);
    writePoint(w.key("topleft"), b.TopLeft);
    writeReal(w.key("angle"), b.Angle);
    writePoint(w.key("rotc"), b.RotationCenter);
    writeReal(w.key("dpi"), b.Dpi);
    writeReal(w.key("w"), b.Width);
    writeReal(w.key("h"), b.Height);
    // Without a picture the element keeps referring to the file on disk, as older
    // versions wrote it, and reading it back looks the picture up there again.
    if (!b.ZipBmp.empty())
        w.key("zipbmp").string(b.ZipBmp);
    else if (!b.Png.empty())
        w.key("zipbmp").string(encodePictureText(b.Png));
    w.endObject();
}

void writePrintAreas(TJsonWriter& w, const TShapeList& doc) {
    size_t n =
        std::min({doc.FPrintOffset.size(), doc.FPrintTarget.size(), doc.FPrintScalePos.size()});
    // Offsets still in an older file's pixels go back exactly as they came, so the file
    // keeps its meaning; millimetres are written twice, as "offset_mm" and, for older
    // versions that read only "offset", as pixels at kPrintOffsetPixelsPerInch.
    const bool inMm = !doc.FPrintOffsetInPixels;
    const float pixelsPerMm = float(kPrintOffsetPixelsPerInch / kMmPerInch);
    w.key("printareas").beginArray();
    for (size_t i = 0; i < n; ++i) {
        const TPointF offset = doc.FPrintOffset[i];
        w.beginObject();
        writePoint(w.key("offset"), inMm ? offset * pixelsPerMm : offset);
        w.key("target").boolean(doc.FPrintTarget[i]);
        w.key("scalepos").integer(doc.FPrintScalePos[i]);
        if (inMm)
            writePoint(w.key("offset_mm"), offset);
        w.endObject();
    }
    w.endArray();
}

} // namespace

void TBackdropRecord::setPicture(std::string png) {
    ZipBmp = encodePictureText(png);
    Png = std::move(png);
    PictureProblem.clear();
}

namespace {

// The text of a shape is well under this; reserving it once keeps a drawing of tens of
// megabytes from being copied again and again while it grows.
constexpr size_t kBytesPerShape = 1280;

// The objects of the shapes at [from, to), separated by commas.
template <class ShapeAt>
void writeShapes(TJsonWriter& w, size_t from, size_t to, const ShapeAt& shapeAt,
                 const TIronTexts* irons) {
    for (size_t i = from; i < to; ++i) {
        try {
            toJson(shapeAt(i), w, irons);
        } catch (const TKeyError& e) {
            failAt("Shape", i, e.what());
        }
    }
}

// The elements of "shapes". Each shape's text depends on that shape alone, so a large
// drawing is written in parts on the processor's cores and the parts joined in order;
// the first shape that cannot be written is reported, as when written one by one.
template <class ShapeAt>
void writeShapesArray(TJsonWriter& w, size_t count, const ShapeAt& shapeAt,
                      const TIronTexts* irons) {
    // Below this a part is not worth a thread.
    constexpr size_t kShapesPerPart = 4096;
    constexpr size_t kMaxParts = 8;
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    const size_t parts = std::min({cores, kMaxParts, count / kShapesPerPart});
    w.beginArray();
    if (parts < 2) {
        writeShapes(w, 0, count, shapeAt, irons);
        w.endArray();
        return;
    }
    auto partText = [&](size_t p) {
        const size_t from = count * p / parts, to = count * (p + 1) / parts;
        TJsonWriter part;
        part.reserve((to - from) * kBytesPerShape);
        part.beginArray();
        writeShapes(part, from, to, shapeAt, irons);
        return part.take();
    };
    // Each part is written as an array of its own, joined without its opening bracket.
    auto join = [&w](const std::string& text) { w.raw(std::string_view(text).substr(1)); };
    std::vector<std::future<std::string>> rest;
    for (size_t p = 1; p < parts; ++p)
        rest.push_back(std::async(std::launch::async, partText, p));
    join(partText(0));
    for (auto& f : rest)
        join(f.get());
    w.endArray();
}

// The file's text from `frame` (layers, memo, print areas) and `count` shapes, the i-th
// given by shapeAt(i).
template <class ShapeAt>
std::string writeProjectText(const TShapeList& frame, size_t count, ShapeAt shapeAt,
                             const std::vector<TBackdropRecord>& backdrops,
                             const TIronTexts* irons) {
    TJsonWriter w(kUtf8Bom);
    size_t pictures = 0;
    for (const TBackdropRecord& b : backdrops)
        pictures += b.ZipBmp.size() + b.Png.size() * 2;
    w.reserve(count * kBytesPerShape + pictures + frame.FMemo.size() * 6 + 65536);
    w.beginObject();
    w.key("meta").beginObject();
    w.key("file_type").string(kProductName);
    w.key("version").string(kProductVersion);
    w.key("memo").string(frame.FMemo);
    w.endObject();
    writeLayers(w, frame);
    w.key("shapes");
    writeShapesArray(w, count, shapeAt, irons);
    w.key("backdrops").beginArray();
    for (size_t i = 0; i < backdrops.size(); ++i) {
        try {
            writeBackdrop(w, backdrops[i]);
        } catch (const TValueError& e) {
            failAt("Backdrop", i, e.what());
        }
    }
    w.endArray();
    try {
        writePrintAreas(w, frame);
    } catch (const TValueError& e) {
        throw TProjectFileError(std::string("Print areas: ") + e.what());
    }
    w.endObject();
    std::string text = w.take();
    text += kCrLf;
    return text;
}

} // namespace

std::string projectFileText(const TShapeList& doc, const std::vector<TBackdropRecord>& backdrops) {
    return writeProjectText(
        doc, doc.count(), [&doc](size_t i) -> const TSV_Path& { return doc[i]; }, backdrops,
        nullptr);
}

TProjectSaveCopy projectSaveCopy(const TShapeList& document, const TUndoSnapshot& shapes,
                                 std::vector<TBackdropRecord> backdrops) {
    TProjectSaveCopy copy{TShapeList(), shapes, std::move(backdrops), {}};
    TShapeList& frame = copy.Frame;
    frame.copyLayersFrom(document);
    frame.FMemo = document.FMemo;
    frame.FPrintOffset = document.FPrintOffset;
    frame.FPrintTarget = document.FPrintTarget;
    frame.FPrintScalePos = document.FPrintScalePos;
    frame.FPrintOffsetInPixels = document.FPrintOffsetInPixels;
    shapes.forEachShape([&copy](size_t, const TUndoSnapshot::TConstShape& s, int32_t) {
        if (s->FPrickingIron && !copy.Irons.count(s->FPrickingIron))
            copy.Irons.emplace(s->FPrickingIron, ironReferenceText(*s->FPrickingIron));
    });
    return copy;
}

std::string projectFileText(const TProjectSaveCopy& copy) {
    // The shapes in their order, without the search shapeAt makes for each one.
    std::vector<const TSV_Path*> shapes;
    shapes.reserve(copy.Shapes.shapeCount());
    copy.Shapes.forEachShape([&shapes](size_t, const TUndoSnapshot::TConstShape& s, int32_t) {
        shapes.push_back(s.get());
    });
    return writeProjectText(
        copy.Frame, shapes.size(), [&shapes](size_t i) -> const TSV_Path& { return *shapes[i]; },
        copy.Backdrops, &copy.Irons);
}

std::string projectFileText(const TProjectData& data) {
    return projectFileText(data.Document, data.Backdrops);
}

void writeProjectFile(const std::string& path, const TShapeList& document,
                      const std::vector<TBackdropRecord>& backdrops) {
    writeFileAtomically(path, projectFileText(document, backdrops));
}

void writeProjectFile(const std::string& path, const TProjectData& data) {
    writeProjectFile(path, data.Document, data.Backdrops);
}

std::string projectTextToUtf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom))
        return std::string(bytes.substr(kUtf8Bom.size()));
    if (bytes.starts_with("\xFF\xFE"))
        return utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf16ToUtf8(bytes.substr(2), true);
    return std::string(bytes);
}

TProjectData readProjectText(std::string_view bytes, const std::string& projectFolder,
                             const std::vector<TDrawPallet>& pallets, TPrickingIronGroups& irons,
                             const TLineValues& currentLineValues, const TMultiLang* multiLang,
                             const std::string& langId) {
    // Text already in UTF-8 is read where it lies; only UTF-16 is converted into a copy.
    std::string converted;
    std::string_view text;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        converted = projectTextToUtf8(bytes);
        text = converted;
    } else {
        text = bytes.starts_with(kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
    }
    TReadContext ctx{pallets, irons, currentLineValues};
    TStreamedShapes streamed;
    json root;
    bool quick = false;
    {
        // The quick reader takes the files this program writes several times faster than
        // nlohmann's reader; whatever it does not take plainly is read again by the
        // latter, whose limits and messages are the ones a user sees.
        TProjectSax sax(root, streamed, ctx);
        quick = readJsonEvents(text, sax, {kMaxJsonNesting, kMaxJsonValues});
    }
    if (!quick) {
        root = json();
        streamed.reset();
        checkJsonLimits(text);
        try {
            TProjectSax sax(root, streamed, ctx);
            json::sax_parse(text.begin(), text.end(), &sax);
        } catch (const json::parse_error& e) {
            throw TNotProjectFileError(std::string("Not a project file: ") + e.what());
        } catch (const json::exception& e) {
            // Well-formed text with a number no double can hold ("1e400").
            throw TProjectFileError(std::string("The file holds a value out of range: ") +
                                    e.what());
        }
    }
    if (!root.is_object())
        throw TNotProjectFileError("Not a project file: the JSON text is " +
                                   describeJsonValue(root) + ", not an object");

    checkIsProject(root);

    TProjectData data{TShapeList(multiLang, langId), {}, 0};
    TShapeList& doc = data.Document;
    // The file brings its own layers; the new list's default one would be an extra.
    for (int32_t id : std::vector<int32_t>(doc.Layers()))
        doc.deleteLayer(id);
    doc.clearPrintPagesInfo();

    readMeta(root, doc);
    readLayers(root, doc);
    readShapes(root, streamed, doc);
    readBackdrops(root, data.Backdrops, projectFolder);
    readPrintAreas(root, doc);
    repairStitchLinks(doc);
    doc.restoreLayers();
    doc.countNumOfAlwaysShowStitchSimulator();
    data.DuplicateCount = doc.deleteDuplicates(true);
    return data;
}

TProjectData readProjectFile(const std::string& path, const std::vector<TDrawPallet>& pallets,
                             TPrickingIronGroups& irons, const TLineValues& currentLineValues,
                             const TMultiLang* multiLang, const std::string& langId) {
    std::string bytes = readFileBytes(path, kMaxProjectFileBytes);
    std::string folder = std::filesystem::path(path).parent_path().string();
    return readProjectText(bytes, folder, pallets, irons, currentLineValues, multiLang, langId);
}
