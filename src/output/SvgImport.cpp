// Reading SVG drawings: the element walk over pugixml's tree, transforms, lengths, and
// making shapes of the outlines.
#include "output/SvgImport.h"

#include "infra/FileIO.h"
#include "model/Geometry.h"
#include "model/OffsetGeometry.h"
#include "model/TextLayout.h"
#include "output/SvgStyleSheet.h"
#include "output/SvgText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

bool isWsp(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void skipWsp(std::string_view s, size_t& i) {
    while (i < s.size() && isWsp(s[i]))
        ++i;
}

// Blanks, at most one comma, blanks.
void skipCommaWsp(std::string_view s, size_t& i) {
    skipWsp(s, i);
    if (i < s.size() && s[i] == ',') {
        ++i;
        skipWsp(s, i);
    }
}

// One number of the SVG grammar at s[i]: sign, digits, fraction, exponent. Advances `i`.
bool readNumber(std::string_view s, size_t& i, double& out) {
    size_t j = i;
    bool negative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
        negative = s[j] == '-';
        ++j;
    }
    const size_t start = j;
    bool digits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
        ++j;
        digits = true;
    }
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            ++j;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-'))
            ++k;
        if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            while (k < s.size() && s[k] >= '0' && s[k] <= '9')
                ++k;
            j = k;
        }
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + j, v);
    if (ptr != s.data() + j || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return false;
    if (!std::isfinite(v))
        return false;
    out = negative ? -v : v;
    i = j;
    return true;
}

// Numbers separated by blanks and/or commas, as in "points" and "viewBox". Reading stops
// at the first thing that is not a number, keeping what came before (as SVG renders up
// to an error).
std::vector<double> readNumberList(std::string_view s) {
    std::vector<double> out;
    size_t i = 0;
    skipWsp(s, i);
    double v = 0;
    while (i < s.size() && readNumber(s, i, v)) {
        out.push_back(v);
        skipCommaWsp(s, i);
    }
    return out;
}

// An attribute's leading number ("12.5", "12.5px"); `fallback` when it is absent or
// unreadable.
double numberAttr(const pugi::xml_node& n, const char* name, double fallback) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return fallback;
    std::string_view s = a.value();
    size_t i = 0;
    skipWsp(s, i);
    double v = 0;
    return readNumber(s, i, v) ? v : fallback;
}

// The element's name without an "svg:" prefix; "" for elements of other namespaces
// (editor metadata such as "sodipodi:namedview").
std::string_view localName(const pugi::xml_node& n) {
    std::string_view name = n.name();
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return name;
    if (name.substr(0, colon) == "svg")
        return name.substr(colon + 1);
    return {};
}

std::string trimmed(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && isWsp(s[a]))
        ++a;
    while (b > a && isWsp(s[b - 1]))
        --b;
    return std::string(s.substr(a, b - a));
}

// A presentation property as CSS cascades it: the "style" declarations over the style
// sheets' rules (an !important rule over both) over the attribute. Only the value is
// returned; style never contributes geometry.
std::string property(const pugi::xml_node& n, const char* name, const TSvgStyleSheet& sheet) {
    std::string value = trimmed(n.attribute(name).value());
    if (std::optional<TSvgStyleSheet::TValue> v = sheet.value(
            localName(n), n.attribute("class").value(), n.attribute("id").value(), name)) {
        if (v->Important)
            return v->Value;
        value = std::move(v->Value);
    }
    std::string_view style = n.attribute("style").value();
    size_t i = 0;
    const size_t len = std::strlen(name);
    while (i < style.size()) {
        size_t end = style.find(';', i);
        if (end == std::string_view::npos)
            end = style.size();
        std::string_view decl = style.substr(i, end - i);
        const size_t colon = decl.find(':');
        if (colon != std::string_view::npos && trimmed(decl.substr(0, colon)).size() == len &&
            trimmed(decl.substr(0, colon)) == name)
            value = trimmed(decl.substr(colon + 1));
        i = end + 1;
    }
    return value;
}

// A font-size value in user units, against the inherited size: a length (px and no unit
// are user units, absolute units at 96 px per inch), em, ex (half an em), a percentage,
// or a CSS keyword. Nothing for values CSS would ignore (unreadable, negative), which
// leaves the inherited size.
std::optional<double> svgFontSize(std::string_view text, double parent) {
    const std::string t = trimmed(text);
    static constexpr std::pair<std::string_view, double> keywords[] = {
        {"xx-small", 9}, {"x-small", 10}, {"small", 13},    {"medium", 16},
        {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
    for (const auto& [name, px] : keywords)
        if (t == name)
            return px;
    if (t == "smaller")
        return parent / 1.2;
    if (t == "larger")
        return parent * 1.2;
    size_t i = 0;
    double v = 0;
    if (!readNumber(t, i, v) || v < 0)
        return std::nullopt;
    const std::string unit = trimmed(std::string_view(t).substr(i));
    if (unit == "em")
        return v * parent;
    if (unit == "ex")
        return v * parent / 2;
    if (unit == "%")
        return v * parent / 100;
    double mm = 0;
    if (unit.empty() || unit == "px")
        return v;
    if (svgLengthMm(t, mm))
        return mm * 96 / 25.4;
    return std::nullopt;
}

// A length attribute in user units: a number, px or an absolute unit (96 px per inch), or
// a percentage of `reference`; `fallback` when absent or unreadable.
double lengthAttr(const pugi::xml_node& n, const char* name, double reference, double fallback) {
    const std::string t = trimmed(n.attribute(name).value());
    size_t i = 0;
    double v = 0;
    if (!readNumber(t, i, v))
        return fallback;
    const std::string unit = trimmed(std::string_view(t).substr(i));
    if (unit == "%")
        return v * reference / 100;
    if (unit.empty() || unit == "px")
        return v;
    double mm = 0;
    return svgLengthMm(t, mm) ? mm * 96 / 25.4 : fallback;
}

// The conditions an element may carry. No extension is supported, so requiredExtensions
// (even an empty list) fails; systemLanguage passes when it names English, the language
// the importer reads for; requiredFeatures always passes, as in current SVG.
bool conditionsPass(const pugi::xml_node& n) {
    if (n.attribute("requiredExtensions"))
        return false;
    const pugi::xml_attribute lang = n.attribute("systemLanguage");
    if (!lang)
        return true;
    std::string_view list = lang.value();
    size_t i = 0;
    while (i <= list.size()) {
        size_t end = list.find(',', i);
        if (end == std::string_view::npos)
            end = list.size();
        std::string tag = trimmed(list.substr(i, end - i));
        for (char& c : tag)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (tag == "en" || tag.rfind("en-", 0) == 0)
            return true;
        i = end + 1;
    }
    return false;
}

// The text properties of `n` over those it inherits.
TSvgTextStyle textStyleOf(const pugi::xml_node& n, const TSvgTextStyle& inherited,
                          const TSvgStyleSheet& sheet) {
    TSvgTextStyle s = inherited;
    if (const std::string size = property(n, "font-size", sheet); !size.empty())
        if (const std::optional<double> v = svgFontSize(size, inherited.FontSize))
            s.FontSize = *v;
    if (std::string family = property(n, "font-family", sheet);
        !family.empty() && family != "inherit")
        s.Family = std::move(family);
    const std::string anchor = property(n, "text-anchor", sheet);
    if (anchor == "start")
        s.Anchor = TSvgTextAnchor::Start;
    else if (anchor == "middle")
        s.Anchor = TSvgTextAnchor::Middle;
    else if (anchor == "end")
        s.Anchor = TSvgTextAnchor::End;
    const std::string_view space = n.attribute("xml:space").value();
    if (space == "preserve")
        s.PreserveSpace = true;
    else if (space == "default")
        s.PreserveSpace = false;
    return s;
}

bool sameMagnitude(double a, double b) {
    return std::abs(std::abs(a) - std::abs(b)) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

// Bezier constant of a quarter ellipse.
constexpr double kKappa = 0.55228474983079334;

// A path in user units, mapped into millimetres when it is done.
class TLocalPath {
public:
    explicit TLocalPath(const TSvgMatrix& m) : FMatrix(m) {}
    void moveTo(double x, double y) { FPath.moveTo(FMatrix.map(x, y)); }
    void lineTo(double x, double y) { FPath.lineTo(FMatrix.map(x, y)); }
    void curveTo(double x1, double y1, double x2, double y2, double x, double y) {
        FPath.curveTo(FMatrix.map(x1, y1), FMatrix.map(x2, y2), FMatrix.map(x, y));
    }
    void close() { FPath.closePath(); }
    TPathData take() { return std::move(FPath); }

private:
    const TSvgMatrix& FMatrix;
    TPathData FPath;
};

// Does the path draw anything (a line or a curve)?
bool drawsSomething(const TPathData& p) {
    return std::any_of(p.begin(), p.end(), [](const TPathPoint& e) {
        return e.Kind == TPathPointKind::LineTo || e.Kind == TPathPointKind::CurveTo;
    });
}

// One side of a clipping edge, in mm: a point p is inside when N·p + C >= 0 (N of unit
// length, so C is a distance).
struct THalfPlane {
    double Nx = 0, Ny = 0, C = 0;
    double at(double x, double y) const { return Nx * x + Ny * y + C; }
};
using TClip = std::vector<THalfPlane>;

// How far outside an edge a point may lie and still count as inside (mm): float
// coordinates of points on the edge itself.
constexpr double kClipSlack = 1e-5;

bool insideClip(const TClip& clip, TPointF p) {
    return std::all_of(clip.begin(), clip.end(),
                       [p](const THalfPlane& h) { return h.at(p.X, p.Y) >= -kClipSlack; });
}

double cubicValue(const std::array<double, 4>& a, double t) {
    const double u = 1 - t;
    return u * u * u * a[0] + 3 * u * u * t * a[1] + 3 * u * t * t * a[2] + t * t * t * a[3];
}

// The parameters in (0, 1) where the cubic with Bernstein coefficients a changes sign.
void cubicRoots(const std::array<double, 4>& a, std::vector<double>& out) {
    if ((a[0] > 0 && a[1] > 0 && a[2] > 0 && a[3] > 0) ||
        (a[0] < 0 && a[1] < 0 && a[2] < 0 && a[3] < 0))
        return; // the curve lies on one side of the edge
    // A cubic changes sign at most three times: steps of 1/64 separate the crossings of
    // any curve that could be told apart at a drawing's precision.
    constexpr int kSteps = 64;
    double t0 = 0, f0 = a[0];
    for (int k = 1; k <= kSteps; ++k) {
        const double t1 = double(k) / kSteps, f1 = cubicValue(a, t1);
        if ((f0 < 0) != (f1 < 0)) {
            double lo = t0, hi = t1, flo = f0;
            for (int i = 0; i < 60 && hi - lo > 1e-13; ++i) {
                const double mid = (lo + hi) / 2, fm = cubicValue(a, mid);
                if ((fm < 0) == (flo < 0)) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            out.push_back((lo + hi) / 2);
        }
        t0 = t1;
        f0 = f1;
    }
}

// The part of `path` inside the clip. Lines and curves that cross an edge are cut where
// they cross it and keep the pieces inside; a subpath that loses anything loses its close
// (its closing line is kept as a line where it lies inside).
TPathData clipPath(const TPathData& path, const TClip& clip) {
    bool allInside = true;
    for (const THalfPlane& h : clip) {
        bool anyIn = false;
        for (const TPathPoint& e : path) {
            const double v = h.at(e.Point.X, e.Point.Y);
            allInside = allInside && v >= -kClipSlack;
            anyIn = anyIn || v >= -kClipSlack;
        }
        if (!anyIn)
            return {}; // wholly beyond one edge
    }
    if (allInside)
        return path;

    TPathData out;
    TPointF cur, start, pen;
    bool penValid = false, whole = true;
    std::vector<double> cuts;
    // One line (bz.P0 to bz.P1) or curve with its original end points.
    auto segment = [&](const TBezierPoints& bz, bool curve, TPointF from, TPointF to) {
        const std::array<TPointF, 4> pts{bz.P0, bz.P1, bz.P2, bz.P3};
        auto along = [&bz](double t) { return bz.P0 + (bz.P1 - bz.P0) * float(t); };
        cuts.assign({0.0, 1.0});
        for (const THalfPlane& h : clip) {
            if (curve) {
                std::array<double, 4> a{};
                for (size_t k = 0; k < 4; ++k)
                    a[k] = h.at(pts[k].X, pts[k].Y);
                cubicRoots(a, cuts);
            } else {
                const double f0 = h.at(pts[0].X, pts[0].Y), f1 = h.at(pts[1].X, pts[1].Y);
                if ((f0 < 0) != (f1 < 0))
                    cuts.push_back(f0 / (f0 - f1));
            }
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double t0 = cuts[k], t1 = cuts[k + 1];
            if (!(t1 > t0))
                continue;
            const double tm = (t0 + t1) / 2;
            const TPointF mid = curve ? bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, tm) : along(tm);
            if (!insideClip(clip, mid)) {
                whole = false;
                continue;
            }
            if (t0 > 0 || t1 < 1)
                whole = false;
            const TBezierPoints part =
                curve ? bezierPiece(bz, t0, t1) : TBezierPoints{along(t0), along(t1), {}, {}};
            const TPointF a = t0 == 0 ? from : part.P0;
            const TPointF b = t1 == 1 ? to : (curve ? part.P3 : part.P1);
            if (!penValid || !(pen == a))
                out.moveTo(a);
            if (curve)
                out.curveTo(part.P1, part.P2, b);
            else
                out.lineTo(b);
            pen = b;
            penValid = true;
        }
    };
    for (size_t i = 0; i < path.count(); ++i) {
        const TPathPoint& e = path[i];
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            cur = start = e.Point;
            whole = true;
            penValid = false;
            break;
        case TPathPointKind::LineTo:
            segment({cur, e.Point, {}, {}}, false, cur, e.Point);
            cur = e.Point;
            break;
        case TPathPointKind::CurveTo: {
            if (i + 2 >= path.count())
                return out;
            const TPointF c2 = path[i + 1].Point, to = path[i + 2].Point;
            segment({cur, e.Point, c2, to}, true, cur, to);
            cur = to;
            i += 2;
            break;
        }
        case TPathPointKind::Close:
            if (!(cur == start))
                segment({cur, start, {}, {}}, false, cur, start);
            if (whole && penValid)
                out.append(TPathPointKind::Close, start);
            cur = start;
            penValid = false;
            break;
        }
    }
    return out;
}

} // namespace

TSvgMatrix TSvgMatrix::operator*(const TSvgMatrix& m) const {
    TSvgMatrix r;
    r.A = A * m.A + C * m.B;
    r.B = B * m.A + D * m.B;
    r.C = A * m.C + C * m.D;
    r.D = B * m.C + D * m.D;
    r.E = A * m.E + C * m.F + E;
    r.F = B * m.E + D * m.F + F;
    return r;
}

bool parseSvgTransform(std::string_view s, TSvgMatrix& out) {
    TSvgMatrix total;
    size_t i = 0;
    skipWsp(s, i);
    while (i < s.size()) {
        size_t nameEnd = i;
        while (nameEnd < s.size() && std::isalpha(static_cast<unsigned char>(s[nameEnd])))
            ++nameEnd;
        const std::string_view name = s.substr(i, nameEnd - i);
        i = nameEnd;
        skipWsp(s, i);
        if (i >= s.size() || s[i] != '(')
            return false;
        ++i;
        skipWsp(s, i);
        double v[6];
        int n = 0;
        double x = 0;
        while (i < s.size() && s[i] != ')') {
            if (n == 6 || !readNumber(s, i, x))
                return false;
            v[n++] = x;
            skipCommaWsp(s, i);
        }
        if (i >= s.size())
            return false;
        ++i; // ')'
        TSvgMatrix m;
        if (name == "matrix" && n == 6) {
            m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            m.E = v[0];
            m.F = n == 2 ? v[1] : 0;
        } else if (name == "scale" && (n == 1 || n == 2)) {
            m.A = v[0];
            m.D = n == 2 ? v[1] : v[0];
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            const double a = degToRad(v[0]);
            const double c = std::cos(a), sn = std::sin(a);
            m = {c, sn, -sn, c, 0, 0};
            if (n == 3) {
                // translate(cx, cy) rotate(a) translate(-cx, -cy)
                m.E = v[1] - c * v[1] + sn * v[2];
                m.F = v[2] - sn * v[1] - c * v[2];
            }
        } else if (name == "skewX" && n == 1) {
            m.C = std::tan(degToRad(v[0]));
        } else if (name == "skewY" && n == 1) {
            m.B = std::tan(degToRad(v[0]));
        } else {
            return false;
        }
        total = total * m;
        skipCommaWsp(s, i);
    }
    out = total;
    return true;
}

bool svgLengthMm(std::string_view text, double& mm) {
    size_t i = 0;
    skipWsp(text, i);
    double v = 0;
    if (!readNumber(text, i, v))
        return false;
    const std::string unit = trimmed(text.substr(i));
    double perUnit = 0;
    if (unit.empty() || unit == "px")
        perUnit = 25.4 / 96;
    else if (unit == "mm")
        perUnit = 1;
    else if (unit == "cm")
        perUnit = 10;
    else if (unit == "in")
        perUnit = 25.4;
    else if (unit == "pt")
        perUnit = 25.4 / 72;
    else if (unit == "pc")
        perUnit = 25.4 / 6;
    else
        return false;
    mm = v * perUnit;
    return true;
}

// What an element hands down to its children while the tree is walked.
struct TWalkContext {
    TSvgMatrix Matrix; // user units to mm
    int Group = 0;
    bool Visible = true;
    TSvgTextStyle Text;
    // The viewport's size in user units: what percentages of a nested drawing refer to.
    double ViewWidth = 0, ViewHeight = 0;
    // The edges of the nested viewports that clip what is drawn (none: nothing clipped).
    std::shared_ptr<const TClip> Clip;
};

// The walk over the element tree. Element geometry is read from attributes only; the
// presentation properties consulted (display, visibility and the text properties) may
// also come from "style".
class TSvgWalker {
public:
    TSvgWalker(TSvgImport& out, const TTextLayout* layout) : FOut(out) {
        if (layout)
            FTexts.emplace(*layout);
    }

    void run(const pugi::xml_node& root, TWalkContext c) {
        collectIds(root, 0);
        for (const std::string& sel : FSheet.unsupported())
            warn("Style rules for \"" + sel +
                 "\" are left out: only element, class and id selectors are read.");
        c.Visible = prop(root, "visibility") != "hidden" && prop(root, "visibility") != "collapse";
        c.Text = textStyleOf(root, c.Text, FSheet);
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) {
                c.Group = newGroup();
                walk(child, c, 1);
            }
    }

private:
    // Bound on the elements visited, counting every repetition through "use": a few
    // nested references can otherwise ask for billions.
    static constexpr long kMaxVisits = 500'000;

    TSvgImport& FOut;
    std::optional<TSvgTextSetter> FTexts;
    TSvgStyleSheet FSheet;
    std::unordered_map<std::string, pugi::xml_node> FIds;
    std::unordered_set<const void*> FActiveUses;
    int FGroups = 0;
    long FVisits = 0;
    const TClip* FClip = nullptr; // of the element being added
    // The paths texts stand on, by element (none for a reference to no readable path).
    std::unordered_map<const void*, std::unique_ptr<TSvgTextGuide>> FGuides;

    int newGroup() { return FGroups++; }

    std::string prop(const pugi::xml_node& n, const char* name) const {
        return property(n, name, FSheet);
    }

    void warn(std::string text) {
        if (FOut.FWarnings.size() < 100)
            FOut.FWarnings.push_back(std::move(text));
    }

    void collectIds(const pugi::xml_node& n, int depth) {
        if (depth > kSvgImportMaxDepth)
            throw TSvgImportError("", "The SVG file nests its elements more than " +
                                          std::to_string(kSvgImportMaxDepth) + " deep.");
        if (const pugi::xml_attribute id = n.attribute("id"))
            FIds.emplace(id.value(), n);
        // Style sheets count wherever they stand, in the order of the file.
        if (localName(n) == "style" &&
            (!n.attribute("type") || std::string_view(n.attribute("type").value()) == "text/css"))
            for (pugi::xml_node t = n.first_child(); t; t = t.next_sibling())
                if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata)
                    FSheet.add(t.value());
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                collectIds(c, depth + 1);
    }

    static bool isNeverDrawn(std::string_view name) {
        static constexpr std::string_view names[] = {
            "defs",           "symbol",         "clipPath",      "mask",
            "pattern",        "marker",         "style",         "script",
            "linearGradient", "radialGradient", "filter",        "metadata",
            "foreignObject",  "title",          "desc",          "image",
            "tspan",          "font",           "font-face",     "cursor",
            "view",           "animate",        "animateMotion", "animateTransform"};
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    }

    void addPath(TPathData path, int group) {
        if (FClip)
            path = clipPath(path, *FClip);
        if (!drawsSomething(path))
            return;
        TSvgImport::TItem item;
        item.Path = std::move(path);
        item.Group = group;
        FOut.FItems.push_back(std::move(item));
    }

    // A circle or ellipse: one that the transforms keep an axis-aligned ellipse stays an
    // ELLIPSE; under rotation, skew or unequal scale it becomes the mapped outline.
    void addEllipse(const TSvgMatrix& m, double cx, double cy, double rx, double ry, int group) {
        const double scale = std::max(std::abs(m.A), std::abs(m.D));
        if (std::abs(m.B) <= 1e-12 * scale && std::abs(m.C) <= 1e-12 * scale &&
            sameMagnitude(m.A, m.D)) {
            TSvgImport::TItem item;
            item.IsEllipse = true;
            item.Center = m.map(cx, cy);
            item.Width = 2 * rx * std::abs(m.A);
            item.Height = 2 * ry * std::abs(m.D);
            item.Group = group;
            // Wholly inside the clip (its bounding box is) it stays an ellipse; else its
            // outline is clipped below.
            const double hw = item.Width / 2, hh = item.Height / 2;
            const bool inside =
                !FClip || std::all_of(FClip->begin(), FClip->end(), [&](const THalfPlane& h) {
                    return h.at(item.Center.X, item.Center.Y) - std::abs(h.Nx) * hw -
                               std::abs(h.Ny) * hh >=
                           -kClipSlack;
                });
            if (inside) {
                if (item.Width > 0 && item.Height > 0)
                    FOut.FItems.push_back(std::move(item));
                return;
            }
        }
        TLocalPath p(m);
        const double kx = rx * kKappa, ky = ry * kKappa;
        p.moveTo(cx - rx, cy);
        p.curveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        p.curveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        p.curveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        p.curveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        p.close();
        addPath(p.take(), group);
    }

    void addRect(const pugi::xml_node& n, const TSvgMatrix& m, int group) {
        const double x = numberAttr(n, "x", 0), y = numberAttr(n, "y", 0);
        const double w = numberAttr(n, "width", 0), h = numberAttr(n, "height", 0);
        if (!(w > 0 && h > 0))
            return;
        double rx = numberAttr(n, "rx", -1), ry = numberAttr(n, "ry", -1);
        if (rx < 0 && ry < 0)
            rx = ry = 0;
        else if (rx < 0)
            rx = ry;
        else if (ry < 0)
            ry = rx;
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        TLocalPath p(m);
        if (rx <= 0 || ry <= 0) {
            p.moveTo(x, y);
            p.lineTo(x + w, y);
            p.lineTo(x + w, y + h);
            p.lineTo(x, y + h);
            p.lineTo(x, y);
            p.close();
        } else {
            const double kx = rx * kKappa, ky = ry * kKappa;
            const double r = x + w, b = y + h;
            p.moveTo(x + rx, y);
            if (x + rx < r - rx)
                p.lineTo(r - rx, y);
            p.curveTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
            if (y + ry < b - ry)
                p.lineTo(r, b - ry);
            p.curveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
            if (x + rx < r - rx)
                p.lineTo(x + rx, b);
            p.curveTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
            if (y + ry < b - ry)
                p.lineTo(x, y + ry);
            p.curveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
            p.close();
        }
        addPath(p.take(), group);
    }

    void addPoints(const pugi::xml_node& n, const TSvgMatrix& m, bool polygon, int group) {
        const std::vector<double> v = readNumberList(n.attribute("points").value());
        const size_t pairs = v.size() / 2;
        if (pairs < 2)
            return;
        TLocalPath p(m);
        p.moveTo(v[0], v[1]);
        for (size_t k = 1; k < pairs; ++k)
            p.lineTo(v[2 * k], v[2 * k + 1]);
        if (polygon) {
            p.lineTo(v[0], v[1]);
            p.close();
        }
        addPath(p.take(), group);
    }

    void addPathData(const pugi::xml_node& n, const TSvgMatrix& m, int group) {
        const pugi::xml_attribute d = n.attribute("d");
        if (!d)
            return;
        TPathData local;
        try {
            local = TPathData::fromText(d.value());
        } catch (const TPathTextError& e) {
            const char* id = n.attribute("id").value();
            warn(std::string("Path ") + (*id ? id : "without id") + " skipped: " + e.what());
            return;
        }
        TPathData mapped;
        mapped.reserve(local.count());
        for (const TPathPoint& e : local)
            mapped.append(e.Kind, m.map(e.Point.X, e.Point.Y));
        addPath(std::move(mapped), group);
    }

    // The position lists of a text or tspan (x, y, dx, dy, rotate): their k-th values
    // belong to the k-th letter within the element.
    struct TPositionLists {
        std::vector<double> X, Y, Dx, Dy, Rotate;
        size_t Used = 0; // letters of the element so far
    };

    // What gathering a text's runs carries from element to element.
    struct TTextGathering {
        std::vector<TSvgTextRun> Runs;
        std::vector<TPositionLists> Lists; // of the elements holding the next letter
        bool AfterBlank = true;            // blanks after a blank collapse
        const TSvgTextGuide* Path = nullptr;
        double PathStart = 0;
        bool PathBegins = false; // the next run is a textPath's first
    };

    // A text element: its runs of characters with their styles and pen moves, set by the
    // text setter. Without a text layout it is named as left out.
    void addText(const pugi::xml_node& n, const TWalkContext& c) {
        TTextGathering g;
        g.Lists.push_back(positionLists(n));
        gatherRuns(n, c.Text, c.Visible, g);
        std::string all;
        for (const TSvgTextRun& r : g.Runs)
            if (r.Visible)
                all += r.Text;
        if (trimmed(all).empty())
            return;
        if (!FTexts) {
            warn("Text " + svgTextExcerpt(trimmed(all)) + " left out: no fonts to set it in.");
            return;
        }
        if (c.Clip && !insideClip(*c.Clip, textAnchor(g.Runs.front(), c.Matrix)))
            return;
        TSvgImport::TItem item;
        item.Group = c.Group;
        std::vector<std::string> notes;
        FTexts->set(g.Runs, c.Matrix, item, notes);
        for (std::string& note : notes)
            warn(std::move(note));
        if (drawsSomething(item.Path))
            FOut.FItems.push_back(std::move(item));
    }

    // Where a text starts (its first letter's pen, in mm): what decides whether a clipped
    // viewport keeps it.
    static TPointF textAnchor(const TSvgTextRun& first, const TSvgMatrix& m) {
        double x = first.X.value_or(0) + first.Dx, y = first.Y.value_or(0) + first.Dy;
        if (first.Path) {
            double angle = 0;
            if (!first.Path->at(first.PathStart + first.Dx, x, y, angle) &&
                !first.Path->at(0, x, y, angle))
                x = y = 0;
        }
        return m.map(x, y);
    }

    static TPositionLists positionLists(const pugi::xml_node& n) {
        TPositionLists l;
        l.X = readNumberList(n.attribute("x").value());
        l.Y = readNumberList(n.attribute("y").value());
        l.Dx = readNumberList(n.attribute("dx").value());
        l.Dy = readNumberList(n.attribute("dy").value());
        l.Rotate = readNumberList(n.attribute("rotate").value());
        return l;
    }

    // The characters of a text node as runs: blanks collapsed as browsers collapse them
    // (a collapsed blank takes no position), each letter given the values of the nearest
    // element whose list reaches it (a rotate list's last value goes on for the rest of
    // its element). A letter that the lists move or turn differently starts a run.
    void addCharacters(std::string_view value, const TSvgTextStyle& style, bool visible,
                       TTextGathering& g) {
        bool first = true;
        for (const std::string& ch : splitCharacters(value)) {
            std::string c = ch == "\n" || ch == "\r" || ch == "\t" ? std::string(" ") : ch;
            if (style.PreserveSpace) {
                g.AfterBlank = false;
            } else {
                if (c == " " && g.AfterBlank)
                    continue;
                g.AfterBlank = c == " ";
            }
            std::optional<double> x, y, dx, dy, rotate;
            for (size_t k = g.Lists.size(); k-- > 0;) {
                const TPositionLists& l = g.Lists[k];
                const size_t i = l.Used;
                if (!x && i < l.X.size())
                    x = l.X[i];
                if (!y && i < l.Y.size())
                    y = l.Y[i];
                if (!dx && i < l.Dx.size())
                    dx = l.Dx[i];
                if (!dy && i < l.Dy.size())
                    dy = l.Dy[i];
                if (!rotate && !l.Rotate.empty())
                    rotate = l.Rotate[std::min(i, l.Rotate.size() - 1)];
            }
            for (TPositionLists& l : g.Lists)
                ++l.Used;
            const double r = rotate.value_or(0);
            const bool starts = first || x || y || dx.value_or(0) != 0 || dy.value_or(0) != 0 ||
                                r != g.Runs.back().Rotate;
            first = false;
            if (!starts) {
                g.Runs.back().Text += c;
                continue;
            }
            TSvgTextRun run;
            run.Text = std::move(c);
            run.Style = style;
            run.Visible = visible;
            run.X = x;
            run.Y = y;
            run.Dx = dx.value_or(0);
            run.Dy = dy.value_or(0);
            run.Rotate = r;
            run.Path = g.Path;
            run.PathStart = g.PathStart;
            run.PathBegins = std::exchange(g.PathBegins, false);
            g.Runs.push_back(std::move(run));
        }
    }

    // The character runs under `n`.
    void gatherRuns(const pugi::xml_node& n, const TSvgTextStyle& style, bool visible,
                    TTextGathering& g) {
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                addCharacters(c.value(), style, visible, g);
                continue;
            }
            if (c.type() != pugi::node_element)
                continue;
            const std::string_view name = localName(c);
            if (name == "tref") {
                warn("A text's tref is left out.");
                continue;
            }
            if ((name != "tspan" && name != "a" && name != "textPath") ||
                prop(c, "display") == "none" || !conditionsPass(c))
                continue;
            bool childVisible = visible;
            const std::string vis = prop(c, "visibility");
            if (vis == "hidden" || vis == "collapse")
                childVisible = false;
            else if (vis == "visible")
                childVisible = true;
            const TSvgTextStyle childStyle = textStyleOf(c, style, FSheet);
            if (name == "textPath") {
                if (g.Path)
                    continue; // a path within a path draws nothing
                const TSvgTextGuide* guide = textGuide(c, g.PathStart);
                if (!guide)
                    continue;
                g.Path = guide;
                g.PathBegins = true;
                gatherRuns(c, childStyle, childVisible, g);
                g.Path = nullptr;
                continue;
            }
            if (name == "tspan")
                g.Lists.push_back(positionLists(c));
            gatherRuns(c, childStyle, childVisible, g);
            if (name == "tspan")
                g.Lists.pop_back();
        }
    }

    // The path a textPath refers to (a path of this file, under its own transform, in the
    // text's user units) with the start offset (a length or a percentage of the path's
    // length); nothing, and said, when there is none.
    const TSvgTextGuide* textGuide(const pugi::xml_node& n, double& startOffset) {
        std::string_view ref = n.attribute("href").value();
        if (ref.empty())
            ref = n.attribute("xlink:href").value();
        pugi::xml_node target;
        if (ref.size() >= 2 && ref[0] == '#')
            if (const auto it = FIds.find(std::string(ref.substr(1))); it != FIds.end())
                target = it->second;
        // A path is measured once, however many texts stand on it.
        auto [cached, isNew] = FGuides.try_emplace(target.internal_object());
        if (isNew && target && localName(target) == "path") {
            try {
                const TPathData d = TPathData::fromText(target.attribute("d").value());
                TSvgMatrix local;
                if (const pugi::xml_attribute t = target.attribute("transform"))
                    if (!parseSvgTransform(t.value(), local))
                        local = TSvgMatrix();
                cached->second = std::make_unique<TSvgTextGuide>(d, local);
            } catch (const TPathTextError&) {
            }
        }
        const TSvgTextGuide* guide = cached->second.get();
        if (!guide) {
            warn("A text's textPath refers to no readable path of the file (\"" + std::string(ref) +
                 "\"); its letters are left out.");
            return nullptr;
        }
        startOffset = 0;
        const std::string offset = trimmed(n.attribute("startOffset").value());
        size_t i = 0;
        double v = 0;
        if (readNumber(offset, i, v)) {
            if (trimmed(std::string_view(offset).substr(i)) == "%") {
                startOffset = v * guide->length() / 100;
            } else {
                // A length in the path's own units when the path says how long it is.
                const double declared = numberAttr(target, "pathLength", 0);
                startOffset = lengthAttr(n, "startOffset", 0, 0) *
                              (declared > 0 ? guide->length() / declared : 1);
            }
        }
        return guide;
    }

    // A nested drawing: its viewport (x, y, width, height; percentages of the outer
    // viewport, width and height 100 % when absent) and its view box mapped into it as
    // preserveAspectRatio says (xMidYMid meet when absent). Its content is clipped to the
    // viewport unless its overflow is visible. False when it draws nothing: no width or
    // height, or a view box of none.
    bool enterNestedSvg(const pugi::xml_node& n, TWalkContext& c) {
        const double x = lengthAttr(n, "x", c.ViewWidth, 0);
        const double y = lengthAttr(n, "y", c.ViewHeight, 0);
        const double w = lengthAttr(n, "width", c.ViewWidth, c.ViewWidth);
        const double h = lengthAttr(n, "height", c.ViewHeight, c.ViewHeight);
        const char* id = n.attribute("id").value();
        const std::string which =
            std::string("A nested drawing") + (*id ? std::string(" (") + id + ")" : "");
        if (!(w > 0) || !(h > 0)) {
            warn(which + " of no width or height is left out.");
            return false;
        }
        const std::string overflow = prop(n, "overflow");
        if (overflow != "visible" && overflow != "auto")
            clipTo(c, x, y, w, h);
        TSvgMatrix place;
        place.E = x;
        place.F = y;
        c.ViewWidth = w;
        c.ViewHeight = h;
        if (const pugi::xml_attribute vbAttr = n.attribute("viewBox")) {
            const std::vector<double> vb = readNumberList(vbAttr.value());
            if (vb.size() == 4 && (vb[2] == 0 || vb[3] == 0)) {
                warn(which + " with a view box of no width or height is left out.");
                return false;
            }
            if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0) {
                place = place * viewBoxMatrix(vb, w, h, n.attribute("preserveAspectRatio").value());
                c.ViewWidth = vb[2];
                c.ViewHeight = vb[3];
            } else {
                warn(which + ": its view box \"" + vbAttr.value() +
                     "\" is unreadable and ignored.");
            }
        }
        c.Matrix = c.Matrix * place;
        return true;
    }

    // Adds the edges of the rectangle (x, y, w, h) in the user units of `c` to its clip.
    static void clipTo(TWalkContext& c, double x, double y, double w, double h) {
        const TSvgMatrix& m = c.Matrix;
        const double det = m.A * m.D - m.B * m.C;
        if (!(std::abs(det) > 0) || !std::isfinite(det))
            return; // squeezed flat: nothing inside is drawn anyway
        const double px[4] = {x, x + w, x + w, x}, py[4] = {y, y, y + h, y + h};
        auto clip = std::make_shared<TClip>(c.Clip ? *c.Clip : TClip());
        for (int k = 0; k < 4; ++k) {
            const double ax = m.A * px[k] + m.C * py[k] + m.E, ay = m.B * px[k] + m.D * py[k] + m.F;
            const int j = (k + 1) % 4;
            const double bx = m.A * px[j] + m.C * py[j] + m.E, by = m.B * px[j] + m.D * py[j] + m.F;
            // The inner side of each edge: to the left going round, mirrored when the
            // transform mirrors.
            double nx = -(by - ay), ny = bx - ax;
            const double len = std::hypot(nx, ny);
            if (!(len > 0))
                continue;
            nx = nx / len * (det > 0 ? 1 : -1);
            ny = ny / len * (det > 0 ? 1 : -1);
            clip->push_back({nx, ny, -(nx * ax + ny * ay)});
        }
        c.Clip = std::move(clip);
    }

    // The view box vb (x, y, width, height; both sizes above 0) into a w x h viewport.
    static TSvgMatrix viewBoxMatrix(const std::vector<double>& vb, double w, double h,
                                    std::string_view aspect) {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < aspect.size()) {
            skipWsp(aspect, i);
            const size_t start = i;
            while (i < aspect.size() && !isWsp(aspect[i]))
                ++i;
            if (i > start)
                words.emplace_back(aspect.substr(start, i - start));
        }
        if (!words.empty() && words.front() == "defer")
            words.erase(words.begin());
        std::string align = words.empty() ? "xMidYMid" : words[0];
        const bool slice = words.size() > 1 && words[1] == "slice";
        double sx = w / vb[2], sy = h / vb[3];
        double fx = 0.5, fy = 0.5;
        if (align == "none") {
            fx = fy = 0;
        } else {
            if (align.size() != 8 || align[0] != 'x' || align[4] != 'Y')
                align = "xMidYMid";
            const std::string ax = align.substr(1, 3), ay = align.substr(5, 3);
            fx = ax == "Min" ? 0 : ax == "Max" ? 1 : 0.5;
            fy = ay == "Min" ? 0 : ay == "Max" ? 1 : 0.5;
            sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
        }
        TSvgMatrix m;
        m.A = sx;
        m.D = sy;
        m.E = (w - vb[2] * sx) * fx - vb[0] * sx;
        m.F = (h - vb[3] * sy) * fy - vb[1] * sy;
        return m;
    }

    void walk(const pugi::xml_node& n, const TWalkContext& outer, int depth) {
        if (++FVisits > kMaxVisits)
            throw TSvgImportError("", "The SVG file repeats its elements too often (over " +
                                          std::to_string(kMaxVisits) + " through \"use\").");
        if (depth > kSvgImportMaxDepth)
            throw TSvgImportError("", "The SVG file nests its elements more than " +
                                          std::to_string(kSvgImportMaxDepth) + " deep.");
        const std::string_view name = localName(n);
        if (name.empty() || isNeverDrawn(name) || !conditionsPass(n))
            return;
        if (prop(n, "display") == "none")
            return;
        TWalkContext c = outer;
        const std::string vis = prop(n, "visibility");
        if (vis == "hidden" || vis == "collapse")
            c.Visible = false;
        else if (vis == "visible")
            c.Visible = true;

        if (const pugi::xml_attribute t = n.attribute("transform")) {
            TSvgMatrix local;
            if (parseSvgTransform(t.value(), local))
                c.Matrix = outer.Matrix * local;
            else
                warn(std::string("Warning: Invalid transform string format: ") + t.value());
        }
        c.Text = textStyleOf(n, outer.Text, FSheet);
        if (name == "svg" && !enterNestedSvg(n, c))
            return;
        const TSvgMatrix& m = c.Matrix;
        const int group = c.Group;
        FClip = c.Clip.get();

        if (c.Visible) {
            if (name == "path")
                addPathData(n, m, group);
            else if (name == "line") {
                TLocalPath p(m);
                p.moveTo(numberAttr(n, "x1", 0), numberAttr(n, "y1", 0));
                p.lineTo(numberAttr(n, "x2", 0), numberAttr(n, "y2", 0));
                addPath(p.take(), group);
            } else if (name == "rect")
                addRect(n, m, group);
            else if (name == "circle") {
                const double r = numberAttr(n, "r", 1);
                if (r > 0)
                    addEllipse(m, numberAttr(n, "cx", 0), numberAttr(n, "cy", 0), r, r, group);
            } else if (name == "ellipse") {
                double rx = numberAttr(n, "rx", -1), ry = numberAttr(n, "ry", -1);
                if (rx < 0)
                    rx = ry;
                if (ry < 0)
                    ry = rx;
                if (rx > 0 && ry > 0)
                    addEllipse(m, numberAttr(n, "cx", 0), numberAttr(n, "cy", 0), rx, ry, group);
            } else if (name == "polyline" || name == "polygon")
                addPoints(n, m, name == "polygon", group);
        }
        // A hidden text may hold visible parts.
        if (name == "text") {
            addText(n, c);
            return;
        }

        if (name == "use") {
            walkUse(n, c, depth);
            return;
        }
        c.Group = newGroup();
        if (name == "switch") {
            // Only the first child whose conditions pass is drawn.
            for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element)
                    continue;
                const std::string_view childName = localName(child);
                if (childName.empty() || childName == "title" || childName == "desc" ||
                    childName == "metadata" || !conditionsPass(child))
                    continue;
                walk(child, c, depth + 1);
                break;
            }
            return;
        }
        for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                walk(child, c, depth + 1);
    }

    // "use" of an element of this file: drawn where the use stands, moved by its x, y,
    // with the use's text properties inherited.
    void walkUse(const pugi::xml_node& n, const TWalkContext& c, int depth) {
        std::string_view ref = n.attribute("href").value();
        if (ref.empty())
            ref = n.attribute("xlink:href").value();
        if (ref.size() < 2 || ref[0] != '#')
            return; // other files are never read
        const auto it = FIds.find(std::string(ref.substr(1)));
        if (it == FIds.end())
            return;
        const pugi::xml_node target = it->second;
        const void* key = target.internal_object();
        if (FActiveUses.count(key))
            return; // a use that refers to itself draws nothing
        for (pugi::xml_node up = n.parent(); up; up = up.parent())
            if (up == target)
                return; // nor does one that refers to an element holding it
        TSvgMatrix at;
        at.E = numberAttr(n, "x", 0);
        at.F = numberAttr(n, "y", 0);
        TWalkContext placed = c;
        placed.Matrix = c.Matrix * at;
        FActiveUses.insert(key);
        const std::string_view targetName = localName(target);
        if (targetName == "symbol") {
            // A symbol is drawn only through a use, as a group.
            placed.Group = newGroup();
            for (pugi::xml_node child = target.first_child(); child; child = child.next_sibling())
                if (child.type() == pugi::node_element)
                    walk(child, placed, depth + 1);
        } else {
            walk(target, placed, depth + 1);
        }
        FActiveUses.erase(key);
    }
};

TSvgImport TSvgImport::fromText(std::string_view text, const TTextLayout* layout) {
    if (text.size() > kSvgImportMaxBytes)
        throw TSvgImportError("", "The SVG file is larger than " +
                                      std::to_string(kSvgImportMaxBytes / (1024 * 1024)) + " MB.");
    pugi::xml_document doc;
    // The default options never read a DTD: a DOCTYPE is skipped, and entities other than
    // the five of XML are left as they are, so nothing outside the text is ever loaded.
    // Text made of blanks only is kept: between two tspans it is a blank of the text.
    const pugi::xml_parse_result res = doc.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!res)
        throw TSvgImportError("", std::string("The file is not readable XML: ") +
                                      res.description() + " (at byte " +
                                      std::to_string(res.offset) + ").");
    const pugi::xml_node root = doc.document_element();
    if (localName(root) != "svg")
        throw TSvgImportError("", "The file is XML but not an SVG drawing (its root element is \"" +
                                      std::string(root.name()) + "\").");

    TSvgImport out;
    // The view box maps user units onto the root's width: a user unit is the width in mm
    // over the view box width, and the view box's corner is the drawing's origin. Without
    // a view box a user unit is a millimetre.
    TWalkContext c;
    const std::vector<double> vb = readNumberList(root.attribute("viewBox").value());
    double widthMm = 0, heightMm = 0;
    const bool hasWidth = svgLengthMm(root.attribute("width").value(), widthMm) && widthMm > 0;
    const bool hasHeight = svgLengthMm(root.attribute("height").value(), heightMm) && heightMm > 0;
    // The viewport in user units; CSS's 300 x 150 where the file gives no size.
    c.ViewWidth = hasWidth ? widthMm : 300;
    c.ViewHeight = hasHeight ? heightMm : 150;
    if (vb.size() == 4 && vb[2] > 0) {
        if (hasWidth)
            out.FUnitRatio = widthMm / vb[2];
        c.Matrix = {out.FUnitRatio,         0, 0, out.FUnitRatio, -vb[0] * out.FUnitRatio,
                    -vb[1] * out.FUnitRatio};
        c.ViewWidth = vb[2];
        c.ViewHeight = vb[3] > 0 ? vb[3] : c.ViewHeight;
    }
    if (const pugi::xml_attribute t = root.attribute("transform")) {
        TSvgMatrix local;
        if (parseSvgTransform(t.value(), local))
            c.Matrix = c.Matrix * local;
        else
            out.FWarnings.push_back(std::string("Warning: Invalid transform string format: ") +
                                    t.value());
    }
    TSvgWalker(out, layout).run(root, c);
    return out;
}

TSvgImport TSvgImport::fromFile(const std::string& path, const TTextLayout* layout) {
    std::string bytes;
    try {
        bytes = sv::readFileBytes(path, kSvgImportMaxBytes);
    } catch (const std::exception& e) {
        throw TSvgImportError("", e.what());
    }
    return fromText(bytes, layout);
}

TRectF TSvgImport::bounds() const {
    TBoundsAccumulator acc;
    for (const TItem& it : FItems) {
        if (it.IsEllipse) {
            acc.add(TPointF::fromDouble(it.Center.X - it.Width / 2, it.Center.Y - it.Height / 2));
            acc.add(TPointF::fromDouble(it.Center.X + it.Width / 2, it.Center.Y + it.Height / 2));
            continue;
        }
        if (drawsSomething(it.Path)) {
            const TRectF r = it.Path.outlineBounds();
            acc.add(r.TopLeft());
            acc.add(r.BottomRight());
        }
    }
    return acc.Any ? acc.Rect : TRectF();
}

namespace {

TPointF scaled(TPointF p, double f) {
    return TPointF::fromDouble(p.X * f, p.Y * f);
}

// A number equal for identical shapes, so that the duplicate test compares only the
// shapes that could be identical (and, rarely, a few more).
uint64_t shapeKey(const TSV_Path& s) {
    uint64_t h = std::hash<std::string>()(s.FShapeType);
    auto mix = [&h](int64_t v) { h ^= uint64_t(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    const TPathData& d = s.FData;
    mix(int64_t(d.count()));
    if (!d.isEmpty()) {
        // Both ends, in either order: a line is the same line drawn the other way round.
        TPointF p = d[0].Point, q = d[d.count() - 1].Point;
        if (q.X < p.X || (q.X == p.X && q.Y < p.Y))
            std::swap(p, q);
        for (float v : {p.X, p.Y, q.X, q.Y})
            mix(std::llround(double(v) * 100));
    }
    return h;
}

} // namespace

std::vector<std::unique_ptr<TSV_Path>>
TSvgImport::shapes(TSvgImportMode mode, double widthMm, const TLineValues& lv,
                   const std::function<int()>& nextId) const {
    if (FItems.empty())
        throw TSvgImportError(TSvgImportError::kNothing, TSvgImportError::kNothingText);
    const double w0 = width();
    if (!(w0 > 1e-6))
        throw TSvgImportError(TSvgImportError::kNoWidth, TSvgImportError::kNoWidthText);
    if (!(widthMm > 0) || !std::isfinite(widthMm))
        throw TSvgImportError("", "The width of the import must be above 0 mm.");
    const double f = widthMm / w0;
    const TRectF b = bounds();
    const double reach = std::max({std::abs(double(b.Left)), std::abs(double(b.Right)),
                                   std::abs(double(b.Top)), std::abs(double(b.Bottom))});
    if (!(reach * f < kSvgImportMaxExtent) || !(reach < kSvgImportMaxExtent))
        throw TSvgImportError(TSvgImportError::kTooLarge, TSvgImportError::kTooLargeText);

    std::vector<std::unique_ptr<TSV_Path>> made;
    std::vector<int> groupIds;
    auto groupId = [&](int g) {
        if (size_t(g) >= groupIds.size())
            groupIds.resize(size_t(g) + 1, 0);
        int& id = groupIds[size_t(g)];
        if (id == 0)
            id = nextId();
        return id;
    };
    auto newShape = [&](int group) {
        auto s = std::make_unique<TSV_Path>(lv.PalletIndex, lv.Color, lv.Thickness, lv.Dash, 0);
        // The group number first: it takes its id before the group's first shape does.
        s->FGroupID = groupId(group);
        s->updateId(nextId());
        return s;
    };

    for (const TItem& it : FItems) {
        if (it.IsEllipse) {
            auto s = newShape(it.Group);
            s->drawEllipsePath(scaled(it.Center, f), float(it.Width * f), float(it.Height * f));
            made.push_back(std::move(s));
            continue;
        }
        if (!it.Texts.empty() && mode == TSvgImportMode::Split) {
            // Each piece as the text tool would lay it out at the new size: the layout
            // scales with the size, so the outline scales with the drawing.
            for (const TTextPiece& t : it.Texts) {
                auto s = newShape(it.Group);
                s->FShapeType = TSV_Path::kText;
                s->FText = t.Text;
                s->FFontFamily = t.Family;
                s->FFontSize = float(t.SizeMm * f);
                s->FRotation = t.Rotation;
                s->FTextRadius = 0;
                s->FTextStretch = 1;
                s->FStartPt = scaled(t.Start, f);
                s->FData.reserve(t.Outline.count());
                for (const TPathPoint& e : t.Outline)
                    s->FData.append(e.Kind, scaled(e.Point, f));
                s->resetBoundary();
                s->FCenter = s->getMinMaxRect().CenterPoint();
                s->FWidth = float(t.Width * f);
                s->FHeight = float(t.Height * f);
                made.push_back(std::move(s));
            }
            continue;
        }
        const TPathData& p = it.Path;
        if (mode == TSvgImportMode::Outline) {
            auto s = newShape(it.Group);
            s->FShapeType = TSV_Path::kOther;
            s->FData.reserve(p.count());
            for (const TPathPoint& e : p)
                s->FData.append(e.Kind, scaled(e.Point, f));
            s->resetBoundary();
            made.push_back(std::move(s));
            continue;
        }
        TPointF cur, start;
        for (size_t i = 0; i < p.count(); ++i) {
            const TPathPoint& e = p[i];
            switch (e.Kind) {
            case TPathPointKind::MoveTo:
                cur = start = scaled(e.Point, f);
                break;
            case TPathPointKind::LineTo: {
                const TPointF to = scaled(e.Point, f);
                if (to != cur) {
                    auto s = newShape(it.Group);
                    s->drawLinePath(cur, to);
                    made.push_back(std::move(s));
                }
                cur = to;
                break;
            }
            case TPathPointKind::CurveTo: {
                if (i + 2 >= p.count()) {
                    i = p.count();
                    break;
                }
                const TPointF c1 = scaled(e.Point, f), c2 = scaled(p[i + 1].Point, f),
                              to = scaled(p[i + 2].Point, f);
                if (!(c1 == cur && c2 == cur && to == cur)) {
                    auto s = newShape(it.Group);
                    s->drawBezierPath(cur, c1, c2, to);
                    made.push_back(std::move(s));
                }
                cur = to;
                i += 2;
                break;
            }
            case TPathPointKind::Close:
                if (cur != start) {
                    auto s = newShape(it.Group);
                    s->drawLinePath(cur, start);
                    made.push_back(std::move(s));
                }
                cur = start;
                break;
            }
        }
    }

    // Shapes identical to an earlier one are left out (a drawing that strokes an outline
    // twice, or draws a shared edge once per neighbour). Sorted by key, each shape is
    // compared with the earlier kept shapes of its key only.
    std::vector<std::pair<uint64_t, size_t>> order(made.size());
    for (size_t i = 0; i < made.size(); ++i)
        order[i] = {shapeKey(*made[i]), i};
    std::sort(order.begin(), order.end());
    std::vector<bool> duplicate(made.size(), false);
    for (size_t run = 0; run < order.size();) {
        size_t end = run + 1;
        while (end < order.size() && order[end].first == order[run].first)
            ++end;
        for (size_t k = run + 1; k < end; ++k) {
            const TSV_Path& later = *made[order[k].second];
            for (size_t j = run; j < k; ++j)
                if (!duplicate[order[j].second] && made[order[j].second]->isIdentical(later)) {
                    duplicate[order[k].second] = true;
                    break;
                }
        }
        run = end;
    }
    std::vector<std::unique_ptr<TSV_Path>> out;
    out.reserve(made.size());
    for (size_t i = 0; i < made.size(); ++i)
        if (!duplicate[i])
            out.push_back(std::move(made[i]));
    return out;
}
