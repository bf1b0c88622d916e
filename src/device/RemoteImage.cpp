/*
 * Fills a node's Image with a picture from the content catalogue and lets layout files create the
 * component. awake finds or adds the Image that the load callback in start writes to, so it has to
 * run first.
 */
#include "device/RemoteImage.h"

#include "platform/core/Log.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

void RemoteImage::awake() {
    image_ = node().getComponent<platform::ui::Image>();
    if (!image_) image_ = &node().addComponent<platform::ui::Image>();
}

void RemoteImage::start() {
    platform::Log::info(node().fullName());
    if (assetReference.empty()) return;
    // The component may be destroyed while the picture loads. get() then returns null and the
    // result is dropped.
    platform::ui::Ref<RemoteImage> self(*this);
    RemoteContentController::loadAsset(
        AssetKind::Picture, assetReference,
        [self](const Asset& picture) {
            RemoteImage* me = self.get();
            if (!me) return;
            me->image_->setSprite(picture.key);
            me->loaded_ = true;
        },
        [] {});
}

void registerRemoteImage(platform::ui::LayoutLoader& loader) {
    loader.registerComponent(
        "RemoteImage",
        [](platform::ui::Node& node, const nlohmann::json& spec,
           const platform::ui::LayoutLoader::Resolver&) -> platform::Status {
            AssetReference reference;
            // An unknown key fails the build, so a misspelt setting is reported. Leaving
            // assetReference out is accepted: the reference stays empty and start loads nothing.
            for (const auto& [key, value] : spec.items()) {
                if (key == "type") continue;
                if (key != "assetReference") {
                    return platform::Error{"RemoteImage: unknown key \"" + key + "\""};
                }
                if (!value.is_string()) {
                    return platform::Error{"RemoteImage: \"assetReference\" must be a text"};
                }
                reference.key = value.get<std::string>();
            }
            node.addComponent<RemoteImage>(std::move(reference));
            return platform::success();
        });
}

}  // namespace LudoGame
