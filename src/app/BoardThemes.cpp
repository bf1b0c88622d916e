/*
 * Turns the player's cached pick into a theme the board can draw, or into no theme plus a message.
 * Failures leave through one helper that logs the reason, so a theme is handed out only when its
 * file parsed and each picture it names was located.
 */
#include "app/BoardThemes.h"

#include <fstream>
#include <sstream>

#include "lobby/SceneController.h"
#include "platform/core/Log.h"

namespace app {

namespace {

// A theme file is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kMaxThemeFile = 64 * 1024;

}  // namespace

BoardThemes::Choice BoardThemes::current() {
    const auto picked = gameUtil_.cachedTheam();
    // An empty Choice carries no problem text, so playing on the default look shows no message.
    if (!picked || LudoGame::SceneController::isDefaultTheme(picked->prefabId)) return {};
    const auto fail = [&](const std::string& why) {
        platform::Log::warning("board theme \"" + picked->prefabId + "\": " + why);
        return Choice{nullptr, std::string(kFallback)};
    };
    const auto file = content_.locate(picked->prefabId);
    if (!file) return fail(file.error());
    std::error_code error;
    // A failed size query sets `error`; a file of exactly 65536 bytes still passes.
    if (std::filesystem::file_size(*file, error) > kMaxThemeFile || error)
        return fail("the theme file is not one");
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto theme = LudoGame::board::BoardTheme::parse(text.str());
    if (!theme) return fail(theme.error());
    for (const std::string& picture : theme->pictures()) {
        if (auto found = content_.locate(picture); !found) return fail(found.error());
    }
    return {std::make_shared<const LudoGame::board::BoardTheme>(std::move(theme).value()), {}};
}

}  // namespace app
