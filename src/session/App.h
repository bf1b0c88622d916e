#pragma once
// The app-wide state between screens: the signed-in user, the app settings
// from the web server and the items the user owns.
//
// Each value is replaced whole, never merged: the setters take the new value
// and the getters hand out read-only views, so a screen cannot change a part
// of the user behind the others' backs. Every value starts null. One App
// exists per run, created by the app's wiring and reached through
// `App::instance` (set while it exists; callers do nothing when it is null).
// Main thread only.

#include <optional>
#include <vector>

#include "session/model/AccountRecords.h"
#include "session/model/MatchRecords.h"
#include "session/model/StoreRecords.h"
#include "session/model/WebRecords.h"

namespace LudoGame {

class App {
  public:
    inline static App* instance = nullptr;

    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Null when nobody is signed in.
    const std::optional<Ludo::model::User>& user() const { return user_; }
    void setUser(std::optional<Ludo::model::User> user) { user_ = std::move(user); }

    const std::optional<Ludo::model::GameSettingData>& gameSettingData() const {
        return gameSettingData_;
    }
    void setGameSettingData(std::optional<Ludo::model::GameSettingData> data) {
        gameSettingData_ = std::move(data);
    }

    // Null until fetched, and again after a purchase so that the next read
    // fetches it; an empty list when the fetch was refused.
    const std::optional<std::vector<Ludo::model::InventoryBuy>>& myInventories() const {
        return myInventories_;
    }
    void setMyInventories(std::optional<std::vector<Ludo::model::InventoryBuy>> items) {
        myInventories_ = std::move(items);
    }

    // The online game last chosen for a match (its fee, prize and player
    // counts, shown by the board's information dialog); null before one.
    const std::optional<Ludo::model::Game>& currentGame() const { return currentGame_; }
    void setCurrentGame(std::optional<Ludo::model::Game> game) { currentGame_ = std::move(game); }

  private:
    std::optional<Ludo::model::User> user_;
    std::optional<Ludo::model::Game> currentGame_;
    std::optional<Ludo::model::GameSettingData> gameSettingData_;
    std::optional<std::vector<Ludo::model::InventoryBuy>> myInventories_;
};

}  // namespace LudoGame
