#include "files/ShapeJson.h"

#include "files/ValueText.h"
#include "infra/NumberText.h"
#include "stitching/PrickingIron.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

using json = nlohmann::ordered_json;
using namespace sv;

bool isHole(const TSV_Path& s) {
    return s.FShapeType == TSV_Path::kHole;
}

bool catalogScaleIsWritten(TPointF scale) {
    return std::hypot(double(scale.X) - 1.0, double(scale.Y) - 1.0) >= kCatalogScaleTolerance;
}

TPathData readPath(const json& v) {
    try {
        return TPathData::fromText(readString(v));
    } catch (const TPathTextError& e) {
        throw TValueError(std::string("invalid path data: ") + e.what());
    }
}

// The path text, refused when a coordinate is NaN or infinite: the reader could not take
// "NAN" back, and a project that no longer opens is worse than a save that fails.
std::string pathTextForWriting(const TPathData& data) {
    for (const TPathPoint& p : data)
        if (!std::isfinite(p.Point.X) || !std::isfinite(p.Point.Y))
            throw TValueError("cannot store path data with a coordinate that is not a finite "
                              "number");
    return data.toText();
}

// Key and value in one call, so the writer below reads like the table of keys. A value
// that cannot be stored is reported with its key.
struct TShapeObjectWriter {
    TJsonWriter& w;
    void integer(const char* key, int64_t v) { writeInt(w.key(key), v); }
    void real(const char* key, double v) {
        guarded(key, [&] { writeReal(w, v); });
    }
    void point(const char* key, TPointF v) {
        guarded(key, [&] { writePoint(w, v); });
    }
    void boolean(const char* key, bool v) { writeBool(w.key(key), v); }
    void color(const char* key, TAlphaColor v) { writeColor(w.key(key), v); }
    void dash(const char* key, TDashStyle v) { writeDash(w.key(key), v); }
    void guid(const char* key, const TGuid& v) { writeGuid(w.key(key), v); }
    void text(const char* key, std::string_view v) { w.key(key).string(v); }

    // The writers check a value before writing any of it; a refused value is reported
    // under its key.
    template <class Write> void guarded(const char* key, Write write) {
        w.key(key);
        try {
            write();
        } catch (const TValueError& e) {
            throw TKeyError(key, e.what());
        }
    }
};

} // namespace

std::string ironReferenceText(const TPrickingIron& iron) {
    TJsonWriter w;
    iron.toJsonObjectMinimal(w);
    return w.take();
}

void toJson(const TSV_Path& s, TJsonWriter& w, const TIronTexts* irons) {
    TShapeObjectWriter o{w};
    w.beginObject();
    o.integer("id", s.FID);
    o.text("type", s.FShapeType);
    o.point("sp", s.FStartPt);
    o.point("ep", s.FEndPt);
    o.point("ct", s.FCenter);
    o.real("w", s.FWidth);
    o.real("h", s.FHeight);
    o.color("color", s.FColor);
    o.dash("dash", s.FDash);
    o.real("opc", s.FOpacity);
    o.guarded("path", [&] { w.string(pathTextForWriting(s.FData)); });
    o.real("rt", s.FRotation);
    o.text("st", s.FStitchType);
    o.boolean("inv", s.FStitchInversed);
    o.point("bz1", s.FBezierCp1);
    o.point("bz2", s.FBezierCp2);
    o.real("thk", s.FThickness);
    o.real("la", s.FLine_param_a);
    o.real("lb", s.FLine_param_b);
    o.boolean("iv", s.FIsVerticalLine);
    o.boolean("ih", s.FIsHorizontalLine);
    o.real("sta", s.FStartAngle);
    o.real("swa", s.FSweepAngle);
    if (s.FPrickingIron) {
        w.key("pr");
        if (irons)
            w.raw(irons->at(s.FPrickingIron));
        else
            s.FPrickingIron->toJsonObjectMinimal(w);
    }
    o.text("tx", s.FText);
    o.real("fs", s.FFontSize);
    o.text("ff", s.FFontFamily);
    o.real("txst", s.FTextStretch);
    o.real("txrd", s.FTextRadius);
    o.guid("guid", s.FGUID);
    o.text("nm", s.FName);
    o.integer("gid", s.FGroupID);
    o.boolean("dim", s.FIsDimensionLine);
    o.boolean("arst", s.FShowArrowSt);
    o.boolean("ared", s.FShowArrowEd);
    if (isHole(s)) {
        o.point("StcIn", s.FStitchIn);
        o.point("StcOut", s.FStitchOut);
        o.integer("PrevStId", s.FPrevStitchID);
        o.integer("NextStId", s.FNextStitchID);
    }
    if (s.FMandalaID > 0) {
        o.integer("manid", s.FMandalaID);
        o.integer("msecid", s.FMandalaSectionID);
        o.point("mdrctr", s.FMandalaCenter);
        o.integer("nummndl", s.FNumMandalaSections);
        o.real("mdrrtt", s.FMandalaRotation);
    }
    o.integer("layer", s.FLayerID);
    o.integer("plidx", s.FPalletIndex);
    if (!s.FCatalogGUID.isEmpty()) {
        o.guid("ctlg", s.FCatalogGUID);
        // This one key has always carried the short form (15 digits, no ".0"); keeping it
        // lets files of different versions compare byte for byte.
        o.guarded("ctlgrt", [&] {
            if (!std::isfinite(s.FCatalogRotation))
                throw TValueError("cannot store a rotation that is not a finite number");
            w.string(formatGeneral(s.FCatalogRotation, 15));
        });
    }
    if (s.FShowBezierOffsetSupport)
        o.boolean("sbzos", true);
    if (isHole(s) && s.FThreadColor != TSV_Path::kDefaultThreadColor)
        o.color("thcl", s.FThreadColor);
    if (isHole(s))
        o.boolean("asss", s.FAlwaysShowStitchSimulator);
    if (catalogScaleIsWritten(s.FCatalogScale))
        o.point("ctlgscl", s.FCatalogScale);
    w.endObject();
}

std::string toJson(const TSV_Path& shape) {
    TJsonWriter w;
    toJson(shape, w);
    return w.take();
}

namespace {

// Fills the record from the members `find` gives (nullptr for a missing one), in one
// fixed order, so the first key that fails is the same whichever way the members were
// gathered.
template <class Find> void loadMembers(TSV_Path& s, const Find& find, const TPrickingIron* iron) {
    s.FID = requiredMember(find, "id", readInt);
    s.FShapeType = requiredMember(find, "type", readString);
    s.FStartPt = requiredMember(find, "sp", readPoint);
    s.FEndPt = requiredMember(find, "ep", readPoint);
    s.FCenter = requiredMember(find, "ct", readPoint);
    s.FWidth = requiredMember(find, "w", readSingle);
    s.FHeight = requiredMember(find, "h", readSingle);
    s.FColor = requiredMember(find, "color", readColor);
    s.FDash = requiredMember(find, "dash", readDash);
    s.FOpacity = optionalMember(find, "opc", readSingle, 0.5f);
    s.FData = requiredMember(find, "path", readPath);
    s.FRotation = requiredMember(find, "rt", readSingle);
    s.FStitchType = requiredMember(find, "st", readString);
    s.FStitchInversed = requiredMember(find, "inv", readBool);
    s.FBezierCp1 = requiredMember(find, "bz1", readPoint);
    s.FBezierCp2 = requiredMember(find, "bz2", readPoint);
    s.FThickness = requiredMember(find, "thk", readSingle);
    s.FLine_param_a = requiredMember(find, "la", readSingle);
    s.FLine_param_b = requiredMember(find, "lb", readSingle);
    s.FIsVerticalLine = requiredMember(find, "iv", readBool);
    s.FIsHorizontalLine = requiredMember(find, "ih", readBool);
    s.FStartAngle = requiredMember(find, "sta", readSingle);
    s.FSweepAngle = requiredMember(find, "swa", readSingle);
    s.FPrickingIron = iron;
    s.FText = optionalMember(find, "tx", readString, "");
    s.FFontSize = optionalMember(find, "fs", readSingle, 10.0f);
    s.FFontFamily = optionalMember(find, "ff", readString, "Meiryo UI");
    s.FTextStretch = optionalMember(find, "txst", readSingle, 1.0f);
    s.FTextRadius = optionalMember(find, "txrd", readSingle, 0.0f);
    s.FGUID = find("guid") ? requiredMember(find, "guid", readGuid) : TGuid::newGuid();
    s.FName = optionalMember(find, "nm", readString, "");
    s.FGroupID = optionalMember(find, "gid", readInt, 0);
    s.FIsDimensionLine = optionalMember(find, "dim", readBool, false);
    s.FShowArrowSt = optionalMember(find, "arst", readBool, false);
    s.FShowArrowEd = optionalMember(find, "ared", readBool, false);
    s.FStitchIn = optionalMember(find, "StcIn", readPoint, TPointF());
    s.FStitchOut = optionalMember(find, "StcOut", readPoint, TPointF());
    s.FPrevStitchID = optionalMember(find, "PrevStId", readInt, -1);
    s.FNextStitchID = optionalMember(find, "NextStId", readInt, -1);
    s.FMandalaID = optionalMember(find, "manid", readInt, 0);
    s.FMandalaSectionID = optionalMember(find, "msecid", readInt, 0);
    s.FMandalaCenter = optionalMember(find, "mdrctr", readPoint, TPointF());
    s.FNumMandalaSections = optionalMember(find, "nummndl", readInt, 0);
    s.FMandalaRotation = optionalMember(find, "mdrrtt", readSingle, 0.0f);
    s.FLayerID = optionalMember(find, "layer", readInt, 0);
    s.FPalletIndex = optionalMember(find, "plidx", readInt, -1);
    s.FCatalogGUID = optionalMember(find, "ctlg", readGuid, TGuid::empty());
    s.FCatalogRotation = optionalMember(find, "ctlgrt", readSingle, 0.0f);
    s.FShowBezierOffsetSupport = optionalMember(find, "sbzos", readBool, false);
    s.FThreadColor = optionalMember(find, "thcl", readColor, TSV_Path::kDefaultThreadColor);
    s.FAlwaysShowStitchSimulator = optionalMember(find, "asss", readBool, false);
    s.FCatalogScale = optionalMember(find, "ctlgscl", readPoint, TPointF(1, 1));
    // The path data was replaced wholesale; cached bounds belong to the old one.
    s.resetBoundary();
}

} // namespace

void loadJson(TSV_Path& s, const json& obj, const TPrickingIron* iron) {
    if (!obj.is_object())
        throw TKeyError("", "expected a shape object, found " + describeJsonValue(obj));
    loadMembers(
        s, [&obj](const char* key) { return findKey(obj, key); }, iron);
}

void loadJson(TSV_Path& s, const TShapeMembers& members, const TPrickingIron* iron) {
    loadMembers(
        s, [&members](const char* key) { return members.find(key); }, iron);
}

// --- members gathered one by one ---

namespace {

// Every key loadJson reads, and "pr" (the hole's iron, which the caller resolves).
constexpr const char* kShapeKeys[] = {
    "id",       "type",     "sp",    "ep",     "ct",     "w",       "h",      "color", "dash",
    "opc",      "path",     "rt",    "st",     "inv",    "bz1",     "bz2",    "thk",   "la",
    "lb",       "iv",       "ih",    "sta",    "swa",    "tx",      "fs",     "ff",    "txst",
    "txrd",     "guid",     "nm",    "gid",    "dim",    "arst",    "ared",   "StcIn", "StcOut",
    "PrevStId", "NextStId", "manid", "msecid", "mdrctr", "nummndl", "mdrrtt", "layer", "plidx",
    "ctlg",     "ctlgrt",   "sbzos", "thcl",   "asss",   "ctlgscl", "pr"};
constexpr int kShapeKeyCount = int(std::size(kShapeKeys));

const std::unordered_map<std::string_view, int>& slotIndex() {
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        for (int i = 0; i < kShapeKeyCount; ++i)
            m.emplace(kShapeKeys[i], i);
        return m;
    }();
    return index;
}

} // namespace

TShapeMembers::TShapeMembers()
    : FValues(size_t(kShapeKeyCount)), FPresent(size_t(kShapeKeyCount), 0) {}
TShapeMembers::~TShapeMembers() = default;

int TShapeMembers::slotOf(std::string_view key) {
    const auto& index = slotIndex();
    auto it = index.find(key);
    return it == index.end() ? -1 : it->second;
}

json& TShapeMembers::slot(int i) {
    // The caller replaces the whole value, so a repeated key replaces the earlier value
    // as in a parsed object; what an earlier object left in the slot is only storage.
    FPresent[size_t(i)] = 1;
    return FValues[size_t(i)];
}

void TShapeMembers::setString(int i, const std::string& text) {
    json& v = slot(i);
    if (v.is_string())
        v.get_ref<std::string&>().assign(text); // keeps the string's storage
    else
        v = text;
}

int TShapeMembers::slotOf(std::string_view key, int& hint) {
    // Files and loadJson take the keys in nearly the same order: the key after the last
    // one found is tried before the table.
    int i = hint < kShapeKeyCount && key == kShapeKeys[hint] ? hint : slotOf(key);
    if (i >= 0)
        hint = i + 1;
    return i;
}

int TShapeMembers::parsedSlotOf(std::string_view key) {
    return slotOf(key, FParseHint);
}

const json* TShapeMembers::find(const char* key) const {
    int i = slotOf(key, FFindHint);
    return i >= 0 && FPresent[size_t(i)] ? &FValues[size_t(i)] : nullptr;
}

void TShapeMembers::clear() {
    // The values stay as storage for the next object's members of the same kind.
    FParseHint = FFindHint = 0;
    std::fill(FPresent.begin(), FPresent.end(), 0);
}
