#pragma once
// A board theme: the built-in board with other pictures. A theme file of
// the remote content catalogue (the entry its `prefabId` names, of kind
// "scene") says which of the board's pictures it replaces and with which of
// its own, and the colour behind the board:
//
//   {"name": "Royal", "background": "#1B0F3A",
//    "sprites": {"Board/board": "Theme/Royal/board", "Pin/RED": "Theme/Royal/pin-RED",
//                "Dice/1": "Theme/Royal/dice-1", ...}}
//
// Only the board's own pictures may be replaced (the board, its colour
// boxes and rings, the pins and the dice faces; see `kThemeableSprites`):
// a theme file is outside input and can change how the board looks, not
// what it does. `apply` swaps the pictures of a built board, and `sprite`
// answers for the pictures the board sets later (the dice faces). A value;
// main thread only where it touches nodes.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/ui/Color.h"
#include "platform/ui/Node.h"

namespace LudoGame::board {

inline constexpr std::array<std::string_view, 22> kThemeableSprites{"Board/board",
                                                                    "Board/colour-box",
                                                                    "Board/turn-ring",
                                                                    "Board/timer-ring",
                                                                    "Board/movable-ring",
                                                                    "Pin/RED",
                                                                    "Pin/GREEN",
                                                                    "Pin/YELLOW",
                                                                    "Pin/BLUE",
                                                                    "Dice/1",
                                                                    "Dice/2",
                                                                    "Dice/3",
                                                                    "Dice/4",
                                                                    "Dice/5",
                                                                    "Dice/6",
                                                                    "Dice/roll1",
                                                                    "Dice/roll2",
                                                                    "Board/game-emblem",
                                                                    "Board/skip-mark",
                                                                    "Board/left-badge",
                                                                    "Badge/crown",
                                                                    "Badge/glow"};

class BoardTheme {
  public:
    // Reads a theme file; an error names what is wrong (not JSON, a sprite
    // the board does not have, a key that is not a plain content key).
    static platform::Result<BoardTheme> parse(std::string_view json);

    const std::string& name() const { return name_; }
    const std::optional<platform::ui::Color>& background() const { return background_; }
    // The theme's picture for the board's `key`; `key` itself when the theme
    // keeps it.
    std::string sprite(std::string_view key) const;
    // The theme's own pictures, each once.
    std::vector<std::string> pictures() const;
    // Swaps the pictures of every image below `root` (and the colour of its
    // own image, the board's background).
    void apply(platform::ui::Node& root) const;

  private:
    std::string name_;
    std::optional<platform::ui::Color> background_;
    std::map<std::string, std::string, std::less<>> sprites_;
};

}  // namespace LudoGame::board
