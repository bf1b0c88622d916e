/*
 * Opens SDL's audio subsystem and then the mixer on top of it, keeping a flag for each step that
 * succeeded, so that the destructor undoes just those, mixer first. A failure does not throw: it
 * leaves a reason in problem_ and the mixer flag false.
 */
#include "platform/render/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/core/Log.h"

namespace platform::render {

AudioDevice::AudioDevice(AudioMode mode) {
    if (mode == AudioMode::Silent) {
        problem_ = "sound is off";
        return;
    }
    // SDL reads the hint when the audio subsystem starts, so it has to be set before that.
    if (mode == AudioMode::Dummy) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = std::string("no audio: ") + SDL_GetError();
        Log::warning("audio: " + problem_ + "; the game stays silent");
        return;
    }
    subsystem_ = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        problem_ = std::string("cannot open the audio device: ") + Mix_GetError();
        Log::warning("audio: " + problem_ + "; the game stays silent");
        return;
    }
    mixer_ = true;
}

AudioDevice::~AudioDevice() {
    if (mixer_) Mix_CloseAudio();
    if (subsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace platform::render
