/*
 * Reads a theme into a map from the board's picture keys to their replacements and answers lookups
 * from it. Parsing stops at the first bad entry with an error, so a parsed theme holds only
 * entries that passed both the list of replaceable keys and the key check. Applying walks the node
 * tree and sends each image's current key through the same lookup that single pictures use.
 */
#include "board/BoardTheme.h"

#include <algorithm>
#include <set>

#include "platform/codec/Json.h"
#include "platform/ui/Image.h"

namespace LudoGame::board {

namespace {

// "Theme/Royal/board": plain name segments (the content catalogue checks
// every key again before it becomes a path).
bool plainPictureKey(std::string_view key) {
    if (key.empty() || key.size() > 200) return false;
    std::size_t start = 0;
    while (start <= key.size()) {
        // Without a further slash find returns npos, which min turns into the end of the text.
        // "Pin/RED" gives segments 0 to 3 and 4 to 7, then start becomes 8 and the loop ends. For
        // "Pin/" the <= above allows one more pass with start 4, whose empty segment is refused.
        const std::size_t end = std::min(key.find('/', start), key.size());
        const std::string_view segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (const char c : segment) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
            if (!plain) return false;
        }
        start = end + 1;
    }
    return true;
}

// Goes by the key an image shows at this moment, parent before children. A second pass would
// therefore look up the replacements, not the original keys.
void swapPictures(platform::ui::Node& node, const BoardTheme& theme) {
    if (auto* image = node.getComponent<platform::ui::Image>(); image && !image->sprite().empty()) {
        image->setSprite(theme.sprite(image->sprite()));
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) swapPictures(*node.child(i), theme);
}

}  // namespace

platform::Result<BoardTheme> BoardTheme::parse(std::string_view json) {
    auto doc = platform::codec::parseJson(json);
    if (!doc || !doc->is_object()) return platform::Error{"a theme file is a JSON object"};
    BoardTheme theme;
    // The name is optional: if it is missing or not a string, it stays empty and parsing goes on.
    if (const auto name = doc->find("name"); name != doc->end() && name->is_string())
        theme.name_ = name->get<std::string>();
    if (const auto colour = doc->find("background"); colour != doc->end()) {
        // A value of another type takes the same error path as text that does not parse. A missing
        // background is allowed and leaves the optional unset.
        const auto parsed = colour->is_string()
                                ? platform::ui::Color::parse(colour->get<std::string>())
                                : std::nullopt;
        if (!parsed) return platform::Error{"\"background\" is not a colour"};
        theme.background_ = parsed;
    }
    const auto sprites = doc->find("sprites");
    if (sprites == doc->end() || !sprites->is_object())
        return platform::Error{"a theme file names its \"sprites\""};
    for (const auto& [key, value] : sprites->items()) {
        if (std::find(kThemeableSprites.begin(), kThemeableSprites.end(), key) ==
            kThemeableSprites.end())
            return platform::Error{"the board has no picture \"" + key + "\" to replace"};
        if (!value.is_string() || !plainPictureKey(value.get<std::string>()))
            return platform::Error{"\"" + key + "\" does not name a picture"};
        theme.sprites_[key] = value.get<std::string>();
    }
    return theme;
}

std::string BoardTheme::sprite(std::string_view key) const {
    // The map's std::less<> lets find take the string_view directly, without building a string for
    // each lookup.
    const auto it = sprites_.find(key);
    return it == sprites_.end() ? std::string(key) : it->second;
}

std::vector<std::string> BoardTheme::pictures() const {
    // Several board keys may share one replacement. The set drops the repeats and also leaves the
    // result in sorted order.
    std::set<std::string> unique;
    for (const auto& [key, picture] : sprites_) unique.insert(picture);
    return {unique.begin(), unique.end()};
}

void BoardTheme::apply(platform::ui::Node& root) const {
    if (background_) {
        if (auto* image = root.getComponent<platform::ui::Image>()) image->setColor(*background_);
    }
    swapPictures(root, *this);
}

}  // namespace LudoGame::board
