#pragma once
// The first scene of the app, "SplashScreen": the splash background, the
// logo and the product name with the version. It stands until the splash
// screen with its start-up sequence takes the name over. Main thread only.

#include <string_view>

#include "platform/core/Result.h"
#include "platform/ui/Node.h"

namespace app {

inline constexpr std::string_view kSplashScene = "SplashScreen";

// Fills `root` (the scene root) with the scene's nodes.
platform::Status buildStartScene(platform::ui::Node& root, std::string_view version);

}  // namespace app
