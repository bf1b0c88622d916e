// Replays the inputs kept under fixtures/session/fuzz-regressions through
// the same readers the records fuzz target drives: none may crash, and
// every record read from them writes and reads back.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/store/Preferences.h"
#include "session/CacheService.h"
#include "session/model/Records.h"

namespace Ludo::model {
namespace {

// Tries the text as each record type in turn, with a fold over a lambda that is called on the
// spot. A failed ASSERT_TRUE returns from that lambda only, so the remaining types are still
// tried.
template <class... Records>
void readWriteEach(std::string_view text) {
    (
        [&] {
            const auto record = readJson<Records>(text);
            // A refused text is an acceptable outcome. Only a text that reads as a record has to
            // survive writing and reading again.
            if (record.ok()) {
                const auto again = readJson<Records>(std::string_view(writeJson(*record)));
                ASSERT_TRUE(again.ok());
                EXPECT_TRUE(*again == *record);
            }
        }(),
        ...);
}

TEST(FuzzRegressions, KeptInputsReadWithoutHarm) {
    const std::filesystem::path folder =
        std::filesystem::path(LUDO_FIXTURES) / "session" / "fuzz-regressions";
    platform::FakeClock clock;
    LudoGame::FollowingEpochClock epoch(clock, 1'797'940'800'000);
    auto preferences = platform::Preferences::inMemory();
    LudoGame::Encrypt encrypt;
    LudoGame::CacheService cache(*preferences, encrypt, epoch);
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Binary mode keeps the bytes exactly as they were saved, line ends included.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        readWriteEach<Responce, Player, GamePlayer, DiceTrunData, PrivateJoinData, User, ChatModel,
                      ApiBase, GameSettingData, InventoryBuy, ::WaterfallRes, IdCardDetail,
                      BankDetail, LudoGame::CacheService::ValidityData, std::vector<::Emoji>>(text);
        preferences->setString("raw", text);
        EXPECT_EQ(cache.getCache("raw"), std::nullopt);
        // Encrypting the text first carries it past the cipher, so the envelope reader gets the
        // kept bytes themselves. What it returns does not matter here.
        preferences->setString("ProfileKey", encrypt.ToEncryptCry(text).value());
        static_cast<void>(cache.getProfile());
        ++replayed;
    }
    // Without this check an empty folder would pass with nothing replayed.
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace Ludo::model
