#pragma once
// Remote pictures through a one-day file cache, and the sprite that shows
// them.
//
// `loadImage` shows the cached file of an address at once when there is one
// (the preference under the address names it), keeps it when it was saved
// less than a day ago (the file's name is the instant it was saved, in
// milliseconds), and otherwise deletes it and downloads the picture again
// with a plain GET. A PNG or JPEG reply is saved as a PNG file under the
// data folder's "image/", shown and passed on; anything else calls back
// with nothing and leaves the target as it was. So the callback may run
// twice for one load: with the stale picture, then with the new one. Two
// pictures saved in the same millisecond get different names (the next
// free one). The sprite key of a loaded picture is its cached file's full
// path, which the renderer's sprite source resolves. Only files inside
// "image/" are ever read or deleted. Targets are held weakly. Main thread
// only; loads that finish after the loader is gone are dropped.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/Picture.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "session/EpochClock.h"
#include "session/GameUtil.h"
#include "session/RestClient.h"

namespace LudoGame {

// A sprite covering a whole picture.
struct Sprite {
    std::string key;
    int width = 0;
    int height = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    float pixelsPerUnit = 10.0f;
};

class PictureLoader final : public PictureServices {
  public:
    static constexpr std::int64_t kFreshForMs = 86'400'000;

    struct Services {
        RestClient& rest;
        platform::Preferences& preferences;
        const EpochClock& clock;
    };

    // `imageFolder` is the data folder's "image/" (created when missing).
    PictureLoader(Services services, std::filesystem::path imageFolder);

    void loadImage(std::string_view url, platform::ui::Image* target,
                   SpriteCallback callback) override;
    // Catalogue keys are sprite keys already: the target shows `key`.
    void loadAsset(std::string_view key, platform::ui::Image* target) override;
    // Saved under "image/" like a downloaded picture (no address names it).
    bool showPicture(const platform::media::Picture& picture, platform::ui::Image* target) override;

    static Sprite GetSprite(const platform::media::Picture& picture, std::string key);

  private:
    void download(const std::string& url, platform::ui::Ref<platform::ui::Image> target,
                  SpriteCallback callback);
    // Saves under the next free name; the file's path, or null (logged).
    std::optional<std::filesystem::path> save(const platform::media::Picture& picture);
    bool insideFolder(const std::filesystem::path& path) const;

    Services services_;
    std::filesystem::path folder_;
    // Downloads that finish after the loader is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace LudoGame
