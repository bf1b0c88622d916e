#include "app/AppHooks.h"

#include <string>

#include "account/MessageView.h"
#include "account/SoundManager.h"

namespace app {

using LudoGame::BoardSound;
using LudoGame::SoundManager;

void AppBoardHooks::playSound(BoardSound sound) {
    SoundManager* s = SoundManager::instance;
    if (!s) return;
    switch (sound) {
        case BoardSound::buttonClickMusic:
            s->buttonClickMusic();
            break;
        case BoardSound::popUpMusic:
            s->popUpMusic();
            break;
        case BoardSound::roomLockedMusic:
            s->roomLockedMusic();
            break;
        case BoardSound::playerWinMusic:
            s->playerWinMusic();
            break;
        case BoardSound::pinMoveMusic:
            s->pinMoveMusic();
            break;
        case BoardSound::homeEnterPinMusic:
            s->homeEnterPinMusic();
            break;
        case BoardSound::biteSoundMusic:
            s->biteSoundMusic();
            break;
        case BoardSound::diceClickMusic:
            s->diceClickMusic();
            break;
        case BoardSound::WinnerScreenMusic:
            s->WinnerScreenMusic();
            break;
        case BoardSound::lossScreenMusic:
            s->lossScreenMusic();
            break;
    }
}

void AppBoardHooks::vibrate() {
    if (SoundManager::instance) SoundManager::instance->vibration();
}

void AppBoardHooks::showMessage(std::string_view text) {
    if (LudoGame::MessageView::instance) LudoGame::MessageView::instance->show(text);
}

void AppBoardHooks::loadRemotePicture(std::string_view keySuffix, platform::ui::Image* target) {
    if (gameUtil_) gameUtil_->loadAsset(keySuffix, target);
}

}  // namespace app
