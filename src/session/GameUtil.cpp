/*
 * Validates e-mail text, empties UI containers, maps avatar names to pictures and finds the
 * current board theme. Picture calls go through pictures_ and return quietly while it is null. The
 * theme is taken from the cache when its entry is usable, and otherwise fetched through
 * inventories_ and written back, so the next lookup needs no fetch.
 */
#include "session/GameUtil.h"

#include <regex>

#include "session/ConstantsPKeys.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

namespace model = Ludo::model;

namespace {

// The longest address a mail system accepts; also keeps the regular
// expression engine (which recurses per character) away from huge input.
constexpr std::size_t kMaxEmailLength = 254;

const std::regex& emailPattern() {
    // Compiled once, on the first call, because building a regex costs far more than matching with
    // it.
    static const std::regex pattern(
        R"(^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)",
        std::regex::ECMAScript | std::regex::icase);
    return pattern;
}

}  // namespace

bool GameUtil::IsValidEmail(std::string_view text) {
    // Must stay ahead of the match, since it bounds how deep the recursion can go.
    if (text.size() > kMaxEmailLength) return false;
    return std::regex_match(text.begin(), text.end(), emailPattern());
}

std::string GameUtil::GetFullName(const platform::ui::Node* node) {
    return node ? node->fullName() : std::string();
}

void GameUtil::Clear(platform::ui::Node* container) {
    if (!container) return;
    // Counting upwards works because destroyed children stay in the list until the end of the
    // frame. If they left at once, each removal would shift the rest down and every second child
    // would be skipped.
    for (std::size_t i = 0; i < container->childCount(); ++i) container->child(i)->destroy();
}

// Asset addresses start with the content root folder.
constexpr std::string_view kContentRoot = "Content/";

void GameUtil::loadProfile(std::string_view image, platform::ui::Image* target,
                           PictureServices::SpriteCallback callback) {
    if (!pictures_) return;
    // The scheme may stand anywhere in the text, not just at its start.
    if (image.find("http://") != std::string_view::npos ||
        image.find("https://") != std::string_view::npos) {
        pictures_->loadImage(image, target, std::move(callback));
    } else if (image == "default-user") {
        pictures_->loadAsset(std::string(kContentRoot).append("Texture/Default/default-user.png"),
                             target);
    } else {
        // The name is used as it stands: "a5" becomes "Content/Texture/Avtar/a5.png".
        pictures_->loadAsset(
            std::string(kContentRoot).append("Texture/Avtar/").append(image).append(".png"),
            target);
    }
}

void GameUtil::loadImage(std::string_view url, platform::ui::Image* target,
                         PictureServices::SpriteCallback callback) {
    if (pictures_) pictures_->loadImage(url, target, std::move(callback));
}

void GameUtil::loadAsset(std::string_view path, platform::ui::Image* target) {
    if (pictures_) pictures_->loadAsset(std::string(kContentRoot).append(path), target);
}

void GameUtil::getSelectedTheam(std::function<void(const model::Inventory&)> callback) {
    if (const auto cached = cache_.getCache(Constants::PKeys::Theame.key)) {
        auto theme = model::readJson<model::InventoryBuy>(std::string_view(*cached));
        // An expiry equal to the current time already counts as ended. An entry without an expiry
        // is kept for good.
        if (theme && theme->expireAt && theme->expireAt->ms <= cache_.milliSecond()) {
            // Ownership has ended: the pick goes and the default theme is
            // fetched in its place.
            cache_.setCache(Constants::PKeys::Theame.key, "", CacheService::kNeverExpires);
        } else if (theme && theme->inventory) {
            if (callback) callback(*theme->inventory);
            return;
        }
    }
    // Reached with no entry, an expired one, or one that gives no item. Without a service the
    // callback is never called.
    if (!inventories_) return;
    inventories_->getInventory(
        kDefaultThemeId, [this, callback = std::move(callback)](const model::Inventory& item) {
            model::InventoryBuy theme;
            theme.inventory = item;
            // Stored before the callback runs, so a callback that asks for the theme again finds
            // the entry. Only the item is set here, no expiry.
            cache_.setCache(Constants::PKeys::Theame.key, model::writeJson(theme),
                            CacheService::kNeverExpires);
            if (callback) callback(item);
        });
}

}  // namespace LudoGame
