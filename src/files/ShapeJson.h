#pragma once

#include "files/ValueText.h"
#include "infra/JsonWriter.h"
#include "model/SV_Path.h"

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The JSON object of one shape: the unit of project files, template files and the
// clipboard file alike.
//
// Writing puts the keys in one fixed order and leaves out the keys that only some shapes
// carry (stitch keys for holes, mandala keys for mandala members, catalog keys for shapes
// with a leather, ...), so two saves of the same drawing give the same bytes. Reading
// accepts every older form: keys it does not know are skipped, values come in any of the
// encodings of ValueText.h, and optional keys take their defaults.

// A shape object that cannot be read names the key: see sv::TKeyError.
using TShapeJsonError = sv::TKeyError;

// Writes the shape object. A hole's iron is written as {"bt","p"} under "pr"; the
// editing state (selection, clicked point, temporaries, caches, arrow length, the SVG
// dash flag) is not stored. Throws TShapeJsonError for a real that is NaN or infinite.
//
// With `irons`, a hole's iron is written as the text given for it there instead of being
// read: a writer on another thread must not read irons the user may be editing.
using TIronTexts = std::unordered_map<const TPrickingIron*, std::string>;
void toJson(const TSV_Path& shape, sv::TJsonWriter& w, const TIronTexts* irons = nullptr);
std::string toJson(const TSV_Path& shape);
// The text toJson writes for `iron` under "pr".
std::string ironReferenceText(const TPrickingIron& iron);

// Fills `shape` from a shape object. Every stored field is set: from the object, or to
// its default when an optional key is missing (opacity 0.5, font "Meiryo UI" at 10, a new
// GUID, no mandala, layer 0, palette index -1, thread colour white, catalog scale (1, 1),
// ...). The iron is resolved by the caller (it needs the program's iron groups) and
// stored as given. Throws TShapeJsonError (also for an element that is no object, with an
// empty key); the record may then be partly filled, so
// callers read into a fresh record and drop it on error.
void loadJson(TSV_Path& shape, const nlohmann::ordered_json& obj,
              const TPrickingIron* iron = nullptr);

// The members of one shape object that loadJson reads, gathered one at a time while a
// file is parsed, so that a reader of many shapes never builds the object itself: each
// known key has a slot, other keys are not kept (loadJson skips them anyway), and a
// repeated key replaces the earlier value as it does in a parsed object.
class TShapeMembers {
public:
    TShapeMembers();
    ~TShapeMembers();
    TShapeMembers(const TShapeMembers&) = delete;
    TShapeMembers& operator=(const TShapeMembers&) = delete;

    // The slot of a key that loadJson (or its caller, for "pr") reads; -1 for any other.
    static int slotOf(std::string_view key);
    // slotOf for the parser, which meets the keys of one object in turn.
    int parsedSlotOf(std::string_view key);
    // The value of slot `i`, now present, for the parser to replace whole.
    nlohmann::ordered_json& slot(int i);
    // Slot `i` set to a string.
    void setString(int i, const std::string& text);
    // The member, or nullptr when the object had no such key.
    const nlohmann::ordered_json* find(const char* key) const;
    // Every slot empty again, for the next object.
    void clear();

private:
    static int slotOf(std::string_view key, int& hint);

    std::vector<nlohmann::ordered_json> FValues;
    std::vector<char> FPresent;
    int FParseHint = 0;
    mutable int FFindHint = 0;
};

// loadJson of an object whose members were gathered into `members`.
void loadJson(TSV_Path& shape, const TShapeMembers& members, const TPrickingIron* iron = nullptr);

// The catalog scale is written only when it is at least this far from (1, 1).
inline constexpr double kCatalogScaleTolerance = 0.001;
