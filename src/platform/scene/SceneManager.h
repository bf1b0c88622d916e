#pragma once
// Scenes by name: a registry of scene builders, one active scene at a time,
// loaded asynchronously, with nodes that survive loads.
//
// `load(name)` checks the name at once (an unregistered name is an error
// returned to the caller, and nothing changes) and builds the scene at the
// start of the next frame (FramePhase::Input): nodes of the old scene marked
// `keepOnLoad` are moved under the kept root, the old scene root is
// destroyed (torn down at the end of that frame; it stops updating at
// once), a new scene root named after the scene is created as the first
// child of the stage root (so kept nodes draw on top of it; both are scene
// containers, so full names start below them), the builder
// fills it and `sceneLoaded` is raised with the name. A second load asked for
// before the first is built replaces it. A builder's failure is logged and
// raised on `loadFailed` (before `sceneLoaded`); what it built stays.
//
// Releasing unreferenced assets is a hook the content layer sets; this class
// only offers the place to call it. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Result.h"
#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace platform::scene {

using SceneBuilder = std::function<Status(ui::Node& sceneRoot)>;

class SceneManager {
  public:
    SceneManager(FrameLoop& loop, ui::Stage& stage);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Registers (or replaces) the builder of a scene.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;

    Status load(std::string_view name);
    // The scene last built ("" before the first load).
    const std::string& activeScene() const { return active_; }
    // The scene waiting to be built, "" when none.
    const std::string& pendingScene() const { return pending_; }
    bool loading() const { return !pending_.empty(); }
    // The root of the active scene, nullptr before the first load.
    ui::Node* sceneRoot() const { return sceneRoot_.get(); }
    // Where nodes that survive loads live (name "DontDestroyOnLoad").
    ui::Node& keptRoot() { return *keptRoot_; }
    // Marks `node` to survive loads and moves it under the kept root now.
    void keep(ui::Node& node);

    Event<const std::string&> sceneLoaded;
    Event<const std::string&, const std::string&> loadFailed;  // name, error

    void setReleaseUnusedAssets(std::function<void()> release) { release_ = std::move(release); }
    // Asks the content layer to free what nothing references; nothing
    // happens until the hook is set.
    void releaseUnusedAssets() const {
        if (release_) release_();
    }

  private:
    void build();
    void liftKept(ui::Node& node);

    ui::Stage& stage_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::string active_;
    std::string pending_;
    ui::NodeRef sceneRoot_;
    ui::Node* keptRoot_;
    std::function<void()> release_;
    Subscription input_;
};

}  // namespace platform::scene
