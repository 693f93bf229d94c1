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
};

struct TChunk {
    bool HasText = false;
    double StartX = 0, EndX = 0;
    TSvgTextAnchor Anchor = TSvgTextAnchor::Start;
};

} // namespace

std::string svgTextExcerpt(const std::string& text) {
    const std::vector<std::string> chars = splitCharacters(text);
    constexpr size_t kShown = 24;
    std::string out;
    for (size_t i = 0; i < chars.size() && i < kShown; ++i)
        out += chars[i];
    return "\"" + out + (chars.size() > kShown ? "...\"" : "\"");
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
    const double theta = std::atan2(m.B, m.A);
    const double tol = 1e-9 * k;
    const bool similar = det > 0 && std::abs(m.A - m.D) <= tol && std::abs(m.B + m.C) <= tol;

    // The pen: pieces and the chunks they align with.
    std::vector<TPiece> pieces;
    std::vector<TChunk> chunks;
    double penX = 0, penY = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TSvgTextRun& r = runs[i];
        const bool newChunk = i == 0 || r.X || r.Y;
        if (newChunk)
            chunks.emplace_back();
        if (r.X)
            penX = *r.X;
        if (r.Y)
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
        const double adv = advance(fam, float(sizeMm), texts[i]) / s;
        const bool continues = !newChunk && r.Dx == 0 && r.Dy == 0 && !pieces.empty() &&
                               pieces.back().Chunk == chunks.size() - 1 &&
                               pieces.back().Family == fam && pieces.back().SizeMm == sizeMm &&
                               pieces.back().Visible == r.Visible;
        if (continues)
            pieces.back().Text += texts[i];
        else
            pieces.push_back({texts[i], fam, sizeMm, penX, penY, r.Visible, chunks.size() - 1});
        penX += adv;
        chunk.EndX = penX;
    }

    bool made = false;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    for (const TPiece& p : pieces) {
        if (!p.Visible)
            continue;
        const size_t lead = p.Text.find_first_not_of(' ');
        if (lead == std::string::npos)
            continue;
        const std::string text = p.Text.substr(lead, p.Text.find_last_not_of(' ') - lead + 1);
        const TChunk& chunk = chunks[p.Chunk];
        const float size = float(p.SizeMm);
        // The baseline's left end of the letters, user units.
        const double ax = p.X - anchorFraction(chunk.Anchor) * (chunk.EndX - chunk.StartX) +
                          advance(p.Family, size, p.Text.substr(0, lead)) / s;
        const double ay = p.Y;

        TSV_Path probe(0, 0, 1, TDashStyle::Solid, 0);
        probe.drawTextPath(FLayout, text, {0, 0}, size, 0, p.Family, 0, 1);
        if (probe.FData.isEmpty())
            continue;
        // A text shape's point is the left end of its line box's middle line: half the line
        // height below the box's top, which lies one ascent above the baseline.
        const double offY = double(probe.FHeight) / 2 - double(FLayout.ascent(p.Family, size));
        // Laid out at its point, the shape turns about the centre of its letters (c0 from
        // the point); the file turns them about the baseline's end. The point that brings
        // both centres together puts every letter in its place.
        const TPointF c0 = probe.getMinMaxRect().CenterPoint();
        const double vx = c0.X, vy = c0.Y + offY;
        const double bx = m.A * ax + m.C * ay + m.E, by = m.B * ax + m.D * ay + m.F;
        TSvgImport::TTextPiece piece;
        piece.Text = text;
        piece.Family = p.Family;
        piece.SizeMm = size;
        piece.Start = TPointF::fromDouble(bx + cosT * vx - sinT * vy - c0.X,
                                          by + sinT * vx + cosT * vy - c0.Y);
        piece.Rotation = normalizeTextAngle(theta * 180 / std::numbers::pi);
        TSV_Path shape(0, 0, 1, TDashStyle::Solid, 0);
        shape.drawTextPath(FLayout, text, piece.Start, size, piece.Rotation, p.Family, 0, 1);
        piece.Outline = shape.FData;
        piece.Width = shape.FWidth;
        piece.Height = shape.FHeight;
        item.Texts.push_back(std::move(piece));

        // The letters as the file draws them, under the whole transform.
        for (const TPathPoint& e : probe.FData)
            item.Path.append(
                e.Kind, m.map(ax + double(e.Point.X) / s, ay + (double(e.Point.Y) + offY) / s));
        made = true;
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
