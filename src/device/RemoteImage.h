#pragma once
// A picture element that fills itself from the content catalogue: it has one
// setting, the asset reference of its picture. The first time it is shown it
// logs its node's full name and loads the picture; when the picture arrives
// it is shown in the node's Image (added when the node has none), and when
// the load fails the Image keeps what it had. Layout files name it
// "RemoteImage" with the key "assetReference" (see `registerRemoteImage`).
// Main thread only.

#include "device/RemoteContentController.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutLoader.h"

namespace LudoGame {

class RemoteImage : public platform::ui::Component {
  public:
    RemoteImage() = default;
    explicit RemoteImage(AssetReference reference) : assetReference(std::move(reference)) {}

    AssetReference assetReference;

    platform::ui::Image* image() const { return image_; }
    // The picture arrived and is shown.
    bool loaded() const { return loaded_; }

  protected:
    void awake() override;
    void start() override;

  private:
    platform::ui::Image* image_ = nullptr;
    bool loaded_ = false;
};

// Lets layout files use {"type": "RemoteImage", "assetReference": "<key>"}.
void registerRemoteImage(platform::ui::LayoutLoader& loader);

}  // namespace LudoGame
