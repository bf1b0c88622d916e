/*
 * Answers lookups from a cached index and cached files, and fills that cache through the fetcher.
 * `openCached` or `refreshIndex` has to set `index_` first; until then `entry` fails, and
 * `locate`, `downloadSize` and `download` fail with it. `download` lists the files still absent,
 * and `downloadNext` takes them one fetch at a time, each good answer starting the next.
 */
#include "platform/content/RemoteCatalogue.h"

#include <fstream>
#include <system_error>

#include "platform/codec/Hash.h"
#include "platform/content/ContentKey.h"

namespace platform::content {

namespace {

// Writes beside the target and renames, so that readers see the old file or
// the whole new one.
Status writeWhole(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return Error{"cannot create " + path.parent_path().string() + ": " + error.message()};
    auto temporary = path;
    // Being in the same folder keeps the rename within one file system.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return Error{"cannot write " + temporary.string()};
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return Error{"cannot store " + path.string()};
    }
    return success();
}

}  // namespace

RemoteCatalogue::RemoteCatalogue(std::string baseUrl, std::filesystem::path cacheFolder,
                                 ContentFetcher& fetcher)
    : baseUrl_(std::move(baseUrl)), cacheFolder_(std::move(cacheFolder)), fetcher_(fetcher) {}

Status RemoteCatalogue::openCached() {
    auto index = ContentIndex::load(cacheFolder_ / "index.json");
    if (!index) return Error{index.error()};
    index_ = std::move(*index);
    return success();
}

void RemoteCatalogue::refreshIndex(Done done) {
    // The weak pointer expires with the catalogue, so the callback can tell that `this` is gone
    // before touching it.
    std::weak_ptr<bool> alive = alive_;
    fetcher_.fetch(baseUrl_ + "index.json", [this, alive, done](Result<std::string> body) {
        if (alive.expired()) return;
        if (!body) return done(Error{"content index download failed: " + body.error()});
        auto index = ContentIndex::parse(*body);
        if (!index) return done(Error{"downloaded " + index.error()});
        // The order matters: the body is parsed before it is stored, so a malformed one never
        // replaces the cached index, and `index_` changes only after the write succeeded.
        if (auto stored = writeWhole(cacheFolder_ / "index.json", *body); !stored) {
            return done(stored);
        }
        // Entry pointers handed out from the former index are invalid from here on.
        index_ = std::move(*index);
        done(success());
    });
}

Result<const ContentEntry*> RemoteCatalogue::entry(std::string_view key) const {
    if (auto ok = checkKey(key); !ok) return Error{ok.error()};
    if (!index_) return Error{"remote content index not loaded"};
    const ContentEntry* found = index_->find(key);
    if (found == nullptr) return Error{"no remote content for key \"" + std::string(key) + "\""};
    return found;
}

std::filesystem::path RemoteCatalogue::cachedPath(const std::string& file) const {
    // The subfolder keeps a content file named "index.json" from overwriting the cached index.
    return cacheFolder_ / "files" / file;
}

bool RemoteCatalogue::isCached(const ContentEntry& entry) const {
    std::error_code error;
    // With the error code, a missing file is reported rather than thrown, and counts as not
    // cached.
    auto size = std::filesystem::file_size(cachedPath(entry.file), error);
    return !error && size == entry.size;
}

Result<std::filesystem::path> RemoteCatalogue::locate(std::string_view key) const {
    auto found = entry(key);
    if (!found) return Error{found.error()};
    // Looks at the key's own file only; its dependencies may still be absent.
    if (!isCached(**found)) return Error{"content for \"" + std::string(key) + "\" not downloaded"};
    return cachedPath((*found)->file);
}

std::vector<std::string> RemoteCatalogue::keysWithLabel(std::string_view label) const {
    if (!index_) return {};
    return index_->keysWithLabel(label);
}

Result<std::uint64_t> RemoteCatalogue::downloadSize(std::string_view key) const {
    auto found = entry(key);
    if (!found) return Error{found.error()};
    std::uint64_t bytes = 0;
    // `entry` succeeded, so `index_` is set. With a cached entry of 5120 bytes and an absent
    // dependency of 300, the sum is 300.
    for (const ContentEntry* needed : index_->withDependencies(**found)) {
        if (!isCached(*needed)) bytes += needed->size;
    }
    return bytes;
}

void RemoteCatalogue::download(std::string_view key, Done done) {
    auto found = entry(key);
    if (!found) return done(Error{found.error()});
    std::vector<Pending> pending;
    for (const ContentEntry* needed : index_->withDependencies(**found)) {
        // Copies the fields instead of keeping the entry pointer, because `refreshIndex` may
        // replace the index while a fetch is under way.
        if (!isCached(*needed)) pending.push_back({needed->file, needed->size, needed->sha256});
    }
    downloadNext(std::move(pending), std::move(done));
}

void RemoteCatalogue::downloadNext(std::vector<Pending> pending, Done done) {
    if (pending.empty()) return done(success());
    // Works from the back. The list starts with the requested entry, so its own file comes last:
    // A, B, C is fetched as C, B, A. Files stored before a failure stay, and a later `download`
    // skips them.
    Pending next = pending.back();
    pending.pop_back();
    std::weak_ptr<bool> alive = alive_;
    fetcher_.fetch(baseUrl_ + next.file, [this, alive, next, pending = std::move(pending),
                                          done = std::move(done)](Result<std::string> body) {
        if (alive.expired()) return;
        if (!body) return done(Error{"download of " + next.file + " failed: " + body.error()});
        // A file of another size would never count as cached, so it is refused before any hashing
        // or writing.
        if (body->size() != next.size) {
            return done(Error{"download of " + next.file + " has " + std::to_string(body->size()) +
                              " bytes, the index says " + std::to_string(next.size)});
        }
        if (!next.sha256.empty() && codec::sha256Hex(*body) != next.sha256) {
            return done(Error{"download of " + next.file + " does not match its sha256"});
        }
        if (auto stored = writeWhole(cachedPath(next.file), *body); !stored) return done(stored);
        // Reached only once this file is stored. The shortened list goes on, and the call that
        // finds it empty reports success.
        downloadNext(pending, done);
    });
}

}  // namespace platform::content
