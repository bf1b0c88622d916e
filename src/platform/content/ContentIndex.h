#pragma once
// The index of a content catalogue: which file each key names, its kind, its
// size in bytes, its labels and the keys it needs with it. It is read from the
// catalogue's index.json:
//
//   {"version": 1, "root": "Content/",
//    "entries": [{"file": "Texture/Avtar/3.png", "kind": "picture", "size": 5120,
//                 "keys": ["Content/Texture/Avtar/3.png", "Avtar/3"],
//                 "labels": ["avatar_label"], "dependencies": []}]}
//
// The first key of an entry is its canonical key; "dependencies" and
// "sha256" (lower-case hex of the file's SHA-256) are optional.
// An index is outside input (a remote catalogue downloads it): every key and
// file name is checked with `checkKey`, and a malformed index is refused as a
// whole with an error text. A plain value; no I/O besides `load`.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::content {

enum class AssetKind { Picture, Audio, Object, Scene };

// "picture", "audio", "object", "scene".
std::string_view assetKindName(AssetKind kind);

struct ContentEntry {
    std::string file;  // relative to the catalogue's folder
    AssetKind kind = AssetKind::Picture;
    std::uint64_t size = 0;
    std::string sha256;             // empty when the index gives none
    std::vector<std::string> keys;  // keys[0] is the canonical key
    std::vector<std::string> labels;
    std::vector<std::string> dependencies;  // keys of entries needed with this one

    const std::string& key() const { return keys.front(); }
};

class ContentIndex {
  public:
    static Result<ContentIndex> parse(std::string_view json);
    // Reads and parses `path`; a missing or unreadable file is an error too.
    static Result<ContentIndex> load(const std::filesystem::path& path);

    const std::string& root() const { return root_; }
    const std::vector<ContentEntry>& entries() const { return entries_; }

    // The entry that any of its keys names; null when none does.
    const ContentEntry* find(std::string_view key) const;
    // Canonical keys of the entries carrying `label`, in index order.
    std::vector<std::string> keysWithLabel(std::string_view label) const;
    // The entry of `key` and, transitively, of its dependencies, each once,
    // the entry itself first. Unknown dependencies are skipped.
    std::vector<const ContentEntry*> withDependencies(const ContentEntry& entry) const;

  private:
    std::string root_;
    std::vector<ContentEntry> entries_;
    std::map<std::string, std::size_t, std::less<>> byKey_;
};

}  // namespace platform::content
