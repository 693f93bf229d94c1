#pragma once

#include "stitching/PrickingIron.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMultiLang;
class TSV_Path;

// --- choosing the iron of the stitch tool -------------------------------------------------

// The iron and blade count the stitch tool works with, and the pitch its box shows.
struct TIronChoice {
    TPrickingIronGroup* Group = nullptr;
    const TPrickingIron* Iron = nullptr;
    int32_t NumOfBlades = 1;
    float PitchMm = 0;
};

// The start-up choice: the first group with a diamond iron of exactly 4 mm pitch, one
// blade. nullopt when the user has no such iron; then nothing is chosen.
std::optional<TIronChoice> selectDefaultPrickingIron(TPrickingIronGroups& groups);

// Texts of the tree of irons: a group shows its iron's name, a blade count the name with
// the count in parentheses ("Diamond 3mm(5)").
std::string ironTreeText(const TPrickingIronGroup& group, int32_t numOfBlades = 0);

// The tree of irons without its widget: which group node is expanded and which node is
// selected. Nodes are addressed as (group index, number): number 0 is the group node
// itself, any other number a blade count of that group.
class TPrickingIronTreeState {
public:
    // After the tree was refilled from the groups: everything collapsed, nothing selected.
    void reset(const TPrickingIronGroups& groups);
    // The click on a node. A blade-count node chooses its group's iron and count. A
    // collapsed group node collapses all others, opens and selects its first blade count
    // and chooses that; an open group node does nothing. nullopt when nothing was chosen
    // (also for a node that does not exist).
    std::optional<TIronChoice> clicked(TPrickingIronGroups& groups, int groupIndex, int32_t number);
    // Opens the group and selects its child for `numOfBlades` (the default choice).
    void show(const TPrickingIronGroups& groups, const TPrickingIronGroup* group,
              int32_t numOfBlades);

    bool isExpanded(int groupIndex) const;
    int selectedGroupIndex() const { return FSelectedGroup; }
    int32_t selectedNumber() const { return FSelectedNumber; }

private:
    std::vector<bool> FExpanded;
    int FSelectedGroup = -1;
    int32_t FSelectedNumber = 0;
};

// --- the toolbox --------------------------------------------------------------------------

enum class TToolboxAnswer { Yes, No, Cancel };

// How the toolbox speaks to the user; the window adapts its message boxes. An empty
// ShowError shows nothing; an empty Ask answers Yes (the boxes' default button).
struct TToolboxPrompts {
    std::function<void(const std::string& key, const std::string& text)> ShowError;
    std::function<TToolboxAnswer(const std::string& key, const std::string& text, bool withCancel)>
        Ask;
};

// A message the toolbox refuses with: translation key and the text in the language.
struct TToolboxMessage {
    std::string Key;
    std::string Text;
};

// The blade-count box read: the counts in the order the group keeps them (1 first,
// then the typed ones in typed order, each once), or the message that refuses the text.
struct TBladeCountParse {
    std::vector<int32_t> Counts;
    std::optional<TToolboxMessage> Error;
    bool ok() const { return !Error.has_value(); }
};

// Reads the blade counts: pieces separated by single blanks or commas, each a decimal
// integer. An empty piece (two separators in a row, a leading or trailing one) or any
// other text is "bladeformaterror"; a count of 0 or less is "bladeformaterror2"; the
// first bad piece decides. An empty text is just the 1 every iron has.
TBladeCountParse parseBladeCounts(std::string_view text, const TMultiLang* ml = nullptr,
                                  std::string_view langId = "en");

// How the toolbox was closed, and what the holes of the drawing must follow.
struct TIronToolboxResult {
    bool ClosedWithOk = false;
    // Groups were added, deleted, moved or edited: the tree is refilled and every hole is
    // rebuilt from its own iron, whatever the close.
    bool GroupsUpdated = false;
    // The iron of the group selected at the close; null when none was. With OK the
    // selected holes take it (or keep their own when it is null).
    const TPrickingIron* SelectedIron = nullptr;
    // "Reverse Blade": the inversion the selected holes take with OK.
    bool Inversed = false;
};

// The pricking-iron toolbox without its widgets: the list of groups, the property boxes
// and the rules of its buttons. The Qt dialog binds its controls to this and repaints
// the previews from previewIron().
//
// It works on the session's list of groups itself, not on a copy: holes point at the
// irons, so an edited iron must stay the same object, and additions, deletions, moves
// and applied changes take effect at once and stay when the dialog is cancelled.
class TPrickingIronToolbox {
public:
    // The values of the property boxes. Lengths are in the unit the boxes show
    // (FLengthUnitMm millimetres per unit); the setters keep them within the boxes' range.
    struct TValues {
        std::string Name;
        int KindIndex = TPrickingIron::kNoKindIndex; // 0..3, kNoKindIndex: no selection
        double Width = 0;
        double Height = 0;
        double Angle = 0;
        double Pitch = 0;
        std::string BladesText;
    };

    TPrickingIronToolbox(TPrickingIronGroups& groups, const TMultiLang* ml = nullptr,
                         std::string langId = "en", double lengthUnitMm = 1.0);

    // Millimetres per unit of the length boxes: 1 for mm, 25.4 for inches. Set it before
    // a group is selected; the boxes are filled in that unit.
    double FLengthUnitMm = 1.0;
    bool FInvert = false;   // "Reverse Blade"
    bool FShowAxis = false; // "Show Axis": only the magnified preview uses it

    // The list box: one text per group, in list order.
    std::vector<std::string> listTexts() const;
    // Selects the list entry (-1: none) and fills the boxes from its group; any pending
    // edit is dropped and "Apply Changes Made" is disabled.
    void selectGroup(int index);
    int selectedIndex() const;
    TPrickingIronGroup* selectedGroup() const { return FSelected; }

    const TValues& values() const { return FValues; }
    // Each edit enables "Apply Changes Made". Values outside a box's range are clamped
    // the way the number boxes clamp: width 0..10, height 0.1..10, angle -45..45,
    // pitch 0.1 and more.
    void setName(std::string name);
    void setKindIndex(int index);
    void setWidth(double w);
    void setHeight(double h);
    void setAngle(double deg);
    void setPitch(double p);
    void setBladesText(std::string text);

    bool deleteEnabled() const { return FSelected && !FSelected->FIsSystemGroup; }
    bool panelEnabled() const { return FSelected != nullptr; }
    bool applyEnabled() const { return FApplyEnabled; }
    bool groupsUpdated() const { return FUpdated; }

    // "Add New": a new user group with the default iron, appended and selected.
    void createNewGroup();
    // "Apply Changes Made": stores the boxes into the selected group. A blade-count text
    // that cannot be read is reported and nothing at all is stored. False when nothing
    // was stored (no selection, or the error).
    bool applyChanges(const TToolboxPrompts& prompts = {});
    // "Delete": refuses a built-in group, asks before removing a user group. The group
    // is taken out of the list but lives on (retired), so holes made with its iron stay
    // valid. True when it was removed.
    bool deleteSelectedGroup(const TToolboxPrompts& prompts = {});
    // "△" / "▽": moves the selected group one place. False at either end.
    bool moveSelected(bool up);

    // "OK": with pending edits asks "applychanges": Yes applies and closes, No closes as
    // Cancel, Cancel stays open. Returns whether the dialog closes.
    bool ok(const TToolboxPrompts& prompts = {});
    // "Cancel" (or the window's close box).
    void cancel() { FClosedWithOk = false; }
    TIronToolboxResult result() const;

    // A copy of the selected iron with the boxes' current values in millimetres, for the
    // previews; nullopt without a selection.
    std::optional<TPrickingIron> previewIron() const;

    // The confirmation text for deleting `ironName`: the question, then the name and "?";
    // in Japanese the name first, then the question (which brings its own mark).
    std::string deleteQuestion(const std::string& ironName) const;

private:
    std::string text(const std::string& key, const std::string& english) const;
    void edited() { FApplyEnabled = true; }

    TPrickingIronGroups& FGroups;
    const TMultiLang* FMultiLang;
    std::string FLangID;
    TPrickingIronGroup* FSelected = nullptr;
    TValues FValues;
    bool FApplyEnabled = false;
    bool FUpdated = false;
    bool FClosedWithOk = false;
};

// The holes a closed toolbox rebuilds, in document order: with OK the selected holes
// first (they take the chosen iron and the "Reverse Blade" state), then, when the groups
// changed, every hole (from its own iron, as it is). Each hole is rebuilt at its own
// centre and rotation. `shapes` is the document in order.
//
// Returns one entry per rebuild, in the order to do them (a hole may appear twice); the
// caller brackets each rebuildAfterToolbox with its edit protocol.
struct TToolboxHoleRebuild {
    TSV_Path* Hole = nullptr;
    const TPrickingIron* Iron = nullptr;
    bool Inversed = false;
    // Rebuild from the iron and inversion the hole has when its turn comes.
    bool OwnIron = false;
};
std::vector<TToolboxHoleRebuild> holesToRebuildAfterToolbox(const std::vector<TSV_Path*>& shapes,
                                                            const TIronToolboxResult& result);

// Does one entry of holesToRebuildAfterToolbox; true when the hole changed.
bool rebuildAfterToolbox(const TToolboxHoleRebuild& r);

// Rebuilds `hole` at its own centre and rotation with `iron` and `inversed`. An iron
// whose blade type builds nothing (an unlisted iron of an old file) leaves the outline
// as it is. Returns whether the hole's outline, thread points, iron or inversion changed.
bool rebuildHoleWithIron(TSV_Path& hole, const TPrickingIron* iron, bool inversed);
