#pragma once

// Setting the texts of an SVG drawing: the runs of characters that the element walk
// collects from a "text" element, laid out with the program's text layout into the pieces
// a split import makes "TEXT" shapes of, and the outline of the letters as the file draws
// them.

#include "output/SvgImport.h"

#include <optional>
#include <string>
#include <vector>

enum class TSvgTextAnchor { Start, Middle, End };

// The text properties an element hands down to its children.
struct TSvgTextStyle {
    double FontSize = 16; // user units; CSS's "medium"
    std::string Family;   // the font-family list as written
    TSvgTextAnchor Anchor = TSvgTextAnchor::Start;
    bool PreserveSpace = false; // xml:space="preserve"
};

// A path that letters are laid along (a textPath's), in the text's user units: distances
// along it are measured on the curves themselves, a move jumps without adding length.
class TSvgTextGuide {
public:
    // `path` under `m` gives the path in the text's user units.
    TSvgTextGuide(const TPathData& path, const TSvgMatrix& m);

    double length() const { return FLength; }

    // The point at `distance` from the start and the direction of the path there
    // (radians); false before the start or past the end.
    bool at(double distance, double& x, double& y, double& angle) const;

private:
    struct TSegment {
        double X[4], Y[4]; // a line uses the first two points
        bool Curve = false;
        double Start = 0, Length = 0;
        std::vector<double> Lengths; // a curve's length up to t = k / (size - 1)
    };
    std::vector<TSegment> FSegments;
    double FLength = 0;
};

// The characters of one text node, or of one stretch of it, with the style they are set
// in. A run with X or Y starts a new line of the text (a chunk, which the anchor aligns as
// a whole); Dx, Dy move the pen before it. Every letter of a run with Rotate is turned by
// it about its own start on the baseline. The letters of a run with a Path stand on that
// path: the pen's x is the distance along it (starting at PathStart), its y the distance
// to one side.
struct TSvgTextRun {
    std::string Text;
    TSvgTextStyle Style;
    bool Visible = true;
    std::optional<double> X, Y;
    double Dx = 0, Dy = 0;
    double Rotate = 0; // degrees
    const TSvgTextGuide* Path = nullptr;
    double PathStart = 0;
    bool PathBegins = false; // the first run of a textPath
};

class TSvgTextSetter {
public:
    explicit TSvgTextSetter(const TTextLayout& layout) : FLayout(layout) {}

    // Lays out the runs of one text element under `m` (user units to mm): blanks are
    // collapsed as browsers do (each line break and tab a blank; runs of blanks one blank;
    // none at the ends of the element) unless the run preserves them; each chunk is
    // aligned on its anchor by its advance. Runs that continue one another in the same
    // font and size become one piece. Adds the pieces and the letters' outline to `item`
    // and what had to be left out or changed to `warnings`.
    void set(const std::vector<TSvgTextRun>& runs, const TSvgMatrix& m, TSvgImport::TItem& item,
             std::vector<std::string>& warnings);

    // The family a font-family list is set in: the first one the layout offers (its own
    // spelling), else the first named family (the layout replaces it as it replaces any
    // family it lacks), else the first generic one; "" for the layout's default.
    std::string family(const std::string& list);

private:
    const TTextLayout& FLayout;
    std::optional<std::vector<std::string>> FFamilies; // the layout's, asked once

    // The advance of `text` as drawTextPath lays it out: the sum of its characters' own.
    double advance(const std::string& family, float sizeMm, const std::string& text) const;

    // Adds `text` as a piece of `item` and its letters to the item's outline: `m` maps the
    // user units of the letters' own frame (the baseline's left end at the origin, x along
    // the baseline) into mm, `s` is the size of a user unit. False when it draws nothing.
    bool place(const std::string& text, const std::string& family, float sizeMm,
               const TSvgMatrix& m, double s, TSvgImport::TItem& item) const;
};

// The start of a text for messages: its first characters in quotes.
std::string svgTextExcerpt(const std::string& text);
