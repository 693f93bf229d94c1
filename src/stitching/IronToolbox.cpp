// Choosing the stitch tool's iron and the pricking-iron toolbox's rules.
#include "stitching/IronToolbox.h"

#include "infra/MultiLang.h"
#include "model/SV_Path.h"
#include "stitching/HoleShapes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// --- choosing the iron ---------------------------------------------------------------------

namespace {

// The pitch the stitch tool starts with: a 4 mm diamond iron is the one most leather
// workers own first.
constexpr float kDefaultIronPitchMm = 4.0f;
// Looked up together with kDefaultIronPitchMm; when the groups hold no group matching this blade
// type and pitch, the stitch tool gets no default iron at all.
constexpr const char* kDefaultIronBladeType = "D";

// Holds pointers to the group and to its iron rather than copies, and takes the pitch from that
// iron. The group must own an iron, since it is dereferenced here without a check.
TIronChoice choiceOf(TPrickingIronGroup& group, int32_t numOfBlades) {
    TIronChoice c;
    c.Group = &group;
    c.Iron = group.FPrickingIron.get();
    c.NumOfBlades = numOfBlades;
    c.PitchMm = c.Iron->FPitch;
    return c;
}

} // namespace

// The default choice always uses one blade. The choice is empty when the lookup finds no group.
std::optional<TIronChoice> selectDefaultPrickingIron(TPrickingIronGroups& groups) {
    TPrickingIronGroup* g =
        groups.findPrickingIronGroup(kDefaultIronBladeType, false, kDefaultIronPitchMm);
    if (!g)
        return std::nullopt;
    return choiceOf(*g, 1);
}

// A group node (count 0 or below) shows the iron's name alone. A child shows the blade count in
// brackets: name "Iron" with 2 blades gives "Iron(2)".
std::string ironTreeText(const TPrickingIronGroup& group, int32_t numOfBlades) {
    const std::string& name = group.FPrickingIron->FName;
    return numOfBlades <= 0 ? name : name + "(" + std::to_string(numOfBlades) + ")";
}

// Every group starts collapsed. Group -1 with number 0 is the "nothing selected" state that the
// other methods also use.
void TPrickingIronTreeState::reset(const TPrickingIronGroups& groups) {
    FExpanded.assign(groups.count(), false);
    FSelectedGroup = -1;
    FSelectedNumber = 0;
}

// Indexes outside the stored flags read as collapsed, including those of groups added since the
// last reset.
bool TPrickingIronTreeState::isExpanded(int groupIndex) const {
    return groupIndex >= 0 && size_t(groupIndex) < FExpanded.size() && FExpanded[groupIndex];
}

// Expands and selects the node of a given group. When the group count has changed, all stored
// expansions are dropped first, because old indexes may no longer match. A group that is not in
// the list leaves both expansion and selection as they were.
void TPrickingIronTreeState::show(const TPrickingIronGroups& groups,
                                  const TPrickingIronGroup* group, int32_t numOfBlades) {
    if (FExpanded.size() != groups.count())
        FExpanded.assign(groups.count(), false);
    int i = groups.indexOf(group);
    if (i < 0)
        return;
    FExpanded[i] = true;
    FSelectedGroup = i;
    FSelectedNumber = numOfBlades;
}

// A number of 0 or below is a click on the group node itself; a positive number is a click on one
// of its blade-count children. Both return the choice the click makes, or nothing when the click
// selects nothing.
std::optional<TIronChoice> TPrickingIronTreeState::clicked(TPrickingIronGroups& groups,
                                                           int groupIndex, int32_t number) {
    if (groupIndex < 0 || size_t(groupIndex) >= groups.count())
        return std::nullopt;
    if (FExpanded.size() != groups.count())
        FExpanded.assign(groups.count(), false);
    TPrickingIronGroup& g = groups[size_t(groupIndex)];
    if (number <= 0) {
        // Clicking a group that is already open neither selects nor changes anything.
        if (FExpanded[groupIndex])
            return std::nullopt;
        // After a group click only that group is open; every other group collapses.
        std::fill(FExpanded.begin(), FExpanded.end(), false);
        FExpanded[groupIndex] = true;
        if (g.FAvailableBlades.empty())
            return std::nullopt;
        // A group click selects the group's first listed count, e.g. 1 for available blades {1, 2,
        // 5}.
        number = g.FAvailableBlades.front();
    } else if (std::find(g.FAvailableBlades.begin(), g.FAvailableBlades.end(), number) ==
               g.FAvailableBlades.end()) {
        return std::nullopt; // the tree has no such child
    }
    FSelectedGroup = groupIndex;
    FSelectedNumber = number;
    return choiceOf(g, number);
}

// --- blade counts ------------------------------------------------------------------------

namespace {

// Without a language table the English text is used as it stands.
std::string textOf(const TMultiLang* ml, std::string_view langId, const std::string& key,
                   const std::string& english) {
    return ml ? ml->textOr(langId, key, english) : english;
}

// One piece of the blade text as a decimal integer, as the number conversion of the
// program reads integers: leading blanks or tabs, an optional sign, digits, nothing
// after them.
std::optional<long long> pieceToInteger(std::string_view piece) {
    // Example: " -12" skips the blank, notes the sign and reads 12, giving -12. "3x" has trailing
    // text and fails. An empty piece also fails, so "1  2" or a trailing separator in "1 " is an
    // error. The digit check refuses "+-3", since after one sign a second one is not a digit.
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
        ++i;
    piece.remove_prefix(i);
    bool negative = false;
    if (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) {
        negative = piece[0] == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty() || piece[0] < '0' || piece[0] > '9')
        return std::nullopt;
    // from_chars reports a range error beyond 2147483647, so the magnitude is limited to that even
    // for negative numbers; "-2147483648" is refused.
    int32_t value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size())
        return std::nullopt; // trailing text, or beyond a 32-bit integer
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

} // namespace

// Counts always start with 1, which an error leaves as the only count. Pieces are split at each
// single space or comma. Later duplicates are dropped and the order is kept: "3,2 3" gives {1, 3,
// 2}. Empty text gives {1} with no error. A tab is not a separator, so "2\t3" is one piece with
// trailing text and fails.
TBladeCountParse parseBladeCounts(std::string_view text, const TMultiLang* ml,
                                  std::string_view langId) {
    TBladeCountParse r;
    r.Counts.push_back(1);
    if (text.empty())
        return r;
    size_t pos = 0;
    for (;;) {
        size_t sep = text.find_first_of(" ,", pos);
        std::string_view piece =
            text.substr(pos, sep == std::string_view::npos ? std::string_view::npos : sep - pos);
        std::optional<long long> v = pieceToInteger(piece);
        if (!v) {
            r.Error = TToolboxMessage{
                "bladeformaterror",
                textOf(ml, langId, "bladeformaterror",
                       "Error in number of blades. Please put numbers separated by space.")};
            r.Counts = {1};
            return r;
        }
        // Zero and negative counts get their own message, distinct from unreadable text.
        if (*v <= 0) {
            r.Error = TToolboxMessage{"bladeformaterror2",
                                      textOf(ml, langId, "bladeformaterror2",
                                             "Please put 1 or larger number(s) in the numbers "
                                             "of blades field separated by space.")};
            r.Counts = {1};
            return r;
        }
        // *v lies in 1..2147483647 here, so the narrowing keeps its value.
        int32_t n = int32_t(*v);
        if (std::find(r.Counts.begin(), r.Counts.end(), n) == r.Counts.end())
            r.Counts.push_back(n);
        // A piece with no separator after it is the last one.
        if (sep == std::string_view::npos)
            break;
        pos = sep + 1;
    }
    return r;
}

// --- the toolbox ---------------------------------------------------------------------------

namespace {

// The ranges of the property boxes, in the unit they show.
constexpr double kMinWidth = 0.0, kMaxWidth = 10.0;
// The boxes are clamped to these ranges. Width may be 0, which cuts a slit, but height must stay
// positive.
constexpr double kMinHeight = 0.1, kMaxHeight = 10.0;
constexpr double kMinAngle = -45.0, kMaxAngle = 45.0;
constexpr double kMinPitch = 0.1;

// Space-separated, so parseBladeCounts reads the text back unchanged: {1, 4} gives "1 4".
std::string joinBlades(const std::vector<int32_t>& blades) {
    std::string out;
    for (int32_t n : blades) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(n);
    }
    return out;
}

// Without an error callback the message is dropped; the calling operation still fails.
void showError(const TToolboxPrompts& p, const TToolboxMessage& m) {
    if (p.ShowError)
        p.ShowError(m.Key, m.Text);
}

// Without a question callback the answer is Yes, so deleting and applying go ahead unasked.
TToolboxAnswer ask(const TToolboxPrompts& p, const std::string& key, const std::string& text,
                   bool withCancel) {
    return p.Ask ? p.Ask(key, text, withCancel) : TToolboxAnswer::Yes;
}

} // namespace

// A unit of 0 or below falls back to 1 mm. The boxes show millimetres divided by the unit: a unit
// of 10 shows a 1.5 mm width as 0.15.
TPrickingIronToolbox::TPrickingIronToolbox(TPrickingIronGroups& groups, const TMultiLang* ml,
                                           std::string langId, double lengthUnitMm)
    : FLengthUnitMm(lengthUnitMm > 0 ? lengthUnitMm : 1.0), FGroups(groups), FMultiLang(ml),
      FLangID(std::move(langId)) {}

std::string TPrickingIronToolbox::text(const std::string& key, const std::string& english) const {
    return textOf(FMultiLang, FLangID, key, english);
}

std::vector<std::string> TPrickingIronToolbox::listTexts() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < FGroups.count(); ++i)
        out.push_back(FGroups[i].FPrickingIron->FName);
    return out;
}

int TPrickingIronToolbox::selectedIndex() const {
    // Gives -1 when nothing is selected, or when the selected group is no longer found in the
    // list.
    return FSelected ? FGroups.indexOf(FSelected) : -1;
}

// Any selection disables Apply. Length boxes convert millimetres to the display unit, while the
// angle stays in degrees. An index out of range clears both the selection and the boxes.
void TPrickingIronToolbox::selectGroup(int index) {
    FApplyEnabled = false;
    if (index < 0 || size_t(index) >= FGroups.count()) {
        FSelected = nullptr;
        FValues = TValues{};
        return;
    }
    FSelected = &FGroups[size_t(index)];
    const TPrickingIron& iron = *FSelected->FPrickingIron;
    FValues.Name = iron.FName;
    FValues.KindIndex = TPrickingIron::kindIndexOf(iron.FBladeType);
    FValues.Width = iron.FWidth / FLengthUnitMm;
    FValues.Height = iron.FHeight / FLengthUnitMm;
    FValues.Pitch = iron.FPitch / FLengthUnitMm;
    FValues.Angle = iron.FAngle;
    FValues.BladesText = joinBlades(FSelected->FAvailableBlades);
}

void TPrickingIronToolbox::setName(std::string name) {
    FValues.Name = std::move(name);
    edited();
}

void TPrickingIronToolbox::setKindIndex(int index) {
    // Only 0..3 are kept; any other index becomes kNoKindIndex.
    FValues.KindIndex = (index >= 0 && index <= 3) ? index : TPrickingIron::kNoKindIndex;
    edited();
}

// Not a number is refused like any unreadable box text: the box keeps its value.
void TPrickingIronToolbox::setWidth(double w) {
    if (std::isnan(w))
        return;
    // Out-of-range input is clamped, not refused: 12 becomes 10.
    FValues.Width = std::clamp(w, kMinWidth, kMaxWidth);
    edited();
}

void TPrickingIronToolbox::setHeight(double h) {
    if (std::isnan(h))
        return;
    FValues.Height = std::clamp(h, kMinHeight, kMaxHeight);
    edited();
}

void TPrickingIronToolbox::setAngle(double deg) {
    if (std::isnan(deg))
        return;
    FValues.Angle = std::clamp(deg, kMinAngle, kMaxAngle);
    edited();
}

void TPrickingIronToolbox::setPitch(double p) {
    if (std::isnan(p))
        return;
    // Pitch has a lower bound but no upper one.
    FValues.Pitch = std::max(p, kMinPitch);
    edited();
}

void TPrickingIronToolbox::setBladesText(std::string text) {
    FValues.BladesText = std::move(text);
    edited();
}

void TPrickingIronToolbox::createNewGroup() {
    FGroups.addNew(false);
    // The tree must show the new group too, so the list counts as changed.
    FUpdated = true;
    // Selects the last entry of the list so the boxes show a group right away.
    selectGroup(int(FGroups.count()) - 1);
}

bool TPrickingIronToolbox::applyChanges(const TToolboxPrompts& prompts) {
    if (!FSelected)
        return false;
    // The blade text is read first, so a bad text leaves both the group and its iron untouched.
    TBladeCountParse blades = parseBladeCounts(FValues.BladesText, FMultiLang, FLangID);
    if (!blades.ok()) {
        showError(prompts, *blades.Error);
        return false;
    }
    FSelected->FAvailableBlades = blades.Counts;
    TPrickingIron& iron = *FSelected->FPrickingIron;
    iron.FName = FValues.Name;
    iron.FBladeType = TPrickingIron::bladeTypeOfKindIndex(FValues.KindIndex);
    // Converts back to millimetres: a box width of 0.15 with a unit of 10 stores 1.5 mm.
    iron.FWidth = float(FValues.Width * FLengthUnitMm);
    iron.FHeight = float(FValues.Height * FLengthUnitMm);
    iron.FPitch = float(FValues.Pitch * FLengthUnitMm);
    iron.FAngle = float(FValues.Angle);
    FApplyEnabled = false;
    FUpdated = true;
    return true;
}

std::string TPrickingIronToolbox::deleteQuestion(const std::string& ironName) const {
    std::string q = text("OK2DeletePrickingIron", "Are you sure to delete ");
    // In Japanese the name comes before the phrase and no question mark is added. Other languages
    // get phrase, then name, then "?".
    return FLangID == "ja" ? ironName + q : q + ironName + "?";
}

bool TPrickingIronToolbox::deleteSelectedGroup(const TToolboxPrompts& prompts) {
    if (!FSelected)
        return false;
    // Groups defined by the system are refused before the user is asked anything.
    if (FSelected->FIsSystemGroup) {
        showError(prompts, {"CannotDeleteSystePrickingIrons",
                            text("CannotDeleteSystePrickingIrons",
                                 "This pricking iron group is defined by system. Cannot be "
                                 "deleted.")});
        return false;
    }
    // The box offers Yes and Cancel; only a clear Yes deletes.
    if (ask(prompts, "OK2DeletePrickingIron", deleteQuestion(FSelected->FPrickingIron->FName),
            true) != TToolboxAnswer::Yes)
        return false;
    int index = FGroups.indexOf(FSelected);
    if (index < 0) { // already gone from the list
        selectGroup(-1);
        return false;
    }
    FGroups.remove(size_t(index));
    FUpdated = true;
    selectGroup(-1);
    return true;
}

// Swaps the selection with its neighbour. The first entry cannot move up and the last cannot move
// down.
bool TPrickingIronToolbox::moveSelected(bool up) {
    int from = selectedIndex();
    if (from < 0)
        return false;
    int to = up ? from - 1 : from + 1;
    if (to < 0 || size_t(to) >= FGroups.count())
        return false;
    FGroups.moveGroup(size_t(from), size_t(to));
    FUpdated = true;
    // The moved entry stays selected; it is the same group, so the boxes keep whatever
    // the user has typed into them.
    return true;
}

// Returns whether the dialog may close. With no pending edits it closes as OK. Yes applies the
// edits, No closes without them, and Cancel stays open. After No, FUpdated may still be set by
// earlier applies or moves.
bool TPrickingIronToolbox::ok(const TToolboxPrompts& prompts) {
    if (!FApplyEnabled) {
        FClosedWithOk = true;
        return true;
    }
    switch (ask(prompts, "applychanges",
                text("applychanges", "Do you want to apply changes before closing?"), true)) {
    case TToolboxAnswer::Yes:
        // A blade text that cannot be read keeps the dialog open so it can be corrected;
        // closing would drop the edits the user has just asked to keep.
        if (!applyChanges(prompts))
            return false;
        FClosedWithOk = true;
        return true;
    case TToolboxAnswer::No:
        FClosedWithOk = false;
        return true;
    case TToolboxAnswer::Cancel:
        break;
    }
    return false;
}

// SelectedIron points into the group list, so it is valid only while that group stays in the list.
TIronToolboxResult TPrickingIronToolbox::result() const {
    TIronToolboxResult r;
    r.ClosedWithOk = FClosedWithOk;
    r.GroupsUpdated = FUpdated;
    r.SelectedIron = FSelected ? FSelected->FPrickingIron.get() : nullptr;
    r.Inversed = FInvert;
    return r;
}

// Builds a copy of the selected iron with the current box values, leaving the list itself
// unchanged. This way a preview can show edits before they are applied.
std::optional<TPrickingIron> TPrickingIronToolbox::previewIron() const {
    if (!FSelected)
        return std::nullopt;
    TPrickingIron iron = *FSelected->FPrickingIron->Clone();
    iron.FName = FValues.Name;
    iron.FBladeType = TPrickingIron::bladeTypeOfKindIndex(FValues.KindIndex);
    iron.FWidth = float(FValues.Width * FLengthUnitMm);
    iron.FHeight = float(FValues.Height * FLengthUnitMm);
    iron.FPitch = float(FValues.Pitch * FLengthUnitMm);
    iron.FAngle = float(FValues.Angle);
    return iron;
}

// --- holes after the toolbox ----------------------------------------------------------------

std::vector<TToolboxHoleRebuild> holesToRebuildAfterToolbox(const std::vector<TSV_Path*>& shapes,
                                                            const TIronToolboxResult& result) {
    // The first pass runs only on OK. Selected holes take the chosen iron, or keep their own when
    // none is selected. A selected hole can be listed twice: once in each pass.
    std::vector<TToolboxHoleRebuild> out;
    if (result.ClosedWithOk)
        for (TSV_Path* s : shapes)
            if (s->FSelected && s->isType(TSV_Path::kHole))
                out.push_back({s, result.SelectedIron ? result.SelectedIron : s->FPrickingIron,
                               result.Inversed, false});
    // After the selected holes took their new iron, every hole follows its own iron, so an
    // edited iron shows on all holes it made. Listed after the first pass on purpose: a
    // selected hole's entry here reads its iron and inversion when it is rebuilt.
    if (result.GroupsUpdated)
        for (TSV_Path* s : shapes)
            if (s->isType(TSV_Path::kHole))
                out.push_back({s, nullptr, false, true});
    return out;
}

// Entries that follow their own iron read the hole's iron and flag when they run, so entries must
// run in list order.
bool rebuildAfterToolbox(const TToolboxHoleRebuild& r) {
    if (r.OwnIron)
        return rebuildHoleWithIron(*r.Hole, r.Hole->FPrickingIron, r.Hole->FStitchInversed);
    return rebuildHoleWithIron(*r.Hole, r.Iron, r.Inversed);
}

// Rebuilds the hole at its own centre and rotation with no axis cross. It returns whether the
// path, thread points, iron or flag changed. A null iron returns false and leaves the hole
// untouched.
bool rebuildHoleWithIron(TSV_Path& hole, const TPrickingIron* iron, bool inversed) {
    if (!iron)
        return false;
    // This snapshot is taken before createStichPath replaces these fields, so the comparison sees
    // the old values.
    const std::string before = hole.FData.toText();
    const TPointF in = hole.FStitchIn, out = hole.FStitchOut;
    const TPrickingIron* oldIron = hole.FPrickingIron;
    const bool oldInv = hole.FStitchInversed;
    createStichPath(hole, hole.FCenter, inversed, 0, hole.FRotation, iron);
    return hole.FData.toText() != before || !(hole.FStitchIn == in) || !(hole.FStitchOut == out) ||
           hole.FPrickingIron != oldIron || hole.FStitchInversed != oldInv;
}
