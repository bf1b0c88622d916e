#pragma once
// What the board asks of parts of the app that may not exist: sound and
// vibration, the ad controller, the settings and information panels, the
// emoji list and pictures, the message dialog and remote pictures. Every call does nothing here but
// report itself to `unbound` (which does nothing either): tests use these
// no-ops, the app passes a subclass that answers every call, so the board
// never checks which of them exist, and the app's wiring test catches a call
// left here. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Image.h"
#include "session/model/StoreRecords.h"

namespace LudoGame {

// The sound manager's effects the board and its screens play.
enum class BoardSound {
    buttonClickMusic,
    popUpMusic,
    roomLockedMusic,
    playerWinMusic,
    pinMoveMusic,
    homeEnterPinMusic,
    biteSoundMusic,
    diceClickMusic,
    WinnerScreenMusic,
    lossScreenMusic,
};

class BoardHooks {
  public:
    virtual ~BoardHooks() = default;
    virtual void playSound(BoardSound sound) {
        (void)sound;
        unbound("playSound");
    }
    // Only when vibration is on (the sound manager's setting).
    virtual void vibrate() { unbound("vibrate"); }
    virtual void refreshMiddleBanner() { unbound("refreshMiddleBanner"); }
    virtual void showMiddleBanner() { unbound("showMiddleBanner"); }
    virtual void hideMiddleBanner() { unbound("hideMiddleBanner"); }
    virtual void showInterstitial() { unbound("showInterstitial"); }
    virtual void openSettings() { unbound("openSettings"); }
    virtual void openInformation() { unbound("openInformation"); }
    virtual void hideSettingsAndInformation() { unbound("hideSettingsAndInformation"); }
    virtual void setInformationGameName(std::string_view name) {
        (void)name;
        unbound("setInformationGameName");
    }
    // The emoji list of the web server (through its cache).
    virtual void getEmojies(std::function<void(const std::vector<Emoji>&)> done) {
        (void)done;
        unbound("getEmojies");
    }
    // An emoji's picture from the content catalogue (downloaded when it is
    // remote): `done` with its sprite key once it is there.
    virtual void loadEmoji(std::string_view prefabId,
                           std::function<void(std::string sprite)> done) {
        (void)prefabId;
        (void)done;
        unbound("loadEmoji");
    }
    // The message dialog.
    virtual void showMessage(std::string_view text) {
        (void)text;
        unbound("showMessage");
    }
    // A picture of the remote catalogue whose key ends in `keySuffix`.
    virtual void loadRemotePicture(std::string_view keySuffix, platform::ui::Image* target) {
        (void)keySuffix;
        (void)target;
        unbound("loadRemotePicture");
    }
    virtual void releaseUnusedAssets() { unbound("releaseUnusedAssets"); }

  protected:
    // Every call above that a subclass leaves as it is lands here, named.
    virtual void unbound(std::string_view hook) const { (void)hook; }
};

}  // namespace LudoGame
