#pragma once
// A player's picture in the lobby's screens (the header, the private
// table's players): a web address is downloaded and a name shows the
// built-in avatar, through GameUtil's loader; without one (tests) the
// built-in pictures are set by their keys and web pictures are left out.
// Main thread only.

#include <string_view>

#include "platform/ui/Image.h"
#include "session/GameUtil.h"

namespace LudoGame {

void showProfilePicture(GameUtil* gameUtil, platform::ui::Image& picture, std::string_view image);

}  // namespace LudoGame
