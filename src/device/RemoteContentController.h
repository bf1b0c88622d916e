#pragma once
// The app's content controller: pictures, objects, sounds and themed board
// scenes by key or label, from the built-in catalogue first and then from the
// remote catalogue (downloaded and cached on demand).
//
// Callers use the class-wide operations (`RemoteContentController::loadAsset`
// …), which do nothing while no controller exists; the app creates one at
// start and keeps it for the run. Every callback runs on the main thread from
// the frame loop's main queue, never inside the call that asked for it.
// Failures are logged and call nobody, except the callers that give a
// `failed` callback (the reference form of `loadAsset`, the size query and
// the download): a refused key (`..`, absolute paths, see
// `checkKey`), a key neither catalogue knows, an asset of another kind than
// the caller expects, a failed download or scene build.
//
// A themed board scene is data, never code: an entry of kind "scene" whose
// file is a layout (the UI layout format) and whose dependencies are its
// pictures. `loadScene` downloads it with its dependencies, registers a
// builder for it with the scene manager and loads it in place of the current
// scene. The controller is also a `ContentCatalogue` over both catalogues, so
// the renderer finds downloaded pictures through it. Nothing is held per
// call beyond the call itself. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/BuiltInCatalogue.h"
#include "platform/content/RemoteCatalogue.h"
#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Instance.h"
#include "platform/ui/LayoutLoader.h"

namespace LudoGame {

using platform::content::AssetKind;

// A loaded asset: its canonical key, its kind and the file holding it.
struct Asset {
    std::string key;
    AssetKind kind = AssetKind::Picture;
    std::filesystem::path file;
};

// The configured key of an asset (a setting of a screen element).
struct AssetReference {
    std::string key;
    bool empty() const { return key.empty(); }
};

class RemoteContentController final : public platform::content::ContentCatalogue {
  public:
    static inline RemoteContentController* instance = nullptr;

    using AssetDone = std::function<void(const Asset&)>;
    using AssetsDone = std::function<void(const std::vector<Asset>&)>;
    using SizeDone = std::function<void(std::int64_t bytes)>;
    using Done = std::function<void()>;
    // Runs after a themed scene's layout is built (the board attaches its
    // controller here); an error fails the load.
    using SceneSetUp =
        std::function<platform::Status(platform::ui::Node& sceneRoot, const std::string& key)>;

    struct Services {
        platform::FrameLoop& loop;
        const platform::content::ContentCatalogue& builtIn;
        platform::content::RemoteCatalogue* remote = nullptr;  // none: built-in content only
        platform::scene::SceneManager* scenes = nullptr;       // none: no scene loads
        const platform::ui::LayoutLoader* layouts = nullptr;   // none: the plain loader
    };

    explicit RemoteContentController(Services services);
    ~RemoteContentController() override;

    void setSceneSetUp(SceneSetUp setUp) { sceneSetUp_ = std::move(setUp); }

    // --- class-wide operations (nothing happens without an instance) ---
    // Logs "LoadAssetAsync key=<key>"; done(asset) when it is ready, nothing
    // on failure.
    static void loadAsset(AssetKind kind, std::string_view key, AssetDone done);
    static void loadAsset(AssetKind kind, const AssetReference& reference, AssetDone done,
                          Done failed);
    // Every asset carrying `label`; done(list) once all are ready. A label
    // that no entry carries is a failure.
    static void loadFolderFiles(AssetKind kind, std::string_view label, AssetsDone done);
    // Bytes still to download for `key` and its dependencies (0 when cached).
    // `failed` (may be empty) runs when the key is not known.
    static void getDownloadSize(std::string_view key, SizeDone done, Done failed = {});
    // Downloads `key`'s content; `failed` (may be empty) runs when a file
    // could not be had or did not match the index (size, SHA-256).
    static void downloadContent(std::string_view key, Done done, Done failed = {});
    // Loads the scene of `key` in place of the current one; done() once it is
    // built.
    static void loadScene(std::string_view key, Done done);

    // --- ContentCatalogue: the built-in catalogue, then the remote one ---
    platform::Result<const platform::content::ContentEntry*> entry(
        std::string_view key) const override;
    platform::Result<std::filesystem::path> locate(std::string_view key) const override;
    std::vector<std::string> keysWithLabel(std::string_view label) const override;
    platform::Result<std::uint64_t> downloadSize(std::string_view key) const override;

  private:
    using Resolved = std::function<void(platform::Result<Asset>)>;

    // Makes `key` ready on disk (downloading when needed); `prepare` answers
    // as soon as it knows (maybe at once), `resolve` on the main queue.
    void prepare(AssetKind kind, std::string_view key, Resolved done);
    void resolve(AssetKind kind, std::string_view key, Resolved done);
    void resolveAll(AssetKind kind, std::vector<std::string> keys, AssetsDone done);
    void download(std::string_view key, Done done, Done failed);
    void openScene(const Asset& scene, Done done);
    void post(std::function<void()> work);
    static void fail(std::string_view operation, std::string_view key, const std::string& why);

    Services services_;
    platform::ui::InstanceSlot<RemoteContentController> slot_{this};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::ui::LayoutLoader plainLoader_;
    SceneSetUp sceneSetUp_;
    std::string pendingScene_;
    Done pendingSceneDone_;
    platform::Subscription sceneLoaded_;
    platform::Subscription sceneFailed_;
};

}  // namespace LudoGame
