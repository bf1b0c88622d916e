/*
 * Fills the scene root with three fixed children, the background, the logo and a caption built
 * from the version text, and reports success.
 */
#include "app/StartScene.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace app {

using platform::ui::AspectMode;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::Node;

platform::Status buildStartScene(Node& root, std::string_view version) {
    Node& background = root.addChild("Background");
    background.addComponent<Image>("Lobby/splash-background");

    Node& logo = root.addChild("Logo");
    logo.setAnchor({0.5f, 0.42f});
    logo.setSize({920, 467});
    logo.addComponent<Image>("Logo/logo").setAspect(AspectMode::Preserve);

    // The anchors span the root's whole width at y = 1, so the size delta of -120 makes the
    // caption 120 narrower than the root, and -96 sets it inside that edge.
    Node& name = root.addChild("ProductName");
    name.setAnchors({0, 1}, {1, 1});
    name.setPivot({0.5f, 1});
    name.setPosition({0, -96});
    name.setSizeDelta({-120, 60});
    auto& label = name.addComponent<Label>("Ludo Tavolin " + std::string(version));
    label.setFontSize(34);
    label.setColor(Color::rgb8(255, 255, 255, 170));
    return platform::success();
}

}  // namespace app
