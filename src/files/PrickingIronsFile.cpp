#include "files/PrickingIronsFile.h"

#include "files/ProjectFile.h"
#include "files/ValueText.h"
#include "infra/JsonWriter.h"
#include "infra/Version.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>
#include <utility>

namespace sv {

namespace {

using json = nlohmann::ordered_json;

// A real groups file is a few kilobytes and four levels deep; anything far beyond that
// is not ours and is refused before it can cost much memory.
constexpr size_t kMaxFileBytes = size_t(16) << 20;
constexpr int kMaxNesting = 32;

[[noreturn]] void refuse(const std::string& sourceName, const std::string& reason) {
    throw TPrickingIronsFileError("\"" + sourceName + "\": " + reason);
}

// The byte-order mark decides the encoding, as for project files: UTF-8 or UTF-16 with
// their marks, UTF-8 without one (files written by hand or by other programs).
std::string textAsUtf8(std::string_view bytes, const std::string& sourceName) {
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        refuse(sourceName, "the text is UTF-32; pricking iron files are UTF-8 or UTF-16");
    try {
        return projectTextToUtf8(bytes);
    } catch (const std::exception& e) {
        refuse(sourceName, e.what());
    }
}

json parseJson(std::string_view text, const std::string& sourceName) {
    try {
        return parseJsonText(text, kMaxNesting);
    } catch (const TValueError& e) {
        refuse(sourceName, e.what());
    }
}

} // namespace

std::string prickingIronsFileText(const TPrickingIronGroups& groups) {
    TJsonWriter w;
    w.beginObject();
    w.key("meta").beginObject();
    w.key("file_type").string(kPrickingIronsFileType);
    w.key("version").string(kProductVersion);
    w.endObject();
    w.key("pricking_iron_groups").beginArray();
    for (size_t i = 0; i < groups.count(); ++i)
        groups[i].toJsonObject(w);
    w.endArray();
    w.endObject();
    return std::string(kUtf8Bom) + w.text() + std::string(kCrLf);
}

TPrickingIronGroups parsePrickingIronsFileText(std::string_view bytes, TBadIronGroupPolicy policy,
                                               TPrickingIronsReadReport* report,
                                               const std::string& sourceName) {
    json root = parseJson(textAsUtf8(bytes, sourceName), sourceName);
    if (!root.is_object())
        refuse(sourceName, std::string("expected a JSON object, found ") + root.type_name());
    auto list = root.find("pricking_iron_groups");
    if (list == root.end())
        refuse(sourceName, "\"pricking_iron_groups\" is missing");
    if (!list->is_array())
        refuse(sourceName, "\"pricking_iron_groups\" is not an array");

    TPrickingIronGroups groups;
    TPrickingIronsReadReport read;
    for (size_t i = 0; i < list->size(); ++i) {
        auto group = std::make_unique<TPrickingIronGroup>(false);
        try {
            group->loadJson((*list)[i]);
        } catch (const TIronJsonError& e) {
            std::string reason = "group " + std::to_string(i + 1) + ": " + e.what();
            if (policy == TBadIronGroupPolicy::RejectFile)
                refuse(sourceName, reason);
            read.FSkipped.push_back(std::move(reason));
            continue;
        }
        groups.add(std::move(group));
    }
    read.FGroupsAdded = groups.count();
    if (report)
        *report = std::move(read);
    return groups;
}

void savePrickingIronGroups(const std::string& path, const TPrickingIronGroups& groups) {
    writeFileAtomically(path, prickingIronsFileText(groups));
}

bool loadPrickingIronGroups(const std::string& path, TPrickingIronGroups& groups,
                            TBadIronGroupPolicy policy, TPrickingIronsReadReport* report) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec)
        return false;
    std::string bytes = readFileBytes(path, kMaxFileBytes);
    TPrickingIronsReadReport read;
    TPrickingIronGroups loaded = parsePrickingIronsFileText(bytes, policy, &read, path);
    groups.appendFrom(std::move(loaded));
    if (report)
        *report = std::move(read);
    return true;
}

TUserPrickingIronsFile::TUserPrickingIronsFile(std::string path) : FPath(std::move(path)) {}

TUserPrickingIronsFile::TState TUserPrickingIronsFile::load(TPrickingIronGroups& groups) {
    FError.clear();
    try {
        FState = loadPrickingIronGroups(FPath, groups) ? TState::Read : TState::Missing;
    } catch (const std::exception& e) {
        // The reader's refusals and I/O errors alike; whatever the reason, the file is
        // left for the user.
        FState = TState::Unreadable;
        FError = e.what();
    }
    return FState;
}

bool TUserPrickingIronsFile::saveAtExit(const TPrickingIronGroups& groups) const {
    if (FState != TState::Read && FState != TState::Missing)
        return false;
    savePrickingIronGroups(FPath, groups);
    return true;
}

} // namespace sv
