#pragma once
// Small helpers the screens share: the time in milliseconds, the e-mail
// check, the full name of a UI node, emptying a container, showing an
// avatar and finding the selected board theme.
//
// Avatars come from the picture loader (web addresses) or the content
// catalogue (built-in avatars), and the default theme from the web server;
// GameUtil reaches them through `PictureServices` and `InventoryService`,
// which the app sets once they exist. While one is absent the helper that
// needs it does nothing. A GameUtil outlives the fetches it starts (it lives
// for the whole run). Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "session/CacheService.h"
#include "session/model/StoreRecords.h"

namespace LudoGame {

class PictureServices {
  public:
    // The sprite key of the loaded picture, or nothing when it failed.
    using SpriteCallback = std::function<void(std::optional<std::string> sprite)>;

    virtual ~PictureServices() = default;
    // A web picture through the picture cache, set on `target` (may be null);
    // then `callback` (may be empty).
    virtual void loadImage(std::string_view url, platform::ui::Image* target,
                           SpriteCallback callback) = 0;
    // A picture of the content catalogue (a path below its root), set on
    // `target` once it has loaded.
    virtual void loadAsset(std::string_view key, platform::ui::Image* target) = 0;
    // A picture the app holds in memory (a chosen photo), shown on `target`
    // through the picture cache; false when it cannot be kept there.
    virtual bool showPicture(const platform::media::Picture& picture,
                             platform::ui::Image* target) = 0;
};

class InventoryService {
  public:
    virtual ~InventoryService() = default;
    // Calls back with the shop item, from the per-item cache or the web
    // server; does not call back when it cannot be had.
    virtual void getInventory(std::int32_t id,
                              std::function<void(const Ludo::model::Inventory&)> callback) = 0;
};

class GameUtil {
  public:
    // The shop item of the theme used when none was chosen.
    static constexpr std::int32_t kDefaultThemeId = 1;

    explicit GameUtil(CacheService& cache) : cache_(cache) {}

    void setPictureServices(PictureServices* pictures) { pictures_ = pictures; }
    void setInventoryService(InventoryService* inventories) { inventories_ = inventories; }

    std::int64_t milliSecond() const { return cache_.milliSecond(); }

    // The whole text, without regard to case, against the app's e-mail
    // pattern (a local part of letters, digits, '_', '-', '.'; a dotted
    // domain or a bracketed IPv4 prefix; a last label of 2-4 letters or
    // 1-3 digits). Texts longer than an address can be are refused.
    static bool IsValidEmail(std::string_view text);
    // The names from the top of the tree down to `node`, joined by "/";
    // empty for a null node.
    static std::string GetFullName(const platform::ui::Node* node);
    // Destroys every child of `container` (at the end of the frame).
    static void Clear(platform::ui::Node* container);

    // Shows the avatar `image`: a text with "http://" or "https://" is a web
    // picture (then `callback`); "default-user" is the default picture; any
    // other text names a built-in avatar (the callback is not used for those).
    void loadProfile(std::string_view image, platform::ui::Image* target,
                     PictureServices::SpriteCallback callback);
    // A picture of the content catalogue by its path below the root
    // ("Texture/…").
    void loadAsset(std::string_view path, platform::ui::Image* target);
    // A web picture through the picture cache (then `callback`).
    void loadImage(std::string_view url, platform::ui::Image* target,
                   PictureServices::SpriteCallback callback);
    // A picture in memory on `target` (PictureServices::showPicture).
    bool showPicture(const platform::media::Picture& picture, platform::ui::Image* target) {
        return pictures_ && pictures_->showPicture(picture, target);
    }
    // The selected theme: the item of the `Theame` cache entry, or else the
    // default theme, fetched, stored as the entry (never expiring) and passed on.
    void getSelectedTheam(std::function<void(const Ludo::model::Inventory&)> callback);

  private:
    CacheService& cache_;
    PictureServices* pictures_ = nullptr;
    InventoryService* inventories_ = nullptr;
};

}  // namespace LudoGame
