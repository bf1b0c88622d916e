#pragma once
// What the board asks of parts of the app that may not exist: sound and
// vibration, the ad controller, the settings, information and emoji panels,
// the message dialog and remote pictures. Every call does nothing here; the
// app passes a subclass that reaches the real objects through their
// `instance`s, so the board never checks which of them exist. Main thread
// only.

#include <string>
#include <string_view>

#include "platform/ui/Image.h"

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
    virtual void playSound(BoardSound sound) { (void)sound; }
    // Only when vibration is on (the sound manager's setting).
    virtual void vibrate() {}
    virtual void refreshMiddleBanner() {}
    virtual void showMiddleBanner() {}
    virtual void hideMiddleBanner() {}
    virtual void showInterstitial() {}
    virtual void openSettings() {}
    virtual void openInformation() {}
    virtual void hideSettingsAndInformation() {}
    virtual void setInformationGameName(std::string_view name) { (void)name; }
    virtual void preloadEmojis() {}
    virtual void enableTypedChat() {}
    virtual void openEmojiPanel(std::string_view toUserName) { (void)toUserName; }
    // The message dialog.
    virtual void showMessage(std::string_view text) { (void)text; }
    // A picture of the remote catalogue whose key ends in `keySuffix`.
    virtual void loadRemotePicture(std::string_view keySuffix, platform::ui::Image* target) {
        (void)keySuffix;
        (void)target;
    }
    virtual void releaseUnusedAssets() {}
};

}  // namespace LudoGame
