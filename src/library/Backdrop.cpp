#include "library/Backdrop.h"

#include "files/PictureArchive.h"
#include "infra/LengthUnits.h"

#include <cmath>
#include <numbers>

TBackdrop::TBackdrop(TEncodedPicture picture) : FPicture(std::move(picture)) {
    setDPI(kDefaultDpi);
}

bool TBackdrop::setDPI(float dpi) {
    if (!(dpi > 0) || !std::isfinite(dpi))
        return false;
    FDpi = dpi;
    // Without pixels (a picture the file could not give us) the stored size stands.
    if (hasPicture()) {
        FWidth = float(double(FPicture.Width) / double(dpi) * kMmPerInch);
        FHeight = float(double(FPicture.Height) / double(dpi) * kMmPerInch);
    }
    return true;
}

void TBackdrop::addCurrentStateToUndo() {
    FUndoList.push_back({FLeftTop, FAngle, FDpi});
    FRedoList.clear();
}

void TBackdrop::apply(const TBackdropUndoValues& v) {
    FLeftTop = v.LeftTop;
    FAngle = v.Angle;
    setDPI(v.Dpi);
}

TBackdropUndoValues TBackdrop::performUndo() {
    if (FUndoList.size() < 2)
        return {};
    FRedoList.push_back(FUndoList.back());
    FUndoList.pop_back();
    apply(FUndoList.back());
    return FUndoList.back();
}

TBackdropUndoValues TBackdrop::performRedo() {
    if (FRedoList.empty())
        return {};
    TBackdropUndoValues v = FRedoList.back();
    FRedoList.pop_back();
    apply(v);
    FUndoList.push_back(v);
    return v;
}

namespace {

// p turned by `degrees` (clockwise on screen, y down) about c.
TPointF turned(TPointF p, TPointF c, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double cs = std::cos(a), sn = std::sin(a);
    const double x = double(p.X) - c.X, y = double(p.Y) - c.Y;
    return TPointF::fromDouble(c.X + x * cs - y * sn, c.Y + x * sn + y * cs);
}

} // namespace

bool TBackdrop::contains(TPointF p) const {
    const TPointF pivot = FLeftTop + FRotationCenter;
    const TPointF q = turned(p, pivot, -double(FAngle));
    // A little slack for the float round trip of the turn, far below a pixel.
    constexpr float kSlackMm = 1e-4f;
    return q.X >= FLeftTop.X - kSlackMm && q.X <= FLeftTop.X + FWidth + kSlackMm &&
           q.Y >= FLeftTop.Y - kSlackMm && q.Y <= FLeftTop.Y + FHeight + kSlackMm;
}

std::vector<TPointF> TBackdrop::corners() const {
    const TPointF pivot = FLeftTop + FRotationCenter;
    const TPointF tl = FLeftTop;
    const std::vector<TPointF> flat = {
        tl, {tl.X + FWidth, tl.Y}, {tl.X + FWidth, tl.Y + FHeight}, {tl.X, tl.Y + FHeight}};
    std::vector<TPointF> out;
    for (TPointF c : flat)
        out.push_back(turned(c, pivot, double(FAngle)));
    return out;
}

TBackdropRecord TBackdrop::toRecord() const {
    TBackdropRecord r;
    r.FullPath = FFullPath;
    r.TopLeft = FLeftTop;
    r.Angle = FAngle;
    r.RotationCenter = FRotationCenter;
    r.Dpi = FDpi;
    r.Width = FWidth;
    r.Height = FHeight;
    if (hasPicture()) {
        if (FBase64ZippedBitmap.empty())
            FBase64ZippedBitmap = sv::encodePictureText(*FPicture.Bytes);
        r.Png = *FPicture.Bytes;
    }
    r.ZipBmp = FBase64ZippedBitmap;
    r.PictureProblem = FKeptPictureProblem;
    return r;
}

TBackdrop TBackdrop::fromRecord(const TBackdropRecord& record,
                                std::optional<TEncodedPicture> picture) {
    TBackdrop b;
    if (picture && !picture->isEmpty()) {
        b.FPicture = std::move(*picture);
    } else if (!record.Png.empty()) {
        if (std::optional<TEncodedPicture> p = TEncodedPicture::fromPng(record.Png)) {
            b.FPicture = std::move(*p);
            b.FBase64ZippedBitmap = record.ZipBmp;
        }
    }
    if (!b.hasPicture()) {
        // Nothing we can show: the file's text and size go back out as they came in.
        b.FBase64ZippedBitmap = record.ZipBmp;
        b.FKeptPictureProblem = record.PictureProblem;
    }
    b.FFullPath = record.FullPath;
    b.FLeftTop = record.TopLeft;
    b.FAngle = record.Angle;
    b.FRotationCenter = record.RotationCenter;
    b.FWidth = record.Width;
    b.FHeight = record.Height;
    if (!b.setDPI(record.Dpi))
        b.setDPI(kDefaultDpi);
    b.addCurrentStateToUndo();
    return b;
}

std::vector<TBackdropRecord> backdropRecords(const std::vector<TBackdrop>& backdrops) {
    std::vector<TBackdropRecord> out;
    out.reserve(backdrops.size());
    for (const TBackdrop& b : backdrops)
        out.push_back(b.toRecord());
    return out;
}
