#pragma once

// DXF output of the export, in two releases:
//  - release 12: a plain text of LINE and CIRCLE entities on one layer "Layer1", y flipped
//    or not as the user chooses;
//  - release 14 (TDXFR14Writer): one layer per line type (named by the palette index), line
//    types for the dash styles, and splines, arcs and ellipses kept as such; y always
//    flipped. The file carries the tables, blocks, handles, owners, subclass markers and
//    the root dictionary a release 14 reader needs, so that strict readers load it as it
//    is instead of repairing it.
// Both are ASCII with CR LF line ends, one group code line and one value line per pair.

#include "model/PathData.h"
#include "model/SV_Path.h"
#include "output/ExportOptions.h"
#include "output/ExportShapes.h"

#include <map>
#include <string>
#include <vector>

// The line type a dash style is written with: "FMX_DASH" (dash and custom), "FMX_DOT",
// "FMX_DASHDOT", "FMX_DASHDOTDOT", or "CONTINUOUS" (solid and anything else) with no
// pattern. Pattern values are dash lengths (positive) and gaps (negative).
struct TDxfLineType {
    std::string Name;
    std::vector<double> Pattern;
};
TDxfLineType dxfLineTypeOfDash(TDashStyle dash);

// The line style of one entity: none (the layer's), a canvas dash style, or a line type
// by name (upper-cased; the dash line types' patterns are known by name, other names get
// none).
class TDxfLineStyle {
public:
    TDxfLineStyle() = default;
    // Implicit on purpose: wherever a line style is asked for, a dash style will do.
    TDxfLineStyle(TDashStyle dash);
    TDxfLineStyle(const std::string& lineTypeName);
    TDxfLineStyle(const char* lineTypeName) : TDxfLineStyle(std::string(lineTypeName)) {}

    const std::string& name() const { return FType.Name; }
    const std::vector<double>& pattern() const { return FType.Pattern; }

private:
    TDxfLineType FType;
};

// One group: code and value text.
struct TDxfGroup {
    int Code;
    std::string Value;
    bool operator==(const TDxfGroup&) const = default;
};

// One entity of the ENTITIES section as added: its type, layer, style groups (62 colour,
// 6 line type) and the groups of its geometry with their subclass markers. Handles and
// owners are given when the file is written.
struct TDxfEntity {
    std::string Type;
    std::string Layer;
    std::vector<TDxfGroup> Style;
    std::vector<TDxfGroup> Body;
};

class TDXFR14Writer {
public:
    // AutoCAD colour index meaning "by layer"; it is not written.
    static constexpr int kColorByLayer = 256;

    // Registers layer "0" and line type "CONTINUOUS".
    TDXFR14Writer();
    // Empties everything and registers "0" and "CONTINUOUS" again.
    void Clear();

    // Every y given to the Add operations is negated before it is written.
    void AddLine(TPointF P1, TPointF P2, const TDxfLineStyle& style = {},
                 int ColorACI = kColorByLayer, const std::string& Layer = "0");
    void AddCircle(TPointF Center, const std::string& Layer, const TDxfLineStyle& style,
                   int ColorACI, double Radius);
    // Nothing when the major radius is 0.
    void AddEllipse(TPointF Center, const std::string& Layer, const TDxfLineStyle& style,
                    int ColorACI, double RotationDeg, double MajorRadius, double MinorRadius);
    void AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const TDxfLineStyle& style,
                         int ColorACI, const std::string& Layer);
    // The arc about Center from PtA to PtB that sweeps AbsSweepDeg degrees, either way
    // round: the way whose angular distance matches the sweep better is taken, A to B on a
    // tie. Nothing for a zero radius or sweep.
    void AddArcCenterTwoPointsAbsSweep(TPointF Center, TPointF PtA, TPointF PtB, double RadiusTol,
                                       double AngleTolDeg, const TDxfLineStyle& style, int ColorACI,
                                       const std::string& Layer, double AbsSweepDeg);
    // As above, but with the signed sweep of the drawing (positive from +x towards +y, y
    // down): a tie (a half circle, where both ways are equally long) is decided by the
    // sign instead of always going from A to B, which put every other half circle on the
    // wrong side of its chord.
    void AddArcCenterTwoPointsSweep(TPointF Center, TPointF PtA, TPointF PtB, double RadiusTol,
                                    double AngleTolDeg, const TDxfLineStyle& style, int ColorACI,
                                    const std::string& Layer, double SweepDeg);
    // LINE per line-to, SPLINE per curve, LINE back to the figure start for a close when
    // the current point is elsewhere.
    void AddPathData(const TPathData& Path, const std::string& Layer, const TDxfLineStyle& style,
                     int ColorACI);

    // The whole file.
    std::string Text() const;
    // Writes Text() atomically; throws sv::TFileError.
    void SaveToFile(const std::string& FileName) const;

    // Layer names, sorted ignoring case, "0" always among them.
    const std::vector<std::string>& Layers() const { return FLayers; }
    // Line type names used (upper case), sorted ignoring case, "CONTINUOUS" always among them.
    const std::vector<std::string>& Linetypes() const { return FLinetypes; }
    const std::map<std::string, std::vector<double>>& LTypeDef() const { return FLTypeDef; }
    const std::vector<TDxfEntity>& Entities() const { return FEntities; }

private:
    void registerLayer(const std::string& name);
    // The name to write for the style ("" for none), registered with its pattern.
    std::string registerStyle(const TDxfLineStyle& style);
    void addEntity(const char* type, const std::string& layer, const TDxfLineStyle& style,
                   int colorACI, std::vector<TDxfGroup> body);
    void addArc(TPointF Center, TPointF PtA, TPointF PtB, double RadiusTol, double AngleTolDeg,
                const TDxfLineStyle& style, int ColorACI, const std::string& Layer,
                double AbsSweepDeg, int sweepSign);

    std::vector<TDxfEntity> FEntities;
    std::vector<std::string> FLayers;
    std::vector<std::string> FLinetypes;
    std::map<std::string, std::vector<double>> FLTypeDef;
};

// The release 12 text: header with $ACADVER AC1009, a layer table with "Layer1", and LINE
// and CIRCLE entities on that layer; numbers with three decimals; y multiplied by -1 when
// `invertY`, x never changed.
class TDXFR12Text {
public:
    explicit TDXFR12Text(bool invertY);
    void AddLine(TPointF p1, TPointF p2);
    void AddCircle(TPointF center, double radius);
    // One LINE per straight piece of the shape's outline flattened (its interval list),
    // and one for each close that does not end where its subpath began.
    void AddIntervals(const TSV_Path& s);
    std::string Text() const;

private:
    double FSign;
    std::string FEntities;
};

// Writes one shape into the release 12 text or the release 14 writer (whichever is given):
// release 14 puts it on the layer `layer` with the shape's dash style.
void addToDXF(const TSV_Path& s, TDXFR12Text* r12, TDXFR14Writer* r14, const std::string& layer,
              float dotRadius, bool holesAsDots);

// Hands the shapes of an export to one of the two DXF forms; chains are written shape by
// shape.
class TDxfSink : public TExportSink {
public:
    TDxfSink(TDXFR12Text* r12, TDXFR14Writer* r14, const TExportOptions& opt)
        : FR12(r12), FR14(r14), FOptions(opt) {}
    void writeAlone(const TSV_Path& shape, TAlphaColor color) override;
    void writeChained(const TSV_Path& shape, bool continuing, bool last) override;

private:
    TDXFR12Text* FR12;
    TDXFR14Writer* FR14;
    const TExportOptions& FOptions;
};
