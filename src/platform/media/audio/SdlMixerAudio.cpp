/*
 * Plays clips through SDL_mixer with two kinds of player. An effect player owns a loaded chunk and
 * follows the channel it last started on; a music player owns a piece and shares with the other
 * music players a note of which piece is current. Both load the new clip before letting go of the
 * old one, so a failed load changes nothing. `openAudioOutput` tries the mixer first and falls
 * back to silence, so its caller gets an output either way.
 */
#include "platform/media/audio/SdlMixerAudio.h"

#include <SDL2/SDL_mixer.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/media/audio/SilentAudio.h"

namespace platform::media {

// What the players of one output share: the music piece that is playing,
// so that stopping one music player never halts another one's piece.
struct SdlMixerAudio::Shared {
    // Not owned here: the player that loaded the piece frees it. A piece that ends by itself stays
    // noted, which is why `playing` also asks the mixer.
    Mix_Music* currentMusic = nullptr;
};

namespace {

class EffectPlayer final : public AudioPlayer {
  public:
    ~EffectPlayer() override {
        // Freeing a chunk halts every channel that plays it.
        if (chunk_) Mix_FreeChunk(chunk_);
    }

    Status setClip(const std::filesystem::path& file) override {
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) return Error{"cannot read sound " + file.string() + ": " + Mix_GetError()};
        if (chunk_) Mix_FreeChunk(chunk_);
        chunk_ = chunk;
        // The old number belonged to the freed chunk; -1 keeps `stop` and `playing` from asking
        // the mixer about it.
        channel_ = -1;
        name_ = file.filename().string();
        return success();
    }
    bool hasClip() const override { return chunk_ != nullptr; }
    // The mixer counts repeats after the first pass: -1 loops without end, 0 plays once. Playing
    // again while the clip still sounds takes another free channel, and `channel_` follows the
    // newer one.
    void play(Playback playback) override {
        if (!chunk_) return;
        // No free channel means this effect is dropped, as a busy mixer does.
        channel_ = Mix_PlayChannel(-1, chunk_, playback == Playback::Loop ? -1 : 0);
        if (Log::enabled()) {
            Log::info("audio: " + name_ +
                      (channel_ >= 0 ? " on channel " + std::to_string(channel_)
                                     : " dropped: no free channel"));
        }
    }
    void stop() override {
        // The mixer may have given the channel to another player's chunk since; halting it
        // unchecked would cut off that sound.
        if (owns()) Mix_HaltChannel(channel_);
        channel_ = -1;
    }
    // The mixer still names a channel's last chunk after it has ended, so ownership alone does not
    // mean it sounds.
    bool playing() const override { return owns() && Mix_Playing(channel_) != 0; }

  private:
    // The channel last started still plays this player's chunk.
    bool owns() const { return chunk_ && channel_ >= 0 && Mix_GetChunk(channel_) == chunk_; }

    Mix_Chunk* chunk_ = nullptr;
    int channel_ = -1;
    std::string name_;
};

class MusicPlayer final : public AudioPlayer {
  public:
    explicit MusicPlayer(std::shared_ptr<SdlMixerAudio::Shared> shared)
        : shared_(std::move(shared)) {}
    ~MusicPlayer() override { release(); }

    Status setClip(const std::filesystem::path& file) override {
        Mix_Music* music = Mix_LoadMUS(file.string().c_str());
        if (!music) return Error{"cannot read music " + file.string() + ": " + Mix_GetError()};
        release();
        music_ = music;
        name_ = file.filename().string();
        return success();
    }
    bool hasClip() const override { return music_ != nullptr; }
    void play(Playback playback) override {
        if (!music_) return;
        // Starting a piece replaces any other player's. Noting the new one is enough to make that
        // player's `current` false.
        if (Mix_PlayMusic(music_, playback == Playback::Loop ? -1 : 0) == 0) {
            shared_->currentMusic = music_;
            if (Log::enabled()) Log::info("audio: music " + name_);
        }
    }
    void stop() override {
        if (current()) {
            Mix_HaltMusic();
            shared_->currentMusic = nullptr;
        }
    }
    bool playing() const override { return current() && Mix_PlayingMusic() != 0; }

  private:
    // Without the null check, a player with no clip would match the null that means no current
    // piece.
    bool current() const { return music_ && shared_->currentMusic == music_; }
    void release() {
        if (!music_) return;
        // Stopping comes first, while the pointer is still valid, and clears the shared note so
        // that it never keeps a freed address.
        stop();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    std::shared_ptr<SdlMixerAudio::Shared> shared_;
    Mix_Music* music_ = nullptr;
    std::string name_;
};

}  // namespace

SdlMixerAudio::SdlMixerAudio(Key) : shared_(std::make_shared<Shared>()) {}

SdlMixerAudio::~SdlMixerAudio() = default;

Result<std::unique_ptr<SdlMixerAudio>> SdlMixerAudio::open() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The result is how many times the device was opened; 0 means not at all. The three values are
    // needed only for the call.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        return Error{"the audio mixer is not open"};
    }
    return std::make_unique<SdlMixerAudio>(Key{});
}

std::unique_ptr<AudioPlayer> SdlMixerAudio::createPlayer(Voice voice) {
    if (voice == Voice::Music) return std::make_unique<MusicPlayer>(shared_);
    return std::make_unique<EffectPlayer>();
}

std::unique_ptr<AudioOutput> openAudioOutput() {
    auto mixer = SdlMixerAudio::open();
    if (mixer) return std::move(mixer).value();
    Log::warning("audio: " + mixer.error() + "; the game stays silent");
    return std::make_unique<SilentAudio>();
}

}  // namespace platform::media
