/*
 * Checks how a JSON index becomes entries that can be found by key, listed by label and followed
 * through their dependencies. Three tests share one sample index. The others feed broken text to
 * the parser, or a missing or truncated file to the loader, and look for a telling piece of the
 * error. Parsing is all or nothing: one bad entry refuses the whole index.
 */
#include "platform/content/ContentIndex.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/store/TempFolder.h"

namespace platform::content {
namespace {

// The scene's dependencies mix the cases that matter: one uses an entry's second key, one is the
// scene itself and one matches no entry. The first key in a list is the canonical one.
const char* kIndex = R"({"version": 1, "root": "Content/", "entries": [
  {"file": "Texture/Avtar/1.png", "kind": "picture", "size": 10,
   "keys": ["Content/Texture/Avtar/1.png", "Avtar/1", "Assets/Avtar/1.png"],
   "labels": ["avatar_label"]},
  {"file": "Texture/Avtar/2.png", "kind": "picture", "size": 20,
   "keys": ["Content/Texture/Avtar/2.png", "Avtar/2"], "labels": ["avatar_label", "other"]},
  {"file": "Audio/popUp.ogg", "kind": "audio", "size": 30, "keys": ["Audio/popUp"]},
  {"file": "Scene/royal.json", "kind": "scene", "size": 40, "keys": ["royal"],
   "dependencies": ["Avtar/2", "royal", "missing", "Audio/popUp"]}
]})";

TEST(ContentIndex, FindsEntriesByAnyOfTheirKeys) {
    auto index = ContentIndex::parse(kIndex);
    ASSERT_TRUE(index.ok()) << index.error();
    EXPECT_EQ(index->root(), "Content/");
    for (const char* key : {"Content/Texture/Avtar/1.png", "Avtar/1", "Assets/Avtar/1.png"}) {
        const ContentEntry* entry = index->find(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(entry->file, "Texture/Avtar/1.png");
        // Whichever key was used for the lookup, key() gives the first in the list.
        EXPECT_EQ(entry->key(), "Content/Texture/Avtar/1.png");
        EXPECT_EQ(entry->size, 10u);
    }
    EXPECT_EQ(index->find("Audio/popUp")->kind, AssetKind::Audio);
    // Keys match by exact case.
    EXPECT_EQ(index->find("avtar/1"), nullptr);
    EXPECT_EQ(index->find("Texture/Avtar/1.png"), nullptr) << "a file name is not a key";
}

TEST(ContentIndex, ListsCanonicalKeysOfALabelInIndexOrder) {
    auto index = ContentIndex::parse(kIndex);
    ASSERT_TRUE(index.ok());
    EXPECT_EQ(
        index->keysWithLabel("avatar_label"),
        (std::vector<std::string>{"Content/Texture/Avtar/1.png", "Content/Texture/Avtar/2.png"}));
    // An unknown label gives an empty list, not an error.
    EXPECT_TRUE(index->keysWithLabel("nothing").empty());
}

// The result starts with the entry itself and keeps the order of the dependency list. Avtar/2
// resolves to the second picture, royal is already present, missing matches nothing and
// Audio/popUp adds the sound, which makes three.
TEST(ContentIndex, GathersDependenciesOnceAndSkipsUnknownOnes) {
    auto index = ContentIndex::parse(kIndex);
    ASSERT_TRUE(index.ok());
    auto all = index->withDependencies(*index->find("royal"));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->file, "Scene/royal.json");
    EXPECT_EQ(all[1]->file, "Texture/Avtar/2.png");
    EXPECT_EQ(all[2]->file, "Audio/popUp.ogg");
}

// Each row breaks one rule, so the expected words show which check stopped it. The row with size
// "1" shows that text is not converted to a number, and the duplicate row shares key k between two
// different files.
TEST(ContentIndex, RefusesAMalformedIndexWithAClearError) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {"[1]", "not a JSON object"},
        {R"({"entries": []})", "version"},
        {R"({"version": 2, "entries": []})", "version"},
        {R"({"version": 1})", "entries"},
        {R"({"version": 1, "entries": [3]})", "not an object"},
        {R"({"version": 1, "entries": [{"kind": "picture", "size": 1, "keys": ["a"]}]})", "file"},
        {R"({"version": 1, "entries": [{"file": "../a", "kind": "picture", "size": 1, "keys": ["a"]}]})",
         "dot segment"},
        {R"({"version": 1, "entries": [{"file": "/etc/passwd", "kind": "picture", "size": 1, "keys": ["a"]}]})",
         "absolute"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": 1, "keys": ["a/../../b"]}]})",
         "dot segment"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "video", "size": 1, "keys": ["a"]}]})",
         "unknown kind"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": -1, "keys": ["a"]}]})",
         "byte size"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": "1", "keys": ["a"]}]})",
         "byte size"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": 1, "keys": []}]})",
         "without keys"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": 1, "keys": [1]}]})",
         "non-text"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": 1, "keys": ["a"], "labels": "x"}]})",
         "not a list"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": 1, "keys": ["k"]},
                                       {"file": "b", "kind": "picture", "size": 1, "keys": ["k"]}]})",
         "twice"},
        {R"({"version": 1, "entries": [{"file": "a", "kind": "picture", "size": 1, "keys": ["a"], "sha256": "ABC"}]})",
         "malformed sha256"},
    };
    for (const auto& c : cases) {
        auto index = ContentIndex::parse(c.json);
        // Fatal, so that error() is read only from a result known to have failed.
        ASSERT_FALSE(index.ok()) << c.json;
        EXPECT_NE(index.error().find(c.error), std::string::npos)
            << c.json << " -> " << index.error();
    }
}

// The path must appear in both errors, since the parser is given only text and cannot name the
// file itself.
TEST(ContentIndex, LoadNamesTheFileThatIsMissingOrCorrupt) {
    TempFolder folder;
    auto missing = ContentIndex::load(folder / "index.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("not found"), std::string::npos);
    EXPECT_NE(missing.error().find((folder / "index.json").string()), std::string::npos);

    // The list is cut off in the middle, as in a half-written file.
    std::ofstream(folder / "index.json") << R"({"version": 1, "entries": [)";
    auto corrupt = ContentIndex::load(folder / "index.json");
    ASSERT_FALSE(corrupt.ok());
    EXPECT_NE(corrupt.error().find((folder / "index.json").string()), std::string::npos);
    EXPECT_NE(corrupt.error().find("not valid JSON"), std::string::npos);
}

}  // namespace
}  // namespace platform::content
