#pragma once
// The keys of everything the app keeps between screens and between runs,
// with the type each is kept as and the value a reader gets when it was
// never written.
//
// `Constants::PKeys` are the preference keys; `Constants::LocalKeys` the
// other literal keys the screens use. A `TextKey`, `IntKey` or `FloatKey`
// lives in the preferences store, a `CredentialKey` in the credential store
// (never in the preferences file, never in a log), a `CacheKey` is an
// encrypted, validity-stamped entry of `CacheService`. Read and write them
// through `LocalStore` and `CacheService`.

#include <cstdint>
#include <string>
#include <string_view>

namespace LudoGame::Constants {

struct TextKey {
    std::string_view key;
    std::string_view fallback;
};
struct IntKey {
    std::string_view key;
    std::int32_t fallback;
};
struct FloatKey {
    std::string_view key;
    float fallback;
};
struct CredentialKey {
    std::string_view key;  // an absent credential reads as empty
};
struct CacheKey {
    std::string_view key;  // an absent entry reads as null
};

namespace PKeys {

inline constexpr CredentialKey ACCESS_TOKEN{"ACCESS_TOKEN"};
inline constexpr TextKey ROOM_NAME{"ROOM_NAME", ""};
inline constexpr IntKey roomCategory{"roomCategory", 0};  // 1: a private table
inline constexpr IntKey COMPUTER_PLAYER{"COMPUTER_PLAYER", 0};
inline constexpr IntKey RECONNECT{"RECONNECT", 0};
inline constexpr IntKey ONLINE_PLAYER{"ONLINE_PLAYER", 0};
inline constexpr IntKey AUDIO{"AUDIO", 1};
inline constexpr IntKey MUSIC{"MUSIC", 1};
inline constexpr IntKey VIBRATE{"VIBRATE", 1};
inline constexpr TextKey CODE{"CODE", ""};
inline constexpr FloatKey ENTRY_AMOUNT{"ENTRY_AMOUNT", 0.0f};
inline constexpr IntKey MULTI_PLAYER{"MULTI_PLAYER", 0};
// The player's own fair-dice seed that the game server accepted, and the
// commitment of its match, so that the check still covers it after the app
// restarts in the middle of the match.
inline constexpr TextKey DICE_SEED_COMMITMENT{"diceSeedCommitment", ""};
inline constexpr TextKey DICE_SEED{"diceSeed", ""};
// A key text that nothing reads or writes.
inline constexpr std::string_view RoomCategory = "RoomCategory";
inline constexpr TextKey SINGLE_ORTEAM_UP{"SINGLE_ORTEAM_UP", "singlePlayerToggle"};
// Instants in milliseconds, kept as decimal text.
inline constexpr TextKey LAST_TIME{"lastTime", "0"};
inline constexpr TextKey LAST_TIME_ONLOBBY{"lastTimeOnLobby", "0"};
inline constexpr TextKey LAST_TIME_FOR_WELCOMEPOPUP{"lastTimeForWelcomePopUP", "0"};
inline constexpr TextKey oldUser{"oldUser", "false"};
inline constexpr TextKey Token{"Token", "empty"};  // the push device token
inline constexpr TextKey EmailOTPCode{"EmailOTPCode", ""};
inline constexpr TextKey MobileOTPCode{"MobileOTPCode", ""};
inline constexpr TextKey LastEmailOtpSendTime{"LastEmailOtpSendTime", "0"};
inline constexpr TextKey LastSMSOtpSendTime{"LastSMSOtpSendTime", "0"};
inline constexpr TextKey ReferCode{"ReferCode", ""};
inline constexpr TextKey AgentCode{"AgentCode", ""};
inline constexpr IntKey AdsHourlyCoinCount{"AdsHourlyCoinCount", 0};
inline constexpr IntKey AdsHourlyDimondCount{"AdsHourlyDimondCount", 0};
inline constexpr CacheKey WinnerKey{"fdgFdsMi"};
inline constexpr CacheKey _10MinSpendOnGame{"fdg65fhFdsMi"};
inline constexpr CacheKey Theame{"Theame"};  // the selected theme, an InventoryBuy

}  // namespace PKeys

namespace LocalKeys {

inline constexpr TextKey pinColor{"pinColor", "RedPinToggle"};
inline constexpr TextKey PlayerType{"PlayerType", "2playerToggle"};
inline constexpr IntKey IndexPinValue{"IndexPinValue", 1};
inline constexpr IntKey IndexPlayerValue{"IndexPlayerValue", 0};
// The computer opponent's level: "easy", "normal" or "hard".
inline constexpr TextKey ComputerLevel{"ComputerLevel", "normal"};
inline constexpr TextKey IN_APP_TYPE{"IN_APP_TYPE", "CHIP"};  // or "DIAMOND"
inline constexpr TextKey WinnerMe{"WinnerMe", ""};
inline constexpr TextKey _language{"_language", "English"};
inline constexpr CacheKey ProfileKey{"ProfileKey"};
inline constexpr std::string_view InventoryKey = "InventoryKey";  // followed by the item id
inline constexpr CacheKey EmojisKey{"EmojisKey"};
inline constexpr CacheKey WaterfallKey{"WaterfallKey"};

// "InventoryKey" followed by the id in decimal.
inline std::string inventoryKey(std::int32_t id) {
    return std::string(InventoryKey) + std::to_string(id);
}

}  // namespace LocalKeys

}  // namespace LudoGame::Constants
