/*
 * Opens an audio device with an unknown driver, in Dummy mode and in Silent mode, and checks which
 * report themselves available.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/render/AudioDevice.h"

using platform::render::AudioDevice;
using platform::render::AudioMode;

TEST(AudioDevice, NoSoundCardLeavesTheGameSilent) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    {
        const AudioDevice audio;
        EXPECT_FALSE(audio.available());
        EXPECT_FALSE(audio.problem().empty());
    }
    {
        // The unknown driver is still hinted, so Dummy mode must open despite it.
        const AudioDevice audio(AudioMode::Dummy);
        EXPECT_TRUE(audio.available()) << audio.problem();
    }
    const AudioDevice muted(AudioMode::Silent);
    EXPECT_FALSE(muted.available());
}
