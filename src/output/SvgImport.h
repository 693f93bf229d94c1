#pragma once

// Reading an SVG drawing into shapes. The file is read once into outlines in millimetres
// (the root's width with its unit and the view box give the size of a user unit, every
// transform is applied); the shapes are then made at the width the user asks for, either
// split into lines and Bezier curves or as one outline per element.
//
// Texts are set with a text layout (the window's and sorvik-cli's fonts). Split, each run of
// a text in one font and size becomes a "TEXT" shape laid out as the text tool lays it out,
// so editing it later leaves it where the file put it; as an outline, a text element is one
// outline of its letters. Without a text layout texts are left out and named in warnings():
// a text shape without its letters' outline could be neither seen, chosen nor cut.
//
// The XML is read by pugixml, which never loads a DTD or an external entity; the file
// size and the nesting depth are bounded, so a hostile file is refused rather than
// exhausting the machine.

#include "model/SV_Path.h"

class TTextLayout;

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file that cannot be imported: what() says why (the XML parser's message for a file
// that is not XML). key() is the translation key of the message, "" when the text is the
// parser's or the system's own.
class TSvgImportError : public std::runtime_error {
public:
    static constexpr const char* kNoWidth = "SVGImportNoWidth";
    static constexpr const char* kNoWidthText =
        "The SVG drawing has no width (only vertical lines or single points); it cannot be sized.";
    static constexpr const char* kNothing = "SVGImportNothing";
    static constexpr const char* kNothingText = "The SVG file holds nothing that can be imported.";
    static constexpr const char* kTooLarge = "SVGImportTooLarge";
    static constexpr const char* kTooLargeText =
        "The SVG drawing would reach further than 1000 km; it cannot be imported at that size.";

    TSvgImportError(std::string key, const std::string& message)
        : std::runtime_error(message), FKey(std::move(key)) {}
    const std::string& key() const { return FKey; }

private:
    std::string FKey;
};

// Split: every line and curve its own "LINE" or "BEZIER" shape, every run of a text a
// "TEXT" shape. Outline: one "OTHER" shape per element. Circles and ellipses that stay
// ellipses are "ELLIPSE" shapes in both.
enum class TSvgImportMode { Split, Outline };

// The affine map x' = A·x + C·y + E, y' = B·x + D·y + F.
struct TSvgMatrix {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
    // Values beyond any drawing are held at +-1e30 so that they still fit a float.
    TPointF map(double x, double y) const {
        return TPointF::fromDouble(std::clamp(A * x + C * y + E, -1e30, 1e30),
                                   std::clamp(B * x + D * y + F, -1e30, 1e30));
    }
    // this after `inner`: first `inner`, then this.
    TSvgMatrix operator*(const TSvgMatrix& inner) const;
};

// Parses an SVG 1.1 transform list ("translate(10) rotate(30 5 5), scale(2)"); false
// (and `out` untouched) when the text does not follow the grammar.
bool parseSvgTransform(std::string_view text, TSvgMatrix& out);

// A length with its unit in millimetres: mm, cm, in, pt, pc, px (96 per inch) or none
// (px). False for other units (%, em, ex) and for text that is no number.
bool svgLengthMm(std::string_view text, double& mm);

// The largest file read, and the deepest element nesting accepted.
inline constexpr std::size_t kSvgImportMaxBytes = 64u * 1024u * 1024u;
inline constexpr int kSvgImportMaxDepth = 256;
// How far from the origin (mm) an imported drawing may reach.
inline constexpr double kSvgImportMaxExtent = 1e9;

class TSvgImport {
public:
    // A run of a text in one font and size, as the "TEXT" shape that shows it: placed so
    // that drawTextPath(layout, Text, Start, SizeMm, Rotation, Family, 0, 1) lays out
    // Outline (which it holds) where the file draws the letters.
    struct TTextPiece {
        std::string Text; // blanks at both ends left off (Start allows for them)
        std::string Family;
        float SizeMm = 0;   // the em square
        TPointF Start;      // the left end of the line box's middle line, before turning
        float Rotation = 0; // degrees, (-180, 180], about the outline's centre
        TPathData Outline;
        float Width = 0, Height = 0; // the advance of the text and the line height
    };

    // One thing drawn: an outline, or an ellipse that stays one (centre and full axes).
    // A text element is an outline (its letters as the file draws them, under every
    // transform) with the pieces its split shapes are made of.
    struct TItem {
        TPathData Path;
        std::vector<TTextPiece> Texts;
        bool IsEllipse = false;
        TPointF Center;
        double Width = 0;
        double Height = 0;
        // The walk's group number: 0, 1, 2, ... in order of first use.
        int Group = 0;
    };

    // Reads SVG text; texts are set with `layout` (left out without one). Throws
    // TSvgImportError for text that is not XML (the parser's message), nesting beyond
    // kSvgImportMaxDepth, or no root "svg" element.
    static TSvgImport fromText(std::string_view text, const TTextLayout* layout = nullptr);
    // Reads a file (at most kSvgImportMaxBytes). Throws TSvgImportError.
    static TSvgImport fromFile(const std::string& path, const TTextLayout* layout = nullptr);

    const std::vector<TItem>& items() const { return FItems; }
    // Millimetres per user unit: the root's width over the view box width (1 without).
    double unitRatio() const { return FUnitRatio; }
    // What was left out or changed, for a reason worth telling (an unreadable path or
    // transform, a text without fonts, a nested drawing of no size, a skewed text).
    const std::vector<std::string>& warnings() const { return FWarnings; }

    // The bounds of the outlines themselves (curves measured on the curve, not on their
    // control points), in mm; empty rectangle when there is nothing.
    TRectF bounds() const;
    double width() const { return bounds().Width(); }

    // The shapes of the drawing at `widthMm` wide (scaled about the origin), shapes
    // identical to an earlier one left out. Every shape takes `lv` and an id from `nextId`;
    // each of the walk's groups takes one further id from it as its group number.
    // Throws TSvgImportError when there is nothing to import, the drawing has no width, or
    // it would reach beyond kSvgImportMaxExtent mm from the origin.
    std::vector<std::unique_ptr<TSV_Path>> shapes(TSvgImportMode mode, double widthMm,
                                                  const TLineValues& lv,
                                                  const std::function<int()>& nextId) const;

private:
    friend class TSvgWalker;
    std::vector<TItem> FItems;
    std::vector<std::string> FWarnings;
    double FUnitRatio = 1;
};
