#include "output/SvgExport.h"

#include "files/ValueText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

bool isType(const TSV_Path& s, const char* type) {
    return s.FShapeType == type;
}

std::string f3(double v) {
    return fixedText(v, 3);
}

std::string f4(double v) {
    return fixedText(v, 4);
}

std::string xy3(TPointF p) {
    return f3(p.X) + "," + f3(p.Y);
}

std::string xy4(TPointF p) {
    return f4(p.X) + "," + f4(p.Y);
}

std::string attr(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

std::string dashAttr(const TSV_Path& s) {
    std::string d = svgDashArray(s);
    return d.empty() ? std::string() : attr("stroke-dasharray", d);
}

std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
    return buf;
}

std::string rgbHex(TAlphaColor c) {
    return "#" + hex2(c >> 16) + hex2(c >> 8) + hex2(c);
}

// Stroke thickness in the file: the canvas thickness scaled to millimetres.
std::string strokeWidth(const TSV_Path& s) {
    return f3(double(s.FThickness) * 0.1);
}

// "M sx,sy C c1 c2 e" of a single cubic, without trailing blank.
std::string bezierPathData(TPointF st, TPointF c1, TPointF c2, TPointF ep) {
    return "M" + xy3(st) + " C" + xy3(c1) + " " + xy3(c2) + " " + xy3(ep);
}

// The arc of `s` as cubic pieces of at most a quarter turn, from its start. The start
// angle is taken from the start point rather than FStartAngle: turning an arc round swaps
// its ends but leaves FStartAngle as it was until the arc is rebuilt.
TPathData arcPieces(const TSV_Path& s) {
    TPathData d;
    double a0 = std::atan2(double(s.FStartPt.Y) - s.FCenter.Y, double(s.FStartPt.X) - s.FCenter.X);
    d.addArc(s.FCenter, s.FWidth, s.FHeight, a0, degToRad(s.FSweepAngle));
    return d;
}

} // namespace

std::string svgDashArray(const TSV_Path& s) {
    if (!s.FExportStrokeDashToSVG)
        return {};
    switch (s.FDash) {
    case TDashStyle::Dash:
        return "3 1";
    case TDashStyle::Dot:
        return "1";
    case TDashStyle::DashDot:
        return "3 1 1 1";
    case TDashStyle::DashDotDot:
        return "3 1 1 1 1 1";
    default:
        return {};
    }
}

std::string svgColorText(TAlphaColor c) {
    TAlphaColor opaque = c | 0xFF000000u;
    if (const char* name = sv::colorName(opaque)) {
        std::string s(name);
        for (char& ch : s)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }
    return rgbHex(c);
}

std::string svgOpacityText(TAlphaColor c) {
    unsigned alpha = c >> 24;
    if (alpha == 0xFF)
        return {};
    return f3(alpha / 255.0);
}

std::string svgChainPathText(const TSV_Path& s, bool continuing) {
    std::string t;
    if (isType(s, TSV_Path::kArc)) {
        TPathData d = arcPieces(s);
        if (!continuing)
            t += "M" + xy4(d.isEmpty() ? s.FStartPt : d[0].Point) + " ";
        // addArc writes one move-to and then curves, three entries each.
        for (size_t i = 1; i + 2 < d.count(); i += 3)
            t +=
                "C" + xy4(d[i].Point) + " " + xy4(d[i + 1].Point) + " " + xy4(d[i + 2].Point) + " ";
        return t;
    }
    if (!continuing)
        t += "M" + xy3(s.FStartPt) + " ";
    if (isType(s, TSV_Path::kLine))
        t += "L" + xy3(s.FEndPt) + " ";
    else if (isType(s, TSV_Path::kBezier))
        t += "C" + xy3(s.FBezierCp1) + " " + xy3(s.FBezierCp2) + " " + xy3(s.FEndPt) + " ";
    return t;
}

std::string svgAloneElement(const TSV_Path& s, TAlphaColor color, const TExportOptions& opt) {
    std::string e;
    const bool asDot =
        isType(s, TSV_Path::kDot) || (isType(s, TSV_Path::kHole) && opt.rbHole_AsDot);
    if (isType(s, TSV_Path::kLine)) {
        e = "<line" + attr("x1", f3(s.FStartPt.X)) + attr("y1", f3(s.FStartPt.Y)) +
            attr("x2", f3(s.FEndPt.X)) + attr("y2", f3(s.FEndPt.Y)) + dashAttr(s);
    } else if (isType(s, TSV_Path::kBezier)) {
        e = "<path" + attr("d", bezierPathData(s.FStartPt, s.FBezierCp1, s.FBezierCp2, s.FEndPt)) +
            attr("fill", "none") + dashAttr(s);
    } else if (isType(s, TSV_Path::kArc) && std::abs(s.FSweepAngle) <= 90) {
        std::unique_ptr<TSV_Path> c = s.createCopy();
        c->convertArcToBezier();
        e = "<path" +
            attr("d", bezierPathData(c->FStartPt, c->FBezierCp1, c->FBezierCp2, c->FEndPt)) +
            attr("fill", "none") + dashAttr(s);
    } else if (isType(s, TSV_Path::kArc) && std::abs(s.FSweepAngle) <= 180) {
        // One cubic strays from a circle by 0.03 % of the radius at a quarter turn but by
        // 1.8 % at a half turn (almost 2 mm on a 100 mm radius): a cutter would cut it.
        // Pieces of at most a quarter turn, as in chains.
        const TPathData d = arcPieces(s);
        std::string data = "M" + xy3(d.isEmpty() ? s.FStartPt : d[0].Point);
        for (size_t i = 1; i + 2 < d.count(); i += 3)
            data += " C" + xy3(d[i].Point) + " " + xy3(d[i + 1].Point) + " " + xy3(d[i + 2].Point);
        e = "<path" + attr("d", data) + attr("fill", "none") + dashAttr(s);
    } else if (isType(s, TSV_Path::kEllipse) && s.FWidth != s.FHeight) {
        e = "<ellipse" + attr("cx", f3(s.FCenter.X)) + attr("cy", f3(s.FCenter.Y)) +
            attr("rx", f3(s.FWidth / 2.0)) + attr("ry", f3(s.FHeight / 2.0)) +
            attr("fill", "none") + dashAttr(s);
    } else if (isType(s, TSV_Path::kEllipse)) {
        e = "<circle" + attr("cx", f3(s.FCenter.X)) + attr("cy", f3(s.FCenter.Y)) +
            attr("r", f3(s.FWidth / 2.0)) + attr("fill", "none") + dashAttr(s);
    } else if (asDot) {
        e = "<circle" + attr("cx", f3(s.FCenter.X)) + attr("cy", f3(s.FCenter.Y)) +
            attr("r", fixedText(opt.dotRadius(), 2)) + attr("fill", "none");
    } else {
        // Arcs of more than half a turn, holes as they are, templates and texts: the
        // outline itself.
        e = "<path" + attr("d", s.FData.toText()) + attr("fill", "none") + dashAttr(s);
    }
    e += attr("stroke", svgColorText(color));
    std::string opacity = svgOpacityText(color);
    if (!opacity.empty())
        e += attr("stroke-opacity", opacity);
    e += attr("stroke-width", strokeWidth(s)) + "/>";
    return e;
}

TRectF svgPageRect(const TRectF& bounds) {
    TRectF r = bounds;
    // A side shorter than this prints as "0.000" and leaves the page without that size.
    constexpr float kShortestPrintable = 0.001f;
    const float half = TSvgDocument::kMinPageExtent / 2;
    if (r.Width() < kShortestPrintable) {
        float c = (r.Left + r.Right) / 2;
        r.Left = c - half;
        r.Right = c + half;
    }
    if (r.Height() < kShortestPrintable) {
        float c = (r.Top + r.Bottom) / 2;
        r.Top = c - half;
        r.Bottom = c + half;
    }
    return r;
}

TSvgDocument::TSvgDocument(const TRectF& bounds, const TExportOptions& opt)
    : FPage(svgPageRect(bounds)), FOptions(opt) {}

void TSvgDocument::writeAlone(const TSV_Path& shape, TAlphaColor color) {
    FElements += "    " + svgAloneElement(shape, color, FOptions) + "\n";
}

void TSvgDocument::writeChained(const TSV_Path& shape, bool continuing, bool last) {
    FChain += svgChainPathText(shape, continuing);
    if (!last)
        return;
    // The chain takes the look of its last shape; chains only join shapes of one line type.
    FElements += "    <path" + attr("d", FChain) + attr("fill", "none") + dashAttr(shape) +
                 attr("stroke", rgbHex(shape.FColor)) + attr("stroke-width", strokeWidth(shape)) +
                 "/>\n";
    FChain.clear();
}

std::string TSvgDocument::text() const {
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t += "<svg xmlns=\"http://www.w3.org/2000/svg\"" + attr("width", f3(FPage.Width()) + "mm") +
         attr("height", f3(FPage.Height()) + "mm") + attr("version", "1.1") +
         attr("viewBox", f3(FPage.Left) + " " + f3(FPage.Top) + " " + f3(FPage.Width()) + " " +
                             f3(FPage.Height())) +
         attr("preserveAspectRatio", "none") + ">\n";
    t += "  <desc></desc>\n";
    t += "  <g>\n" + FElements + "  </g>\n";
    t += "</svg>\n";
    return t;
}
