#pragma once
// A catalogue served over HTTP(S) and cached on disk. Its index lives at
// <base address>index.json and names files relative to the base address; the
// cache folder keeps the last index fetched (index.json) and every downloaded
// file under files/. A file counts as cached when it is there with the size
// the index gives, so a changed file (new size) is downloaded again. A
// download whose size or SHA-256 (when the index gives one) differs from the
// index is refused and not kept.
//
// It is not the transport: bytes come through a `ContentFetcher`. Downloads
// are written to a temporary name and renamed, so a cut-off download never
// looks cached. Callbacks that arrive after the catalogue is destroyed are
// dropped. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/content/ContentCatalogue.h"
#include "platform/content/ContentFetcher.h"

namespace platform::content {

class RemoteCatalogue : public ContentCatalogue {
  public:
    using Done = std::function<void(Status)>;

    // `baseUrl` ends with '/'; `cacheFolder` is created when needed.
    RemoteCatalogue(std::string baseUrl, std::filesystem::path cacheFolder,
                    ContentFetcher& fetcher);

    // Uses the index cached by an earlier run, when there is one; no network.
    Status openCached();
    // Fetches the index, keeps it in the cache folder and uses it. On failure
    // the index in use stays as it was.
    void refreshIndex(Done done);
    bool hasIndex() const { return index_.has_value(); }

    // Downloads the files of `key` and its dependencies that are not cached
    // yet, one after another; done() once all are cached or at the first
    // failure. A key with nothing left to download finishes at once.
    void download(std::string_view key, Done done);

    Result<const ContentEntry*> entry(std::string_view key) const override;
    Result<std::filesystem::path> locate(std::string_view key) const override;
    std::vector<std::string> keysWithLabel(std::string_view label) const override;
    Result<std::uint64_t> downloadSize(std::string_view key) const override;

  private:
    struct Pending {
        std::string file;
        std::uint64_t size;
        std::string sha256;
    };

    std::filesystem::path cachedPath(const std::string& file) const;
    bool isCached(const ContentEntry& entry) const;
    void downloadNext(std::vector<Pending> pending, Done done);

    std::string baseUrl_;
    std::filesystem::path cacheFolder_;
    ContentFetcher& fetcher_;
    std::optional<ContentIndex> index_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::content
