#pragma once
// The game-type carousel of the lobby: the big mode pictures that lead to
// the play actions.
//
//   - `GameTypeItem`: a picture and the mode it stands for.
//   - `GameTypeCell`: one cell (lobby/gameTypeCell.json: an "image" and a
//     "title" under a button); it shows its item's picture and the mode's
//     name (following the language), and plays its animator's state
//     `stateName` on `layerName` paused at the cell's scroll position.
//   - `GameTypeScrollView`: the carousel of those cells (CarouselScrollView),
//     stepping on its own every `autoScrollerTime` seconds while
//     `autoScroller` is on.
//   - `GameTypeController`: when it first starts it fills the view with the
//     five modes in order (Computer, Local, Classic, ClassicFriend, Turbo),
//     each with its picture; a click runs the lobby's play action for the
//     cell's mode (nothing without a lobby).
// Main thread only.

#include <filesystem>
#include <string>
#include <vector>

#include "lobby/CarouselScrollView.h"
#include "lobby/CellAnimator.h"
#include "lobby/LobbyView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace LudoGame {

struct GameTypeItem {
    std::string sprite;
    LobbyView::GameType gameType = LobbyView::GameType::Computer;
};

using GameTypeContext = CarouselContext;

class GameTypeCell : public CarouselCell {
  public:
    platform::ui::NodeRef title;
    std::string stateName = "GameType";
    std::string layerName = "Base Layer";

    void UpdateContent(const GameTypeItem& item);
    void UpdatePosition(float position);
    // The key of a mode's name.
    static lang::Key titleOf(LobbyView::GameType type);

  protected:
    void awake() override;
};

class GameTypeScrollView : public CarouselScrollView {
  public:
    static constexpr float kAutoScrollerTime = 5;

    explicit GameTypeScrollView(std::filesystem::path cellLayout)
        : CarouselScrollView(std::move(cellLayout), platform::Seconds(kAutoScrollerTime)) {}

    float autoScrollerTime() const { return static_cast<float>(autoStep().count()); }
    void UpdateData(std::vector<GameTypeItem> items);
    const std::vector<GameTypeItem>& items() const { return items_; }
    void onClick(int index) override;
    // Called with the clicked item.
    std::function<void(const GameTypeItem&)> onItemClicked;

  protected:
    void bindCell(platform::ui::Node& cell, int index) override;
    void positionCell(platform::ui::Node& cell, int index, float position) override;

  private:
    std::vector<GameTypeItem> items_;
};

class GameTypeController : public platform::ui::Component {
  public:
    platform::ui::Ref<GameTypeScrollView> gameTypeScrollView;
    std::string computerSprite = "Card/computer";
    std::string localSprite = "Card/pass-and-play";
    std::string classicSprite = "Card/classic";
    std::string classicFriendSprite = "Card/friends";
    std::string turboSprite = "Card/turbo";

    // The lobby's play action for `type`.
    static void play(LobbyView::GameType type);

  protected:
    void start() override;
};

}  // namespace LudoGame
