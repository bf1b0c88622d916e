/*
 * Hands the address to SDL and turns a nonzero result into an error.
 */
#include <SDL.h>

#include "platform/device/LinkOpener.h"

namespace platform::device {

Status SdlLinkOpener::launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        return Error{"could not open " + url + ": " + SDL_GetError()};
    }
    return success();
}

}  // namespace platform::device
