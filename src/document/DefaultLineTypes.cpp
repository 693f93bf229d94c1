#include "document/LinePalette.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

struct TDefaultLineType {
    const char* Hint;
    TAlphaColor BlackMode;
    TAlphaColor WhiteMode;
    float Thickness;
    // Empty: the entry has no pattern of its own; it starts Solid and a reset leaves the
    // pattern the user chose.
    std::optional<TDashStyle> Dash;
};

constexpr auto D = TDashStyle::Dash;
constexpr auto O = TDashStyle::Dot;
constexpr auto S = TDashStyle::Solid;

// Entries 12-36 are plain colour steps that read the same on either background; the first
// eleven and the four with a fixed role are tuned per background.
constexpr std::array<TDefaultLineType, kLineTypeCount> kDefaults{{
    {"#01", 0xFF00FFFF, 0xFF00008B, 1.5f, {}},
    {"#02", 0xFF00FF00, 0xFF006400, 1.5f, {}},
    {"#03", 0xFFFFFFFF, 0xFF000000, 1.2f, {}},
    {"#04", 0xFFFFFF00, 0xFFBDB76B, 1.1f, D},
    {"#05", 0xFFEE82EE, 0xFF9400D3, 1.5f, O},
    {"#06", 0xFF808080, 0xFFA9A9A9, 1.8f, TDashStyle::DashDot},
    {"#07", 0xFF808080, 0xFFA9A9A9, 1.8f, TDashStyle::DashDotDot},
    {"#08", 0xFFFFA500, 0xFFFF8C00, 1.5f, {}},
    {"#09", 0xFFA52A2A, 0xFFE9967A, 1.8f, D},
    {"#10", 0xFFFFC0CB, 0xFF8B008B, 1.5f, D},
    {"#11", 0xFFFF0000, 0xFFFF0000, 1.5f, {}},
    {"#12", 0xFF000077, 0xFF000077, 1.5f, {}},
    {"#13", 0xFF0000BB, 0xFF0000BB, 1.5f, {}},
    {"#14", 0xFF0000FF, 0xFF0000FF, 1.5f, {}},
    {"#15", 0xFF007700, 0xFF007700, 1.5f, {}},
    {"#16", 0xFF0077BB, 0xFF0077BB, 1.5f, {}},
    {"#17", 0xFF00BB00, 0xFF00BB00, 1.5f, {}},
    {"#18", 0xFF00BB77, 0xFF00BB77, 1.5f, {}},
    {"#19", 0xFF00BBBB, 0xFF00BBBB, 1.5f, {}},
    {"#20", 0xFF770000, 0xFF770000, 1.5f, {}},
    {"#21", 0xFF770077, 0xFF770077, 1.5f, {}},
    {"#22", 0xFF7700BB, 0xFF7700BB, 1.5f, {}},
    {"#23", 0xFF777700, 0xFF777700, 1.5f, {}},
    {"#24", 0xFF777777, 0xFF777777, 1.5f, {}},
    {"#25", 0xFF7777BB, 0xFF7777BB, 1.5f, {}},
    {"#26", 0xFF77BB00, 0xFF77BB00, 1.5f, {}},
    {"#27", 0xFF77BB77, 0xFF77BB77, 1.5f, {}},
    {"#28", 0xFF77BBBB, 0xFF77BBBB, 1.5f, {}},
    {"#29", 0xFFBB0000, 0xFFBB0000, 1.5f, {}},
    {"#30", 0xFFBB0077, 0xFFBB0077, 1.5f, {}},
    {"#31", 0xFFBB00BB, 0xFFBB00BB, 1.5f, {}},
    {"#32", 0xFFBB7700, 0xFFBB7700, 1.5f, {}},
    {"#33", 0xFFBB7777, 0xFFBB7777, 1.5f, {}},
    {"#34", 0xFFBB77BB, 0xFFBB77BB, 1.5f, {}},
    {"#35", 0xFFBBBB77, 0xFFBBBB77, 1.5f, {}},
    {"#36", 0xFFBBBBBB, 0xFFBBBBBB, 1.5f, {}},
    {"#37 Stitching Hole", 0xFFFFFFFF, 0xFFD2691E, 1.0f, O},
    {"#38 Boundary", 0xFFEE82EE, 0xFFEE82EE, 1.5f, D},
    {"#39 Scale", 0xFFFFFFFF, 0xFF000000, 2.0f, S},
    {"#40 Offset Preview", 0xFFFF00FF, 0xFFFF40FF, 1.5f, S},
}};

} // namespace

std::vector<TDrawPallet> defaultLineTypes() {
    std::vector<TDrawPallet> list(kLineTypeCount);
    list.front().FIsSelected = true;
    applyDefaultLineTypeValues(list);
    return list;
}

void applyDefaultLineTypeValues(std::vector<TDrawPallet>& pallets) {
    const size_t n = std::min(pallets.size(), kDefaults.size());
    for (size_t i = 0; i < n; ++i) {
        const TDefaultLineType& d = kDefaults[i];
        TDrawPallet& p = pallets[i];
        p.FColor_BlackMode = d.BlackMode;
        p.FColor_WhiteMode = d.WhiteMode;
        p.FThickness = d.Thickness;
        if (d.Dash)
            p.FDash = *d.Dash;
    }
}

std::string lineTypeHint(int index) {
    if (index < 0 || index >= kLineTypeCount)
        return {};
    return kDefaults[static_cast<size_t>(index)].Hint;
}
