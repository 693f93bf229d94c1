#include "stitching/PrickingIron.h"

#include <initializer_list>

namespace {

enum TTypeWord { kDiamond, kFrench, kFlat, kRound };

struct TSystemIronRow {
    TTypeWord FWord;
    const char* FSizeText; // begins with a blank: the name is type word + size text
    const char* FBladeType;
    float FPitch;
    float FWidth; // 0: the default width of the blade type
    std::initializer_list<int32_t> FBlades;
    bool FNewer; // added to the set after the first release of the groups file
};

// The irons sold most widely, in the order the tree shows them. 1/8 and 5/32 inch are
// 3.175 and 3.96875 mm.
const TSystemIronRow kSystemIrons[] = {
    {kDiamond, " 3mm", "D", 3.0f, 0.6f, {1, 2, 5, 10}, false},
    {kDiamond, " 3.38mm", "D", 3.38f, 0.6f, {1, 2, 5, 10}, false},
    {kDiamond, " 3.85mm", "D", 3.85f, 0, {1, 2, 5, 9}, false},
    {kDiamond, " 4mm", "D", 4.0f, 0, {1, 2, 4, 6}, false},
    {kDiamond, " 4.5mm", "D", 4.5f, 0, {1, 2, 4, 6}, true},
    {kDiamond, " 5mm", "D", 5.0f, 0, {1, 2, 4, 6}, true},
    {kDiamond, " 1/8 inch", "D", 3.175f, 0, {1, 2, 4, 6}, true},
    {kDiamond, " 5/32 inch", "D", 3.96875f, 0, {1, 2, 4, 6}, true},
    {kFrench, " 3mm", "F", 3.0f, 0, {1, 2, 5, 10}, false},
    {kFrench, " 3.38mm", "F", 3.38f, 0, {1, 2, 5, 10}, false},
    {kFrench, " 3.85mm", "F", 3.85f, 0, {1, 2, 5, 9}, false},
    {kFrench, " 4mm", "F", 4.0f, 0, {1, 2, 5, 9}, false},
    {kFrench, " 1/8 inch", "F", 3.175f, 0, {1, 2, 5, 9}, true},
    {kFrench, " 5/32 inch", "F", 3.96875f, 0, {1, 2, 4, 6}, true},
    {kFlat, " 3mm", "L", 3.0f, 0, {1, 2, 5, 10}, false},
    {kFlat, " 4mm", "L", 4.0f, 0, {1, 2, 5, 9}, false},
    {kFlat, " 5mm", "L", 5.0f, 0, {1, 2, 5, 9}, false},
    {kRound, " 3mm", "R", 3.0f, 0, {1, 2, 5, 10}, false},
    {kRound, " 4mm", "R", 4.0f, 0, {1, 2, 4, 6}, false},
    {kRound, " 5mm", "R", 5.0f, 0, {1, 2, 4, 6}, false},
};

const char* typeWord(TTypeWord word, bool japanese) {
    static constexpr const char* kEnglish[] = {"Diamond", "French", "Flat", "Round"};
    static constexpr const char* kJapanese[] = {"菱目", "ヨーロッパ目", "平目", "丸目"};
    return japanese ? kJapanese[word] : kEnglish[word];
}

} // namespace

void TPrickingIronGroups::createSystemPrickingIrons(bool onlyNewer, std::string_view langId) {
    bool japanese = langId == "ja";
    for (const TSystemIronRow& row : kSystemIrons) {
        if (onlyNewer && !row.FNewer)
            continue;
        // Topping up runs when the options file says the newer irons were never added;
        // after a lost options file they may well be listed already.
        if (onlyNewer) {
            bool listed = false;
            for (const auto& group : FGroups)
                listed = listed || (group->FIsSystemGroup &&
                                    group->FPrickingIron->FBladeType == row.FBladeType &&
                                    group->FPrickingIron->FPitch == row.FPitch);
            if (listed)
                continue;
        }
        auto group = std::make_unique<TPrickingIronGroup>(true);
        TPrickingIron& iron = *group->FPrickingIron;
        TPrickingIron::TBladeSize size = TPrickingIron::defaultBladeSize(row.FBladeType);
        iron.FName = std::string(typeWord(row.FWord, japanese)) + row.FSizeText;
        iron.FBladeType = row.FBladeType;
        iron.FPitch = row.FPitch;
        iron.FWidth = row.FWidth > 0 ? row.FWidth : size.FWidth;
        iron.FHeight = size.FHeight;
        iron.FAngle = size.FAngle;
        for (int32_t n : row.FBlades)
            group->addPrickingIron(n);
        add(std::move(group));
    }
}
