/*
 * Turns the text of an index.json into entries and answers lookups by key, label and dependency.
 * `load` reads the file and hands its text to `parse`, which puts each item through `readEntry`
 * and returns at the first fault, so a half-filled index never gets out. Entries sit in a vector
 * in file order, and `byKey_` maps each key to a position in that vector. The pointers handed out
 * by `find` and `withDependencies` point into the index and do not outlive its entries.
 */
#include "platform/content/ContentIndex.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/ContentKey.h"

namespace platform::content {

namespace {

using nlohmann::json;

// Read in both directions: `readEntry` goes from name to kind, `assetKindName` from kind to name.
// A new kind needs a row here, or `readEntry` refuses its name and `assetKindName` calls it
// "picture".
const std::pair<AssetKind, std::string_view> kKindNames[] = {
    {AssetKind::Picture, "picture"},
    {AssetKind::Audio, "audio"},
    {AssetKind::Object, "object"},
    {AssetKind::Scene, "scene"},
};

// An absent list is empty unless `required`. Labels and dependencies pass the same `checkKey` as
// keys, so a label with a colon in it refuses the whole index.
Result<std::vector<std::string>> readKeyList(const json& entry, const char* field, bool required) {
    std::vector<std::string> out;
    auto it = entry.find(field);
    if (it == entry.end()) {
        if (required) return Error{std::string("entry without \"") + field + "\""};
        return out;
    }
    if (!it->is_array()) return Error{std::string("\"") + field + "\" is not a list"};
    for (const auto& item : *it) {
        if (!item.is_string()) return Error{std::string("\"") + field + "\" holds a non-text"};
        auto text = item.get<std::string>();
        if (auto ok = checkKey(text); !ok) return Error{ok.error()};
        out.push_back(std::move(text));
    }
    return out;
}

Result<ContentEntry> readEntry(const json& item) {
    if (!item.is_object()) return Error{"entry is not an object"};
    ContentEntry entry;

    auto file = item.find("file");
    if (file == item.end() || !file->is_string()) return Error{"entry without \"file\""};
    entry.file = file->get<std::string>();
    // The file name is later joined to a folder path, so it must keep the same rule as a key.
    if (auto ok = checkKey(entry.file); !ok) return Error{ok.error()};

    auto kind = item.find("kind");
    if (kind == item.end() || !kind->is_string()) return Error{"entry without \"kind\""};
    bool known = false;
    for (const auto& [value, name] : kKindNames) {
        if (name == kind->get<std::string>()) {
            entry.kind = value;
            known = true;
        }
    }
    if (!known) return Error{"unknown kind \"" + kind->get<std::string>() + "\""};

    auto size = item.find("size");
    // Only a non-negative whole number passes: -1, 5120.0 and "5120" are all refused.
    if (size == item.end() || !size->is_number_unsigned()) {
        return Error{"entry \"" + entry.file + "\" without a byte size"};
    }
    entry.size = size->get<std::uint64_t>();

    // No hash is fine, but one that is given must be 64 lower-case hex digits. `RemoteCatalogue`
    // compares it as text, so letter case matters.
    if (auto hash = item.find("sha256"); hash != item.end()) {
        bool valid = hash->is_string() && hash->get<std::string>().size() == 64;
        if (valid) {
            for (char c : hash->get<std::string>()) {
                valid = valid && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
            }
        }
        if (!valid) return Error{"entry \"" + entry.file + "\" with a malformed sha256"};
        entry.sha256 = hash->get<std::string>();
    }

    auto keys = readKeyList(item, "keys", true);
    if (!keys) return Error{keys.error()};
    // `key()` takes the front of this list, which is undefined for an empty one.
    if (keys->empty()) return Error{"entry \"" + entry.file + "\" without keys"};
    entry.keys = std::move(*keys);
    auto labels = readKeyList(item, "labels", false);
    if (!labels) return Error{labels.error()};
    entry.labels = std::move(*labels);
    auto dependencies = readKeyList(item, "dependencies", false);
    if (!dependencies) return Error{dependencies.error()};
    entry.dependencies = std::move(*dependencies);
    return entry;
}

}  // namespace

std::string_view assetKindName(AssetKind kind) {
    for (const auto& [value, name] : kKindNames) {
        if (value == kind) return name;
    }
    return "picture";
}

Result<ContentIndex> ContentIndex::parse(std::string_view text) {
    // With exceptions off, bad JSON comes back as a discarded value instead of a throw.
    json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return Error{"content index is not valid JSON"};
    if (!document.is_object()) return Error{"content index is not a JSON object"};
    auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || *version != 1) {
        return Error{"content index has no supported \"version\" (1)"};
    }
    auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_array()) {
        return Error{"content index has no \"entries\" list"};
    }

    ContentIndex index;
    // A root that is missing or not text leaves `root_` empty and is no error.
    if (auto root = document.find("root"); root != document.end() && root->is_string()) {
        index.root_ = root->get<std::string>();
    }
    for (const auto& item : *entries) {
        auto entry = readEntry(item);
        if (!entry) return Error{"content index entry refused: " + entry.error()};
        // The place this entry will take once it is pushed at the end of the pass. Its keys are
        // registered first, while `entry` still holds them.
        std::size_t position = index.entries_.size();
        for (const auto& key : entry->keys) {
            // `emplace` never overwrites, so a repeat is noticed whether the key belongs to an
            // earlier entry or stands twice in this one.
            if (!index.byKey_.emplace(key, position).second) {
                return Error{"content index lists the key \"" + key + "\" twice"};
            }
        }
        index.entries_.push_back(std::move(*entry));
    }
    return index;
}

Result<ContentIndex> ContentIndex::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"content index not found: " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Error{"content index unreadable: " + path.string()};
    auto index = parse(text.str());
    if (!index) return Error{path.string() + ": " + index.error()};
    return index;
}

const ContentEntry* ContentIndex::find(std::string_view key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> ContentIndex::keysWithLabel(std::string_view label) const {
    std::vector<std::string> keys;
    for (const auto& entry : entries_) {
        for (const auto& own : entry.labels) {
            if (own == label) {
                keys.push_back(entry.key());
                // An entry that lists the same label twice is still reported once.
                break;
            }
        }
    }
    return keys;
}

std::vector<const ContentEntry*> ContentIndex::withDependencies(const ContentEntry& entry) const {
    std::vector<const ContentEntry*> out{&entry};
    std::set<const ContentEntry*> seen{&entry};
    // `out` is both the result and the work queue, so it is walked by index while it grows. If A
    // needs B and C, and B needs A and D, the result is A, B, C, D: A is already in `seen` when B
    // names it, which also ends cycles.
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (const auto& key : out[i]->dependencies) {
            const ContentEntry* next = find(key);
            if (next != nullptr && seen.insert(next).second) out.push_back(next);
        }
    }
    return out;
}

}  // namespace platform::content
