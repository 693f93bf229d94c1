#pragma once

// The SVG document of the export: one user unit is one millimetre, the page is the
// bounding rectangle of the exported shapes, and every shape is one element of a single
// group, or part of one "path" element per chain of touching shapes.

#include "model/SV_Path.h"
#include "output/ExportOptions.h"
#include "output/ExportShapes.h"

#include <string>

// "stroke-dasharray" for the shape's dash when its FExportStrokeDashToSVG is set: "3 1"
// dash, "1" dot, "3 1 1 1" dash-dot, "3 1 1 1 1 1" dash-dot-dot; "" for solid and custom.
std::string svgDashArray(const TSV_Path& s);

// The stroke colour of a shape written alone: the SVG colour keyword when the colour has a
// name, else "#RRGGBB". Written in lower case, the form every SVG reader knows (simple
// readers compare keywords case-sensitively).
std::string svgColorText(TAlphaColor c);
// "stroke-opacity" for a colour that is not opaque ("" when it is). The colour text itself
// never carries the alpha: "#AARRGGBB" would be read as "#RRGGBBAA" by current readers.
std::string svgOpacityText(TAlphaColor c);

// The piece of chain path text a shape adds ("M..." only when not `continuing`):
// "L x,y " for a line, "C c1 c2 e " for a Bezier, one "C" per quarter-turn piece for an arc.
std::string svgChainPathText(const TSV_Path& s, bool continuing);

// The element of a shape written alone, as one line of XML without indentation.
std::string svgAloneElement(const TSV_Path& s, TAlphaColor color, const TExportOptions& opt);

// The page of an export: the bounds, widened where a side is too short to show (a single
// straight horizontal or vertical line has no height or width, and a page of zero size is
// refused by SVG renderers).
TRectF svgPageRect(const TRectF& bounds);

class TSvgDocument : public TExportSink {
public:
    // Shortest side of a page, mm (see svgPageRect).
    static constexpr float kMinPageExtent = 1.0f;

    TSvgDocument(const TRectF& bounds, const TExportOptions& opt);

    void writeAlone(const TSV_Path& shape, TAlphaColor color) override;
    void writeChained(const TSV_Path& shape, bool continuing, bool last) override;

    // The whole document: XML declaration, "svg" root with size and view box, "desc",
    // and the "g" holding the elements in writing order.
    std::string text() const;

private:
    TRectF FPage;
    const TExportOptions& FOptions;
    std::string FElements;
    std::string FChain;
};
