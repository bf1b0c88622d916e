/*
 * Checks LocalStore's typed keys: each carries its text and its default, and the type of the key
 * selects a text, int or float value. Ordinary keys end up in the preferences, while the access
 * token goes to the credential store. The tests write through the store and then look into both
 * places behind it, so a value kept in the wrong one shows.
 */
#include "session/LocalStore.h"

#include <memory>

#include <gtest/gtest.h>

namespace LudoGame {
namespace {

namespace PKeys = Constants::PKeys;
namespace LocalKeys = Constants::LocalKeys;

class LocalStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    // Built last because it works on the two members above.
    LocalStore store{*preferences, credentials};
};

TEST_F(LocalStoreTest, NeverWrittenKeysReadAsTheirDefaults) {
    const std::pair<Constants::TextKey, const char*> texts[] = {
        {PKeys::ROOM_NAME, ""},
        {PKeys::CODE, ""},
        {PKeys::SINGLE_ORTEAM_UP, "singlePlayerToggle"},
        {PKeys::LAST_TIME, "0"},
        {PKeys::LAST_TIME_ONLOBBY, "0"},
        {PKeys::LAST_TIME_FOR_WELCOMEPOPUP, "0"},
        {PKeys::oldUser, "false"},
        {PKeys::Token, "empty"},
        {PKeys::EmailOTPCode, ""},
        {PKeys::MobileOTPCode, ""},
        {PKeys::LastEmailOtpSendTime, "0"},
        {PKeys::LastSMSOtpSendTime, "0"},
        {PKeys::ReferCode, ""},
        {PKeys::AgentCode, ""},
        {LocalKeys::pinColor, "RedPinToggle"},
        {LocalKeys::PlayerType, "2playerToggle"},
        {LocalKeys::WinnerMe, ""},
        {LocalKeys::_language, "English"},
    };
    // The stored text of a key names the failing row.
    for (const auto& [key, fallback] : texts) EXPECT_EQ(store.get(key), fallback) << key.key;

    // AUDIO, MUSIC, VIBRATE and IndexPinValue start at 1; a common fallback of 0 would switch the
    // first three off for a new player.
    const std::pair<Constants::IntKey, int> ints[] = {
        {PKeys::roomCategory, 0},
        {PKeys::COMPUTER_PLAYER, 0},
        {PKeys::RECONNECT, 0},
        {PKeys::ONLINE_PLAYER, 0},
        {PKeys::AUDIO, 1},
        {PKeys::MUSIC, 1},
        {PKeys::VIBRATE, 1},
        {PKeys::MULTI_PLAYER, 0},
        {PKeys::AdsHourlyCoinCount, 0},
        {PKeys::AdsHourlyDimondCount, 0},
        {LocalKeys::IndexPinValue, 1},
        {LocalKeys::IndexPlayerValue, 0},
    };
    for (const auto& [key, fallback] : ints) EXPECT_EQ(store.get(key), fallback) << key.key;
    EXPECT_EQ(store.get(PKeys::ENTRY_AMOUNT), 0.0f);
    EXPECT_EQ(store.get(PKeys::ACCESS_TOKEN), "");
}

TEST_F(LocalStoreTest, KeysAreStoredUnderTheirTexts) {
    store.set(PKeys::LAST_TIME_FOR_WELCOMEPOPUP, "1797940800000");
    store.set(PKeys::AUDIO, 0);
    store.set(PKeys::ENTRY_AMOUNT, 12.5f);
    EXPECT_EQ(preferences->getString("lastTimeForWelcomePopUP"), "1797940800000");
    // The fallback 7 tells a stored 0 from a missing key.
    EXPECT_EQ(preferences->getInt("AUDIO", 7), 0);
    EXPECT_EQ(preferences->getFloat("ENTRY_AMOUNT"), 12.5f);
    EXPECT_EQ(store.get(PKeys::AUDIO), 0);
}

TEST_F(LocalStoreTest, AccessTokenIsACredentialNotAPreference) {
    store.set(PKeys::ACCESS_TOKEN, "tok-123");
    EXPECT_EQ(store.get(PKeys::ACCESS_TOKEN), "tok-123");
    EXPECT_EQ(credentials.read("ACCESS_TOKEN"), "tok-123");
    EXPECT_FALSE(preferences->hasKey("ACCESS_TOKEN"));
    store.set(PKeys::ACCESS_TOKEN, "");  // cleared on log-out
    // Setting an empty text removes the credential instead of storing "", and the read below then
    // falls back to its default.
    EXPECT_EQ(credentials.read("ACCESS_TOKEN"), std::nullopt);
    EXPECT_EQ(store.get(PKeys::ACCESS_TOKEN), "");
}

}  // namespace
}  // namespace LudoGame
