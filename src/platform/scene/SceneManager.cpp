/*
 * Holds scene builders by name and one waiting request. load() just stores a checked name; the
 * Input-phase handler subscribed in the constructor later runs build(), which lifts kept nodes out
 * of the old scene, destroys it and fills a new root. The lifting has to come before the destroy,
 * or the kept nodes would go down with their old parents.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Log.h"

namespace platform::scene {

SceneManager::SceneManager(FrameLoop& loop, ui::Stage& stage) : stage_(stage) {
    keptRoot_ = &stage.root().addChild("DontDestroyOnLoad");
    keptRoot_->setSceneContainer(true);
    input_ = loop.on(FramePhase::Input, [this](const Time&) {
        if (!pending_.empty()) build();
    });
}

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const {
    return builders_.contains(name);
}

Status SceneManager::load(std::string_view name) {
    if (!hasScene(name)) return Error{"Scene \"" + std::string(name) + "\" is not registered"};
    pending_ = std::string(name);
    return success();
}

void SceneManager::keep(ui::Node& node) {
    node.setKeepOnLoad(true);
    if (node.parent() != keptRoot_) node.setParent(*keptRoot_);
}

// Kept nodes deeper in the old scene are moved out whole; their own
// subtrees go with them.
void SceneManager::liftKept(ui::Node& node) {
    // The index moves on only past a child that stays, since lifting one shifts the next into its
    // place: with kept, kept, plain, it remains 0 until the plain child is reached.
    for (std::size_t i = 0; i < node.childCount();) {
        ui::Node& child = *node.child(i);
        if (child.keepOnLoad()) {
            child.setParent(*keptRoot_);
        } else {
            liftKept(child);
            ++i;
        }
    }
}

void SceneManager::build() {
    // The request is emptied before the builder runs, so a load() made from the builder or a
    // listener waits for the next frame instead of being lost.
    const std::string name = std::move(pending_);
    pending_.clear();
    auto it = builders_.find(name);
    if (it == builders_.end()) return;  // cannot happen: load checked it
    if (ui::Node* old = sceneRoot_.get()) {
        liftKept(*old);
        old->destroy();
    }
    ui::Node& root = stage_.root().addChild(name);
    root.setAsFirstSibling();
    root.setSceneContainer(true);
    sceneRoot_ = ui::NodeRef(root);
    active_ = name;
    // Copy: a builder may register scenes.
    SceneBuilder builder = it->second;
    if (Status built = builder(root); !built) {
        Log::error("scene " + name + ": " + built.error());
        loadFailed.raise(name, built.error());
    }
    sceneLoaded.raise(name);
}

}  // namespace platform::scene
