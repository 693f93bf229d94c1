// Setting SVG texts: blanks, chunks and anchors, and the placement of each piece as a
// "TEXT" shape of the program.
#include "output/SvgText.h"

#include "model/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {

std::string trimmedName(std::string_view s) {
    const char* blanks = " \t\r\n\f\"'";
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos)
        return {};
    return std::string(s.substr(a, s.find_last_not_of(blanks) - a + 1));
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool isGenericFamily(std::string_view name) {
    for (const char* g : {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"})
        if (sameNoCase(name, g))
            return true;
    return false;
}

double anchorFraction(TSvgTextAnchor a) {
    return a == TSvgTextAnchor::Middle ? 0.5 : a == TSvgTextAnchor::End ? 1.0 : 0.0;
}

// One stretch of text set in one font and size from one pen position.
struct TPiece {
    std::string Text; // blanks already collapsed, still at both ends
    std::string Family;
    double SizeMm = 0;
    double X = 0, Y = 0; // the pen at its start, user units
    bool Visible = true;
    size_t Chunk = 0;
    double Rotate = 0;
    const TSvgTextGuide* Path = nullptr;
};

struct TChunk {
    bool HasText = false;
    double StartX = 0, EndX = 0;
    TSvgTextAnchor Anchor = TSvgTextAnchor::Start;
};

TSvgMatrix translation(double x, double y) {
    TSvgMatrix t;
    t.E = x;
    t.F = y;
    return t;
}

TSvgMatrix rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// A cubic's point at t along one axis, and its derivative.
double cubicAt(const double* p, double t) {
    const double u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}
double cubicSlope(const double* p, double t) {
    const double u = 1 - t;
    return 3 * (u * u * (p[1] - p[0]) + 2 * u * t * (p[2] - p[1]) + t * t * (p[3] - p[2]));
}

} // namespace

std::string svgTextExcerpt(const std::string& text) {
    const std::vector<std::string> chars = splitCharacters(text);
    constexpr size_t kShown = 24;
    std::string out;
    for (size_t i = 0; i < chars.size() && i < kShown; ++i)
        out += chars[i];
    return "\"" + out + (chars.size() > kShown ? "...\"" : "\"");
}

TSvgTextGuide::TSvgTextGuide(const TPathData& path, const TSvgMatrix& m) {
    double cx = 0, cy = 0, sx = 0, sy = 0;
    auto line = [this, &cx, &cy](double x, double y) {
        TSegment seg;
        seg.X[0] = cx;
        seg.Y[0] = cy;
        seg.X[1] = x;
        seg.Y[1] = y;
        seg.Start = FLength;
        seg.Length = std::hypot(x - cx, y - cy);
        FLength += seg.Length;
        if (seg.Length > 0)
            FSegments.push_back(std::move(seg));
        cx = x;
        cy = y;
    };
    for (size_t i = 0; i < path.count(); ++i) {
        const TPathPoint& e = path[i];
        const double x = m.A * e.Point.X + m.C * e.Point.Y + m.E;
        const double y = m.B * e.Point.X + m.D * e.Point.Y + m.F;
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            cx = sx = x;
            cy = sy = y;
            break;
        case TPathPointKind::LineTo:
            line(x, y);
            break;
        case TPathPointKind::Close:
            line(sx, sy);
            break;
        case TPathPointKind::CurveTo: {
            if (i + 2 >= path.count())
                return;
            TSegment seg;
            seg.Curve = true;
            seg.X[0] = cx;
            seg.Y[0] = cy;
            seg.X[1] = x;
            seg.Y[1] = y;
            for (size_t k = 1; k <= 2; ++k) {
                const TPointF q = path[i + k].Point;
                seg.X[k + 1] = m.A * q.X + m.C * q.Y + m.E;
                seg.Y[k + 1] = m.B * q.X + m.D * q.Y + m.F;
            }
            i += 2;
            // The length along the curve, finely enough that a letter's place is off by
            // far less than a hundredth of a millimetre.
            constexpr int kSteps = 128;
            seg.Lengths.reserve(kSteps + 1);
            seg.Lengths.push_back(0);
            double px = cx, py = cy;
            for (int k = 1; k <= kSteps; ++k) {
                const double t = double(k) / kSteps;
                const double qx = cubicAt(seg.X, t), qy = cubicAt(seg.Y, t);
                seg.Lengths.push_back(seg.Lengths.back() + std::hypot(qx - px, qy - py));
                px = qx;
                py = qy;
            }
            seg.Start = FLength;
            seg.Length = seg.Lengths.back();
            FLength += seg.Length;
            cx = seg.X[3];
            cy = seg.Y[3];
            if (seg.Length > 0)
                FSegments.push_back(std::move(seg));
            break;
        }
        }
    }
}

bool TSvgTextGuide::at(double distance, double& x, double& y, double& angle) const {
    if (!(distance >= 0 && distance <= FLength) || FSegments.empty())
        return false;
    // The last segment starting at or before the distance.
    auto it = std::upper_bound(FSegments.begin(), FSegments.end(), distance,
                               [](double d, const TSegment& seg) { return d < seg.Start; });
    const TSegment& seg = it == FSegments.begin() ? *it : *std::prev(it);
    const double along = std::clamp(distance - seg.Start, 0.0, seg.Length);
    if (!seg.Curve) {
        const double f = along / seg.Length;
        x = seg.X[0] + f * (seg.X[1] - seg.X[0]);
        y = seg.Y[0] + f * (seg.Y[1] - seg.Y[0]);
        angle = std::atan2(seg.Y[1] - seg.Y[0], seg.X[1] - seg.X[0]);
        return true;
    }
    const auto k = std::upper_bound(seg.Lengths.begin(), seg.Lengths.end(), along);
    const size_t hi = std::min(size_t(k - seg.Lengths.begin()), seg.Lengths.size() - 1);
    const size_t lo = hi - 1;
    const double span = seg.Lengths[hi] - seg.Lengths[lo];
    const double t = (double(lo) + (span > 0 ? (along - seg.Lengths[lo]) / span : 0)) /
                     double(seg.Lengths.size() - 1);
    x = cubicAt(seg.X, t);
    y = cubicAt(seg.Y, t);
    double dx = cubicSlope(seg.X, t), dy = cubicSlope(seg.Y, t);
    if (dx == 0 && dy == 0) { // a cusp or a control point on the end: the chord's way
        dx = seg.X[3] - seg.X[0];
        dy = seg.Y[3] - seg.Y[0];
    }
    angle = std::atan2(dy, dx);
    return true;
}

std::string TSvgTextSetter::family(const std::string& list) {
    std::vector<std::string> names;
    size_t i = 0;
    while (i <= list.size()) {
        size_t end = list.find(',', i);
        if (end == std::string::npos)
            end = list.size();
        std::string name = trimmedName(std::string_view(list).substr(i, end - i));
        if (!name.empty())
            names.push_back(std::move(name));
        i = end + 1;
    }
    if (names.empty())
        return {};
    if (!FFamilies)
        FFamilies = FLayout.families();
    for (const std::string& name : names)
        for (const std::string& installed : *FFamilies)
            if (sameNoCase(name, installed))
                return installed;
    for (const std::string& name : names)
        if (!isGenericFamily(name))
            return name;
    return names.front();
}

double TSvgTextSetter::advance(const std::string& family, float sizeMm,
                               const std::string& text) const {
    double sum = 0;
    for (const std::string& c : splitCharacters(text))
        sum += FLayout.measure(family, sizeMm, c).X;
    return sum;
}

bool TSvgTextSetter::place(const std::string& text, const std::string& family, float size,
                           const TSvgMatrix& m, double s, TSvgImport::TItem& item) const {
    TSV_Path probe(0, 0, 1, TDashStyle::Solid, 0);
    probe.drawTextPath(FLayout, text, {0, 0}, size, 0, family, 0, 1);
    if (probe.FData.isEmpty())
        return false;
    // A text shape's point is the left end of its line box's middle line: half the line
    // height below the box's top, which lies one ascent above the baseline.
    const double offY = double(probe.FHeight) / 2 - double(FLayout.ascent(family, size));
    // Laid out at its point, the shape turns about the centre of its letters (c0 from the
    // point); the file turns them about the baseline's end. The point that brings both
    // centres together puts every letter in its place.
    const double theta = std::atan2(m.B, m.A);
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const TPointF c0 = probe.getMinMaxRect().CenterPoint();
    const double vx = c0.X, vy = c0.Y + offY;
    TSvgImport::TTextPiece piece;
    piece.Text = text;
    piece.Family = family;
    piece.SizeMm = size;
    piece.Start =
        TPointF::fromDouble(m.E + cosT * vx - sinT * vy - c0.X, m.F + sinT * vx + cosT * vy - c0.Y);
    piece.Rotation = normalizeTextAngle(theta * 180 / std::numbers::pi);
    TSV_Path shape(0, 0, 1, TDashStyle::Solid, 0);
    shape.drawTextPath(FLayout, text, piece.Start, size, piece.Rotation, family, 0, 1);
    piece.Outline = shape.FData;
    piece.Width = shape.FWidth;
    piece.Height = shape.FHeight;
    item.Texts.push_back(std::move(piece));

    // The letters as the file draws them, under the whole transform.
    for (const TPathPoint& e : probe.FData)
        item.Path.append(e.Kind, m.map(double(e.Point.X) / s, (double(e.Point.Y) + offY) / s));
    return true;
}

void TSvgTextSetter::set(const std::vector<TSvgTextRun>& runs, const TSvgMatrix& m,
                         TSvgImport::TItem& item, std::vector<std::string>& warnings) {
    // Blanks, across the runs of the whole element.
    std::vector<std::string> texts(runs.size());
    bool afterBlank = true; // leading blanks of the element go
    for (size_t i = 0; i < runs.size(); ++i) {
        for (char ch : runs[i].Text) {
            const char c = ch == '\n' || ch == '\r' || ch == '\t' ? ' ' : ch;
            if (runs[i].Style.PreserveSpace) {
                texts[i] += c;
                afterBlank = false;
                continue;
            }
            if (c == ' ' && afterBlank)
                continue;
            texts[i] += c;
            afterBlank = c == ' ';
        }
    }
    for (size_t i = runs.size(); i-- > 0;) {
        if (runs[i].Style.PreserveSpace)
            break;
        while (!texts[i].empty() && texts[i].back() == ' ')
            texts[i].pop_back();
        if (!texts[i].empty())
            break;
    }

    // The size of a user unit along the text (the mean of the transform's scales, worked
    // out without overflow), and its direction.
    const double k = std::max({std::abs(m.A), std::abs(m.B), std::abs(m.C), std::abs(m.D)});
    const double det = m.A / k * (m.D / k) - m.B / k * (m.C / k);
    const double s = k * std::sqrt(std::abs(det));
    if (!(k > 0))
        return; // squeezed to nothing: nothing is drawn
    if (!std::isfinite(s)) {
        std::string all;
        for (const std::string& t : texts)
            all += t;
        if (all.find_first_not_of(' ') != std::string::npos)
            warnings.push_back("Text " + svgTextExcerpt(all) +
                               " left out: its font size reaches beyond any sheet.");
        return;
    }
    const double tol = 1e-9 * k;
    const bool similar = det > 0 && std::abs(m.A - m.D) <= tol && std::abs(m.B + m.C) <= tol;

    // The pen: pieces and the chunks they align with. Letters turned on their own or
    // standing on a path are pieces of their own.
    std::vector<TPiece> pieces;
    std::vector<TChunk> chunks;
    double penX = 0, penY = 0;
    const TSvgTextGuide* onPath = nullptr;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TSvgTextRun& r = runs[i];
        const bool pathChanges = r.Path != onPath || r.PathBegins;
        if (pathChanges && onPath && !chunks.empty()) {
            // After a path the text goes on from where its last letter ended.
            const TChunk& last = chunks.back();
            double x = 0, y = 0, angle = 0;
            if (onPath->at(penX - anchorFraction(last.Anchor) * (last.EndX - last.StartX), x, y,
                           angle)) {
                penX = x;
                penY = y;
            }
        }
        if (pathChanges && r.Path) {
            penX = r.PathStart;
            penY = 0;
        }
        onPath = r.Path;
        const bool newChunk = i == 0 || r.X || r.Y || pathChanges;
        if (newChunk)
            chunks.emplace_back();
        if (r.X && !r.Path)
            penX = *r.X;
        if (r.Y && !r.Path)
            penY = *r.Y;
        penX += r.Dx;
        penY += r.Dy;
        if (texts[i].empty() || !(r.Style.FontSize > 0))
            continue;
        const double sizeMm = r.Style.FontSize * s;
        if (!(sizeMm <= kSvgImportMaxExtent)) {
            warnings.push_back("Text " + svgTextExcerpt(texts[i]) +
                               " left out: its font size reaches beyond any sheet.");
            continue;
        }
        TChunk& chunk = chunks.back();
        if (!chunk.HasText) {
            chunk.HasText = true;
            chunk.StartX = penX;
            chunk.Anchor = r.Style.Anchor;
        }
        const std::string fam = family(r.Style.Family);
        if (r.Rotate != 0 || r.Path) {
            for (const std::string& c : splitCharacters(texts[i])) {
                pieces.push_back(
                    {c, fam, sizeMm, penX, penY, r.Visible, chunks.size() - 1, r.Rotate, r.Path});
                penX += advance(fam, float(sizeMm), c) / s;
            }
            chunk.EndX = penX;
            continue;
        }
        const double adv = advance(fam, float(sizeMm), texts[i]) / s;
        const bool continues = !newChunk && r.Dx == 0 && r.Dy == 0 && !pieces.empty() &&
                               pieces.back().Chunk == chunks.size() - 1 &&
                               pieces.back().Family == fam && pieces.back().SizeMm == sizeMm &&
                               pieces.back().Visible == r.Visible && pieces.back().Rotate == 0 &&
                               !pieces.back().Path;
        if (continues)
            pieces.back().Text += texts[i];
        else
            pieces.push_back(
                {texts[i], fam, sizeMm, penX, penY, r.Visible, chunks.size() - 1, 0, nullptr});
        penX += adv;
        chunk.EndX = penX;
    }

    bool made = false;
    for (const TPiece& p : pieces) {
        if (!p.Visible)
            continue;
        const size_t lead = p.Text.find_first_not_of(' ');
        if (lead == std::string::npos)
            continue;
        const std::string text = p.Text.substr(lead, p.Text.find_last_not_of(' ') - lead + 1);
        const TChunk& chunk = chunks[p.Chunk];
        const float size = float(p.SizeMm);
        // Where the letters' baseline starts along the line, user units.
        const double x = p.X - anchorFraction(chunk.Anchor) * (chunk.EndX - chunk.StartX) +
                         advance(p.Family, size, p.Text.substr(0, lead)) / s;
        TSvgMatrix local = translation(x, p.Y);
        if (p.Path) {
            // The letter's middle on the path, the letter turned to the path's way there;
            // letters beyond the path's ends are not drawn.
            const double half = advance(p.Family, size, text) / s / 2;
            double px = 0, py = 0, angle = 0;
            if (!p.Path->at(x + half, px, py, angle))
                continue;
            local = translation(px, py) * rotation(angle) * translation(-half, p.Y);
        }
        if (p.Rotate != 0)
            local = local * rotation(degToRad(p.Rotate));
        made = place(text, p.Family, size, m * local, s, item) || made;
    }
    if (made && !similar) {
        std::string all;
        for (const std::string& t : texts)
            all += t;
        warnings.push_back("Text " + svgTextExcerpt(all) +
                           " is skewed, stretched or mirrored in the file; split, it comes in "
                           "upright at its mean size.");
    }
}
