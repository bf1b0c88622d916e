#pragma once
// The theme a board opens on: the pick cached under "Theame" (see
// GameUtil::cachedTheam), read from the content catalogue where its theme
// file and pictures were downloaded before the board opened. The default
// theme, or no pick, is the built-in look. A pick whose theme file is not
// on disk, cannot be read, or whose pictures are missing (a download that
// failed or did not match the index) is the built-in look too, with a
// message for the player. Main thread only; the helper and the catalogue
// must outlive it.

#include <memory>
#include <string>
#include <string_view>

#include "board/BoardTheme.h"
#include "platform/content/ContentCatalogue.h"
#include "session/GameUtil.h"

namespace app {

class BoardThemes {
  public:
    static constexpr std::string_view kFallback =
        "The board theme could not be loaded, so this game is played on the classic board.";

    struct Choice {
        std::shared_ptr<const LudoGame::board::BoardTheme> theme;  // none: built-in
        std::string problem;  // for the player; empty when all is well
    };

    BoardThemes(LudoGame::GameUtil& gameUtil, const platform::content::ContentCatalogue& content)
        : gameUtil_(gameUtil), content_(content) {}

    Choice current();

  private:
    LudoGame::GameUtil& gameUtil_;
    const platform::content::ContentCatalogue& content_;
};

}  // namespace app
