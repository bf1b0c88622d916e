#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/audio/SdlMixerAudio.h"
#include "platform/media/audio/SilentAudio.h"

namespace platform::media {
namespace {

const std::filesystem::path kContent(LUDO_CONTENT_DIR);

// SDL's dummy audio driver: a real mixer that plays into nothing.
class MixerOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its audio driver when the subsystem starts, so the hint has to come before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024), 0)
            << Mix_GetError();
        // Has to follow Mix_OpenAudio: open() reports an error when no mixer is open.
        auto opened = SdlMixerAudio::open();
        ASSERT_TRUE(opened) << opened.error();
        output = std::move(opened).value();
    }
    void TearDown() override {
        // The output goes before the mixer it plays through is closed; the rest is undone in the
        // reverse order of SetUp.
        output.reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::unique_ptr<SdlMixerAudio> output;
};

TEST_F(MixerOpen, EffectPlaysOnceAndStops) {
    auto effect = output->createPlayer(Voice::Effect);
    EXPECT_FALSE(effect->hasClip());
    effect->play(Playback::Once);  // no clip: nothing
    EXPECT_FALSE(effect->playing());
    ASSERT_TRUE(effect->setClip(kContent / "Audio/buttonClick.ogg").ok());
    // Looping keeps a short click from ending by itself before playing() is checked.
    effect->play(Playback::Loop);
    EXPECT_TRUE(effect->playing());
    effect->stop();
    EXPECT_FALSE(effect->playing());
}

TEST_F(MixerOpen, UnreadableClipKeepsTheOneBefore) {
    // This file exists but holds no sound, so it fails at decoding, while the missing file below
    // fails at opening. Neither may cost the player its working clip.
    const std::filesystem::path notSound =
        std::filesystem::path(LUDO_FIXTURES) / "shell" / "content" / "index.json";
    for (Voice voice : {Voice::Effect, Voice::Music}) {
        auto player = output->createPlayer(voice);
        ASSERT_TRUE(player->setClip(kContent / "Audio/popUp.ogg").ok());
        EXPECT_FALSE(player->setClip(notSound).ok());
        EXPECT_FALSE(player->setClip(kContent / "Audio/nothing-here.ogg").ok());
        EXPECT_TRUE(player->hasClip());
        player->play(Playback::Loop);
        EXPECT_TRUE(player->playing());
    }
}

TEST_F(MixerOpen, NewMusicReplacesTheOldAndStoppingTheOldLeavesIt) {
    auto first = output->createPlayer(Voice::Music);
    auto second = output->createPlayer(Voice::Music);
    ASSERT_TRUE(first->setClip(kContent / "Audio/backgroundMusic.ogg").ok());
    ASSERT_TRUE(second->setClip(kContent / "Audio/winnerScreen.ogg").ok());
    first->play(Playback::Loop);
    EXPECT_TRUE(first->playing());
    second->play(Playback::Loop);
    // SDL_mixer plays one piece of music at a time, so the second player takes over. Stopping the
    // first afterwards must not halt music that is no longer its own.
    EXPECT_FALSE(first->playing());
    EXPECT_TRUE(second->playing());
    first->stop();
    EXPECT_TRUE(second->playing());
    second.reset();  // a player that goes away stops its music
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST(AudioOutput, WithoutAnOpenMixerTheGameIsSilent) {
    // Mix_QuerySpec returns how often the mixer was opened; 0 confirms the precondition of this
    // test.
    ASSERT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(SdlMixerAudio::open());
    // Where SdlMixerAudio::open() fails, openAudioOutput() still returns a usable output, so
    // callers need no null check in this case.
    std::unique_ptr<AudioOutput> output = openAudioOutput();
    ASSERT_NE(output, nullptr);
    auto music = output->createPlayer(Voice::Music);
    EXPECT_TRUE(music->setClip(kContent / "Audio/backgroundMusic.ogg").ok());
    music->play(Playback::Loop);
    EXPECT_TRUE(music->playing());  // a silent loop still counts as playing
    music->stop();
    EXPECT_FALSE(music->playing());
}

TEST(AudioOutput, SilentPlayersRefuseMissingFiles) {
    SilentAudio silent;
    auto effect = silent.createPlayer(Voice::Effect);
    EXPECT_FALSE(effect->setClip("/nonexistent/sound.ogg").ok());
    EXPECT_FALSE(effect->hasClip());
    effect->play(Playback::Loop);
    EXPECT_FALSE(effect->playing());
}

}  // namespace
}  // namespace platform::media
