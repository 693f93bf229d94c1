#include "model/SV_Path.h"

#include <algorithm>
#include <atomic>
#include <limits>

TSV_Path::TSV_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TDashStyle ADash, int ID)
    : FColor(AColor), FDash(ADash), FThickness(AThickness), FID(ID), FPalletIndex(APalletIdx) {
    FGUID = TGuid::newGuid();
}

namespace {
std::atomic<uint64_t> gSelectionVersion{0};
} // namespace

uint64_t TSelectedFlag::version() {
    return gSelectionVersion.load(std::memory_order_relaxed);
}

void TSelectedFlag::changed() {
    gSelectionVersion.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<TSV_Path> TSV_Path::createCopy() const {
    std::unique_ptr<TSV_Path> c(new TSV_Path(*this));
    // What a copy does not take over: it is a new record as far as editing goes.
    c->FArrowLen = 1;
    c->FClickedPathIndex = 0;
    c->FExportStrokeDashToSVG = false;
    c->FIsManuallyClicked = false;
    c->clearTempParams();
    c->FIsBoundaryCalculated = false;
    c->FBoundaryCache = TRectF();
    c->FControlPointsCache.clear();
    c->FUndoTwin.reset();
    c->FUndoDirty = true;
    return c;
}

void TSV_Path::copyPalletValuesFrom(const TSV_Path& src) {
    FPalletIndex = src.FPalletIndex;
    FColor = src.FColor;
    FThickness = src.FThickness;
    FDash = src.FDash;
}

void TSV_Path::clearTempParams() {
    FTemp_HasStichingHole = false;
    FTemp_vector = TPointF();
    FTemp_OnPath = nullptr;
}

void TSV_Path::resetBoundary() {
    FIsBoundaryCalculated = false;
    FControlPointsCache.clear();
}

TRectF TSV_Path::getBoundary(bool SetStartEndCenter) {
    if (FIsBoundaryCalculated)
        return FBoundaryCache;
    std::vector<TPointF> pts = getControlPoints(false, true, false);
    if (pts.empty())
        return TRectF(FStartPt, FEndPt);
    float minX = pts[0].X, maxX = pts[0].X, minY = pts[0].Y, maxY = pts[0].Y;
    double sumX = 0, sumY = 0;
    for (TPointF p : pts) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
        sumX += p.X;
        sumY += p.Y;
    }
    if (SetStartEndCenter) {
        FStartPt = {minX, minY};
        FEndPt = {maxX, maxY};
        FCenter = TPointF::fromDouble(sumX / double(pts.size()), sumY / double(pts.size()));
    }
    FBoundaryCache = TRectF(minX, minY, maxX, maxY);
    FIsBoundaryCalculated = true;
    return FBoundaryCache;
}

TPointF TSV_Path::GetCenter() {
    if (FShapeType == kLine)
        FCenter = (FStartPt + FEndPt) / 2;
    else if (FShapeType == kBezier)
        FCenter = getBoundary(false).CenterPoint();
    else if (FShapeType == kOther) {
        // The cache may hold bounds computed without refreshing the corners and mean.
        FIsBoundaryCalculated = false;
        getBoundary(true);
    }
    return FCenter;
}

TPointF TSV_Path::calcCenter() {
    TRectF r = getMinMaxRect();
    TPointF c = r.CenterPoint();
    for (size_t i = 0; i < FData.count(); ++i)
        FData[i].Point -= c;
    resetBoundary();
    return TPointF();
}

TRectF TSV_Path::getMinMaxRect() const {
    TBoundsAccumulator acc;
    for (const TPathPoint& e : FData)
        if (e.Kind != TPathPointKind::Close)
            acc.add(e.Point);
    return acc.Rect;
}

std::vector<TPointF> TSV_Path::getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints,
                                                bool DoBezierQuaters) {
    std::vector<TPointF> pts;
    if (forceEachPathPoints) {
        // A move-to is held back until a segment follows it, so a trailing move-to or a
        // run of move-tos contributes only the one that starts something.
        pts.reserve(FData.count());
        bool holding = false;
        TPointF held;
        for (const TPathPoint& e : FData) {
            switch (e.Kind) {
            case TPathPointKind::MoveTo:
                held = e.Point;
                holding = true;
                break;
            case TPathPointKind::LineTo:
            case TPathPointKind::CurveTo:
                if (holding) {
                    pts.push_back(held);
                    holding = false;
                }
                pts.push_back(e.Point);
                break;
            case TPathPointKind::Close:
                break;
            }
        }
        if (holding && (pts.empty() || !(pts.back() == held)))
            pts.push_back(held);
        return pts;
    }
    if (FShapeType == kEllipse) {
        // A typed 10.001 against 10 differs by 0.0010004 once stored as floats; allow
        // for that so the 0.001 mm circle tolerance means what the user typed.
        double slack = 4 * std::numeric_limits<float>::epsilon() *
                       std::max(std::abs(FWidth), std::abs(FHeight));
        if (std::abs(double(FWidth) - double(FHeight)) <= 0.001 + slack) {
            float r = FWidth / 2;
            float k = float(1 / std::sqrt(2.0));
            pts = {FCenter - TPointF(0, FHeight / 2),
                   FCenter + TPointF(k * r, -k * r),
                   FCenter + TPointF(FWidth / 2, 0),
                   FCenter + TPointF(k * r, k * r),
                   FCenter + TPointF(0, FHeight / 2),
                   FCenter + TPointF(-k * r, k * r),
                   FCenter - TPointF(FWidth / 2, 0),
                   FCenter + TPointF(-k * r, -k * r),
                   FCenter};
        } else {
            pts = {FCenter, FCenter + TPointF(0, FHeight / 2), FCenter - TPointF(0, FHeight / 2),
                   FCenter + TPointF(FWidth / 2, 0), FCenter - TPointF(FWidth / 2, 0)};
        }
        return pts;
    }
    if (FShapeType == kArc) {
        TPointF u = unitVector(FCenter, FStartPt);
        pts.push_back(FStartPt);
        for (double f : {0.25, 0.5, 0.75}) {
            TPointF d = turnPointAboutCenter(u, TPointF(), FSweepAngle * f);
            pts.push_back(FCenter + d * FWidth);
        }
        pts.push_back(FEndPt);
        if (IncludeCenterForArc)
            pts.push_back(FCenter);
        return pts;
    }
    if (FShapeType == kBezier) {
        if (!DoBezierQuaters)
            return {FStartPt, FEndPt};
        if (FControlPointsCache.empty()) {
            TBezierPoints bz{FStartPt, FBezierCp1, FBezierCp2, FEndPt};
            double len = bezierTotalLength(bz);
            FControlPointsCache = {FStartPt, bezierPointAtDistance(bz, len / 4),
                                   bezierPointAtDistance(bz, len / 2),
                                   bezierPointAtDistance(bz, len * 3 / 4), FEndPt};
        }
        return FControlPointsCache;
    }
    if (FShapeType == kLine)
        return {FStartPt, (3 * FStartPt + FEndPt) / 4, (FStartPt + FEndPt) / 2,
                (FStartPt + 3 * FEndPt) / 4, FEndPt};
    if (FShapeType == kDot || FShapeType == kHole)
        return {FCenter};
    TRectF b = getBoundary(false);
    return {{b.Left, b.Top}, {b.Right, b.Top}, {b.Right, b.Bottom}, {b.Left, b.Bottom}};
}

namespace {
bool sameEnds(const TSV_Path& a, const TSV_Path& b) {
    return (isSamePoint(a.FStartPt, b.FStartPt, 0) && isSamePoint(a.FEndPt, b.FEndPt, 0)) ||
           (isSamePoint(a.FStartPt, b.FEndPt, 0) && isSamePoint(a.FEndPt, b.FStartPt, 0));
}
} // namespace

bool TSV_Path::isIdentical(const TSV_Path& p) const {
    if (FShapeType != p.FShapeType)
        return false;
    if (FShapeType == kLine)
        return sameEnds(*this, p);
    if (FShapeType == kDot)
        return fuzzyEqual(FCenter, p.FCenter);
    if (FShapeType == kEllipse)
        return fuzzyEqual(FCenter, p.FCenter) && FWidth == p.FWidth && FHeight == p.FHeight &&
               FRotation == p.FRotation;
    if (FShapeType == kHole)
        return fuzzyEqual(FStartPt, p.FStartPt);
    if (FShapeType == kArc)
        return sameEnds(*this, p) && isSamePoint(FCenter, p.FCenter, 0) &&
               std::abs(double(FWidth) - p.FWidth) <= 1e-16 &&
               std::abs(double(FHeight) - p.FHeight) <= 1e-16;
    if (FShapeType == kBezier)
        return sameEnds(*this, p) && fuzzyEqual(FBezierCp1, p.FBezierCp1) &&
               fuzzyEqual(FBezierCp2, p.FBezierCp2);
    if (FShapeType == kText || FShapeType == kOther)
        return FData.toText() == p.FData.toText();
    return false;
}

bool TSV_Path::fillPath() const {
    return !FData.isEmpty() && FData[FData.count() - 1].Kind == TPathPointKind::Close;
}
