// The player's recent matches: the signed request and its reply read into
// records with their own dice check, what the player is told when the list
// cannot be had, and each match in a few words.

#include "session/MatchHistory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account/LanguageTables.h"
#include "session/MatchSamples.h"
#include "session/MatchSummary.h"
#include "session/RestWorld.h"

namespace LudoGame {
namespace {

using testing::kMira;
using testing::recentReply;
using testing::sampleMatch;
using testpeer::Reply;

// Runs the history against a local peer: fetch goes through ApiManager and the world's REST
// client, and the loop has to be run until the answer is in. The members depend on those declared
// above them, so world comes first.
class MatchHistoryTest : public ::testing::Test {
  protected:
    // The token is stored before any test body runs, because the request takes it from the store
    // and sends it as a form field.
    MatchHistoryTest() { world.store.set(Constants::PKeys::ACCESS_TOKEN, "tok-A"); }

    // Fetches once; the status it ended with.
    platform::Status fetch() {
        std::optional<platform::Status> got;
        history.fetch([&](const platform::Status& s) { got = s; });
        // The callback comes from the loop, so it is pumped until got is set. If that never
        // happens the check fails here, and the error below gives the caller a status to look at.
        EXPECT_TRUE(world.runUntil([&] { return got.has_value(); }));
        return got.value_or(platform::Error{"no answer"});
    }

    testing::RestWorld world;
    langtest::LanguageTables english{world.store};
    ApiManager api{{world.rest, world.store, world.cache, world.app}};
    MatchHistory history{[this](auto done) { api.getRecentMatches(std::move(done)); }};
};

TEST_F(MatchHistoryTest, TheListIsReadIntoRecordsWithTheirOwnDiceCheck) {
    auto tampered = sampleMatch("room-1-7", testing::kStartMs - 60'000);
    // The expression always gives another valid face: 3 becomes 4, and 6 becomes 6 % 6 + 1 = 1.
    // The record therefore still reads, and only the dice check can object.
    tampered.events[2].dice = tampered.events[2].dice % 6 + 1;  // roll 1 shown otherwise
    const std::string body = recentReply({sampleMatch("room-1-9", testing::kStartMs), tampered});
    auto reply = platform::codec::Json::parse(body);
    // A row whose record is not JSON must stay in the list with a problem text, and must not spoil
    // the rows beside it.
    reply["data"].push_back({{"roomName", "room-1-2"}, {"endedAt", 5}, {"record", "not json"}});
    world.peer.on("POST", "/api/v1/match/recent", Reply{200, reply.dump()});

    ASSERT_TRUE(fetch().ok());
    const auto sent = world.peer.requests();
    ASSERT_EQ(sent.size(), 1u);
    // Comparing the whole form also proves that no other field is sent.
    EXPECT_EQ(sent[0].form, (testpeer::Pairs{{"token", "tok-A"}}));
    EXPECT_TRUE(sent[0].signatureOk);

    const auto& matches = history.matches();
    ASSERT_EQ(matches.size(), 3u);
    // Rows keep the order of the reply, so the indexes below match the order in which they were
    // put in.
    EXPECT_EQ(matches[0].roomName, "room-1-9");
    ASSERT_TRUE(matches[0].record);
    EXPECT_EQ(matches[0].record->seats.size(), 2u);
    EXPECT_TRUE(matches[0].dice.verified) << matches[0].dice.problem;
    EXPECT_FALSE(matches[1].dice.verified);
    EXPECT_NE(matches[1].dice.problem.find("Roll 1"), std::string::npos) << matches[1].dice.problem;
    EXPECT_FALSE(matches[2].record);
    EXPECT_FALSE(matches[2].problem.empty());

    // Only a record that reads can be chosen for a replay.
    history.choose(0);
    ASSERT_NE(history.chosen(), nullptr);
    EXPECT_EQ(history.chosen()->roomName, "room-1-9");
    // Index 2 is a row without a record and index 3 lies just past the end. Both must also clear
    // the earlier choice of row 0, not leave it standing.
    for (const std::size_t none : {std::size_t{2}, std::size_t{3}}) {
        history.choose(none);
        EXPECT_EQ(history.chosen(), nullptr) << none;
    }
}

TEST_F(MatchHistoryTest, AListThatCannotBeHadIsToldAndTheOneBeforeStays) {
    // The messages show the address without its final slash, so that one character is cut from
    // BASE_URL.
    const std::string base =
        world.rest.siteUrl().BASE_URL.substr(0, world.rest.siteUrl().BASE_URL.size() - 1);
    struct Case {
        const char* name;
        Reply reply;
        // Searched for as a part of the error, so a row can give only the words that matter to it.
        std::string told;
        bool rejected;
    };
    // A refusal shows the server's own message when it has one and a fixed sentence when it has
    // none. Only the row with code 403 may raise OnAccessTokenRejected; code 400 is refused
    // without touching the session.
    const Case cases[] = {
        {"server error", {500, "{}"}, "The game's server at " + base + " answered ", false},
        {"token refused",
         {200, R"({"status":false,"code":403,"message":"Current session is expired."})"},
         "Current session is expired.",
         true},
        {"refused without a word",
         {200, R"({"status":false,"code":400})"},
         "The game's server refused the list of matches.",
         false},
        {"not json", {200, "<html>"}, "cannot be read", false},
        {"data not a list",
         {200, R"({"status":true,"data":{"roomName":"x"}})"},
         "cannot be read",
         false},
    };
    world.peer.on("POST", "/api/v1/match/recent",
                  Reply{200, recentReply({sampleMatch("room-1-9", testing::kStartMs)})});
    ASSERT_TRUE(fetch().ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int rejected = 0;
        auto watch = ApiManager::OnAccessTokenRejected.subscribe([&] { ++rejected; });
        // Registering the same route again replaces the reply, so each row meets a server that has
        // just changed its answer.
        world.peer.on("POST", "/api/v1/match/recent", c.reply);
        const auto fetched = fetch();
        ASSERT_FALSE(fetched.ok());
        EXPECT_NE(fetched.error().find(c.told), std::string::npos) << fetched.error();
        EXPECT_EQ(rejected, c.rejected ? 1 : 0);
        // The list of the first, successful fetch has to outlast every row, whichever way the
        // fetch fails.
        ASSERT_EQ(history.matches().size(), 1u);
        EXPECT_EQ(history.matches()[0].roomName, "room-1-9");
    }
}

TEST_F(MatchHistoryTest, AnUnreachableServerIsToldAsSuch) {
    // A second client aimed at port 1 of this machine, where no server is expected to listen, so
    // the connection itself fails rather than a reply.
    RestClient rest{{world.loop, world.http, world.device, world.epoch},
                    {"https://127.0.0.1:1/", testing::kSecret, ""}};
    ApiManager offline{{rest, world.store, world.cache, world.app}};
    MatchHistory h{[&](auto done) { offline.getRecentMatches(std::move(done)); }};
    std::optional<platform::Status> got;
    h.fetch([&](const platform::Status& s) { got = s; });
    ASSERT_TRUE(world.runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(
        got->error(),
        "Cannot reach the game's server at https://127.0.0.1:1.\nPlease check your connection.");
    // A failed first fetch does not count as fetched, so an empty list here cannot be taken for a
    // player without matches.
    EXPECT_FALSE(h.fetched());
}

// Each match in a few words, for the player looking at it.
TEST(MatchSummary, SaysWhenWhatWhoAndHowItWent) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Dates are shown in local time; with the zone set to UTC above, the start instant reads 10:40
    // on any machine.
    const fairplay::MatchRecord base = sampleMatch("room-1-9", testing::kStartMs);
    struct Case {
        const char* name;
        std::function<void(fairplay::MatchRecord&)> change;
        const char* viewer;
        const char* mode;
        const char* result;
    };
    // Each row alters the sample and names the viewer. Sub-type 1 reads as Turbo and 5 as Bite,
    // and category 1 adds "with friends". A viewer who has no seat is told who won instead of how
    // they did, or "No winner" when no seat has won.
    const Case cases[] = {
        {"a win", [](auto&) {}, kMira, "Classic · 2 players · 100 chips", "Won · +180 chips"},
        {"a loss", [](auto& r) { r.seats[0] = {0, kMira, "Mira", "", false, {}, 4, 0, 0}; }, kMira,
         "Classic · 2 players · 100 chips", "Lost"},
        {"left", [](auto& r) { r.seats[0].status = 2, r.seats[0].winAmount = 0; }, kMira,
         "Classic · 2 players · 100 chips", "Left the game"},
        {"cash",
         [](auto& r) {
             // The game type changes the unit of both amounts: an entry of 10 reads ₹10 and a win
             // of 18 reads +₹18.
             r.game.gameType = "CASH";
             r.game.minAmount = 10;
             r.seats[0].winAmount = 18;
         },
         kMira, "Classic · 2 players · ₹10", "Won · +₹18"},
        {"turbo with friends",
         [](auto& r) {
             // With an entry amount of 0 the mode loses its last part altogether instead of
             // reading "0 chips", while the win is still shown.
             r.game.gameSubType = 1;
             r.category = 1;
             r.game.minAmount = 0;
         },
         kMira, "Turbo with friends · 2 players", "Won · +180 chips"},
        {"bite", [](auto& r) { r.game.gameSubType = 5; }, kMira, "Bite · 2 players · 100 chips",
         "Won · +180 chips"},
        {"not seated", [](auto&) {}, "someone@example.com", "Classic · 2 players · 100 chips",
         "Won by Mira"},
        {"a bot's name is no one's seat", [](auto&) {}, "bot4", "Classic · 2 players · 100 chips",
         "Won by Mira"},
        {"no winner", [](auto& r) { r.seats[0].status = 5; }, "someone@example.com",
         "Classic · 2 players · 100 chips", "No winner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row keeps one row's change out of the next.
        fairplay::MatchRecord r = base;
        c.change(r);
        const MatchSummary s = summarize(r, c.viewer);
        EXPECT_EQ(s.date, "22 Dec 2025, 10:40");
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.players, "Mira, Ravi");
        EXPECT_EQ(s.result, c.result);
    }
    // An instant before 1970 gives an empty text, not a date.
    EXPECT_EQ(localDateText(-1), "");
}

}  // namespace
}  // namespace LudoGame
