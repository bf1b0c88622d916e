/*
 * Tests a catalogue that downloads its index and files through a fetcher and keeps them in a cache
 * folder. The fetcher here holds its answers, so a request and its completion are separate steps,
 * which the refresh and download helpers join. An index must be refreshed or opened from the cache
 * before sizes or files can be asked for, and a file is kept only when it fits its entry.
 */
#include "platform/content/RemoteCatalogue.h"

#include <deque>
#include <fstream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "platform/store/TempFolder.h"

namespace platform::content {
namespace {

// Serves bodies from a table. Answers are held until `answerAll`, the way a
// real transport answers on a later frame.
class TableFetcher : public ContentFetcher {
  public:
    std::map<std::string, std::string> bodies;
    // Requested URLs in order, kept after they are answered, so a test can prove that nothing was
    // fetched.
    std::vector<std::string> asked;

    void fetch(const std::string& url, Done done) override {
        asked.push_back(url);
        waiting_.push_back({url, std::move(done)});
    }
    void answerAll() {
        // A callback may ask for another file while it runs. The request is therefore moved out
        // and popped before done is called, and the loop goes on until follow-up requests are
        // answered too.
        while (!waiting_.empty()) {
            auto [url, done] = std::move(waiting_.front());
            waiting_.pop_front();
            auto it = bodies.find(url);
            if (it == bodies.end()) {
                done(Error{"HTTP 404"});
            } else {
                done(it->second);
            }
        }
    }

  private:
    std::deque<std::pair<std::string, Done>> waiting_;
};

// Ends in a slash because file names are appended to it directly.
const std::string kBase = "https://content.example/theme/";
// The sizes match the bodies set up below: "scene" is 5 bytes and "picture" is 7.
const char* kIndex = R"({"version": 1, "entries": [
  {"file": "Scene/royal.json", "kind": "scene", "size": 5, "keys": ["royal"],
   "dependencies": ["Texture/royal-board"]},
  {"file": "Texture/royal/board.png", "kind": "picture", "size": 7, "keys": ["Texture/royal-board"],
   "labels": ["theme"]}]})";

class RemoteCatalogueTest : public testing::Test {
  protected:
    void SetUp() override {
        fetcher.bodies[kBase + "index.json"] = kIndex;
        fetcher.bodies[kBase + "Scene/royal.json"] = "scene";
        fetcher.bodies[kBase + "Texture/royal/board.png"] = "picture";
    }
    // Starts the request, lets the fetcher answer and returns the status. If the callback never
    // ran, the result is an error, so a lost callback cannot pass for success.
    Status refresh(RemoteCatalogue& catalogue) {
        std::optional<Status> result;
        catalogue.refreshIndex([&](Status status) { result = status; });
        fetcher.answerAll();
        return result.value_or(Error{"no answer"});
    }
    Status download(RemoteCatalogue& catalogue, std::string_view key) {
        std::optional<Status> result;
        catalogue.download(key, [&](Status status) { result = status; });
        fetcher.answerAll();
        return result.value_or(Error{"no answer"});
    }

    TempFolder cache;
    TableFetcher fetcher;
};

// Asking for royal counts its dependency too: 5 + 7 = 12 before the download and 0 after it.
TEST_F(RemoteCatalogueTest, DownloadSizeCountsOnlyWhatIsNotCachedYet) {
    RemoteCatalogue catalogue(kBase, cache.path(), fetcher);
    ASSERT_TRUE(refresh(catalogue).ok());
    EXPECT_EQ(*catalogue.downloadSize("royal"), 12u) << "the scene and its picture";
    EXPECT_EQ(*catalogue.downloadSize("Texture/royal-board"), 7u);
    EXPECT_FALSE(catalogue.locate("royal").ok());

    auto done = download(catalogue, "royal");
    ASSERT_TRUE(done.ok()) << done.error();
    EXPECT_EQ(*catalogue.downloadSize("royal"), 0u);
    auto path = catalogue.locate("Texture/royal-board");
    ASSERT_TRUE(path.ok()) << path.error();
    std::ifstream in(*path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "picture");

    fetcher.asked.clear();
    EXPECT_TRUE(download(catalogue, "royal").ok());
    EXPECT_TRUE(fetcher.asked.empty()) << "nothing left to fetch";
}

TEST_F(RemoteCatalogueTest, ANewRunUsesTheCachedIndexAndFiles) {
    {
        RemoteCatalogue first(kBase, cache.path(), fetcher);
        ASSERT_TRUE(refresh(first).ok());
        ASSERT_TRUE(download(first, "royal").ok());
    }
    // There is no refresh here: the index comes from the cache folder that the first catalogue
    // filled.
    RemoteCatalogue second(kBase, cache.path(), fetcher);
    ASSERT_TRUE(second.openCached().ok());
    EXPECT_EQ(*second.downloadSize("royal"), 0u);
    EXPECT_EQ(second.keysWithLabel("theme"), std::vector<std::string>{"Texture/royal-board"});
}

TEST_F(RemoteCatalogueTest, AFileOfTheWrongSizeIsNotKept) {
    // Three bytes instead of the seven in the index. The body must be dropped, leaving the full 7
    // still to download.
    fetcher.bodies[kBase + "Texture/royal/board.png"] = "cut";
    RemoteCatalogue catalogue(kBase, cache.path(), fetcher);
    ASSERT_TRUE(refresh(catalogue).ok());
    auto done = download(catalogue, "Texture/royal-board");
    ASSERT_FALSE(done.ok());
    EXPECT_NE(done.error().find("the index says 7"), std::string::npos) << done.error();
    EXPECT_EQ(*catalogue.downloadSize("Texture/royal-board"), 7u);
    EXPECT_FALSE(catalogue.locate("Texture/royal-board").ok());
}

TEST_F(RemoteCatalogueTest, OnlyAFileMatchingItsHashIsKept) {
    const struct {
        const char* sha256;
        bool kept;
    } cases[] = {
        {"2cea274d0bedc39ec4ab6ba9e59ec889e3ed6fb56a1cf088a64d9b383378dc97", true},
        {"0000000000000000000000000000000000000000000000000000000000000000", false},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row keeps a file cached by the first from satisfying the second.
        // Both bodies are the same seven bytes, so the size fits and the hash alone decides.
        TempFolder folder;
        fetcher.bodies[kBase + "index.json"] =
            std::string(R"({"version": 1, "entries": [{"file": "a.png", "kind": "picture",)") +
            R"("size": 7, "keys": ["a"], "sha256": ")" + c.sha256 + R"("}]})";
        fetcher.bodies[kBase + "a.png"] = "picture";
        RemoteCatalogue catalogue(kBase, folder.path(), fetcher);
        ASSERT_TRUE(refresh(catalogue).ok());
        auto done = download(catalogue, "a");
        EXPECT_EQ(done.ok(), c.kept) << c.sha256 << ": " << done.error();
        EXPECT_EQ(*catalogue.downloadSize("a"), c.kept ? 0u : 7u);
    }
}

TEST_F(RemoteCatalogueTest, FailuresLeaveTheCatalogueAsItWas) {
    RemoteCatalogue catalogue(kBase, cache.path(), fetcher);
    EXPECT_FALSE(catalogue.openCached().ok()) << "nothing cached yet";
    EXPECT_FALSE(catalogue.downloadSize("royal").ok()) << "no index yet";

    ASSERT_TRUE(refresh(catalogue).ok());
    // Valid JSON, but its entry is refused. Neither the index in memory nor the cached copy may be
    // replaced; the old catalogue and a reopened one both confirm it.
    fetcher.bodies[kBase + "index.json"] = R"({"version": 1, "entries": [{"file": "../../x"}]})";
    auto bad = refresh(catalogue);
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(catalogue.downloadSize("royal").ok()) << "the earlier index stays in use";

    RemoteCatalogue reopened(kBase, cache.path(), fetcher);
    ASSERT_TRUE(reopened.openCached().ok()) << "the refused index was not cached";
    EXPECT_TRUE(reopened.entry("royal").ok());

    // The scene was not downloaded earlier in this test, so the catalogue must ask for it and pass
    // on the fetcher's error.
    fetcher.bodies.erase(kBase + "Scene/royal.json");
    auto missing = download(catalogue, "royal");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("HTTP 404"), std::string::npos);
    EXPECT_FALSE(download(catalogue, "../index.json").ok());
}

TEST_F(RemoteCatalogueTest, AnswersAfterTheCatalogueIsGoneAreDropped) {
    bool called = false;
    {
        // The request is still held when the catalogue is destroyed, so the answer comes after its
        // owner is gone. It must neither call the handler nor write to the cache.
        RemoteCatalogue catalogue(kBase, cache.path(), fetcher);
        catalogue.refreshIndex([&](Status) { called = true; });
    }
    fetcher.answerAll();
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(cache / "index.json"));
}

}  // namespace
}  // namespace platform::content
