// The order and places of result rows, and the names, pictures and teams
// of offline seats.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "account/LanguageTables.h"
#include "board/OfflineSeats.h"
#include "board/ResultOrder.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"

namespace LudoGame::board {
namespace {

using Ludo::model::Player;
using Status = Player::Status;

// Builds one row of test input; a field left at its default stays 0, so a winPos of 0 marks a
// player who has not finished. Each position is appended as one pin, in the order given.
Player player(std::string name, Status status, std::int32_t winPos = 0, std::int16_t score = 0,
              std::vector<std::int32_t> positions = {}) {
    Player p;
    p.name = std::move(name);
    p.status = status;
    p.winPos = winPos;
    p.score = score;
    for (auto at : positions) {
        Ludo::model::Pin pin;
        pin.currentPosition = at;
        p.pins.push_back(pin);
    }
    return p;
}

// "name:place" for each row.
std::string rowsOf(const std::vector<Player>& players, const std::vector<ResultRow>& rows) {
    std::string out;
    for (const ResultRow& r : rows) {
        if (!out.empty()) out += ' ';
        // r.player is an index, so the rows must have been computed from this same vector. Putting
        // name and place into one string lets a single comparison catch a wrong order, a wrong
        // place and a missing or extra row.
        out += players[r.player].name + ":" + std::to_string(r.place);
    }
    return out;
}

TEST(ResultOrder, OnlineWinnersThenPlacesByScoreThenThoseWhoLeft) {
    // The input is shuffled on purpose. D comes before C by winPos, and E's 30 points earn place
    // 3. A and H tie on 10, yet keep their input order and take separate places 4 and 5. B's 90
    // points do not help, since whoever left gets place 0, and G (DISCONNECT) goes ahead of F
    // (CANCEL) although F is listed first.
    const std::vector<Player> players = {
        player("A", Status::LOSS, 0, 10),   player("B", Status::LEAVE, 0, 90),
        player("C", Status::WINNER, 2),     player("D", Status::WINNER, 1),
        player("E", Status::ACTIVE, 0, 30), player("F", Status::CANCEL),
        player("G", Status::DISCONNECT),    player("H", Status::LOSS, 0, 10),
    };
    EXPECT_EQ(rowsOf(players, onlineResultOrder(players)), "D:1 C:2 E:3 A:4 H:5 B:0 G:0 F:0");
    // The loser's own winPos is 0, so the 2 expected for it has to come from its position behind
    // the winner.
    const std::vector<Player> two = {player("me", Status::LOSS),
                                     player("rival", Status::WINNER, 1)};
    EXPECT_EQ(rowsOf(two, onlineResultOrder(two)), "rival:1 me:2");
    // Removed while the rival plays on: the order so far, no places yet.
    const std::vector<Player> removed = {player("me", Status::LOSS, 0, 0),
                                         player("rival", Status::ACTIVE, 0, 14)};
    // The rival's 14 points put it ahead of the 0 listed before it, but with nobody a WINNER both
    // rows carry place 0.
    EXPECT_EQ(rowsOf(removed, onlineResultOrder(removed)), "rival:0 me:0");
    EXPECT_TRUE(onlineResultOrder({}).empty());
}

TEST(ResultOrder, OfflineFinishersByPlaceThenTheOthersByHowFarTheyCame) {
    struct Case {
        const char* what;
        // Indices into players, which holds four entries even when fewer seats are in play.
        std::vector<std::size_t> seats;
        bool teamUp;
        std::vector<Player> players;
        const char* rows;
    };
    // In the first case p3, with pins at 56 and 10, goes ahead of p1 at 20 and -1. With seats 0
    // and 2, p1 and p3 must not appear at all. In team-up the pairs are 0 with 2 and 1 with 3, and
    // partners share a place: p0 finished first, but p2 is still ACTIVE, so p1 and p3 take place 1
    // and p0 drops to 2.
    const Case cases[] = {
        {"four seats",
         {0, 1, 2, 3},
         false,
         {player("p0", Status::WINNER, 2), player("p1", Status::ACTIVE, 0, 0, {20, -1}),
          player("p2", Status::WINNER, 1), player("p3", Status::ACTIVE, 0, 0, {56, 10})},
         "p2:1 p0:2 p3:3 p1:4"},
        {"two seats play 0 and 2",
         {0, 2},
         false,
         {player("p0", Status::ACTIVE), player("p1", Status::ACTIVE),
          player("p2", Status::WINNER, 1), player("p3", Status::ACTIVE)},
         "p2:1 p0:2"},
        {"team-up, the second pair won",
         {0, 1, 2, 3},
         true,
         {player("p0", Status::WINNER, 1), player("p1", Status::WINNER, 2),
          player("p2", Status::ACTIVE), player("p3", Status::WINNER, 3)},
         "p1:1 p3:1 p0:2 p2:2"},
        {"team-up, the first pair won",
         {0, 1, 2, 3},
         true,
         {player("p0", Status::WINNER, 1), player("p1", Status::ACTIVE),
          player("p2", Status::WINNER, 2), player("p3", Status::ACTIVE)},
         "p0:1 p2:1 p1:2 p3:2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowsOf(c.players, offlineResultOrder(c.players, c.seats, c.teamUp)), c.rows)
            << c.what;
    }
}

TEST(OfflineSeats, ThePersonHereTheComputerAndThePeopleOfPassAndPlay) {
    // The store is built on the preferences and credentials, so they are declared first and
    // destroyed after it.
    auto preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    langtest::LanguageTables english{store};
    // Starting with green makes the expected pictures run 2, 3, 4, 1, so pictures numbered simply
    // by seat would fail.
    constexpr std::array<PinColor, 4> kGreenFirst{PinColor::GREEN, PinColor::YELLOW, PinColor::BLUE,
                                                  PinColor::RED};
    Ludo::model::User ravi;
    ravi.userName = "ravi";
    ravi.fullName = "Ravi Kumar";
    ravi.image = "7";
    // No fullName is set, so the seat must fall back to userName, and "default-user" must give way
    // to picture 2, the one seat 0 has with nobody signed in.
    Ludo::model::User plain;
    plain.userName = "plain";
    plain.image = "default-user";
    struct Case {
        const char* what;
        // Holds a pointer to the signed-in user, null for nobody; ravi and plain outlive the loop
        // that reads it.
        OfflineTable table;
        std::array<const char*, 4> names;
        std::array<const char*, 4> pictures;
        std::array<int, 4> teams;
    };
    // Ravi wears picture 7, so the three computer seats are expected to show 6, 5 and 8 and no
    // picture appears twice. Team 0 means no teams; team-up gives 1, 2, 1, 2, making seats across
    // from each other partners.
    const Case cases[] = {
        {"nobody signed in, pass-and-play",
         {false, false, kGreenFirst, nullptr},
         {"Player 1", "Player 2", "Player 3", "Player 4"},
         {"2", "3", "4", "1"},
         {0, 0, 0, 0}},
        {"signed in against the computer, wearing a computer's avatar",
         {true, false, kGreenFirst, &ravi},
         {"Ravi Kumar", "Bot Mira", "Bot Arjun", "Bot Kavi"},
         {"7", "6", "5", "8"},
         {0, 0, 0, 0}},
        {"signed in without a full name or picture, team-up",
         {false, true, kGreenFirst, &plain},
         {"plain", "Player 2", "Player 3", "Player 4"},
         {"2", "3", "4", "1"},
         {1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        const auto seats = offlineSeats(c.table);
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_EQ(seats[s].name, c.names[s]) << c.what << ", seat " << s;
            EXPECT_EQ(seats[s].picture, c.pictures[s]) << c.what << ", seat " << s;
            EXPECT_EQ(seats[s].team, c.teams[s]) << c.what << ", seat " << s;
        }
    }
}

}  // namespace
}  // namespace LudoGame::board
