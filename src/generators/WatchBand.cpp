#include "generators/WatchBand.h"

const std::vector<TParameter<TWatchBandInput>>& watchBandParameters() {
    using I = TWatchBandInput;
    static const std::vector<TParameter<I>> table = {
        numberParameter("WatchLength", &I::WatchLength, 10, 10000, "mm", "watch body length"),
        numberParameter("LugWidth", &I::LugWidth, 5, 40, "mm", "watch lug inner width"),
        numberParameter("BuckleWidth", &I::BuckleWidth, 5, 40, "mm", "buckle inner width"),
        numberParameter("BuckleLength", &I::BuckleLength, 1, 40, "mm", "buckle inner length"),
        numberParameter("WristLength", &I::WristLength, 50, 300, "mm", "wrist circumference"),
    };
    return table;
}

TWatchBandSizes calculateWatchBand(const TWatchBandInput& in) {
    TWatchBandSizes s;
    const double w = in.WristLength;
    // The strap's share of the wrist shrinks slowly as the wrist grows.
    const double ratio = 0.827027 - 0.0011869273 * (w - 185);
    s.APlusB = w * ratio;
    s.ALength = s.APlusB * 3 / 5 - in.BuckleLength;
    s.BLengthCenter = s.APlusB * 2 / 5;
    s.BLengthEnd = s.BLengthCenter + s.CenterToEndLength;
    s.YCenter = in.LugWidth / 2.0;
    s.TotalLength = in.WatchLength + 4 + 4 + s.APlusB;
    return s;
}

std::vector<std::unique_ptr<TSV_Path>> makeWatchBand(const TWatchBandInput& in) {
    const TWatchBandSizes s = calculateWatchBand(in);
    const double W = in.LugWidth, B = in.BuckleWidth, C = (W - B) / 2;
    const double L = s.BLengthEnd, T = s.EndTaperLength, Y = s.YCenter;
    std::vector<std::unique_ptr<TSV_Path>> out;
    auto shape = [&](int entry) -> TSV_Path& {
        out.push_back(std::make_unique<TSV_Path>(entry, 0xFF000000, 0.1f, TDashStyle::Solid, 0));
        return *out.back();
    };
    auto line = [&](int entry, double x1, double y1, double x2, double y2) {
        shape(entry).drawLinePath({float(x1), float(y1)}, {float(x2), float(y2)});
    };
    // The outline: a taper from the lug width, the straight strap, the pointed tip.
    line(0, 0, 0, 20, C);
    line(0, 20, C, L - T, C);
    line(0, L - T, C, L, Y);
    line(0, L, Y, L - T, C + B);
    line(0, L - T, C + B, 20, C + B);
    line(0, 20, C + B, 0, W);
    // The adjusting holes, the middle one where the strap closes on an average day.
    for (int k = 0; k < 5; ++k)
        shape(0).drawDotPath({float(s.BLengthCenter - 14 + 7 * k), float(Y)}, 0.5f);
    // The turn-over round the spring bar.
    line(0, 0, 0, -10, 0);
    line(0, 0, W, -10, W);
    // Fold lines and the centre line.
    line(4, 0, 0, 0, W);
    line(4, -10, 0, -10, W);
    line(4, -5, W / 2, L + 5, W / 2);
    return out;
}
