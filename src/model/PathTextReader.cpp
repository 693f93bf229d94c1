// Reading path text into path data.
//
// Our own files only ever contain what toText writes (M, L, C and Z with absolute
// coordinates), but outlines are also pasted or imported from drawing programs, so the
// reader accepts the whole SVG path grammar and converts everything to the four entry
// kinds the rest of the program knows: H and V become line-tos, S, Q and T become exact
// cubics, and elliptic arcs become cubic pieces of at most a quarter turn.
//
// Decisions worth knowing when reading an error report:
// - Positions in messages are 0-based byte offsets into the text.
// - A path must begin with a move-to. Guessing a start point for "L10,10" would silently
//   move the shape, so such text is rejected rather than patched.
// - A comma promises another argument: "M10," and "M1,2,L3,4" are errors, as in SVG.
// - Negative arc radii are taken by their magnitude (SVG's out-of-range rule); arcs whose
//   radii are too small to compute an ellipse from are drawn like zero radii, straight.
// - Numbers too small for a float become 0; numbers beyond float range are errors, and
//   so are computed points beyond it (a relative chain can leave the range).

#include "model/PathData.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Doubles below this magnitude round to a finite float (FLT_MAX plus half its ulp rounds
// up to infinity). Comparing with FLT_MAX itself would refuse "3.40282346638529E38",
// which is how toText writes FLT_MAX. NaN fails the comparison as well.
constexpr double kFloatLimit = double(FLT_MAX) + 0x1p103;

bool fitsFloat(double v) {
    return std::abs(v) < kFloatLimit;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isCommandLetter(char c) {
    return std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) != std::string_view::npos;
}

// Control bytes and non-ASCII bytes would garble the message, so they are named by code.
std::string describeChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F)
        return std::string("character '") + c + "'";
    char buf[32];
    std::snprintf(buf, sizeof buf, "character 0x%02X", unsigned(u));
    return buf;
}

// Coordinates are tracked in double so that long chains of relative commands do not
// pile up float rounding; only the stored entries are rounded.
struct TPointD {
    double X = 0;
    double Y = 0;
};

// Which kind of curve the previous command drew, for the reflection of S and T.
enum class TLastCurve { None, Cubic, Quadratic };

class TPathTextReader {
public:
    explicit TPathTextReader(std::string_view text) : FText(text) {}

    TPathData read() {
        skipBlanks();
        if (atEnd())
            return {};
        const char first = FText[FPos];
        if (!isCommandLetter(first))
            fail("Unexpected " + describeChar(first), FPos);
        if (first != 'M' && first != 'm')
            fail("Path data must start with a move-to command", FPos);
        // A rough guess that avoids most regrowth for the common "L x,y " entries.
        FData.reserve(FText.size() / 12 + 1);
        while (!atEnd()) {
            const char c = FText[FPos];
            if (!isCommandLetter(c))
                fail("Unexpected " + describeChar(c), FPos);
            readCommand(c);
            skipBlanks();
        }
        return std::move(FData);
    }

private:
    [[noreturn]] void fail(const std::string& what, size_t at) const {
        throw TPathTextError(what + " at position " + std::to_string(at) + " in path data");
    }

    bool atEnd() const { return FPos >= FText.size(); }

    void skipBlanks() {
        while (!atEnd() && isBlank(FText[FPos]))
            ++FPos;
    }

    // Blanks, at most one comma, blanks: what may stand between two arguments.
    void skipSeparator() {
        skipBlanks();
        if (!atEnd() && FText[FPos] == ',') {
            ++FPos;
            skipBlanks();
        }
    }

    bool numberAhead() const {
        if (atEnd())
            return false;
        const char c = FText[FPos];
        return isDigit(c) || c == '.' || c == '-' || c == '+';
    }

    // Reports why no argument could be read at the current position.
    [[noreturn]] void failMissing(const char* what) const {
        if (atEnd() || isCommandLetter(FText[FPos]))
            fail(std::string("Missing ") + what + " after '" + FCommand + "'", FPos);
        fail("Unexpected " + describeChar(FText[FPos]), FPos);
    }

    // The first argument of a group follows the command letter or the separator the
    // group loop already consumed; every later one may be preceded by a separator.
    void beforeArgument() {
        if (FGroupStart)
            FGroupStart = false;
        else
            skipSeparator();
    }

    double number(const char* what) {
        beforeArgument();
        if (!numberAhead())
            failMissing(what);
        return scanNumber();
    }

    // Arc flags are single characters, so "a1 1 0 0010 10" packs two flags and a
    // coordinate without separators.
    bool flag() {
        beforeArgument();
        if (atEnd())
            failMissing("arc flag");
        const char c = FText[FPos];
        if (c == '0' || c == '1') {
            ++FPos;
            return c == '1';
        }
        if (numberAhead())
            fail("Arc flag must be 0 or 1", FPos);
        failMissing("arc flag");
    }

    // One number by the SVG grammar, scanned by hand so that "10-5" and ".5.5" split
    // where SVG splits them; the span is then converted by from_chars, which ignores the
    // locale.
    double scanNumber() {
        const size_t start = FPos;
        size_t p = FPos;
        const size_t n = FText.size();
        if (p < n && (FText[p] == '+' || FText[p] == '-'))
            ++p;
        const size_t mantissa = p;
        while (p < n && isDigit(FText[p]))
            ++p;
        const bool intDigits = p > mantissa;
        bool fracDigits = false;
        if (p < n && FText[p] == '.') {
            size_t q = p + 1;
            while (q < n && isDigit(FText[q]))
                ++q;
            fracDigits = q > p + 1;
            if (intDigits || fracDigits)
                p = q;
        }
        if (!intDigits && !fracDigits)
            fail("Malformed number", start);
        const size_t mantissaEnd = p;
        if (p < n && (FText[p] == 'e' || FText[p] == 'E')) {
            size_t q = p + 1;
            if (q < n && (FText[q] == '+' || FText[q] == '-'))
                ++q;
            const size_t digits = q;
            while (q < n && isDigit(FText[q]))
                ++q;
            if (q == digits)
                fail("Malformed number", start);
            p = q;
        }
        FPos = p;

        // from_chars takes a leading '-' but not '+'.
        const size_t from = FText[start] == '+' ? start + 1 : start;
        double v = 0;
        const auto r = std::from_chars(FText.data() + from, FText.data() + p, v);
        if (r.ec == std::errc::result_out_of_range) {
            if (isTooLarge(mantissa, mantissaEnd, p))
                fail("Number out of range", start);
            v = FText[start] == '-' ? -0.0 : 0.0; // below double range: nothing left of it
        } else if (r.ec != std::errc() || r.ptr != FText.data() + p) {
            fail("Malformed number", start); // cannot happen for a span scanned above
        }
        // The entries hold floats, so anything a float cannot hold is refused here
        // rather than turning into infinity later.
        if (!fitsFloat(v))
            fail("Number out of range", start);
        return v;
    }

    // from_chars says "out of range" both for overflow and for underflow; the decimal
    // order of magnitude tells which. [begin, end) is the mantissa, then the exponent.
    bool isTooLarge(size_t begin, size_t end, size_t numberEnd) const {
        long long order = 0; // position of the first non-zero digit relative to the point
        bool seenPoint = false, seenNonZero = false;
        for (size_t i = begin; i < end && !seenNonZero; ++i) {
            const char c = FText[i];
            if (c == '.')
                seenPoint = true;
            else if (c != '0')
                seenNonZero = true;
            else if (seenPoint)
                --order;
        }
        if (!seenNonZero)
            return false;
        if (order == 0) { // the first non-zero digit is in the integer part
            for (size_t i = begin; i < end && FText[i] != '.'; ++i)
                if (FText[i] != '0' || order > 0)
                    ++order;
        }
        long long exponent = 0;
        bool negative = false;
        for (size_t i = end + 1; i < numberEnd; ++i) {
            const char c = FText[i];
            if (c == '-')
                negative = true;
            else if (isDigit(c) && exponent < 1'000'000'000)
                exponent = exponent * 10 + (c - '0');
        }
        return order + (negative ? -exponent : exponent) > 0;
    }

    TPointD coordinatePair(bool relative) {
        const double x = number("coordinate");
        const double y = number("coordinate");
        return relative ? TPointD{FCurrent.X + x, FCurrent.Y + y} : TPointD{x, y};
    }

    void emit(TPathPointKind kind, TPointD p) {
        if (!fitsFloat(p.X) || !fitsFloat(p.Y))
            fail("Coordinate out of range", FGroupPos);
        FData.append(kind, TPointF::fromDouble(p.X, p.Y));
    }

    void cubic(TPointD c1, TPointD c2, TPointD end) {
        emit(TPathPointKind::CurveTo, c1);
        emit(TPathPointKind::CurveTo, c2);
        emit(TPathPointKind::CurveTo, end);
        FCurrent = end;
    }

    // Degree elevation: the cubic with these controls is the same curve as the quadratic.
    void quadratic(TPointD q, TPointD end) {
        const TPointD p0 = FCurrent;
        cubic({p0.X + 2.0 / 3.0 * (q.X - p0.X), p0.Y + 2.0 / 3.0 * (q.Y - p0.Y)},
              {end.X + 2.0 / 3.0 * (q.X - end.X), end.Y + 2.0 / 3.0 * (q.Y - end.Y)}, end);
    }

    TPointD reflectedControl(TLastCurve wanted) const {
        if (FLastCurve != wanted)
            return FCurrent;
        return {2 * FCurrent.X - FLastControl.X, 2 * FCurrent.Y - FLastControl.Y};
    }

    void readCommand(char letter) {
        FCommand = letter;
        FGroupPos = FPos;
        ++FPos;
        skipBlanks();
        if (letter == 'Z' || letter == 'z') {
            // The close entry carries the subpath start (what closePath() stores), taken
            // from our own record: closePath() searches back for the move-to, which would
            // make "l1,1 z" repeated many times quadratic.
            emit(TPathPointKind::Close, FSubpathStart);
            FCurrent = FSubpathStart;
            FLastCurve = TLastCurve::None;
            return;
        }
        char kind = letter;
        for (;;) {
            FGroupStart = true;
            FGroupPos = FPos;
            readGroup(kind);
            // Further pairs after a move-to are line-tos.
            if (kind == 'M')
                kind = 'L';
            else if (kind == 'm')
                kind = 'l';
            skipBlanks();
            if (!atEnd() && FText[FPos] == ',') {
                ++FPos;
                skipBlanks();
                continue; // a comma promises another group; its absence is an error
            }
            if (!numberAhead())
                return;
        }
    }

    void readGroup(char kind) {
        const bool relative = kind >= 'a' && kind <= 'z';
        TLastCurve drawn = TLastCurve::None;
        switch (kind) {
        case 'M':
        case 'm': {
            const TPointD p = coordinatePair(relative);
            emit(TPathPointKind::MoveTo, p);
            FCurrent = FSubpathStart = p;
            break;
        }
        case 'L':
        case 'l': {
            const TPointD p = coordinatePair(relative);
            emit(TPathPointKind::LineTo, p);
            FCurrent = p;
            break;
        }
        case 'H':
        case 'h': {
            const double x = number("coordinate");
            const TPointD p{relative ? FCurrent.X + x : x, FCurrent.Y};
            emit(TPathPointKind::LineTo, p);
            FCurrent = p;
            break;
        }
        case 'V':
        case 'v': {
            const double y = number("coordinate");
            const TPointD p{FCurrent.X, relative ? FCurrent.Y + y : y};
            emit(TPathPointKind::LineTo, p);
            FCurrent = p;
            break;
        }
        case 'C':
        case 'c': {
            const TPointD c1 = coordinatePair(relative);
            const TPointD c2 = coordinatePair(relative);
            const TPointD end = coordinatePair(relative);
            cubic(c1, c2, end);
            FLastControl = c2;
            drawn = TLastCurve::Cubic;
            break;
        }
        case 'S':
        case 's': {
            const TPointD c1 = reflectedControl(TLastCurve::Cubic);
            const TPointD c2 = coordinatePair(relative);
            const TPointD end = coordinatePair(relative);
            cubic(c1, c2, end);
            FLastControl = c2;
            drawn = TLastCurve::Cubic;
            break;
        }
        case 'Q':
        case 'q': {
            const TPointD q = coordinatePair(relative);
            const TPointD end = coordinatePair(relative);
            quadratic(q, end);
            FLastControl = q;
            drawn = TLastCurve::Quadratic;
            break;
        }
        case 'T':
        case 't': {
            const TPointD q = reflectedControl(TLastCurve::Quadratic);
            const TPointD end = coordinatePair(relative);
            quadratic(q, end);
            FLastControl = q;
            drawn = TLastCurve::Quadratic;
            break;
        }
        case 'A':
        case 'a': {
            const double rx = number("arc radius");
            const double ry = number("arc radius");
            const double rotation = number("arc rotation");
            const bool largeArc = flag();
            const bool sweep = flag();
            const TPointD end = coordinatePair(relative);
            arc(rx, ry, rotation, largeArc, sweep, end);
            break;
        }
        default:
            break; // only command letters reach here, and Z never does
        }
        FLastCurve = drawn;
    }

    // Endpoint to centre conversion of an elliptic arc, then cubic pieces of at most a
    // quarter turn, each with control distance 4/3 tan(piece / 4) along the tangents.
    void arc(double rx, double ry, double rotationDeg, bool largeArc, bool sweep, TPointD end) {
        const TPointD start = FCurrent;
        if (start.X == end.X && start.Y == end.Y)
            return; // an arc to its own start draws nothing
        rx = std::abs(rx);
        ry = std::abs(ry);
        auto straight = [&] {
            emit(TPathPointKind::LineTo, end);
            FCurrent = end;
        };
        if (rx == 0 || ry == 0)
            return straight();

        const double phi = degToRad(std::fmod(rotationDeg, 360.0));
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        // Half the chord in the ellipse's own axes.
        const double dx = (start.X - end.X) / 2, dy = (start.Y - end.Y) / 2;
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;

        // Radii too small to reach the end point are scaled up just enough; the centre
        // is then the chord's middle.
        const double lambda = (x1 / rx) * (x1 / rx) + (y1 / ry) * (y1 / ry);
        double coef = 0;
        if (lambda > 1) {
            const double s = std::sqrt(lambda);
            rx *= s;
            ry *= s;
        } else {
            // (rx²ry² - rx²y1² - ry²x1²) / (rx²y1² + ry²x1²), divided through by rx²ry²
            // to keep the magnitudes tame: (1 - lambda) / lambda.
            coef = std::sqrt((1 - lambda) / lambda);
            if (largeArc == sweep)
                coef = -coef;
        }
        const double cx1 = coef * rx * y1 / ry;
        const double cy1 = -coef * ry * x1 / rx;
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (start.X + end.X) / 2;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (start.Y + end.Y) / 2;

        const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
        const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
        const double theta1 = std::atan2(uy, ux);
        double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        if (!sweep && delta > 0)
            delta -= 2 * kPi;
        else if (sweep && delta < 0)
            delta += 2 * kPi; // a half turn comes out of atan2 with either sign

        if (!(std::isfinite(rx) && std::isfinite(ry) && std::isfinite(cx) && std::isfinite(cy) &&
              std::isfinite(theta1) && std::isfinite(delta) && delta != 0))
            return straight();

        // The tolerance keeps a quarter turn that came out a hair long from becoming
        // two pieces.
        const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (kPi / 2) - 1e-9)));
        const double step = delta / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        auto pointAt = [&](double a) {
            const double ex = rx * std::cos(a), ey = ry * std::sin(a);
            return TPointD{cx + cosPhi * ex - sinPhi * ey, cy + sinPhi * ex + cosPhi * ey};
        };
        auto tangentAt = [&](double a) {
            const double tx = -rx * std::sin(a), ty = ry * std::cos(a);
            return TPointD{cosPhi * tx - sinPhi * ty, sinPhi * tx + cosPhi * ty};
        };
        TPointD from = start;
        for (int i = 0; i < pieces; ++i) {
            const double a1 = theta1 + i * step;
            const double a2 = i + 1 == pieces ? theta1 + delta : a1 + step;
            // The last piece ends exactly where the text said, not where cos/sin land.
            const TPointD to = i + 1 == pieces ? end : pointAt(a2);
            const TPointD t1 = tangentAt(a1), t2 = tangentAt(a2);
            cubic({from.X + k * t1.X, from.Y + k * t1.Y}, {to.X - k * t2.X, to.Y - k * t2.Y}, to);
            from = to;
        }
        FCurrent = end;
    }

    std::string_view FText;
    size_t FPos = 0;
    TPathData FData;
    char FCommand = 0;    // the letter as written, for messages
    size_t FGroupPos = 0; // where the current argument group begins, for messages
    bool FGroupStart = false;
    TPointD FCurrent;
    TPointD FSubpathStart;
    TPointD FLastControl; // second control of the last cubic or control of the last quadratic
    TLastCurve FLastCurve = TLastCurve::None;
};

} // namespace

TPathData TPathData::fromText(std::string_view text) {
    return TPathTextReader(text).read();
}
