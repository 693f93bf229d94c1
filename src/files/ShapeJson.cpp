#include "files/ShapeJson.h"

#include "files/ValueText.h"
#include "infra/NumberText.h"
#include "stitching/PrickingIron.h"

#include <nlohmann/json.hpp>

#include <cmath>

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

void toJson(const TSV_Path& s, TJsonWriter& w) {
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

void loadJson(TSV_Path& s, const json& obj, const TPrickingIron* iron) {
    if (!obj.is_object())
        throw TKeyError("", "expected a shape object, found " + describeJsonValue(obj));
    s.FID = requiredKey(obj, "id", readInt);
    s.FShapeType = requiredKey(obj, "type", readString);
    s.FStartPt = requiredKey(obj, "sp", readPoint);
    s.FEndPt = requiredKey(obj, "ep", readPoint);
    s.FCenter = requiredKey(obj, "ct", readPoint);
    s.FWidth = requiredKey(obj, "w", readSingle);
    s.FHeight = requiredKey(obj, "h", readSingle);
    s.FColor = requiredKey(obj, "color", readColor);
    s.FDash = requiredKey(obj, "dash", readDash);
    s.FOpacity = optionalKey(obj, "opc", readSingle, 0.5f);
    s.FData = requiredKey(obj, "path", readPath);
    s.FRotation = requiredKey(obj, "rt", readSingle);
    s.FStitchType = requiredKey(obj, "st", readString);
    s.FStitchInversed = requiredKey(obj, "inv", readBool);
    s.FBezierCp1 = requiredKey(obj, "bz1", readPoint);
    s.FBezierCp2 = requiredKey(obj, "bz2", readPoint);
    s.FThickness = requiredKey(obj, "thk", readSingle);
    s.FLine_param_a = requiredKey(obj, "la", readSingle);
    s.FLine_param_b = requiredKey(obj, "lb", readSingle);
    s.FIsVerticalLine = requiredKey(obj, "iv", readBool);
    s.FIsHorizontalLine = requiredKey(obj, "ih", readBool);
    s.FStartAngle = requiredKey(obj, "sta", readSingle);
    s.FSweepAngle = requiredKey(obj, "swa", readSingle);
    s.FPrickingIron = iron;
    s.FText = optionalKey(obj, "tx", readString, "");
    s.FFontSize = optionalKey(obj, "fs", readSingle, 10.0f);
    s.FFontFamily = optionalKey(obj, "ff", readString, "Meiryo UI");
    s.FTextStretch = optionalKey(obj, "txst", readSingle, 1.0f);
    s.FTextRadius = optionalKey(obj, "txrd", readSingle, 0.0f);
    s.FGUID = findKey(obj, "guid") ? requiredKey(obj, "guid", readGuid) : TGuid::newGuid();
    s.FName = optionalKey(obj, "nm", readString, "");
    s.FGroupID = optionalKey(obj, "gid", readInt, 0);
    s.FIsDimensionLine = optionalKey(obj, "dim", readBool, false);
    s.FShowArrowSt = optionalKey(obj, "arst", readBool, false);
    s.FShowArrowEd = optionalKey(obj, "ared", readBool, false);
    s.FStitchIn = optionalKey(obj, "StcIn", readPoint, TPointF());
    s.FStitchOut = optionalKey(obj, "StcOut", readPoint, TPointF());
    s.FPrevStitchID = optionalKey(obj, "PrevStId", readInt, -1);
    s.FNextStitchID = optionalKey(obj, "NextStId", readInt, -1);
    s.FMandalaID = optionalKey(obj, "manid", readInt, 0);
    s.FMandalaSectionID = optionalKey(obj, "msecid", readInt, 0);
    s.FMandalaCenter = optionalKey(obj, "mdrctr", readPoint, TPointF());
    s.FNumMandalaSections = optionalKey(obj, "nummndl", readInt, 0);
    s.FMandalaRotation = optionalKey(obj, "mdrrtt", readSingle, 0.0f);
    s.FLayerID = optionalKey(obj, "layer", readInt, 0);
    s.FPalletIndex = optionalKey(obj, "plidx", readInt, -1);
    s.FCatalogGUID = optionalKey(obj, "ctlg", readGuid, TGuid::empty());
    s.FCatalogRotation = optionalKey(obj, "ctlgrt", readSingle, 0.0f);
    s.FShowBezierOffsetSupport = optionalKey(obj, "sbzos", readBool, false);
    s.FThreadColor = optionalKey(obj, "thcl", readColor, TSV_Path::kDefaultThreadColor);
    s.FAlwaysShowStitchSimulator = optionalKey(obj, "asss", readBool, false);
    s.FCatalogScale = optionalKey(obj, "ctlgscl", readPoint, TPointF(1, 1));
    // The path data was replaced wholesale; cached bounds belong to the old one.
    s.resetBoundary();
}
