#pragma once

#include "infra/JsonWriter.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON form of an iron or group that cannot be read: a missing key, a value of the
// wrong type, or a number that does not convert. The message names the key and value.
class TIronJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One pricking-iron design: the blade type, the distance between neighbouring blades
// and the size and slant of one blade, all lengths in millimetres, the angle in degrees.
// Stitching holes point at an iron without owning it; the groups own every iron.
class TPrickingIron {
public:
    // The toolbox's kind list has no entry for a blade type outside "D", "F", "L", "R".
    static constexpr uint8_t kNoKindIndex = 255;

    struct TBladeSize {
        float FWidth;
        float FHeight;
        float FAngle;
    };

    std::string FBladeType = "F"; // "D" diamond, "F" French, "L" flat, "R" round
    float FPitch = 4;
    float FWidth = 1;  // across the stitching line; the hole diameter for "R"
    float FHeight = 2; // along the cut; unused for "R"
    float FAngle = 45; // slant against the stitching direction, "D" and "F" only
    std::string FName = "Unknown";

    std::unique_ptr<TPrickingIron> Clone() const;

    // {"nm","bt","p","w","h","a"}, every value a string, numbers as numberText.
    void toJsonObjectFull(sv::TJsonWriter& w) const;
    // {"bt","p"}: how a stitching hole in a project file names its iron.
    void toJsonObjectMinimal(sv::TJsonWriter& w) const;
    // Reads the full form. The pitch also accepts a decimal comma ("3,38"), because
    // irons were once written in the user's locale; width, height and angle must use
    // ".". Values may be JSON strings or numbers. On error the iron is left unchanged.
    void loadJson(const nlohmann::ordered_json& obj);

    // Position of the blade type in the toolbox's kind list, kNoKindIndex when none.
    static uint8_t kindIndexOf(std::string_view bladeType);
    // The blade type at a kind-list position, "" outside 0..3.
    static std::string bladeTypeOfKindIndex(int index);
    // The blade size the built-in irons use for a blade type.
    static TBladeSize defaultBladeSize(std::string_view bladeType);

    // A single written exactly as the files want it: "4.0", "3.380000114440918".
    static std::string numberText(float value);
    // A pitch value with the decimal-comma fallback; throws TIronJsonError naming `key`.
    static float pitchFromJson(const nlohmann::ordered_json& value, std::string_view key = "p");
    // The name of an iron made up for a reference no group matches: "Unknown 3.9mm".
    // The pitch is written in the shortest general form that reads back as the same
    // single, with the user's decimal separator.
    static std::string unknownIronName(float pitch, std::string_view decimalSeparator = ".");
    // `name` with its blade-type word in the language `langId` ("ja" or any other).
    static std::string nameForLanguage(std::string name, std::string_view langId);
};

// An iron design the user owns, with the blade counts in which they own it.
class TPrickingIronGroup {
public:
    explicit TPrickingIronGroup(bool AIsSystemGroup = false);
    TPrickingIronGroup(const TPrickingIronGroup&) = delete;
    TPrickingIronGroup& operator=(const TPrickingIronGroup&) = delete;

    // Always holds 1, never a duplicate, every entry 1 or more.
    std::vector<int32_t> FAvailableBlades{1};
    // Edited in place, never replaced: holes keep pointing at this very object.
    const std::unique_ptr<TPrickingIron> FPrickingIron;
    // A built-in group; the toolbox refuses to delete it.
    bool FIsSystemGroup;

    // Adds `numOfBlades` when not yet present and keeps the list ascending.
    void addPrickingIron(int32_t numOfBlades);

    // {"iron": full form, "blades": ["1", ...], "system_iron": bool}
    void toJsonObject(sv::TJsonWriter& w) const;
    // Reads a group written by toJsonObject. Blade counts are appended in file order
    // when new; "system_iron" is optional. Refuses a pitch of 0 or less and blade counts
    // below 1, which the stitch tool cannot work with. On error the group is unchanged.
    void loadJson(const nlohmann::ordered_json& obj);
};

enum class TIronLookup {
    ExactPitch, // same blade type and exactly the same single pitch
    // As above, else an "Unknown" iron keeping the pitch, with the blade size of the first
    // group of the same blade type.
    ExactThenAnyPitch,
};

// The ordered, owning list of groups: the order of the tree, the toolbox list and the
// groups file. Groups are never destroyed before the container: a removed group and
// every placeholder made for an unmatched reference move to a retired list, so that any
// iron handed out (to holes, the tree selection, the clipboard) stays valid for the run.
// For the same reason the container can be moved from but never assigned over.
class TPrickingIronGroups {
public:
    TPrickingIronGroups() = default;
    TPrickingIronGroups(TPrickingIronGroups&&) = default;
    TPrickingIronGroups& operator=(TPrickingIronGroups&&) = delete;
    TPrickingIronGroups(const TPrickingIronGroups&) = delete;
    TPrickingIronGroups& operator=(const TPrickingIronGroups&) = delete;

    size_t count() const { return FGroups.size(); }
    bool isEmpty() const { return FGroups.empty(); }
    TPrickingIronGroup& operator[](size_t i) { return *FGroups[i]; }
    const TPrickingIronGroup& operator[](size_t i) const { return *FGroups[i]; }
    // Index of `group` in the list, -1 when it is not listed.
    int indexOf(const TPrickingIronGroup* group) const;

    TPrickingIronGroup& add(std::unique_ptr<TPrickingIronGroup> group);
    // Appends a new group with the default iron "Unknown" and blade count 1.
    TPrickingIronGroup& addNew(bool isSystemGroup = false);
    // Takes the group out of the list; it lives on, retired, as long as the container.
    // Throws std::out_of_range for an index outside the list.
    void remove(size_t index);
    // Moves the group at `from` so that it ends up at `to` (toolbox up and down);
    // false, and nothing moves, when either position is outside the list.
    bool moveGroup(size_t from, size_t to);
    // Appends every listed group of `other` and adopts its retired ones, leaving it empty.
    void appendFrom(TPrickingIronGroups&& other);

    // The first listed group whose iron has `bladeType` and, unless `anyPitch`, exactly
    // `pitch` (single-precision comparison); nullptr when none.
    TPrickingIronGroup* findPrickingIronGroup(const std::string& bladeType, bool anyPitch,
                                              float pitch);
    // The lookup of the project and template readers: exact pitch first, then any pitch.
    // nullptr only when no listed group has that blade type. The default selection at
    // start-up wants the exact lookup alone: use the three-argument form for it.
    TPrickingIronGroup* findPrickingIronGroup(const std::string& bladeType, float pitch);

    // The iron a reference names: a listed group's iron, or else an unlisted placeholder
    // with that blade type and pitch, default sizes and the name "Unknown <pitch>mm".
    // Equal unmatched references share one placeholder.
    const TPrickingIron* resolveReference(const std::string& bladeType, float pitch,
                                          TIronLookup lookup);
    // A hole's "pr" object in a project or template file -> its iron (exact pitch, else
    // a placeholder keeping the pitch, shaped like an iron of the same blade type). Reads "bt" and
    // "p" with the decimal-comma pitch rule; throws TIronJsonError on a missing key or
    // unconvertible value.
    const TPrickingIron* resolveShapeReference(const nlohmann::ordered_json& pr);
    // The same for one pasted shape object (the whole shape, not its "pr"): exact pitch
    // only, and a shape without "pr" counts as blade type "" with pitch 0.
    const TPrickingIron* resolvePastedShapeReference(const nlohmann::ordered_json& shape);

    // Appends the built-in groups; with `onlyNewer`, only the ones this version added to
    // the set, skipping any whose built-in group is already listed. Names use the type
    // words of `langId`.
    void createSystemPrickingIrons(bool onlyNewer, std::string_view langId);

    // Rewrites the blade-type word in the name of every iron the container owns.
    void renameIronsForLanguage(std::string_view langId);

    // Decimal separator of the user's number format, used in placeholder names.
    void setDecimalSeparator(std::string separator) { FDecimalSeparator = std::move(separator); }

    // Groups the container keeps alive outside the list (removed ones and placeholders).
    size_t retiredCount() const { return FRetired.size(); }

private:
    std::vector<std::unique_ptr<TPrickingIronGroup>> FGroups;
    std::vector<std::unique_ptr<TPrickingIronGroup>> FRetired;
    // (blade type, bit pattern of the pitch) -> placeholder, one per unmatched reference.
    std::map<std::pair<std::string, uint32_t>, const TPrickingIron*> FPlaceholders;
    std::string FDecimalSeparator = ".";
};
