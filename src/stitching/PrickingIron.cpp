/*
 * Reads and writes pricking irons and their groups as JSON, and keeps the owning list of groups
 * that stitching holes resolve their iron references against. The helpers in the anonymous
 * namespace check types and convert numbers, and they throw TIronJsonError with a short message.
 * Both loadJson methods read into locals and assign only once every key has passed.
 * TPrickingIronGroups holds listed groups in FGroups and keeps removed groups and made-up
 * placeholder irons alive in FRetired. FPlaceholders maps each unmatched (blade type, pitch) to
 * its placeholder, so repeated references share one iron, and resolveReference and the two shape
 * readers build on findPrickingIronGroup.
 */
#include "stitching/PrickingIron.h"

#include "infra/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using json = nlohmann::ordered_json;

// The value as a short piece of JSON for a message; a whole object pasted into a
// message box helps nobody.
std::string shortText(const json& value) {
    // Longer dumps are cut to 40 characters plus "...", so a 50-character array shows as its first
    // 40 characters followed by the dots.
    constexpr size_t kMaxShown = 40;
    // The replace handler makes dump substitute invalid UTF-8 instead of throwing, so building an
    // error message does not itself fail on a bad string.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kMaxShown)
        text = text.substr(0, kMaxShown) + "...";
    return text;
}

// Looks up a required key and throws naming both the object kind and the key, e.g. Pricking iron:
// "p" is missing.
const json& member(const json& obj, const char* key, std::string_view what) {
    auto it = obj.find(key);
    if (it == obj.end())
        throw TIronJsonError(std::string(what) + ": \"" + key + "\" is missing");
    return *it;
}

void requireObject(const json& obj, std::string_view what) {
    if (!obj.is_object())
        throw TIronJsonError(std::string(what) + ": expected a JSON object, found " +
                             obj.type_name());
}

std::string stringMember(const json& obj, const char* key, std::string_view what) {
    const json& value = member(obj, key, what);
    if (!value.is_string())
        throw TIronJsonError(std::string(what) + ": \"" + key +
                             "\" is not a text: " + shortText(value));
    return value.get<std::string>();
}

// Any finite double within the range of a single; the files hold singles, and a value
// that overflows one would turn into an infinite pitch or blade size.
bool toSingle(double d, float& out) {
    // NaN and infinities fail through isfinite; 1e39 fails the range test while 3.4e38 passes.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return false;
    out = float(d);
    return true;
}

// Accepts a JSON number or a text that sv::parseRealText reads; a boolean, null, array, object or
// unparsable text fails, and in each failing case out is left as it was.
bool numberOf(const json& value, float& out) {
    double d = 0;
    if (value.is_number())
        d = value.get<double>();
    else if (!value.is_string() || !sv::parseRealText(value.get_ref<const std::string&>(), d))
        return false;
    return toSingle(d, out);
}

[[noreturn]] void notANumber(std::string_view what, std::string_view key, const json& value) {
    throw TIronJsonError(std::string(what) + ": \"" + std::string(key) +
                         "\" is not a number: " + shortText(value));
}

float singleMember(const json& obj, const char* key, std::string_view what) {
    const json& value = member(obj, key, what);
    float v = 0;
    if (!numberOf(value, v))
        notANumber(what, key, value);
    return v;
}

// The plain reading is tried first, so a number or a "3.38" text returns at once; only a text that
// failed gets its commas turned into dots, so "3,38" is then read as 3.38.
float pitchOf(const json& value, std::string_view key, std::string_view what) {
    float v = 0;
    if (numberOf(value, v))
        return v;
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        std::replace(text.begin(), text.end(), ',', '.');
        double d = 0;
        if (sv::parseRealText(text, d) && toSingle(d, v))
            return v;
    }
    // Reached for non-text values numberOf refused and for texts that fail even with dots;
    // notANumber never returns.
    notANumber(what, key, value);
}

// A text goes to sv::parseIntText; a JSON number must be whole and inside the int32_t range, so
// 2.0 gives 2 while 2.5 and 3e9 are refused. Booleans and other types fail.
bool bladeCountOf(const json& value, int32_t& out) {
    constexpr auto kMin = double(std::numeric_limits<int32_t>::min());
    constexpr auto kMax = double(std::numeric_limits<int32_t>::max());
    if (value.is_string())
        return sv::parseIntText(value.get_ref<const std::string&>(), out);
    if (value.is_number_integer() || value.is_number_float()) {
        double d = value.get<double>();
        // The range is checked before the cast below, which would be undefined for a value outside
        // int32_t.
        if (!(d >= kMin && d <= kMax) || std::trunc(d) != d)
            return false;
        out = int32_t(d);
        return true;
    }
    return false;
}

constexpr std::string_view kIronWhat = "Pricking iron";
constexpr std::string_view kGroupWhat = "Pricking iron group";
constexpr std::string_view kReferenceWhat = "Pricking iron reference";

// Replaces each run of two blanks by one, left to right, without looking at the
// replacement again: "a    b" becomes "a  b".
std::string halveDoubleBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Skipping the second blank of a pair means three blanks become two: the first pair
        // collapses and the third is copied.
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    return out;
}

} // namespace

// Copies every field, name included, into a new iron owned by the caller.
std::unique_ptr<TPrickingIron> TPrickingIron::Clone() const {
    return std::make_unique<TPrickingIron>(*this);
}

// All six values are written as JSON strings, numbers through numberText, and loadJson accepts
// strings for each of them.
void TPrickingIron::toJsonObjectFull(sv::TJsonWriter& w) const {
    w.beginObject();
    w.key("nm").string(FName);
    w.key("bt").string(FBladeType);
    w.key("p").string(numberText(FPitch));
    w.key("w").string(numberText(FWidth));
    w.key("h").string(numberText(FHeight));
    w.key("a").string(numberText(FAngle));
    w.endObject();
}

void TPrickingIron::toJsonObjectMinimal(sv::TJsonWriter& w) const {
    w.beginObject();
    w.key("bt").string(FBladeType);
    w.key("p").string(numberText(FPitch));
    w.endObject();
}

void TPrickingIron::loadJson(const json& obj) {
    requireObject(obj, kIronWhat);
    // Keys are read in the order nm, bt, p, w, h, a, so the message names the first failing one;
    // nothing reaches *this before the final move.
    TPrickingIron read;
    read.FName = stringMember(obj, "nm", kIronWhat);
    read.FBladeType = stringMember(obj, "bt", kIronWhat);
    // Only the pitch goes through pitchOf with its decimal-comma fallback; width, height and angle
    // use singleMember.
    read.FPitch = pitchOf(member(obj, "p", kIronWhat), "p", kIronWhat);
    read.FWidth = singleMember(obj, "w", kIronWhat);
    read.FHeight = singleMember(obj, "h", kIronWhat);
    read.FAngle = singleMember(obj, "a", kIronWhat);
    *this = std::move(read);
}

// Maps "D", "F", "L", "R" to 0 to 3 by exact match, so "d" or "" gives kNoKindIndex.
uint8_t TPrickingIron::kindIndexOf(std::string_view bladeType) {
    static constexpr std::string_view kKinds[] = {"D", "F", "L", "R"};
    for (uint8_t i = 0; i < 4; ++i)
        if (bladeType == kKinds[i])
            return i;
    return kNoKindIndex;
}

// The inverse of kindIndexOf: 2 gives "L", while -1 or 4 give an empty text.
std::string TPrickingIron::bladeTypeOfKindIndex(int index) {
    static constexpr const char* kKinds[] = {"D", "F", "L", "R"};
    return index >= 0 && index < 4 ? kKinds[index] : "";
}

TPrickingIron::TBladeSize TPrickingIron::defaultBladeSize(std::string_view bladeType) {
    if (bladeType == "D")
        return {0.8f, 2.2f, 32};
    if (bladeType == "F")
        return {0.25f, 2.0f, 45};
    if (bladeType == "L")
        return {0.3f, 2.0f, 0};
    if (bladeType == "R")
        return {1.2f, 1.2f, 0};
    // Any other blade type gets a 1 by 1 blade with no slant.
    return {1.0f, 1.0f, 0};
}

std::string TPrickingIron::numberText(float value) {
    return sv::formatRealText(double(value));
}

// Errors name the key passed in and the reference kind, not the iron kind.
float TPrickingIron::pitchFromJson(const json& value, std::string_view key) {
    return pitchOf(value, key, kReferenceWhat);
}

std::string TPrickingIron::unknownIronName(float pitch, std::string_view decimalSeparator) {
    // Nine significant digits always read back as the same single; fewer usually do,
    // and "3.9" says more to the user than "3.90000009536743".
    std::string text = sv::formatGeneral(pitch, 9);
    // Tries 1 to 8 significant digits and keeps the first that parses back to exactly this single;
    // for 3.9f one digit gives "4", which differs, and two give "3.9", which matches. A non-finite
    // pitch keeps the nine-digit text.
    for (int digits = 1; digits < 9 && std::isfinite(pitch); ++digits) {
        std::string shorter = sv::formatGeneral(pitch, digits);
        double back = 0;
        // The FLT_MAX test keeps the float conversion within range before the comparison.
        if (sv::parseRealText(shorter, back) && std::fabs(back) <= double(FLT_MAX) &&
            float(back) == pitch) {
            text = shorter;
            break;
        }
    }
    std::string named = "Unknown ";
    // Each "." becomes the separator, so with "," the example above reads "Unknown 3,9mm".
    for (char c : text) {
        if (c == '.')
            named += decimalSeparator;
        else
            named += c;
    }
    return named + "mm";
}

std::string TPrickingIron::nameForLanguage(std::string name, std::string_view langId) {
    struct TWords {
        const char* FEnglish;
        const char* FJapanese;
    };
    static constexpr TWords kWords[] = {
        {"Diamond", "菱目"},
        {"French", "ヨーロッパ目"},
        {"Flat", "平目"},
        {"Round", "丸目"},
    };
    // Any langId other than "ja" turns Japanese words back into English.
    bool toJapanese = langId == "ja";
    for (const TWords& words : kWords) {
        std::string_view from = toJapanese ? words.FEnglish : words.FJapanese;
        // The new word brings its own blank; the doubled blank it may leave is halved
        // below, so "Diamond 3mm" and "菱目 3mm" turn into each other.
        std::string to = std::string(toJapanese ? words.FJapanese : words.FEnglish) + " ";
        // Only the first occurrence of each word is replaced, and the words are tried in table
        // order.
        size_t pos = name.find(from);
        if (pos != std::string::npos)
            name.replace(pos, from.size(), to);
    }
    return halveDoubleBlanks(name);
}

TPrickingIronGroup::TPrickingIronGroup(bool AIsSystemGroup)
    : FPrickingIron(std::make_unique<TPrickingIron>()), FIsSystemGroup(AIsSystemGroup) {}

// A count already present is ignored; otherwise it is appended and the list sorted, so adding 2 to
// {1, 4} gives {1, 2, 4}.
void TPrickingIronGroup::addPrickingIron(int32_t numOfBlades) {
    if (std::find(FAvailableBlades.begin(), FAvailableBlades.end(), numOfBlades) !=
        FAvailableBlades.end())
        return;
    FAvailableBlades.push_back(numOfBlades);
    std::sort(FAvailableBlades.begin(), FAvailableBlades.end());
}

void TPrickingIronGroup::toJsonObject(sv::TJsonWriter& w) const {
    w.beginObject();
    w.key("iron");
    FPrickingIron->toJsonObjectFull(w);
    w.key("blades").beginArray();
    // Counts are written as texts; bladeCountOf reads texts and numbers back alike.
    for (int32_t n : FAvailableBlades)
        w.string(std::to_string(n));
    w.endArray();
    w.key("system_iron").boolean(FIsSystemGroup);
    w.endObject();
}

void TPrickingIronGroup::loadJson(const json& obj) {
    requireObject(obj, kGroupWhat);
    TPrickingIron iron;
    // The iron is read into a local, so its own errors also leave the group as it was.
    iron.loadJson(member(obj, "iron", kGroupWhat));
    // The stitch tool steps along a line by the pitch of the chosen iron.
    if (!(iron.FPitch > 0))
        throw TIronJsonError(std::string(kGroupWhat) + " \"" + iron.FName +
                             "\": the pitch must be greater than 0, found " +
                             TPrickingIron::numberText(iron.FPitch));

    // File counts are added to a copy of the current list, and counts already held stay: ["3","2"]
    // read into {1} gives {1, 3, 2}, unsorted.
    std::vector<int32_t> blades = FAvailableBlades;
    // A missing "blades" key, or one that is not an array, keeps the current counts without error.
    if (auto it = obj.find("blades"); it != obj.end() && it->is_array()) {
        for (const json& element : *it) {
            int32_t n = 0;
            if (!bladeCountOf(element, n))
                throw TIronJsonError(std::string(kGroupWhat) + " \"" + iron.FName +
                                     "\": blade count is not an integer: " + shortText(element));
            // 0 and negative counts are refused after the integer check, so "0" fails here while
            // "x" fails above.
            if (n < 1)
                throw TIronJsonError(std::string(kGroupWhat) + " \"" + iron.FName +
                                     "\": blade count must be 1 or more, found " +
                                     std::to_string(n));
            // A count repeated in the file is added once.
            if (std::find(blades.begin(), blades.end(), n) == blades.end())
                blades.push_back(n);
        }
    }

    bool isSystem = FIsSystemGroup;
    // Without the key the current flag stays; with it, only a JSON true or false is accepted, not
    // the text "true".
    if (auto it = obj.find("system_iron"); it != obj.end()) {
        if (!it->is_boolean())
            throw TIronJsonError(std::string(kGroupWhat) + " \"" + iron.FName +
                                 "\": \"system_iron\" is not true or false: " + shortText(*it));
        isSystem = it->get<bool>();
    }

    *FPrickingIron = std::move(iron);
    // Assigned only after every check above has passed.
    FAvailableBlades = std::move(blades);
    FIsSystemGroup = isSystem;
}

// Compares pointers only, so a retired group or placeholder gives -1.
int TPrickingIronGroups::indexOf(const TPrickingIronGroup* group) const {
    for (size_t i = 0; i < FGroups.size(); ++i)
        if (FGroups[i].get() == group)
            return int(i);
    return -1;
}

// The returned reference stays valid when later adds reallocate the vector, since only the owning
// pointers move.
TPrickingIronGroup& TPrickingIronGroups::add(std::unique_ptr<TPrickingIronGroup> group) {
    FGroups.push_back(std::move(group));
    return *FGroups.back();
}

TPrickingIronGroup& TPrickingIronGroups::addNew(bool isSystemGroup) {
    return add(std::make_unique<TPrickingIronGroup>(isSystemGroup));
}

// An out-of-range index throws before anything changes.
void TPrickingIronGroups::remove(size_t index) {
    if (index >= FGroups.size())
        throw std::out_of_range("Pricking iron group index " + std::to_string(index) +
                                " is outside the list");
    FRetired.reserve(FRetired.size() + 1); // so the move below cannot fail half-way
    FRetired.push_back(std::move(FGroups[index]));
    // Every later group shifts down by one index.
    FGroups.erase(FGroups.begin() + std::ptrdiff_t(index));
}

bool TPrickingIronGroups::moveGroup(size_t from, size_t to) {
    if (from >= FGroups.size() || to >= FGroups.size())
        return false;
    auto first = FGroups.begin();
    // Moving from 1 to 3 in A B C D E gives A C D B E; moving from 3 to 1 gives A D B C E. Equal
    // positions move nothing and still return true.
    if (from < to)
        std::rotate(first + std::ptrdiff_t(from), first + std::ptrdiff_t(from) + 1,
                    first + std::ptrdiff_t(to) + 1);
    else if (to < from)
        std::rotate(first + std::ptrdiff_t(to), first + std::ptrdiff_t(from),
                    first + std::ptrdiff_t(from) + 1);
    return true;
}

// Appending a container to itself changes nothing.
void TPrickingIronGroups::appendFrom(TPrickingIronGroups&& other) {
    if (&other == this)
        return;
    FGroups.reserve(FGroups.size() + other.FGroups.size());
    FRetired.reserve(FRetired.size() + other.FRetired.size());
    for (auto& group : other.FGroups)
        FGroups.push_back(std::move(group));
    for (auto& group : other.FRetired)
        FRetired.push_back(std::move(group));
    // merge takes only keys this container lacks; entries left in other are cleared below, while
    // the placeholders they point at survive in the retired groups adopted above.
    FPlaceholders.merge(other.FPlaceholders);
    other.FGroups.clear();
    other.FRetired.clear();
    other.FPlaceholders.clear();
}

// Scans in list order, so of two groups with the same type and pitch the earlier one wins.
TPrickingIronGroup* TPrickingIronGroups::findPrickingIronGroup(const std::string& bladeType,
                                                               bool anyPitch, float pitch) {
    for (auto& group : FGroups) {
        const TPrickingIron& iron = *group->FPrickingIron;
        if (iron.FBladeType == bladeType && (anyPitch || iron.FPitch == pitch))
            return group.get();
    }
    return nullptr;
}

TPrickingIronGroup* TPrickingIronGroups::findPrickingIronGroup(const std::string& bladeType,
                                                               float pitch) {
    if (TPrickingIronGroup* group = findPrickingIronGroup(bladeType, false, pitch))
        return group;
    // Falls back to the first group of that blade type at any pitch.
    return findPrickingIronGroup(bladeType, true, pitch);
}

// An exact match wins in either lookup mode, before any placeholder is considered.
const TPrickingIron* TPrickingIronGroups::resolveReference(const std::string& bladeType,
                                                           float pitch, TIronLookup lookup) {
    if (TPrickingIronGroup* group = findPrickingIronGroup(bladeType, false, pitch))
        return group->FPrickingIron.get();
    // A known blade type at a pitch no iron has: the hole keeps the pitch it was pricked
    // with (it is written back as it was read) and takes the blade size of an iron of that
    // type, so it looks as it did.
    const TPrickingIronGroup* sameType = lookup == TIronLookup::ExactThenAnyPitch
                                             ? findPrickingIronGroup(bladeType, true, pitch)
                                             : nullptr;

    // A project full of holes made with an iron the user no longer lists would otherwise
    // make one placeholder per hole, and one more set on every reload.
    auto key = std::make_pair(bladeType, std::bit_cast<uint32_t>(pitch == 0 ? 0.0f : pitch));
    // The key folds -0.0 into 0.0 so both share one placeholder; a stored placeholder is returned
    // as first built, whichever lookup mode built it.
    if (auto it = FPlaceholders.find(key); it != FPlaceholders.end())
        return it->second;
    // Placeholders are never listed, so findPrickingIronGroup and indexOf never return them.
    auto placeholder = std::make_unique<TPrickingIronGroup>(false);
    TPrickingIron& iron = *placeholder->FPrickingIron;
    iron.FBladeType = bladeType;
    iron.FPitch = pitch;
    // Without a same-type group, or in ExactPitch mode, the iron keeps the TPrickingIron defaults:
    // width 1, height 2, angle 45.
    if (sameType) {
        iron.FWidth = sameType->FPrickingIron->FWidth;
        iron.FHeight = sameType->FPrickingIron->FHeight;
        iron.FAngle = sameType->FPrickingIron->FAngle;
    }
    iron.FName = TPrickingIron::unknownIronName(pitch, FDecimalSeparator);
    // Owned by FRetired, so the pointer stored next stays valid as long as the container.
    FRetired.push_back(std::move(placeholder));
    FPlaceholders.emplace(std::move(key), &iron);
    return &iron;
}

// Reads "bt" then "p" and resolves with the any-pitch lookup that shapes a placeholder like its
// blade type.
const TPrickingIron* TPrickingIronGroups::resolveShapeReference(const json& pr) {
    requireObject(pr, kReferenceWhat);
    std::string bladeType = stringMember(pr, "bt", kReferenceWhat);
    float pitch = pitchOf(member(pr, "p", kReferenceWhat), "p", kReferenceWhat);
    return resolveReference(bladeType, pitch, TIronLookup::ExactThenAnyPitch);
}

const TPrickingIron* TPrickingIronGroups::resolvePastedShapeReference(const json& shape) {
    requireObject(shape, "Pasted shape");
    auto it = shape.find("pr");
    // A shape without "pr" resolves as blade type "" at pitch 0, reaching the shared ("", 0)
    // placeholder unless a listed iron has exactly that type and pitch.
    if (it == shape.end())
        return resolveReference("", 0, TIronLookup::ExactPitch);
    requireObject(*it, kReferenceWhat);
    std::string bladeType = stringMember(*it, "bt", kReferenceWhat);
    float pitch = pitchOf(member(*it, "p", kReferenceWhat), "p", kReferenceWhat);
    return resolveReference(bladeType, pitch, TIronLookup::ExactPitch);
}

void TPrickingIronGroups::renameIronsForLanguage(std::string_view langId) {
    // Retired groups are renamed too, so removed irons and placeholders that holes still reference
    // follow the language.
    for (auto* list : {&FGroups, &FRetired})
        for (auto& group : *list)
            group->FPrickingIron->FName =
                TPrickingIron::nameForLanguage(group->FPrickingIron->FName, langId);
}
