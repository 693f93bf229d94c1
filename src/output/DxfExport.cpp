#include "output/DxfExport.h"

#include "infra/FileIO.h"
#include "infra/NumberText.h"
#include "infra/Version.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

const char* const kCRLF = "\r\n";

// Numbers of release 14: shortest general form, up to 15 significant digits.
std::string num(double v) {
    return sv::formatGeneral(v, 15);
}

std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// upper(a).compare(upper(b)), without making the two copies: it runs for every entity.
int compareIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(a[i])));
        const auto cb = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(b[i])));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Inserts `name` into the list kept sorted ignoring case; a name already there in any case
// is ignored (DXF table names are case-insensitive, so two would clash).
void insertSorted(std::vector<std::string>& list, const std::string& name) {
    auto it = std::lower_bound(
        list.begin(), list.end(), name,
        [](const std::string& a, const std::string& b) { return compareIgnoringCase(a, b) < 0; });
    if (it != list.end() && compareIgnoringCase(*it, name) == 0)
        return;
    list.insert(it, name);
}

const std::vector<TDxfGroup> kExtrusion = {{210, "0"}, {220, "0"}, {230, "1"}};

void append(std::vector<TDxfGroup>& to, const std::vector<TDxfGroup>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

double normDeg(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

// Angular distance of two angles in degrees, at most 180.
double angDist(double x, double y) {
    double d = std::abs(y - x);
    return d > 180 ? 360 - d : d;
}

// The file as group code and value lines.
class TDxfText {
public:
    void g(int code, const std::string& value) {
        char buf[16];
        FText.append(buf, std::to_chars(buf, buf + sizeof buf, code).ptr);
        FText += kCRLF;
        FText += value;
        FText += kCRLF;
    }
    void groups(const std::vector<TDxfGroup>& gs) {
        for (const TDxfGroup& x : gs)
            g(x.Code, x.Value);
    }
    std::string& text() { return FText; }

private:
    std::string FText;
};

std::string hexHandle(unsigned h) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", h);
    return buf;
}

} // namespace

// --- line types -------------------------------------------------------------------------

TDxfLineType dxfLineTypeOfDash(TDashStyle dash) {
    switch (dash) {
    case TDashStyle::Dash:
    case TDashStyle::Custom:
        return {"FMX_DASH", {0.5, -0.25}};
    case TDashStyle::Dot:
        return {"FMX_DOT", {0.05, -0.25}};
    case TDashStyle::DashDot:
        return {"FMX_DASHDOT", {0.5, -0.2, 0.05, -0.2}};
    case TDashStyle::DashDotDot:
        return {"FMX_DASHDOTDOT", {0.5, -0.2, 0.05, -0.2, 0.05, -0.2}};
    default:
        return {"CONTINUOUS", {}};
    }
}

TDxfLineStyle::TDxfLineStyle(TDashStyle dash) : FType(dxfLineTypeOfDash(dash)) {}

TDxfLineStyle::TDxfLineStyle(const std::string& lineTypeName) {
    FType.Name = upper(lineTypeName);
    for (TDashStyle d :
         {TDashStyle::Dash, TDashStyle::Dot, TDashStyle::DashDot, TDashStyle::DashDotDot}) {
        TDxfLineType known = dxfLineTypeOfDash(d);
        if (known.Name == FType.Name)
            FType.Pattern = known.Pattern;
    }
}

// --- release 14 -------------------------------------------------------------------------

TDXFR14Writer::TDXFR14Writer() {
    Clear();
}

void TDXFR14Writer::Clear() {
    FEntities.clear();
    FLayers.clear();
    FLinetypes.clear();
    FLTypeDef.clear();
    registerLayer("0");
    registerStyle(TDxfLineStyle("CONTINUOUS"));
}

void TDXFR14Writer::registerLayer(const std::string& name) {
    insertSorted(FLayers, name.empty() ? std::string("0") : name);
}

std::string TDXFR14Writer::registerStyle(const TDxfLineStyle& style) {
    if (style.name().empty())
        return {};
    insertSorted(FLinetypes, style.name());
    FLTypeDef.try_emplace(style.name(), style.pattern()); // the first registration wins
    return style.name();
}

void TDXFR14Writer::addEntity(const char* type, const std::string& layer,
                              const TDxfLineStyle& style, int colorACI,
                              std::vector<TDxfGroup> body) {
    TDxfEntity e;
    e.Type = type;
    e.Layer = layer.empty() ? std::string("0") : layer;
    registerLayer(e.Layer);
    if (colorACI != kColorByLayer)
        e.Style.push_back({62, std::to_string(colorACI)});
    std::string lt = registerStyle(style);
    if (!lt.empty())
        e.Style.push_back({6, lt});
    e.Body = std::move(body);
    FEntities.push_back(std::move(e));
}

void TDXFR14Writer::AddLine(TPointF P1, TPointF P2, const TDxfLineStyle& style, int ColorACI,
                            const std::string& Layer) {
    // A line of no length cuts nothing, but a cutter still pierces the material there.
    if (P1 == P2)
        return;
    std::vector<TDxfGroup> b = {{100, "AcDbLine"}, {10, num(P1.X)}, {20, num(-double(P1.Y))},
                                {30, "0"},         {11, num(P2.X)}, {21, num(-double(P2.Y))},
                                {31, "0"}};
    append(b, kExtrusion);
    addEntity("LINE", Layer, style, ColorACI, std::move(b));
}

void TDXFR14Writer::AddCircle(TPointF Center, const std::string& Layer, const TDxfLineStyle& style,
                              int ColorACI, double Radius) {
    // A circle without size is a point a cutter would pierce and nothing else.
    if (Radius == 0)
        return;
    std::vector<TDxfGroup> b = {{100, "AcDbCircle"},
                                {10, num(Center.X)},
                                {20, num(-double(Center.Y))},
                                {30, "0"},
                                {40, num(Radius)}};
    append(b, kExtrusion);
    addEntity("CIRCLE", Layer, style, ColorACI, std::move(b));
}

void TDXFR14Writer::AddEllipse(TPointF Center, const std::string& Layer, const TDxfLineStyle& style,
                               int ColorACI, double RotationDeg, double MajorRadius,
                               double MinorRadius) {
    double a = std::abs(MajorRadius), b = std::abs(MinorRadius);
    double rot = RotationDeg;
    // The axis ratio must lie in (0, 1]: a taller than wide ellipse has its major axis
    // along the turned y axis, and a flat one (ratio 0) is refused by readers.
    if (b > a) {
        std::swap(a, b);
        rot += 90;
    }
    if (a == 0 || b == 0)
        return;
    double r = degToRad(rot);
    std::vector<TDxfGroup> g = {{100, "AcDbEllipse"},
                                {10, num(Center.X)},
                                {20, num(-double(Center.Y))},
                                {30, "0"},
                                {11, num(a * std::cos(-r))},
                                {21, num(a * std::sin(-r))},
                                {31, "0"}};
    append(g, kExtrusion);
    append(g, {{40, num(b / a)}, {41, "0"}, {42, num(2 * kPi)}});
    addEntity("ELLIPSE", Layer, style, ColorACI, std::move(g));
}

void TDXFR14Writer::AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3,
                                    const TDxfLineStyle& style, int ColorACI,
                                    const std::string& Layer) {
    // The normal (group 210) of a planar spline precedes its flags in the subclass.
    std::vector<TDxfGroup> g = {{100, "AcDbSpline"}};
    append(g, kExtrusion);
    append(g, {{70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}, {74, "0"}});
    for (const char* k : {"0", "0", "0", "0", "1", "1", "1", "1"})
        g.push_back({40, k});
    for (TPointF p : {P0, P1, P2, P3})
        append(g, {{10, num(p.X)}, {20, num(-double(p.Y))}, {30, "0"}});
    addEntity("SPLINE", Layer, style, ColorACI, std::move(g));
}

void TDXFR14Writer::addArc(TPointF Center, TPointF PtA, TPointF PtB, double RadiusTol,
                           double AngleTolDeg, const TDxfLineStyle& style, int ColorACI,
                           const std::string& Layer, double AbsSweepDeg, int sweepSign) {
    const double cx = Center.X, cy = -double(Center.Y);
    const double ax = PtA.X, ay = -double(PtA.Y);
    const double bx = PtB.X, by = -double(PtB.Y);
    double dA = std::hypot(ax - cx, ay - cy);
    double dB = std::hypot(bx - cx, by - cy);
    const bool zeroA = dA <= RadiusTol, zeroB = dB <= RadiusTol;
    if (zeroA && zeroB)
        return;
    if (zeroA)
        dA = dB;
    if (zeroB)
        dB = dA;
    const double radius = (dA + dB) / 2;
    const double gA = normDeg(radToDeg(std::atan2(ay - cy, ax - cx)));
    const double gB = normDeg(radToDeg(std::atan2(by - cy, bx - cx)));
    const double sweep = normDeg(std::abs(AbsSweepDeg));
    if (sweep == 0)
        return;
    const double o = normDeg(gB - gA);
    const double q = normDeg(gA - gB);
    const double tA = angDist(sweep, o);
    const double tB = angDist(sweep, q);
    bool aToB;
    if (std::abs(tA - tB) <= AngleTolDeg)
        // y is flipped, so a drawing sweep towards +y runs clockwise here: from B to A
        // counter-clockwise, the only direction DXF arcs have.
        aToB = sweepSign <= 0;
    else
        aToB = tB > tA;
    const double start = aToB ? gA : gB;
    const double end = aToB ? gB : gA;
    std::vector<TDxfGroup> g = {
        {100, "AcDbCircle"}, {10, num(cx)}, {20, num(cy)}, {30, "0"}, {40, num(radius)}};
    // The extrusion belongs to the circle part of an arc; the angles come after it.
    append(g, kExtrusion);
    append(g, {{100, "AcDbArc"}, {50, num(start)}, {51, num(end)}});
    addEntity("ARC", Layer, style, ColorACI, std::move(g));
}

void TDXFR14Writer::AddArcCenterTwoPointsAbsSweep(TPointF Center, TPointF PtA, TPointF PtB,
                                                  double RadiusTol, double AngleTolDeg,
                                                  const TDxfLineStyle& style, int ColorACI,
                                                  const std::string& Layer, double AbsSweepDeg) {
    addArc(Center, PtA, PtB, RadiusTol, AngleTolDeg, style, ColorACI, Layer, AbsSweepDeg, -1);
}

void TDXFR14Writer::AddArcCenterTwoPointsSweep(TPointF Center, TPointF PtA, TPointF PtB,
                                               double RadiusTol, double AngleTolDeg,
                                               const TDxfLineStyle& style, int ColorACI,
                                               const std::string& Layer, double SweepDeg) {
    addArc(Center, PtA, PtB, RadiusTol, AngleTolDeg, style, ColorACI, Layer, std::abs(SweepDeg),
           SweepDeg > 0 ? 1 : -1);
}

void TDXFR14Writer::AddPathData(const TPathData& Path, const std::string& Layer,
                                const TDxfLineStyle& style, int ColorACI) {
    // A close draws back to the start only from farther away than this in x or y.
    constexpr float kCloseTol = 0.000001f;
    TPointF cur, figureStart;
    for (size_t i = 0; i < Path.count(); ++i) {
        const TPathPoint& e = Path[i];
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            cur = figureStart = e.Point;
            break;
        case TPathPointKind::LineTo:
            AddLine(cur, e.Point, style, ColorACI, Layer);
            cur = e.Point;
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 >= Path.count())
                return; // an incomplete curve ends the walk
            AddBezierSpline(cur, e.Point, Path[i + 1].Point, Path[i + 2].Point, style, ColorACI,
                            Layer);
            cur = Path[i + 2].Point;
            i += 2;
            break;
        case TPathPointKind::Close:
            if (std::abs(cur.X - figureStart.X) > kCloseTol ||
                std::abs(cur.Y - figureStart.Y) > kCloseTol)
                AddLine(cur, figureStart, style, ColorACI, Layer);
            cur = figureStart;
            break;
        }
    }
}

std::string TDXFR14Writer::Text() const {
    // Handles are given in writing order; the header's $HANDSEED names the next free one,
    // so it is written last, in front of the rest.
    unsigned next = 1;
    auto handle = [&next]() { return hexHandle(next++); };
    TDxfText t;

    auto tableStart = [&](const char* name, size_t count) {
        std::string h = handle();
        t.g(0, "TABLE");
        t.g(2, name);
        t.g(5, h);
        t.g(330, "0");
        t.g(100, "AcDbSymbolTable");
        t.g(70, std::to_string(count));
        return h;
    };
    auto recordStart = [&](const char* type, const std::string& owner, const char* subclass,
                           const std::string& name, int handleCode = 5) {
        t.g(0, type);
        t.g(handleCode, handle());
        t.g(330, owner);
        t.g(100, "AcDbSymbolTableRecord");
        t.g(100, subclass);
        t.g(2, name);
        t.g(70, "0");
    };

    t.g(0, "SECTION");
    t.g(2, "TABLES");

    tableStart("VPORT", 0);
    t.g(0, "ENDTAB");

    // Line types: the two every reader expects, then the ones used. "CONTINUOUS" is
    // always among the used ones, so no second "Continuous" is added.
    {
        std::string owner = tableStart("LTYPE", FLinetypes.size() + 2);
        for (const char* special : {"ByBlock", "ByLayer"}) {
            recordStart("LTYPE", owner, "AcDbLinetypeTableRecord", special);
            t.g(3, "");
            t.g(72, "65");
            t.g(73, "0");
            t.g(40, "0");
        }
        for (const std::string& name : FLinetypes) {
            const std::vector<double>& pattern = FLTypeDef.at(name);
            double total = 0;
            for (double v : pattern)
                total += std::abs(v);
            recordStart("LTYPE", owner, "AcDbLinetypeTableRecord", name);
            t.g(3, "FMX dash");
            t.g(72, "65");
            t.g(73, std::to_string(pattern.size()));
            t.g(40, num(total));
            for (double v : pattern) {
                t.g(49, num(v));
                t.g(74, "0"); // a plain dash or gap, no embedded shape or text
            }
        }
        t.g(0, "ENDTAB");
    }

    {
        std::string owner = tableStart("LAYER", FLayers.size());
        for (const std::string& name : FLayers) {
            recordStart("LAYER", owner, "AcDbLayerTableRecord", name);
            t.g(62, "7");
            t.g(6, "CONTINUOUS");
        }
        t.g(0, "ENDTAB");
    }

    {
        std::string owner = tableStart("STYLE", 1);
        recordStart("STYLE", owner, "AcDbTextStyleTableRecord", "Standard");
        t.groups({{40, "0"}, {41, "1"}, {50, "0"}, {71, "0"}, {42, "2.5"}, {3, "txt"}, {4, ""}});
        t.g(0, "ENDTAB");
    }

    tableStart("VIEW", 0);
    t.g(0, "ENDTAB");
    tableStart("UCS", 0);
    t.g(0, "ENDTAB");

    {
        std::string owner = tableStart("APPID", 1);
        recordStart("APPID", owner, "AcDbRegAppTableRecord", "ACAD");
        t.g(0, "ENDTAB");
    }

    {
        std::string owner = tableStart("DIMSTYLE", 1);
        // Dimension styles carry their handle in group 105.
        recordStart("DIMSTYLE", owner, "AcDbDimStyleTableRecord", "Standard", 105);
        t.g(0, "ENDTAB");
    }

    std::string modelSpace, paperSpace;
    {
        std::string owner = tableStart("BLOCK_RECORD", 2);
        for (std::string* h : {&modelSpace, &paperSpace}) {
            t.g(0, "BLOCK_RECORD");
            *h = handle();
            t.g(5, *h);
            t.g(330, owner);
            t.g(100, "AcDbSymbolTableRecord");
            t.g(100, "AcDbBlockTableRecord");
            t.g(2, h == &modelSpace ? "*Model_Space" : "*Paper_Space");
        }
        t.g(0, "ENDTAB");
    }
    t.g(0, "ENDSEC");

    t.g(0, "SECTION");
    t.g(2, "BLOCKS");
    for (const std::string* h : {&modelSpace, &paperSpace}) {
        const bool paper = h == &paperSpace;
        const char* name = paper ? "*Paper_Space" : "*Model_Space";
        t.g(0, "BLOCK");
        t.g(5, handle());
        t.g(330, *h);
        t.g(100, "AcDbEntity");
        if (paper)
            t.g(67, "1");
        t.g(8, "0");
        t.g(100, "AcDbBlockBegin");
        t.g(2, name);
        t.g(70, "0");
        t.groups({{10, "0"}, {20, "0"}, {30, "0"}});
        t.g(3, name);
        t.g(1, "");
        t.g(0, "ENDBLK");
        t.g(5, handle());
        t.g(330, *h);
        t.g(100, "AcDbEntity");
        if (paper)
            t.g(67, "1");
        t.g(8, "0");
        t.g(100, "AcDbBlockEnd");
    }
    t.g(0, "ENDSEC");

    t.g(0, "SECTION");
    t.g(2, "ENTITIES");
    for (const TDxfEntity& e : FEntities) {
        t.g(0, e.Type);
        t.g(5, handle());
        t.g(330, modelSpace);
        t.g(100, "AcDbEntity");
        t.g(8, e.Layer);
        t.groups(e.Style);
        t.groups(e.Body);
    }
    t.g(0, "ENDSEC");

    t.g(0, "SECTION");
    t.g(2, "OBJECTS");
    {
        std::string root = handle();
        std::string groups = handle();
        t.g(0, "DICTIONARY");
        t.g(5, root);
        t.g(330, "0");
        t.g(100, "AcDbDictionary");
        t.g(3, "ACAD_GROUP");
        t.g(350, groups);
        t.g(0, "DICTIONARY");
        t.g(5, groups);
        t.g(330, root);
        t.g(100, "AcDbDictionary");
    }
    t.g(0, "ENDSEC");
    t.g(0, "EOF");

    TDxfText head;
    head.g(0, "SECTION");
    head.g(2, "HEADER");
    head.g(9, "$ACADVER");
    head.g(1, "AC1014");
    head.g(9, "$HANDSEED");
    head.g(5, hexHandle(next));
    head.g(0, "ENDSEC");
    return head.text() + t.text();
}

void TDXFR14Writer::SaveToFile(const std::string& FileName) const {
    sv::writeFileAtomically(FileName, Text());
}

// --- release 12 -------------------------------------------------------------------------

namespace {
std::string f3(double v) {
    return fixedText(v, 3);
}
} // namespace

TDXFR12Text::TDXFR12Text(bool invertY) : FSign(invertY ? -1.0 : 1.0) {}

void TDXFR12Text::AddLine(TPointF p1, TPointF p2) {
    std::string x1 = f3(p1.X), y1 = f3(FSign * p1.Y), x2 = f3(p2.X), y2 = f3(FSign * p2.Y);
    // A line of no length in the file cuts nothing, but a cutter still pierces there;
    // flattened curves begin with such a piece.
    if (x1 == x2 && y1 == y2)
        return;
    for (const std::string& line : {std::string("0"), std::string("LINE"), std::string("8"),
                                    std::string("Layer1"), std::string("10"), x1, std::string("20"),
                                    y1, std::string("11"), x2, std::string("21"), y2}) {
        FEntities += line;
        FEntities += kCRLF;
    }
}

void TDXFR12Text::AddCircle(TPointF center, double radius) {
    if (f3(radius) == f3(0)) // a point a cutter would pierce, no circle
        return;
    for (const std::string& line :
         {std::string("0"), std::string("CIRCLE"), std::string("8"), std::string("Layer1"),
          std::string("10"), f3(center.X), std::string("20"), f3(FSign * center.Y),
          std::string("40"), f3(radius)}) {
        FEntities += line;
        FEntities += kCRLF;
    }
}

void TDXFR12Text::AddIntervals(const TSV_Path& s) {
    // The straight pieces of the outline flattened as for measuring, and in addition the
    // piece a close draws back to its subpath's start: measuring leaves that piece out,
    // but a cutter must not leave a closed outline open.
    constexpr float kMeasureFlatness = 0.25f;
    TPathData flat = s.FData.flattened(kMeasureFlatness);
    TPointF cur, figureStart;
    for (const TPathPoint& e : flat) {
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            cur = figureStart = e.Point;
            break;
        case TPathPointKind::LineTo:
            AddLine(cur, e.Point);
            cur = e.Point;
            break;
        case TPathPointKind::Close:
            AddLine(cur, figureStart);
            cur = figureStart;
            break;
        case TPathPointKind::CurveTo: // none left after flattening
            break;
        }
    }
}

std::string TDXFR12Text::Text() const {
    std::string t;
    auto lines = [&t](std::initializer_list<const char*> ls) {
        for (const char* l : ls) {
            t += l;
            t += kCRLF;
        }
    };
    std::string comment =
        std::string("DXF R12 generated by ") + sv::kProductName + " v" + sv::kProductVersion + ".";
    lines({"999", comment.c_str()});
    lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC"});
    lines({"0",  "SECTION", "2", "TABLES",     "0", "TABLE",  "2",  "LAYER",
           "70", "1",       "0", "LAYER",      "2", "Layer1", "70", "0",
           "62", "5",       "6", "CONTINUOUS", "0", "ENDTAB", "0",  "ENDSEC"});
    lines({"0", "SECTION", "2", "ENTITIES"});
    t += FEntities;
    lines({"0", "ENDSEC", "0", "EOF"});
    return t;
}

// --- shapes -----------------------------------------------------------------------------

void addToDXF(const TSV_Path& s, TDXFR12Text* r12, TDXFR14Writer* r14, const std::string& layer,
              float dotRadius, bool holesAsDots) {
    // An arc end closer to the centre than kArcRadiusTol counts as lying on it (the other
    // end gives the radius); sweeps that fit both ways round within kArcAngleTolDeg are a
    // tie, decided by the sign of the sweep.
    constexpr double kArcRadiusTol = 0.0001;
    constexpr double kArcAngleTolDeg = 0.00001;
    const int byLayer = TDXFR14Writer::kColorByLayer;
    const std::string& type = s.FShapeType;
    const bool asDot = type == TSV_Path::kDot || (type == TSV_Path::kHole && holesAsDots);
    const bool circle = type == TSV_Path::kEllipse && s.FWidth == s.FHeight;

    if (r12) {
        if (type == TSV_Path::kLine)
            r12->AddLine(s.FStartPt, s.FEndPt);
        else if (circle)
            r12->AddCircle(s.FCenter, s.FWidth / 2.0);
        else if (asDot)
            r12->AddCircle(s.FCenter, dotRadius);
        else
            r12->AddIntervals(s);
    }
    if (r14) {
        const TDxfLineStyle style(s.FDash);
        if (type == TSV_Path::kLine)
            r14->AddLine(s.FStartPt, s.FEndPt, style, byLayer, layer);
        else if (type == TSV_Path::kBezier)
            r14->AddBezierSpline(s.FStartPt, s.FBezierCp1, s.FBezierCp2, s.FEndPt, style, byLayer,
                                 layer);
        else if (type == TSV_Path::kArc)
            r14->AddArcCenterTwoPointsSweep(s.FCenter, s.FStartPt, s.FEndPt, kArcRadiusTol,
                                            kArcAngleTolDeg, style, byLayer, layer, s.FSweepAngle);
        else if (circle)
            r14->AddCircle(s.FCenter, layer, style, byLayer, s.FWidth / 2.0);
        else if (type == TSV_Path::kEllipse)
            r14->AddEllipse(s.FCenter, layer, style, byLayer, s.FRotation, s.FWidth / 2.0,
                            s.FHeight / 2.0);
        else if (asDot)
            r14->AddCircle(s.FCenter, layer, style, byLayer, dotRadius);
        else
            r14->AddPathData(s.FData, layer, style, byLayer);
    }
}

void TDxfSink::writeAlone(const TSV_Path& shape, TAlphaColor /*color*/) {
    // DXF entities take their look from the layer, so the colour plays no part here.
    addToDXF(shape, FR12, FR14, std::to_string(shape.FPalletIndex), FOptions.dotRadius(),
             FOptions.rbHole_AsDot);
}

void TDxfSink::writeChained(const TSV_Path& shape, bool /*continuing*/, bool /*last*/) {
    addToDXF(shape, FR12, FR14, std::to_string(shape.FPalletIndex), FOptions.dotRadius(),
             FOptions.rbHole_AsDot);
}
