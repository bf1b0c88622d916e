/*
 * Checks how records travel between C++ structs and JSON: fixtures and short texts go through
 * readJson, and records go back through writeValue and writeJson. The reader is lenient about
 * fields and strict about documents, so a field that does not fit keeps its default and is logged,
 * while a text that is no object is an error. Date texts have a table of their own. At the end a
 * typed suite sends a filled sample of each listed record through writer and reader and compares
 * the result.
 */
#include "session/model/RecordJson.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "session/CacheService.h"
#include "session/RecordSamples.h"
#include "session/model/Records.h"

namespace Ludo::model {
namespace {

// LUDO_FIXTURES has to be defined as a string by the build. A file that cannot be opened gives an
// empty text here and no error of its own.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(LUDO_FIXTURES) + "/session/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class T>
T readFixture(const std::string& name) {
    // The explicit string_view selects the overload that parses text; another takes a parsed Json
    // value. The temporary string dies at the end of this statement, so the record must own its
    // texts.
    auto record = readJson<T>(std::string_view(fixture(name)));
    EXPECT_TRUE(record.ok()) << name << ": " << record.error();
    // After a failure the test carries on with a default record, so later checks fail with their
    // own messages instead of reading an error result.
    return record.ok() ? std::move(record).value() : T{};
}

// Collects what the records log while a test runs.
class LogCapture {
  public:
    // The sink holds a pointer to this object, so a capture has to stay where it was built and be
    // the only one at a time; a second would take over the sink.
    LogCapture() {
        platform::Log::setEnabled(true);
        platform::Log::setSink(
            [this](platform::Log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    // Runs before lines is destroyed, so no later message can reach a dead vector.
    ~LogCapture() {
        platform::Log::setSink({});
        platform::Log::setEnabled(false);
    }
    std::string all() const {
        std::string joined;
        for (const auto& line : lines) joined += line + "\n";
        return joined;
    }
    std::vector<std::string> lines;
};

TEST(RecordJson, GamePlayerFixtureWithFourSeats) {
    const auto game = readFixture<GamePlayer>("game_player.json");
    EXPECT_TRUE(game.status);
    EXPECT_FALSE(game.message.has_value());  // no "message" key: null, not empty
    EXPECT_EQ(game.ROOM_NAME, "room-42");
    EXPECT_EQ(game.roomCategory, RoomCategory::privates);  // enumerator name
    ASSERT_EQ(game.PLAYER.size(), 4u);
    EXPECT_EQ(game.PLAYER[0].status, Player::Status::WINNER);  // key "STATUS", value "WINNER"
    EXPECT_EQ(game.PLAYER[2].status, Player::Status::DISCONNECT);
    EXPECT_EQ(game.PLAYER[3].status, Player::Status::LOSS);
    EXPECT_FLOAT_EQ(game.PLAYER[0].chips, 1250.5f);
    EXPECT_EQ(game.PLAYER[3].score, 123);
    ASSERT_EQ(game.PLAYER[1].pins.size(), 4u);
    // Positions are taken as they stand, including the negative one; the reader sets no range of
    // its own beyond the type's.
    EXPECT_EQ(game.PLAYER[1].pins[0].currentPosition, -1);
    EXPECT_EQ(game.PLAYER[1].pins[3].currentPosition, 56);
    EXPECT_TRUE(game.PLAYER[1].pins[2].moveble);
    // GAME is optional and has to be checked before it is dereferenced.
    ASSERT_TRUE(game.GAME.has_value());
    EXPECT_EQ(game.GAME->gameSubType, static_cast<int>(Game::GameSubType::CLASSIC1));
    EXPECT_FLOAT_EQ(game.GAME->winAmount, 36.5f);
    EXPECT_EQ(game.GAME_MAX_TIME, 600);
}

TEST(RecordJson, ReplyEdgeCases) {
    struct Case {
        const char* json;
        bool status;
        // Optional, because a missing or null message must stay distinct from an empty one.
        std::optional<std::string> message;
    };
    // Keys match whatever their case, so "STATUS" and "Message" fill the same fields. In the last
    // row "Status" comes first with false, yet the exact "status" gives true.
    const Case cases[] = {
        {R"({"status":true})", true, std::nullopt},
        {R"({"status":true,"message":null})", true, std::nullopt},
        {R"({"status":false,"message":""})", false, std::string()},
        {R"({"STATUS":true,"Message":"Room full"})", true, std::string("Room full")},
        // The exact key wins over one that differs only in case, wherever it stands.
        {R"({"Status":false,"status":true})", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto reply = readJson<Responce>(std::string_view(c.json));
        ASSERT_TRUE(reply.ok());
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->message, c.message);
        // The same texts are read as a second record type, to show that the message rule does not
        // belong to Responce alone.
        const auto api = readJson<ApiBase>(std::string_view(c.json));
        ASSERT_TRUE(api.ok());
        EXPECT_EQ(api->message, c.message);
    }
}

TEST(RecordJson, EnumerationsFromNumberOrName) {
    struct Case {
        const char* json;
        Player::Status status;
    };
    // A name counts in any case, and a number counts when it is whole, so 5.0 gives CANCEL. What
    // fits no enumerator falls back to ACTIVE: an unknown name, a number in quotes, 2.5, a
    // boolean, and a number too large for 32 bits.
    const Case cases[] = {
        {R"({"status":3})", Player::Status::WINNER},
        {R"({"status":"WINNER"})", Player::Status::WINNER},
        {R"({"status":"winner"})", Player::Status::WINNER},
        {R"({"STATUS":3})", Player::Status::WINNER},
        {R"({"status":5.0})", Player::Status::CANCEL},
        {R"({"status":"CHAMPION"})", Player::Status::ACTIVE},
        {R"({"status":"3"})", Player::Status::ACTIVE},
        {R"({"status":2.5})", Player::Status::ACTIVE},
        {R"({"status":true})", Player::Status::ACTIVE},
        {R"({"status":99999999999})", Player::Status::ACTIVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(readJson<Player>(std::string_view(c.json))->status, c.status);
    }
    // AdTw.Action has a gap (no 3): the names still map to their own values.
    EXPECT_EQ(readJson<AdTw>(std::string_view(R"({"action":"MSG"})"))->action, AdTw::Action::MSG);
    AdTw message;
    message.action = AdTw::Action::MSG;
    // The writer puts out the enumerator's value, 4, not its name and not its place in the list.
    EXPECT_NE(writeJson(message).find(R"("action":4)"), std::string::npos);
}

TEST(RecordJson, WrongTypesKeepDefaultsAndAreLoggedByKeyOnly) {
    // Installed before the fixture is read, since the messages appear during reading.
    LogCapture log;
    const auto player = readFixture<Player>("player_wrong_types.json");
    EXPECT_EQ(player.userName, "eve");  // the fields that fit are read
    EXPECT_EQ(player.noOfSkipTurn, 3);  // 3.0 is a whole number
    EXPECT_EQ(player.name, "");
    EXPECT_EQ(player.chips, 0.0f);
    // The image ends at its default too, but is not among the keys the log has to name below.
    EXPECT_EQ(player.image, "");
    EXPECT_EQ(player.level, 0);
    EXPECT_EQ(player.pos, 0);
    EXPECT_EQ(player.winPos, 0);
    EXPECT_EQ(player.winAmount, 0.0f);
    EXPECT_EQ(player.status, Player::Status::ACTIVE);
    EXPECT_TRUE(player.pins.empty());
    EXPECT_EQ(player.score, 0);  // 40000 does not fit an int16
    const std::string logged = log.all();
    // The quotes are part of the search, so "name" is not found inside "userName".
    for (const char* key : {"\"name\"", "\"chips\"", "\"level\"", "\"pos\"", "\"winPos\"",
                            "\"winAmount\"", "\"status\"", "\"pins\"", "\"score\""}) {
        EXPECT_NE(logged.find(key), std::string::npos) << key;
    }
    // The log may name the key but not repeat what stood in it, since a record can hold a player's
    // private data.
    EXPECT_EQ(logged.find("1000"), std::string::npos) << "values are not logged";
    EXPECT_EQ(logged.find("CHAMPION"), std::string::npos) << "values are not logged";
}

TEST(RecordJson, WrongShapesInsideListsAndNestedRecords) {
    // One bad element spoils the list; a bad field inside an element does not.
    const auto game = readJson<GamePlayer>(std::string_view(
        R"({"PLAYER":[{"userName":"a","pins":[{"id":"x","currentPosition":4}]},{"userName":"b"}],
            "GAME":[1,2],"GAME_MAX_TIME":"60"})"));
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(game->PLAYER.size(), 2u);
    ASSERT_EQ(game->PLAYER[0].pins.size(), 1u);
    // The text "x" does not fit the number id, which stays 0, while the position beside it is read
    // as 4.
    EXPECT_EQ(game->PLAYER[0].pins[0].id, 0);
    EXPECT_EQ(game->PLAYER[0].pins[0].currentPosition, 4);
    // A list where an object belongs leaves the optional empty rather than holding a default game.
    EXPECT_FALSE(game->GAME.has_value());
    // The text "60" is not turned into a number.
    EXPECT_EQ(game->GAME_MAX_TIME, 0);

    const auto mixed = readJson<GamePlayer>(std::string_view(R"({"PLAYER":[{"userName":"a"},7]})"));
    ASSERT_TRUE(mixed.ok());
    // The 7 is no record, so the whole list stays empty and the good player "a" is lost with it.
    // Dropping only the 7 would shift the seats that follow.
    EXPECT_TRUE(mixed->PLAYER.empty());

    // A document of the wrong shape is an error for the text reader and a
    // default record for the value reader.
    EXPECT_FALSE(readJson<Player>(std::string_view("[1,2]")).ok());
    EXPECT_FALSE(readJson<Player>(std::string_view("{\"userName\":")).ok());
    // The value reader returns a record directly and has no way to report an error, so a wrong
    // shape shows only as defaults.
    EXPECT_EQ(readJson<Player>(Json::array()), Player{});
}

// Keys the structs do not know are passed over without spoiling the fields around them.
TEST(RecordJson, UnknownKeysAndGameServerNames) {
    const auto shop = readFixture<ShopProduct>("shop_extra_keys.json");
    ASSERT_TRUE(shop.data.has_value());
    ASSERT_EQ(shop.data->chipShops.size(), 1u);
    EXPECT_EQ(shop.data->chipShops[0].platformProductId, "chips_5000");
    EXPECT_FLOAT_EQ(shop.data->diamondShops[0].diamond, 120.0f);
    EXPECT_EQ(shop.data->bonus[0].name, "Welcome");

    const auto settings = readFixture<GameSettingData>("settings_servers.json");
    ASSERT_TRUE(settings.data.has_value());
    EXPECT_EQ(settings.data->message, "Back at 10:00");
    std::vector<std::string> gameServers;
    for (const auto& server : settings.data->servers) {
        // Filters the listed servers by isGameServer; the expected hosts also fix that the order
        // of the settings is kept.
        if (isGameServer(server)) gameServers.push_back(server.host);
    }
    EXPECT_EQ(gameServers, (std::vector<std::string>{"a.example", "b.example", "c.example"}));
    EXPECT_EQ(settings.data->servers[0].wss, 7443);
}

TEST(RecordJson, NestedUsersMapsAndDateTimes) {
    const auto user = readFixture<User>("user_referred.json");
    ASSERT_TRUE(user.refferBy.has_value());
    EXPECT_EQ(user.refferBy->userName, "mentor");
    // A user holds another user of the same type; the chain ends where the key is missing or null.
    EXPECT_FALSE(user.refferBy->refferBy.has_value());
    ASSERT_EQ(user.social.size(), 2u);
    EXPECT_EQ(user.social[0].socialType, Social::SocialType::GOOGLE);
    EXPECT_EQ(user.social[1].socialType, Social::SocialType::FACEBOOK);
    EXPECT_FLOAT_EQ(user.totalAmount, 1500.25f);

    const auto waterfall = readFixture<WaterfallRes>("waterfall.json");
    ASSERT_EQ(waterfall.data.size(), 1u);
    // Ad units are a map, so the JSON key "rewarded" serves as the lookup key; at() throws if it
    // is missing, where [] would add an empty unit.
    EXPECT_EQ(waterfall.data[0].adUnits.at("rewarded").id, "r-1");

    const auto chats = readFixture<std::vector<ChatModel>>("chat_support.json");
    // This document is a list at the top level, read straight into a vector.
    ASSERT_EQ(chats.size(), 2u);
    ASSERT_TRUE(chats[0].createdAt && chats[1].createdAt);
    EXPECT_EQ(chats[0].createdAt->ms + 0, parseIsoDateTime("2026-12-22T10:15:30.250")->ms);
    EXPECT_EQ(chats[1].createdAt->ms, parseIsoDateTime("2026-12-22T10:15:30Z")->ms);
    EXPECT_FALSE(chats[0].toUser.has_value());
    EXPECT_EQ(chats[0].fromUser->userName, "player11");
}

TEST(RecordJson, DateTimeTexts) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> ms;
    };
    // Times count milliseconds from 1970 in UTC, and a text without a zone is read as UTC. One day
    // and one second give 86,400,000 + 1,000 = 86,401,000; 05:30 at +05:30 is midnight UTC, so 0.
    // Fractions are cut to milliseconds: .5 gives 500 and .1234567 gives 123. February 29 passes
    // in 2024 and fails in 2023, and hour 24, an offset of "+2" and trailing text are refused.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"1970-01-01", 0},
        {"1970-01-02 00:00:01", 86'401'000},
        {"1970-01-01T05:30:00+05:30", 0},
        {"1969-12-31T23:59:59.999Z", -1},
        {"2024-02-29T12:00:00.5", 1'709'208'000'500},
        {"2026-12-22T10:15:30.1234567Z", 1'797'934'530'123},
        {"0001-01-01T00:00:00", -62'135'596'800'000},
        {"2023-02-29T00:00:00", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-01-01T24:00:00", std::nullopt},
        {"2024-01-01T10:00:00+2", std::nullopt},
        {"2024-01-01T10:00:00Zjunk", std::nullopt},
        {"0001-01-01T00:00:00+01:00", std::nullopt},  // before year 1 in UTC
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseIsoDateTime(c.text);
        // Ends the test on a mismatch, so that c.ms is not dereferenced while empty below.
        ASSERT_EQ(parsed.has_value(), c.ms.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->ms, *c.ms);
            // Formatting need not return the original text, only one that reads as the same
            // instant: "1970-01-01" comes back with a time and a Z.
            EXPECT_EQ(parseIsoDateTime(formatIsoDateTime(*parsed)), parsed);
        }
    }
    EXPECT_EQ(formatIsoDateTime(DateTime{0}), "1970-01-01T00:00:00Z");
    // One millisecond before 1970 must borrow from the second, minute, hour and day; a whole
    // second, as above, is written without a fraction.
    EXPECT_EQ(formatIsoDateTime(DateTime{-1}), "1969-12-31T23:59:59.999Z");
}

TEST(RecordJson, WriterFormsAndBaseFieldsFirst) {
    GamePlayer game;
    game.status = true;
    game.roomCategory = RoomCategory::tourna;
    Player winner;
    winner.chips = 0.1f;
    winner.status = Player::Status::WINNER;
    game.PLAYER.push_back(winner);
    const Json written = writeValue(game);
    std::vector<std::string> keys;
    // The keys are gathered in the order the JSON value holds them. The expected list is not
    // alphabetical, so this works only with an object type that keeps insertion order.
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected = {
        "status",    "roomStatus", "message", "reason",        "ROOM_NAME",        "roomCategory",
        "createdBy", "PLAYER",     "GAME",    "GAME_MAX_TIME", "GAME_CURRENT_TIME"};
    EXPECT_EQ(keys, expected);
    const std::string text = writeJson(game);
    // An empty optional is written as null, so the key is present in any case.
    EXPECT_NE(text.find(R"("message":null)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("roomCategory":2)"), std::string::npos) << text;
    // 0.1f widened to double would print as 0.10000000149..., so the writer has to use the short
    // form of a float. The comma in the search makes sure that no further digits follow.
    EXPECT_NE(text.find(R"("chips":0.1,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("status":3)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("GAME":null)"), std::string::npos) << text;
}

// Every record, filled with values other than its defaults, reads back
// equal to itself from what the writer wrote, and writes one key per field.
template <class T>
class RecordRoundTrip : public ::testing::Test {};

using AllRecords =
    ::testing::Types<Responce, Pin, Player, Game, GAME, GameListResponse, GamePlayer, WinnerPlayer,
                     GameWatingData, DiceTrunData, PinTrunData, PinClickResponceData, ChatData,
                     ReconnectGame, PrivateJoinData, PrivatePlayer, PrivatePlayerList, Bonus,
                     BonusResponce, User, Social, UploadImageData, ChatModel, ApiBase,
                     GameSettingData, Data, Server, Inventory, InventoryData, InventoryBuy, ::Emoji,
                     ShopProduct, Datas, ChipShops, DiamondShops, Bonuss, WelcomPopUpData, AdTw,
                     ::WaterfallRes, ::Mediation, ::AdUnit, IdCard, IdCardDetail, Bank, BankDetail,
                     ludo::WithdrawModel, LudoGame::CacheService::ValidityData>;
// The test below runs once for each type in the list. A new record has to be added there and needs
// a sample and a field count in the testing helpers.
TYPED_TEST_SUITE(RecordRoundTrip, AllRecords);

TYPED_TEST(RecordRoundTrip, WriterThenReader) {
    const auto original = testing::sample<TypeParam>();
    // Guards the test itself: a sample equal to the default would read back equal even if the
    // writer or reader dropped everything.
    ASSERT_FALSE(original == TypeParam{});
    const std::string text = writeJson(original);
    const auto back = readJson<TypeParam>(std::string_view(text));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(*back == original) << text << "\n" << writeJson(*back);
    // Compares the number of keys with the number of fields, so a key written too many or too few
    // shows even when the records compare equal.
    EXPECT_EQ(static_cast<int>(writeValue(original).size()), testing::fieldCount<TypeParam>());
    // An empty object is valid and leaves each field at its default.
    EXPECT_TRUE(readJson<TypeParam>(std::string_view("{}")).value() == TypeParam{});
}

}  // namespace
}  // namespace Ludo::model
