/*
 * Moves text to and from SDL's clipboard and turns its failures into errors.
 */
#include <SDL.h>

#include "platform/device/Clipboard.h"

namespace platform::device {

Status SdlClipboard::setText(std::string_view text) {
    // The copy supplies the terminating zero that a string_view need not have.
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        return Error{std::string("could not copy to the clipboard: ") + SDL_GetError()};
    }
    return success();
}

Result<std::string> SdlClipboard::text() const {
    char* text = SDL_GetClipboardText();
    if (!text) return Error{std::string("could not read the clipboard: ") + SDL_GetError()};
    std::string out(text);
    // SDL's buffer belongs to the caller.
    SDL_free(text);
    return out;
}

}  // namespace platform::device
