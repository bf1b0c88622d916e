// Arbitrary bytes as JSON into every record reader, and as a stored cache
// entry (both as the stored text and as the decrypted envelope) into
// CacheService::getCache.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Time.h"
#include "platform/store/Preferences.h"
#include "session/CacheService.h"
#include "session/model/Records.h"

namespace {

using namespace Ludo::model;

// Every record from the same document; the writer takes whatever the
// reader produced.
template <class... Records>
void readEach(const Json& json) {
    (static_cast<void>(writeJson(readJson<Records>(json))), ...);
}

struct CacheRig {
    platform::FakeClock clock;
    LudoGame::FollowingEpochClock epoch{clock, 1'797'940'800'000};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    // One PBKDF2 round instead of 1000: the same code, many more inputs per second.
    LudoGame::Encrypt encrypt{[] {
        LudoGame::CacheCipherSettings settings;
        settings.iterations = 1;
        return settings;
    }()};
    LudoGame::CacheService cache{*preferences, encrypt, epoch};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static_cast<void>(readJson<GamePlayer>(text));
    auto parsed = platform::codec::parseJson(text);
    if (parsed) {
        readEach<Responce, Pin, Player, Game, GAME, GameListResponse, GamePlayer, WinnerPlayer,
                 GameWatingData, DiceTrunData, PinTrunData, PinClickResponceData, ChatData,
                 ReconnectGame, PrivateJoinData, PrivatePlayer, PrivatePlayerList, Bonus,
                 BonusResponce, User, Social, UploadImageData, ChatModel, ApiBase, GameSettingData,
                 Data, Server, Inventory, InventoryData, InventoryBuy, ::Emoji, ShopProduct, Datas,
                 ChipShops, DiamondShops, Bonuss, WelcomPopUpData, AdTw, ::WaterfallRes,
                 ::Mediation, ::AdUnit, IdCard, IdCardDetail, Bank, BankDetail, ludo::WithdrawModel,
                 std::vector<ChatModel>, std::vector<::Emoji>>(*parsed);
    }

    static CacheRig rig;
    rig.preferences->setString("raw", text);
    static_cast<void>(rig.cache.getCache("raw"));
    if (auto sealed = rig.encrypt.ToEncryptCry(text)) {
        rig.preferences->setString("ProfileKey", *sealed);
        static_cast<void>(rig.cache.getProfile());
        rig.preferences->setString("EmojisKey", *sealed);
        static_cast<void>(rig.cache.getEmojies());
    }
    return 0;
}
