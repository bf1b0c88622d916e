/*
 * Finds content by key in two catalogues, downloads what is missing and hands files or scenes to
 * callbacks. Asset loads go through resolve, which runs prepare (look up, check the kind,
 * download, locate) and posts the answer to the main queue. loadScene calls prepare directly, then
 * openScene registers a builder and asks the scene manager for the scene. openScene and the scene
 * events share one pending key and callback. Late callbacks hold a weak pointer to alive_ and test
 * it before they touch the controller.
 */
#include "device/RemoteContentController.h"

#include "platform/content/ContentKey.h"
#include "platform/core/Log.h"

namespace LudoGame {

using platform::Error;
using platform::Log;
using platform::Result;
using platform::Status;
using platform::content::assetKindName;
using platform::content::ContentEntry;

RemoteContentController::RemoteContentController(Services services) : services_(services) {
    if (!services_.scenes) return;
    sceneLoaded_ = services_.scenes->sceneLoaded.subscribe([this](const std::string& name) {
        // Any scene that finishes loading ends the pending request, but only the awaited one runs
        // its callback: with "A" pending, a load of "B" drops A's callback. Both fields are
        // emptied before done() runs, so a loadScene made from inside it isn't wiped afterwards.
        if (pendingScene_.empty()) return;
        Done done = std::exchange(pendingSceneDone_, nullptr);
        const bool ours = std::exchange(pendingScene_, std::string()) == name;
        if (ours && done) done();
    });
    sceneFailed_ = services_.scenes->loadFailed.subscribe(
        [this](const std::string& name, const std::string& why) {
            // Unlike a successful load, the failure of another scene leaves the pending request
            // waiting.
            if (name != pendingScene_) return;
            pendingScene_.clear();
            pendingSceneDone_ = nullptr;
            fail("loadScene", name, why);
        });
}

RemoteContentController::~RemoteContentController() = default;

// --- class-wide operations ---

void RemoteContentController::loadAsset(AssetKind kind, std::string_view key, AssetDone done) {
    if (Log::enabled()) Log::info("LoadAssetAsync key=" + std::string(key));
    if (!instance) return;
    // The key is copied into a string because the caller's view may be gone when the answer
    // arrives.
    instance->resolve(kind, key, [key = std::string(key), done](Result<Asset> asset) {
        if (!asset) return fail("loadAsset", key, asset.error());
        if (done) done(*asset);
    });
}

void RemoteContentController::loadAsset(AssetKind kind, const AssetReference& reference,
                                        AssetDone done, Done failed) {
    if (!instance) return;
    instance->resolve(kind, reference.key, [reference, done, failed](Result<Asset> asset) {
        if (!asset) {
            fail("loadAsset", reference.key, asset.error());
            if (failed) failed();
            return;
        }
        if (done) done(*asset);
    });
}

void RemoteContentController::loadFolderFiles(AssetKind kind, std::string_view label,
                                              AssetsDone done) {
    if (!instance) return;
    std::vector<std::string> keys = instance->keysWithLabel(label);
    // resolveAll reports success when its last asset arrives, so a batch of none would never
    // answer. The empty case has to end here.
    if (keys.empty()) return fail("loadFolderFiles", label, "no asset carries this label");
    instance->resolveAll(kind, std::move(keys), std::move(done));
}

void RemoteContentController::getDownloadSize(std::string_view key, SizeDone done, Done failed) {
    if (!instance) return;
    Result<std::uint64_t> size = instance->downloadSize(key);
    if (!size) {
        fail("getDownloadSize", key, size.error());
        // The size is known at once, but both outcomes are posted so that the caller's callbacks
        // run after this call returns.
        if (failed) instance->post(std::move(failed));
        return;
    }
    const auto bytes = static_cast<std::int64_t>(*size);
    instance->post([done, bytes] {
        if (done) done(bytes);
    });
}

void RemoteContentController::downloadContent(std::string_view key, Done done, Done failed) {
    if (!instance) return;
    instance->download(key, std::move(done), std::move(failed));
}

void RemoteContentController::loadScene(std::string_view key, Done done) {
    if (!instance) return;
    // The request stays with the controller that took it, even if `instance` changes before a
    // download ends. The callback may use `self` only after the alive check.
    RemoteContentController* self = instance;
    if (!self->services_.scenes) return fail("loadScene", key, "no scene manager");
    self->prepare(AssetKind::Scene, key,
                  [self, alive = std::weak_ptr<bool>(self->alive_), key = std::string(key),
                   done](Result<Asset> asset) {
                      if (alive.expired()) return;
                      if (!asset) return fail("loadScene", key, asset.error());
                      self->openScene(*asset, done);
                  });
}

// --- ContentCatalogue ---

Result<const ContentEntry*> RemoteContentController::entry(std::string_view key) const {
    if (Status checked = platform::content::checkKey(key); !checked) return Error{checked.error()};
    auto local = services_.builtIn.entry(key);
    // Without a remote index the built-in answer is returned as it is, including its error for an
    // unknown key.
    if (local || !services_.remote || !services_.remote->hasIndex()) return local;
    return services_.remote->entry(key);
}

Result<std::filesystem::path> RemoteContentController::locate(std::string_view key) const {
    if (Status checked = platform::content::checkKey(key); !checked) return Error{checked.error()};
    if (services_.builtIn.entry(key) || !services_.remote) return services_.builtIn.locate(key);
    return services_.remote->locate(key);
}

std::vector<std::string> RemoteContentController::keysWithLabel(std::string_view label) const {
    std::vector<std::string> keys = services_.builtIn.keysWithLabel(label);
    if (!services_.remote) return keys;
    for (std::string& key : services_.remote->keysWithLabel(label)) {
        // An entry built in shadows the remote one of the same key.
        if (!services_.builtIn.entry(key)) keys.push_back(std::move(key));
    }
    return keys;
}

Result<std::uint64_t> RemoteContentController::downloadSize(std::string_view key) const {
    if (Status checked = platform::content::checkKey(key); !checked) return Error{checked.error()};
    // entry, locate and downloadSize must all prefer the built-in catalogue. If they differed,
    // prepare could check one catalogue's entry and then fetch or open the other's file.
    if (services_.builtIn.entry(key) || !services_.remote)
        return services_.builtIn.downloadSize(key);
    return services_.remote->downloadSize(key);
}

// --- internals ---

void RemoteContentController::resolve(AssetKind kind, std::string_view key, Resolved done) {
    prepare(kind, key, [this, alive = std::weak_ptr<bool>(alive_), done](Result<Asset> asset) {
        if (alive.expired()) return;
        // prepare may answer inside this call or much later; posting makes both look the same to
        // the caller. The lambda is mutable so that the result can be moved out of it.
        post([done, asset = std::move(asset)]() mutable { done(std::move(asset)); });
    });
}

void RemoteContentController::prepare(AssetKind kind, std::string_view key, Resolved done) {
    auto found = entry(key);
    if (!found) return done(Error{found.error()});
    const ContentEntry& e = **found;
    if (e.kind != kind) {
        return done(Error{"is " + std::string(assetKindName(e.kind)) + ", not " +
                          std::string(assetKindName(kind))});
    }
    // Copied because the later steps may run after a download, when neither the caller's view nor
    // the catalogue entry can be relied on.
    const std::string canonical = e.key();
    auto ready = [this, kind, canonical, done] {
        auto file = locate(canonical);
        if (!file) return done(Error{file.error()});
        done(Asset{canonical, kind, *file});
    };
    Result<std::uint64_t> missing = downloadSize(canonical);
    if (!missing) return done(Error{missing.error()});
    // With 0 bytes missing the file is located straight away. With, say, 500 missing, the download
    // runs first and the same `ready` step follows it.
    if (*missing == 0) return ready();
    services_.remote->download(
        canonical, [alive = std::weak_ptr<bool>(alive_), ready, done](Status downloaded) {
            // Must come before ready(), which uses `this`.
            if (alive.expired()) return;
            if (!downloaded) return done(Error{downloaded.error()});
            ready();
        });
}

void RemoteContentController::resolveAll(AssetKind kind, std::vector<std::string> keys,
                                         AssetsDone done) {
    struct Batch {
        std::vector<Asset> assets;
        std::size_t left = 0;
        bool failed = false;
        AssetsDone done;
    };
    // The callbacks of all keys share this batch, which lives until the last of them is released.
    auto batch = std::make_shared<Batch>();
    batch->assets.resize(keys.size());
    batch->left = keys.size();
    batch->done = std::move(done);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        resolve(kind, keys[i], [batch, i, key = keys[i]](Result<Asset> asset) {
            // The first failure settles the batch: later results are ignored, `done` never runs
            // and only that one failure is logged here.
            if (batch->failed) return;
            if (!asset) {
                batch->failed = true;
                return fail("loadFolderFiles", key, asset.error());
            }
            // Each asset goes to its key's own slot, so the list keeps the order of the keys. If
            // A, B, C arrive as C, A, B, `left` goes 3, 2, 1, 0 and `done` still gets A, B, C.
            batch->assets[i] = std::move(asset).value();
            if (--batch->left == 0 && batch->done) batch->done(batch->assets);
        });
    }
}

void RemoteContentController::download(std::string_view key, Done done, Done failed) {
    auto found = entry(key);
    if (!found) {
        fail("downloadContent", key, found.error());
        if (failed) post(std::move(failed));
        return;
    }
    const std::string canonical = (*found)->key();
    // Both endings below share this handler, so built-in content and a finished download report in
    // the same way.
    auto finished = [this, alive = std::weak_ptr<bool>(alive_), canonical, done,
                     failed](Status status) {
        if (alive.expired()) return;
        if (!status) {
            fail("downloadContent", canonical, status.error());
            if (failed) post(failed);
            return;
        }
        post([done] {
            if (done) done();
        });
    };
    // Built-in content, or any known key when there is no remote catalogue, needs no transfer and
    // counts as downloaded.
    if (services_.builtIn.entry(canonical) || !services_.remote)
        return finished(platform::success());
    services_.remote->download(canonical, finished);
}

void RemoteContentController::openScene(const Asset& scene, Done done) {
    // The builder below keeps a reference to this loader. The fallback is a member of the
    // controller, which is one reason the builder tests alive_ before using it.
    const platform::ui::LayoutLoader& loader =
        services_.layouts ? *services_.layouts : plainLoader_;
    services_.scenes->registerScene(scene.key,
                                    [&loader, alive = std::weak_ptr<bool>(alive_), this,
                                     scene](platform::ui::Node& root) -> Status {
                                        if (alive.expired())
                                            return Error{"the content controller is gone"};
                                        auto built = loader.loadFile(scene.file, root);
                                        if (!built) return Error{built.error()};
                                        // The set-up step runs on the finished layout, and its
                                        // error becomes the error of the whole build.
                                        if (sceneSetUp_) return sceneSetUp_(root, scene.key);
                                        return platform::success();
                                    });
    if (Status asked = services_.scenes->load(scene.key); !asked) {
        return fail("loadScene", scene.key, asked.error());
    }
    // Set only once the load is accepted, so a refused load leaves an earlier pending request
    // alone. An accepted one replaces it, and the earlier callback never runs.
    pendingScene_ = scene.key;
    pendingSceneDone_ = std::move(done);
}

// The alive check happens when the work runs, not when it is queued. Work still waiting when the
// controller is destroyed is dropped, along with the callbacks in it.
void RemoteContentController::post(std::function<void()> work) {
    services_.loop.mainQueue().post([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

// Only logs; callers that were given a `failed` callback must run it themselves.
void RemoteContentController::fail(std::string_view operation, std::string_view key,
                                   const std::string& why) {
    Log::warning(std::string(operation) + " failed for \"" + std::string(key) + "\": " + why);
}

}  // namespace LudoGame
