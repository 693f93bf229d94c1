/*
 * Helpers shared by the export tests. TDrawing builds a document of shapes in the default line
 * types on its first layer and renders or exports it. The free functions pull SVG attribute values
 * and DXF group pairs out of exported text, and TTempDir gives each test a scratch folder. Every
 * builder makes a shape with newShape, draws its geometry, then hands it to add. add gives the
 * shape the document's next id, moves ownership into the document, and returns a reference to it.
 */
#pragma once

// Drawings and file readers shared by the export tests.

#include "document/LinePalette.h"
#include "document/ShapeList.h"
#include "output/ExportDrawing.h"
#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace outtest {

// A document, the 40 line types and the irons its holes point at.
class TDrawing {
public:
    TShapeList Doc;
    // newShape indexes this without a check, so line type indices must lie within it.
    std::vector<TDrawPallet> Pallets = defaultLineTypes();

    // Every shape added through add goes to this first layer.
    int layer() const { return Doc.Layers().front(); }

    // A shape in the line type at `index` (its colour, thickness and dash).
    std::unique_ptr<TSV_Path> newShape(int index) {
        const TDrawPallet& p = Pallets[size_t(index)];
        // The id 0 given here is replaced by add.
        return std::make_unique<TSV_Path>(index, p.GetColor(), p.FThickness, p.FDash, 0);
    }
    TSV_Path& add(std::unique_ptr<TSV_Path> s) {
        // The reference is taken before the move, since s is empty afterwards; it stays usable
        // while Doc holds the shape.
        s->updateId(Doc.nextId());
        TSV_Path& ref = *s;
        const int l = layer();
        Doc.add(std::move(s), l);
        return ref;
    }
    TSV_Path& line(TPointF a, TPointF b, int index = 11) {
        auto s = newShape(index);
        s->drawLinePath(a, b);
        return add(std::move(s));
    }
    TSV_Path& bezier(TPointF a, TPointF c1, TPointF c2, TPointF b, int index = 11) {
        auto s = newShape(index);
        s->drawBezierPath(a, c1, c2, b);
        return add(std::move(s));
    }
    // An arc about `c` of radius r from the angle `startDeg` sweeping `sweepDeg`.
    TSV_Path& arc(TPointF c, float r, double startDeg, double sweepDeg, int index = 11) {
        auto s = newShape(index);
        // Both ends lie on the circle. For centre (110,0), r 5, start 180 and sweep 180: start
        // (105,0), end (115,0). The radius is passed as both axes.
        TPointF st = TPointF::fromDouble(c.X + r * std::cos(degToRad(startDeg)),
                                         c.Y + r * std::sin(degToRad(startDeg)));
        TPointF ep = TPointF::fromDouble(c.X + r * std::cos(degToRad(startDeg + sweepDeg)),
                                         c.Y + r * std::sin(degToRad(startDeg + sweepDeg)));
        s->drawArcPath(c, TPointF(r, r), st, ep, float(sweepDeg));
        return add(std::move(s));
    }
    TSV_Path& ellipse(TPointF c, float w, float h, int index = 11) {
        auto s = newShape(index);
        s->drawEllipsePath(c, w, h);
        return add(std::move(s));
    }
    TSV_Path& dot(TPointF c, float r, int index = 11) {
        auto s = newShape(index);
        s->drawDotPath(c, r);
        return add(std::move(s));
    }
    TSV_Path& hole(TPointF c, const char* bladeType, float rotation = 0) {
        auto iron = std::make_unique<TPrickingIron>();
        iron->FBladeType = bladeType;
        // The iron goes into FIrons only after createStichPath gets its address. Moving a
        // unique_ptr keeps that address, so a pointer to the iron held by the shape stays valid
        // for the drawing's life.
        auto s = newShape(kStitchHolePalletIndex);
        createStichPath(*s, c, false, 0, rotation, iron.get());
        FIrons.push_back(std::move(iron));
        return add(std::move(s));
    }
    // A free-form outline ("OTHER" or "TEXT") from path text.
    TSV_Path& outline(const char* type, const char* pathText, int index = 11) {
        auto s = newShape(index);
        // The type is set directly and the path parsed from text; no draw method runs.
        s->FShapeType = type;
        s->FData = TPathData::fromText(pathText);
        return add(std::move(s));
    }

    TExportResult render(const TExportOptions& opt, TExportFormat format,
                         const std::function<void(TSV_Path&)>& beforeChange = {},
                         const TExportView& view = {}) {
        // Forwards to renderExport with the document and this drawing's line types; the hook and
        // view default to empty.
        return renderExport(Doc, Pallets, opt, format, beforeChange, view);
    }

private:
    std::vector<std::unique_ptr<TPrickingIron>> FIrons;
};

inline int countOf(const std::string& text, const std::string& what) {
    // The search resumes after each match, so matches never overlap: "aa" occurs twice in "aaaa".
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

// The values of attribute `name` of every element `tag` in SVG text, in order.
inline std::vector<std::string> svgAttributes(const std::string& svg, const std::string& tag,
                                              const std::string& name) {
    std::vector<std::string> out;
    // Requiring whitespace after the tag keeps "circle" from matching a longer tag name, and
    // whitespace before the attribute keeps "x" from matching "dx". Elements lacking the attribute
    // add nothing, so the result can be shorter than the element count.
    std::regex element("<" + tag + "\\s[^>]*>");
    std::regex attribute("\\s" + name + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it) {
        std::smatch m;
        std::string el = it->str();
        if (std::regex_search(el, m, attribute))
            out.push_back(m[1]);
    }
    return out;
}

// A DXF text as its pairs of group code and value.
struct TPair {
    int Code;
    std::string Value;
};
inline std::vector<TPair> dxfPairs(const std::string& text) {
    // Lines are split on CRLF only; a trailing CRLF adds no empty line.
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find("\r\n", pos);
        if (e == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, e - pos));
        pos = e + 2;
    }
    std::vector<TPair> pairs;
    // Codes and values alternate line by line; a lone last line is dropped, and std::stoi throws
    // if a code line is not numeric.
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        pairs.push_back({std::stoi(lines[i]), lines[i + 1]});
    return pairs;
}

// The pairs of each entity of the ENTITIES section, "0" pair included.
inline std::vector<std::vector<TPair>> dxfEntities(const std::string& text) {
    std::vector<TPair> p = dxfPairs(text);
    std::vector<std::vector<TPair>> out;
    bool in = false;
    for (size_t i = 0; i < p.size(); ++i) {
        // The section starts at a code 2 ENTITIES pair right after a SECTION pair.
        if (p[i].Code == 2 && p[i].Value == "ENTITIES" && i > 0 && p[i - 1].Value == "SECTION") {
            in = true;
            continue;
        }
        if (!in)
            continue;
        if (p[i].Code == 0 && p[i].Value == "ENDSEC")
            break;
        // Each code 0 pair opens a new entity. Pairs before the first one are skipped by the check
        // below.
        if (p[i].Code == 0)
            out.emplace_back();
        if (!out.empty())
            out.back().push_back(p[i]);
    }
    return out;
}

// The value of the first pair with `code` in an entity; "" when none.
inline std::string groupValue(const std::vector<TPair>& entity, int code) {
    for (const TPair& p : entity)
        if (p.Code == code)
            return p.Value;
    return {};
}

// Every value with the code, in order, for codes that repeat within an entity.
inline std::vector<std::string> groupValues(const std::vector<TPair>& entity, int code) {
    std::vector<std::string> out;
    for (const TPair& p : entity)
        if (p.Code == code)
            out.push_back(p.Value);
    return out;
}

// A private folder for the files of one test, removed afterwards.
class TTempDir {
public:
    TTempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "sorvik_output_XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        char* made = mkdtemp(buf.data());
        // On failure the path stays empty, ok() reports false and the destructor removes nothing.
        if (made)
            FPath = made;
    }
    ~TTempDir() {
        if (!FPath.empty()) {
            std::error_code ec;
            // The error_code overload keeps a failed removal from throwing out of the destructor.
            std::filesystem::remove_all(FPath, ec);
        }
    }
    // Copies are forbidden so that exactly one object removes the folder.
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    bool ok() const { return !FPath.empty(); }
    std::string file(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

} // namespace outtest
