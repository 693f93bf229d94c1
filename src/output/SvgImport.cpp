// Reading SVG drawings: the element walk over pugixml's tree, transforms, lengths, and
// making shapes of the outlines.
#include "output/SvgImport.h"

#include "infra/FileIO.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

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

// A presentation property from the attribute or the "style" declarations (the style wins,
// as in CSS). Only the value is returned; style never contributes geometry.
std::string property(const pugi::xml_node& n, const char* name) {
    std::string value = trimmed(n.attribute(name).value());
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

void addCubicExtent(TBoundsAccumulator& acc, TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
    acc.add(p0);
    acc.add(p3);
    // Where the derivative of each coordinate is zero inside (0, 1).
    auto roots = [](double a0, double a1, double a2, double a3, double* t) {
        const double a = -a0 + 3 * a1 - 3 * a2 + a3;
        const double b = 2 * (a0 - 2 * a1 + a2);
        const double c = a1 - a0;
        int n = 0;
        if (std::abs(a) < 1e-12) {
            if (std::abs(b) > 1e-12)
                t[n++] = -c / b;
        } else {
            const double d = b * b - 4 * a * c;
            if (d >= 0) {
                const double sq = std::sqrt(d);
                t[n++] = (-b + sq) / (2 * a);
                t[n++] = (-b - sq) / (2 * a);
            }
        }
        return n;
    };
    auto at = [&](double t) {
        const double u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        return TPointF::fromDouble(w0 * p0.X + w1 * p1.X + w2 * p2.X + w3 * p3.X,
                                   w0 * p0.Y + w1 * p1.Y + w2 * p2.Y + w3 * p3.Y);
    };
    double t[4];
    int n = roots(p0.X, p1.X, p2.X, p3.X, t);
    n += roots(p0.Y, p1.Y, p2.Y, p3.Y, t + n);
    for (int k = 0; k < n; ++k)
        if (t[k] > 0 && t[k] < 1)
            acc.add(at(t[k]));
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

// The walk over the element tree. Element geometry is read from attributes only; the
// presentation properties consulted (display, visibility) may also come from "style".
class TSvgWalker {
public:
    explicit TSvgWalker(TSvgImport& out) : FOut(out) {}

    void run(const pugi::xml_node& root, const TSvgMatrix& rootMatrix) {
        collectIds(root, 0);
        const bool visible =
            property(root, "visibility") != "hidden" && property(root, "visibility") != "collapse";
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                walk(c, rootMatrix, newGroup(), visible, 1);
    }

private:
    // Bound on the elements visited, counting every repetition through "use": a few
    // nested references can otherwise ask for billions.
    static constexpr long kMaxVisits = 500'000;

    TSvgImport& FOut;
    std::unordered_map<std::string, pugi::xml_node> FIds;
    std::unordered_set<const void*> FActiveUses;
    int FGroups = 0;
    long FVisits = 0;

    int newGroup() { return FGroups++; }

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
            "text",           "font",           "font-face",     "cursor",
            "view",           "animate",        "animateMotion", "animateTransform"};
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    }

    void addPath(TPathData path, int group) {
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
            if (item.Width > 0 && item.Height > 0)
                FOut.FItems.push_back(std::move(item));
            return;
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

    void walk(const pugi::xml_node& n, const TSvgMatrix& outer, int group, bool visible,
              int depth) {
        if (++FVisits > kMaxVisits)
            throw TSvgImportError("", "The SVG file repeats its elements too often (over " +
                                          std::to_string(kMaxVisits) + " through \"use\").");
        if (depth > kSvgImportMaxDepth)
            throw TSvgImportError("", "The SVG file nests its elements more than " +
                                          std::to_string(kSvgImportMaxDepth) + " deep.");
        const std::string_view name = localName(n);
        if (name.empty() || isNeverDrawn(name))
            return;
        if (property(n, "display") == "none")
            return;
        const std::string vis = property(n, "visibility");
        if (vis == "hidden" || vis == "collapse")
            visible = false;
        else if (vis == "visible")
            visible = true;

        TSvgMatrix m = outer;
        if (const pugi::xml_attribute t = n.attribute("transform")) {
            TSvgMatrix local;
            if (parseSvgTransform(t.value(), local))
                m = outer * local;
            else
                warn(std::string("Warning: Invalid transform string format: ") + t.value());
        }
        if (name == "svg") {
            // A nested drawing: placed at its x, y.
            TSvgMatrix at;
            at.E = numberAttr(n, "x", 0);
            at.F = numberAttr(n, "y", 0);
            m = m * at;
        }

        if (visible) {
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

        if (name == "use") {
            walkUse(n, m, group, visible, depth);
            return;
        }
        const int childGroup = newGroup();
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                walk(c, m, childGroup, visible, depth + 1);
    }

    // "use" of an element of this file: drawn where the use stands, moved by its x, y.
    void walkUse(const pugi::xml_node& n, const TSvgMatrix& m, int group, bool visible, int depth) {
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
        const TSvgMatrix placed = m * at;
        FActiveUses.insert(key);
        const std::string_view targetName = localName(target);
        if (targetName == "symbol") {
            // A symbol is drawn only through a use, as a group.
            const int childGroup = newGroup();
            for (pugi::xml_node c = target.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element)
                    walk(c, placed, childGroup, visible, depth + 1);
        } else {
            walk(target, placed, group, visible, depth + 1);
        }
        FActiveUses.erase(key);
    }
};

TSvgImport TSvgImport::fromText(std::string_view text) {
    if (text.size() > kSvgImportMaxBytes)
        throw TSvgImportError("", "The SVG file is larger than " +
                                      std::to_string(kSvgImportMaxBytes / (1024 * 1024)) + " MB.");
    pugi::xml_document doc;
    // The default options never read a DTD: a DOCTYPE is skipped, and entities other than
    // the five of XML are left as they are, so nothing outside the text is ever loaded.
    const pugi::xml_parse_result res =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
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
    // over the view box width, and the view box's corner is the drawing's origin.
    TSvgMatrix rootMatrix;
    const std::vector<double> vb = readNumberList(root.attribute("viewBox").value());
    double widthMm = 0;
    const bool hasWidth = svgLengthMm(root.attribute("width").value(), widthMm) && widthMm > 0;
    if (vb.size() == 4 && vb[2] > 0) {
        if (hasWidth)
            out.FUnitRatio = widthMm / vb[2];
        rootMatrix = {out.FUnitRatio,         0, 0, out.FUnitRatio, -vb[0] * out.FUnitRatio,
                      -vb[1] * out.FUnitRatio};
    }
    if (const pugi::xml_attribute t = root.attribute("transform")) {
        TSvgMatrix local;
        if (parseSvgTransform(t.value(), local))
            rootMatrix = rootMatrix * local;
        else
            out.FWarnings.push_back(std::string("Warning: Invalid transform string format: ") +
                                    t.value());
    }
    TSvgWalker(out).run(root, rootMatrix);
    return out;
}

TSvgImport TSvgImport::fromFile(const std::string& path) {
    std::string bytes;
    try {
        bytes = sv::readFileBytes(path, kSvgImportMaxBytes);
    } catch (const std::exception& e) {
        throw TSvgImportError("", e.what());
    }
    return fromText(bytes);
}

TRectF TSvgImport::bounds() const {
    TBoundsAccumulator acc;
    for (const TItem& it : FItems) {
        if (it.IsEllipse) {
            acc.add(TPointF::fromDouble(it.Center.X - it.Width / 2, it.Center.Y - it.Height / 2));
            acc.add(TPointF::fromDouble(it.Center.X + it.Width / 2, it.Center.Y + it.Height / 2));
            continue;
        }
        TPointF cur, start;
        const TPathData& p = it.Path;
        for (size_t i = 0; i < p.count(); ++i) {
            const TPathPoint& e = p[i];
            switch (e.Kind) {
            case TPathPointKind::MoveTo:
                cur = start = e.Point;
                break;
            case TPathPointKind::LineTo:
                acc.add(cur);
                acc.add(e.Point);
                cur = e.Point;
                break;
            case TPathPointKind::CurveTo:
                if (i + 2 < p.count()) {
                    addCubicExtent(acc, cur, e.Point, p[i + 1].Point, p[i + 2].Point);
                    cur = p[i + 2].Point;
                }
                i += 2;
                break;
            case TPathPointKind::Close:
                cur = start;
                break;
            }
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
