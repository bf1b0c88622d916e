/*
 * Hands the picture to the loader or, without one, sets a sprite key: an empty name gives the
 * default, "a1" gives "Avtar/a1", and an address changes nothing.
 */
#include "lobby/ProfilePicture.h"

#include <string>

namespace LudoGame {

void showProfilePicture(GameUtil* gameUtil, platform::ui::Image& picture, std::string_view image) {
    if (gameUtil) {
        gameUtil->loadProfile(image, &picture, {});
    } else if (image == "default-user" || image.empty()) {
        picture.setSprite("Default/default-user");
    } else if (image.find("http://") == std::string_view::npos &&
               image.find("https://") == std::string_view::npos) {
        picture.setSprite("Avtar/" + std::string(image));
    }
}

}  // namespace LudoGame
