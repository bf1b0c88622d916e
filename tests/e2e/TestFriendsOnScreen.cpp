// Two players, each the whole app with a data folder of its own (the guest
// in a child process, see PeerProcess.h), against one backend on loopback,
// driven through their screens: the host creates a private table, the guest
// joins by its code, both see each other at the table, the host starts and
// both boards open in the same room; the host sends a phrase, a typed
// message and an emoji, the guest sees each, and the emoji's price leaves
// the host's chips through the ledger. A second run has the guest leave and
// the host's code expire. Then one player: the daily bonus of a new account
// claimed once, and the support chat with a staff reply sent by the backend
// program. Frames are drawn to build/.../screenshots/{friends,bonus,support}-*.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "board/BoardView.h"
#include "board/ChatEmojiView.h"
#include "board/EmojiPanal.h"
#include "board/PlayerView.h"
#include "board/RequirePlayerNotFoundView.h"
#include "e2e/FastBackend.h"
#include "e2e/PeerProcess.h"
#include "e2e/ScreenPlayer.h"
#include "lobby/PrivateTableShareView.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/SecureRandom.h"
#include "session/ConstantsPKeys.h"
#include "wallet/SupportChatView.h"

namespace e2e {
namespace {

using LudoGame::BoardView;
using LudoGame::ChatEmojiView;
using LudoGame::PrivateTableShareView;
using Node = platform::ui::Node;

// The backend and both apps are set up with this same value, in two processes, so it has to stay a
// shared constant.
constexpr const char* kSecret = "7771234567";
constexpr const char* kPassword = "tiger-42";
constexpr const char* kHost = "hema@example.com";
constexpr const char* kGuest = "gita@example.com";
// The limit for whatever depends on the other player: a line from the other process, or something
// it does showing up on this screen. It has to cover the other side's sign-up and several screens.
constexpr auto kLine = std::chrono::seconds(60);

// The four fields go on one line separated by spaces, in the order readAddress takes them out
// again: base URL, host, port, CA file. Extraction stops at white space, so no field may contain
// any, the file's path included.
std::string addressLine(const BackendAddress& a) {
    return a.baseUrl + " " + a.host + " " + std::to_string(a.gamePort) + " " + a.caFile;
}

BackendAddress readAddress(const std::string& line) {
    std::istringstream in(line);
    BackendAddress a;
    in >> a.baseUrl >> a.host >> a.gamePort >> a.caFile;
    return a;
}

// A player's way into the lobby: a new account, the greeting pop-ups closed.
void arrive(ScreenPlayer& p, const std::string& name, const std::string& email) {
    // Each step needs the one before: the welcome covers the lobby, signing up starts from the
    // lobby, and the daily bonus belongs to the new account. A fatal failure in one leaves this
    // function, and callers have to check for it in turn.
    ASSERT_NO_FATAL_FAILURE(p.waitForTheLobby());
    ASSERT_NO_FATAL_FAILURE(p.closeWelcome());
    ASSERT_NO_FATAL_FAILURE(p.signUp(name, email, kPassword));
    ASSERT_NO_FATAL_FAILURE(p.closeDailyBonus());
}

// The view object can exist while it is hidden, so both are tested and null means that no table is
// on screen. Ask again on each use, because leaving or expiry takes the table away.
PrivateTableShareView* table() {
    PrivateTableShareView* t = PrivateTableShareView::instance;
    return t && t->shown() ? t : nullptr;
}

// A free seat gives "" and a missing table gives a text of its own. That way a wait for an empty
// slot can't be satisfied by the whole table disappearing. Slot 0 is the first other player: the
// host finds "Gita" there and the guest finds "Hema".
std::string slotName(std::size_t slot) {
    PrivateTableShareView* t = table();
    return t ? t->privateTablePlayerShareView[slot].fullName->text() : std::string("<no table>");
}

// The guest: joins by the code the host sends, and reports what it sees.
void guestJoins(ScreenPlayer& p, Channel& host) {
    // While waiting for the line the guest's app keeps drawing frames and handling its connection,
    // because waitFor is given runUntil as the loop to wait in. The result is the rest of the
    // line, here the code itself.
    const auto code =
        host.waitFor("code ", [&](const auto& done) { return p.runUntil(done, kLine); });
    ASSERT_TRUE(code) << "no table code from the host";
    ASSERT_TRUE(p.click(p.shown("playClassicFriendButton")));
    ASSERT_TRUE(
        p.runUntil([&] { return p.shownIn("PrivateTablePlayerSeclectPanel", "joinTabButton"); }));
    p.frames(30);
    ASSERT_TRUE(p.click(p.shownIn("PrivateTablePlayerSeclectPanel", "joinTabButton")));
    ASSERT_TRUE(p.type(p.shownIn("PrivateTablePlayerSeclectPanel", "privateJoinRoomCode"), *code));
    ASSERT_TRUE(p.click(p.shownIn("PrivateTablePlayerSeclectPanel", "privateJoinRoomButton")));
    // The host's name on the first slot shows that the code led to the right table and that the
    // server's list of players has arrived.
    ASSERT_TRUE(p.runUntil([&] { return table() && slotName(0) == "Hema"; }))
        << "the guest's table does not show the host";
    EXPECT_FALSE(table()->startPrivateGame->activeSelf()) << "no Start for a guest";
    EXPECT_EQ(table()->createRoomCode->text(), *code);
    p.frames(30);
    p.save("friends-2-guest-table");
    // Sent last, after the checks and the picture, because the host starts the match once it has
    // this line, and the table would then be replaced by the board.
    host.send("joined");
}

// The guest's way to the host's table: where the backend is, a new
// account, then the code the host sends. Null when it did not get there
// (the failure is recorded).
std::unique_ptr<ScreenPlayer> guestAtTheTable(Channel& host, const std::filesystem::path& folder) {
    // A plain read, without frames, since the guest has no app yet. It can't have one before it
    // knows where the backend is.
    const auto address = host.read("backend ", kLine);
    if (!address) {
        ADD_FAILURE() << "the host did not say where the backend is";
        return nullptr;
    }
    auto p = std::make_unique<ScreenPlayer>(folder / "guest", readAddress(*address), kSecret);
    arrive(*p, "Gita", kGuest);
    // This function returns a value, so ASSERT can't be used in it. Failures recorded by the
    // helpers are looked up here instead and turned into a null result.
    if (::testing::Test::HasFatalFailure()) return nullptr;
    // The host creates its table only after this line, so the guest's sign-up does not use up the
    // code's lifetime.
    host.send("ready");
    guestJoins(*p, host);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    return p;
}

// The guest's side of the first run.
void playGuest(Channel& host, const std::filesystem::path& folder) {
    const auto guest = guestAtTheTable(host, folder);
    if (!guest) return;
    ScreenPlayer& p = *guest;
    ASSERT_TRUE(p.runUntil([&] { return BoardView::instance != nullptr; }, kLine))
        << "the host's start did not open the guest's board";
    // The room name lets the host compare the two boards. Both being open would not prove that
    // they show the same match.
    host.send("board " + p.runtime().store().get(LudoGame::Constants::PKeys::ROOM_NAME));
    // The seat is looked up anew on each call and may be null until the players are seated. The
    // board itself must already be open, as the wait above makes sure.
    const auto hostSeat = [] { return BoardView::instance->seatOfUser(kHost); };
    ASSERT_TRUE(p.runUntil([&] { return hostSeat() != nullptr; })) << "the host is not seated";
    // The text counts only while the bubble is visible, so words left in a hidden bubble are not
    // taken for a new message.
    const auto bubble = [&] {
        LudoGame::PlayerView* seat = hostSeat();
        return seat && seat->chatTextShowImage->activeInHierarchy() ? seat->chatText->text() : "";
    };
    ASSERT_TRUE(p.runUntil([&] { return bubble() == "All the best!"; }, kLine)) << "no phrase";
    // The host waits for this before sending the next message. Without the reply it could replace
    // the phrase before the guest had looked.
    host.send("saw phrase");
    ASSERT_TRUE(p.runUntil([&] { return bubble() == "good luck, friend"; }, kLine))
        << "no typed message";
    p.save("friends-4-guest-sees-the-message");
    host.send("saw text");
    ASSERT_TRUE(p.runUntil(
        [&] {
            // The node, its visibility and a picture that is set are all needed: the spot belongs
            // to the seat and is there before anything is sent.
            Node* spot = hostSeat() ? BoardView::instance->seatOfUser(kHost)->emojiImage : nullptr;
            auto* picture = spot ? spot->getComponent<platform::ui::Image>() : nullptr;
            return spot && spot->activeInHierarchy() && picture && !picture->sprite().empty();
        },
        kLine))
        << "no emoji";
    // At 1/60 second a frame this is a little over a second.
    p.frames(70);  // the flight
    p.save("friends-5-guest-sees-the-emoji");
    host.send("saw emoji");
    (void)host.waitFor("bye", [&](const auto& done) { return p.runUntil(done, kLine); });
}

// The guest's side of the second run: joins, then leaves the table.
void guestJoinsAndLeaves(Channel& host, const std::filesystem::path& folder) {
    const auto guest = guestAtTheTable(host, folder);
    if (!guest) return;
    ScreenPlayer& p = *guest;
    // Leaving asks for confirmation, so the back button only brings up the exit panel and the
    // table is still there until "yes" is pressed.
    ASSERT_TRUE(p.click(p.shownIn("PrivateTableShareView", "backButton")));
    ASSERT_TRUE(p.runUntil([&] { return p.shownIn("privatRoomExitPanel", "yesButton"); }));
    p.frames(30);
    p.save("friends-7-guest-leaving");
    ASSERT_TRUE(p.click(p.shownIn("privatRoomExitPanel", "yesButton")));
    // Three things make up having left: the table is off the screen, the stored code is cleared,
    // and the lobby can be seen. A code left in the store would still tie this player to the
    // table.
    ASSERT_TRUE(p.runUntil([&] {
        return !table() && p.runtime().store().get(LudoGame::Constants::PKeys::CODE).empty() &&
               p.shown("playClassicButton");
    })) << "leaving did not bring the guest back to the lobby";
    host.send("left");
    (void)host.waitFor("bye", [&](const auto& done) { return p.runUntil(done, kLine); });
}

// The guest is made by each test and the rest by startHost, because the guest's process has to be
// started before the backend and the host's app bring threads into this one. The host and the
// backend live in this process, and the guest is steered only by lines over its channel.
class FriendsOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the path is chosen here. It is fixed before the guest's process starts, so both
        // processes work below the same folder.
        folder = std::filesystem::temp_directory_path() / ("ludo-friends-" + server::randomHex(6));
    }
    void TearDown() override {
        // Both players go before the backend they are connected to, and the folder last, when
        // nothing has files open in it. The backend may be null if a test failed before startHost.
        guest.reset();
        host.reset();
        if (backend) backend->stop();
        backend.reset();
        std::filesystem::remove_all(folder);
    }
    // The backend in this process, told to the guest, and the host's app.
    void startHost(std::chrono::milliseconds codeLifetime = std::chrono::minutes(10)) {
        // The lifetime has to be in the settings before the backend is built from them.
        auto s = fastBackendSettings(folder / "backend", kSecret);
        s.game.lobby.privateCodeLifetime = codeLifetime;
        backend = std::make_unique<server::backend::EmbeddedBackend>(s);
        const auto started = backend->start();
        ASSERT_TRUE(started.ok()) << started.error();
        // The guest has been waiting for this line since its process began, so the guest must
        // exist before startHost is called. It is sent as soon as the backend runs, which lets
        // both players sign up side by side.
        guest->channel().send("backend " + addressLine(BackendAddress::of(*backend)));
        host =
            std::make_unique<ScreenPlayer>(folder / "host", BackendAddress::of(*backend), kSecret);
        ASSERT_NO_FATAL_FAILURE(arrive(*host, "Hema", kHost));
    }
    std::optional<std::string> fromGuest(const std::string& prefix) {
        // The host's app keeps running during the wait, so it goes on answering the server. The
        // optional holds what follows the prefix: for "ready" that is nothing, but the optional
        // itself is still set, so tests check that it is present and not that it has text.
        return guest->channel().waitFor(
            prefix, [&](const auto& done) { return host->runUntil(done, kLine); });
    }
    // Play with Friends → the first four-player game → Create Table; the code.
    std::string createTable() {
        ScreenPlayer& p = *host;
        EXPECT_TRUE(p.click(p.shown("playClassicFriendButton")));
        // The amount reads "0" until a game has been offered. Pressing play before that would ask
        // for a table without a game behind it.
        EXPECT_TRUE(p.runUntil([&] {
            return p.labelText(p.shownIn("PrivateTablePlayerSeclectPanel", "EntryAmountText")) !=
                   "0";
        })) << "no game offered for a table";
        EXPECT_TRUE(p.click(p.shownIn("PrivateTablePlayerSeclectPanel", "playButton")));
        EXPECT_TRUE(p.runUntil([&] { return table() != nullptr; })) << "no table for the host";
        // Without a table the code is empty, and the callers stop on their check for eight
        // characters.
        return table() ? table()->createRoomCode->text() : "";
    }
    // Opens the chat panel from the guest's seat.
    void openChatAt(const char* user) {
        ScreenPlayer& p = *host;
        LudoGame::PlayerView* seat = BoardView::instance->seatOfUser(user);
        ASSERT_NE(seat, nullptr);
        // The panel from the previous message may still be closing. Pressing the gift button
        // behind it would not reach the seat.
        ASSERT_TRUE(
            p.runUntil([&] { return !ScreenPlayer::shownScreen(ChatEmojiView::instance); }));
        // The gift button shows once the match has begun.
        ASSERT_TRUE(p.runUntil([&] { return seat->gift->node().activeInHierarchy(); }))
            << "the seat shows no gift button";
        ASSERT_TRUE(p.click(&seat->gift->node())) << "the gift button cannot be pressed";
        ASSERT_TRUE(p.runUntil([&] { return ScreenPlayer::shownScreen(ChatEmojiView::instance); }));
        p.frames(30);
    }
    // The amount comes from the backend's database, not from the host's screen. -1 marks a failed
    // lookup, and the entries are then left as they were. Passing a vector also returns the
    // account's ledger, with the newest row last, as the checks on back() rely on.
    server::Money chipsOfHost(std::vector<server::LedgerEntry>* entries = nullptr) {
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        EXPECT_TRUE(db) << db.error();
        if (!db) return -1;
        server::AccountStore accounts(**db, server::systemWallClock(), 1000);
        const auto account = accounts.byUserName(kHost);
        if (!account) return -1;
        if (entries)
            *entries = server::Ledger(**db, server::systemWallClock()).entriesOf(account->id);
        return account->chips;
    }

    std::filesystem::path folder;
    std::unique_ptr<PeerProcess> guest;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    std::unique_ptr<ScreenPlayer> host;
};

// The two sides move in step by messages: ready, code, joined, board, then one "saw" line for each
// thing sent, and bye at the end. Each wait names a prefix, so changing a line here means changing
// playGuest with it.
TEST_F(FriendsOnScreen, AHostAndAGuestMeetAtATableAndTalkOnTheBoard) {
    // The guest's process first, before this one starts any thread.
    guest = std::make_unique<PeerProcess>([this](Channel& c) { playGuest(c, folder); });
    ASSERT_NO_FATAL_FAILURE(startHost());
    ScreenPlayer& p = *host;
    ASSERT_TRUE(fromGuest("ready")) << "the guest did not arrive";

    const std::string code = createTable();
    ASSERT_EQ(code.size(), 8u) << code;
    EXPECT_TRUE(table()->startPrivateGame->activeSelf()) << "the host may start";
    // An invitation through the share sheet carries the code (on the
    // desktop: the clipboard, and a notice saying so).
    ASSERT_TRUE(p.click(&table()->privateTablePlayerShareView[1].shareButton->node()));
    ASSERT_TRUE(p.runUntil([&] { return !p.devices().clipboard.text()->empty(); }));
    EXPECT_NE(p.devices().clipboard.text()->find("Please Use this code \n" + code + "\n For  join"),
              std::string::npos)
        << *p.devices().clipboard.text();
    ASSERT_TRUE(p.runUntil([&] { return p.shownIn("MessageView", "okButton") != nullptr; }));
    p.frames(30);
    ASSERT_TRUE(p.click(p.shownIn("MessageView", "okButton")));
    ASSERT_TRUE(p.runUntil([&] { return !p.shown("MessageView"); }));
    // The notice has to be closed before the code goes out, because it would cover the Start
    // button needed once the guest has joined.
    guest->channel().send("code " + code);
    ASSERT_TRUE(fromGuest("joined"));
    ASSERT_TRUE(p.runUntil([&] { return slotName(0) == "Gita"; }))
        << "the host does not see the guest";
    // One guest fills one slot; a second name here would mean that the same player was listed
    // twice.
    EXPECT_EQ(slotName(1), "");
    p.frames(30);
    p.save("friends-1-host-table");

    ASSERT_TRUE(
        p.click(&table()->startPrivateGame.get()->getComponent<platform::ui::Button>()->node()));
    ASSERT_TRUE(p.runUntil([&] { return BoardView::instance != nullptr; })) << "no board";
    const auto guestRoom = fromGuest("board ");
    ASSERT_TRUE(guestRoom) << "the guest's board did not open";
    EXPECT_EQ(*guestRoom, p.runtime().store().get(LudoGame::Constants::PKeys::ROOM_NAME))
        << "the two boards are in different rooms";
    // An open board does not yet have its players, and openChatAt needs the guest's seat.
    ASSERT_TRUE(p.runUntil([&] { return BoardView::instance->seatOfUser(kGuest) != nullptr; }));

    // A phrase.
    ASSERT_NO_FATAL_FAILURE(openChatAt(kGuest));
    ASSERT_TRUE(p.click(p.shownIn("ChatEmojiView", "chatButton")));
    ASSERT_TRUE(p.runUntil([&] { return p.shownIn("ChatEmojiView", "all_the_best"); }));
    EXPECT_TRUE(p.shownIn("ChatEmojiView", "writeChatPanel")) << "typing at a private table";
    p.save("friends-3-chat-panel");
    // Pressing a phrase sends it at once, while typed text below needs the send button.
    ASSERT_TRUE(p.click(p.shownIn("ChatEmojiView", "all_the_best")));
    ASSERT_TRUE(fromGuest("saw phrase"));

    // A typed message.
    ASSERT_NO_FATAL_FAILURE(openChatAt(kGuest));
    ASSERT_TRUE(p.click(p.shownIn("ChatEmojiView", "chatButton")));
    ASSERT_TRUE(p.type(p.shownIn("ChatEmojiView", "message"), "good luck, friend"));
    ASSERT_TRUE(p.click(p.shownIn("ChatEmojiView", "sendButton")));
    ASSERT_TRUE(fromGuest("saw text"));

    // An emoji, paid in chips.
    ASSERT_NO_FATAL_FAILURE(openChatAt(kGuest));
    ASSERT_TRUE(p.click(p.shownIn("ChatEmojiView", "emojiButton")));
    LudoGame::EmojiPanal* emojis = ChatEmojiView::instance->emojiPanal.get();
    // The list comes from the server. The first item also has to be visible, because items can
    // exist before the panel shows them.
    ASSERT_TRUE(p.runUntil([&] {
        return !emojis->items.empty() && p.shownIn("ChatEmojiView", emojis->items[0].node->name());
    })) << "no emoji list";
    // A free emoji, or one not paid in coins, would leave the chips alone and the checks below
    // would prove nothing, so the first with a real price in coins is taken.
    const auto paid = std::find_if(emojis->items.begin(), emojis->items.end(), [](const auto& i) {
        return i.emoji.payType == Ludo::model::InventoryPayType::COIN && i.emoji.amount > 0;
    });
    ASSERT_NE(paid, emojis->items.end());
    // A copy, because the price and id are still needed after the panel has closed and the list
    // item may be gone.
    const Emoji emoji = paid->emoji;
    p.frames(10);
    p.save("friends-3-emoji-panel");
    // Read before the press and not assumed, so the test does not depend on how many chips a new
    // account starts with.
    const server::Money before = chipsOfHost();
    ASSERT_TRUE(p.click(p.shownIn("ChatEmojiView", paid->node->name())));
    // Once the guest has seen the emoji the server has dealt with the purchase, so the database
    // can be read without a further wait.
    ASSERT_TRUE(fromGuest("saw emoji"));
    p.frames(70);
    p.save("friends-6-host-board");

    std::vector<server::LedgerEntry> ledger;
    // The balance and the newest ledger row must tell the same story. For an emoji of 10 chips
    // bought with 1000, the account holds 990 and the row says -10 with a balance of 990 after it.
    // A price taken twice or without a row would show here.
    EXPECT_EQ(chipsOfHost(&ledger), before - server::moneyFromUnits(emoji.amount));
    ASSERT_FALSE(ledger.empty());
    EXPECT_EQ(ledger.back().reason, "emoji");
    EXPECT_EQ(ledger.back().reference, emoji.prefabId);
    EXPECT_EQ(ledger.back().amount, -server::moneyFromUnits(emoji.amount));
    EXPECT_EQ(ledger.back().balanceAfter, before - server::moneyFromUnits(emoji.amount));

    guest->channel().send("bye");
    // The guest's failures are recorded in its own process, where this test can't see them. Its
    // exit status is what brings them over, so it has to be checked.
    EXPECT_EQ(guest->finish(), 0) << "the guest's expectations failed (its output is above)";
}

TEST_F(FriendsOnScreen, AGuestLeavesAndTheCodeExpires) {
    guest = std::make_unique<PeerProcess>([this](Channel& c) { guestJoinsAndLeaves(c, folder); });
    // Six seconds have to be enough for the guest to type the code and join, yet short enough for
    // the test to wait for the expiry. The count starts with the table, and the guest is already
    // signed in by then.
    ASSERT_NO_FATAL_FAILURE(startHost(std::chrono::seconds(6)));
    ScreenPlayer& p = *host;
    ASSERT_TRUE(fromGuest("ready")) << "the guest did not arrive";
    const std::string code = createTable();
    ASSERT_EQ(code.size(), 8u) << code;
    guest->channel().send("code " + code);
    ASSERT_TRUE(fromGuest("joined"));
    ASSERT_TRUE(p.runUntil([&] { return slotName(0) == "Gita"; }));
    ASSERT_TRUE(fromGuest("left"));
    // The table must still be up with its slot empty: slotName gives a non-empty text when there
    // is no table, so a closed table would not pass.
    ASSERT_TRUE(p.runUntil([&] { return slotName(0).empty(); })) << "the guest's slot stays";
    guest->channel().send("bye");
    EXPECT_EQ(guest->finish(), 0) << "the guest's expectations failed (its output is above)";

    // Nobody starts: the code runs out and the host is told.
    auto* dialog = LudoGame::RequirePlayerNotFoundView::instance;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(p.runUntil([&] { return dialog->shown(); })) << "the code did not expire";
    EXPECT_EQ(dialog->message->text(), "The table code has expired.");
    // The app forgets the code along with the table, as it does for a guest who leaves.
    EXPECT_EQ(p.runtime().store().get(LudoGame::Constants::PKeys::CODE), "");
    p.frames(30);
    p.save("friends-8-code-expired");
    ASSERT_TRUE(p.click(p.shownIn("RequirePlayerNotFoundView", "backButton")));
    // All three are waited for, because the dialog closing alone would not show that the table
    // behind it has gone too.
    ASSERT_TRUE(
        p.runUntil([&] { return !dialog->shown() && !table() && p.shown("playClassicButton"); }));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// One player against the backend in this process.
class OnePlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ludo-one-" + server::randomHex(6));
        backend = std::make_unique<server::backend::EmbeddedBackend>(
            fastBackendSettings(folder / "backend", kSecret));
        const auto started = backend->start();
        ASSERT_TRUE(started.ok()) << started.error();
        player =
            std::make_unique<ScreenPlayer>(folder / "app", BackendAddress::of(*backend), kSecret);
        ASSERT_NO_FATAL_FAILURE(player->waitForTheLobby());
        ASSERT_NO_FATAL_FAILURE(player->closeWelcome());
        ASSERT_NO_FATAL_FAILURE(player->signUp("Hema", kHost, kPassword));
    }
    // The app goes before the backend it is connected to, and the folder after both.
    void TearDown() override {
        player.reset();
        if (backend) backend->stop();
        backend.reset();
        std::filesystem::remove_all(folder);
    }
    // Reads the stored row on a connection of its own, so a test can compare the screen with what
    // the server saved.
    server::Account account() {
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        EXPECT_TRUE(db) << db.error();
        return *server::AccountStore(**db, server::systemWallClock(), 1000).byUserName(kHost);
    }
    std::vector<server::LedgerEntry> ledger() {
        auto db = server::Database::open((folder / "backend" / "ludo.db").string());
        return server::Ledger(**db, server::systemWallClock()).entriesOf(account().id);
    }
    std::string message() {
        Node* m = player->shownIn("MessageView", "message");
        return m ? player->labelText(m) : "";
    }

    std::filesystem::path folder;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    std::unique_ptr<ScreenPlayer> player;
};

TEST_F(OnePlayer, ANewAccountClaimsItsFirstDailyBonusOnce) {
    ScreenPlayer& p = *player;
    ASSERT_NO_FATAL_FAILURE(p.waitForDailyBonus());
    p.save("bonus-1-new-account");
    // The view is hidden and shown again, not built anew, so this pointer also serves for the
    // second claim below.
    Node* popUp = &LudoGame::DailyBonusView::instance->node();
    EXPECT_EQ(p.labelText(ScreenPlayer::shown(*popUp, "day1")->childNamed("chipsText")), "+100");
    ASSERT_TRUE(p.click(ScreenPlayer::shown(*popUp, "claimReward")));
    // The new account has 1000 chips and the first day adds 100. The header is awaited because it
    // changes only after the server has granted the claim.
    ASSERT_TRUE(p.runUntil([&] { return p.labelText(p.shown("chips")) == "1100"; }))
        << "the header does not show the bonus";
    ASSERT_TRUE(
        p.runUntil([&] { return !ScreenPlayer::shownScreen(LudoGame::DailyBonusView::instance); }));
    EXPECT_EQ(message(), "") << "a granted claim shows the coins, no message";
    // The coins are in the air for a short time only, so this has to be looked at before any
    // further frames are run.
    EXPECT_NE(p.shown("Coin10"), nullptr) << "the reward coins fly to the header";
    EXPECT_EQ(account().chips, server::moneyFromUnits(1100));
    const auto rows = ledger();
    ASSERT_FALSE(rows.empty());
    // The newest row names the day of the streak and carries the bonus alone, 100, while the
    // account above holds the total of 1100.
    EXPECT_EQ(rows.back().reason, "daily bonus day 1");
    EXPECT_EQ(rows.back().amount, server::moneyFromUnits(100));

    // The bonus button again: today's step is claimed, and the server says so.
    ASSERT_TRUE(p.click(p.shown("dailyBonusButton")));
    ASSERT_NO_FATAL_FAILURE(p.waitForDailyBonus());
    // The button can still be pressed after a claim, so it is the server that has to refuse the
    // second one.
    ASSERT_TRUE(p.click(ScreenPlayer::shown(*popUp, "claimReward")));
    ASSERT_TRUE(p.runUntil([&] { return !message().empty(); }));
    EXPECT_EQ(message(), "You have already claimed today's bonus.");
    p.frames(30);
    p.save("bonus-2-claimed-twice");
    // The refusal text alone would not prove that nothing was paid; the stored balance still being
    // 1100 does.
    EXPECT_EQ(account().chips, server::moneyFromUnits(1100));
}

TEST_F(OnePlayer, TheSupportChatCarriesAStaffReplyAndShowsEachMessageOnce) {
    ScreenPlayer& p = *player;
    ASSERT_NO_FATAL_FAILURE(p.closeDailyBonus());
    p.save("support-0-lobby");
    ASSERT_TRUE(p.click(p.shown("supportButton")));
    ASSERT_TRUE(p.runUntil([&] { return p.shownIn("SupportChatView", "messageInput"); }));
    auto* view = LudoGame::SupportChatView::instance;
    // Children already marked for destruction stay in the list for a while, so they are left out;
    // otherwise old and new bubbles would be counted together when the chat is redrawn. A missing
    // container counts as 0.
    const auto bubbles = [&] {
        Node* list = view->container.get();
        std::size_t n = 0;
        for (std::size_t i = 0; list && i < list->childCount(); ++i)
            n += !list->child(i)->destroying();
        return n;
    };
    ASSERT_TRUE(p.type(p.shownIn("SupportChatView", "messageInput"), "Where are my chips?"));
    ASSERT_TRUE(p.click(p.shownIn("SupportChatView", "sendButton")));
    // The bubble is awaited, not assumed, because the message appears when it comes back from the
    // server.
    ASSERT_TRUE(p.runUntil([&] { return bubbles() == 1; })) << "the sent message did not come back";

    // The staff answer with the backend program, from another process.
    const std::string reply = std::string(LUDO_BACKEND_PROGRAM) + " --data-dir " +
                              (folder / "backend").string() + " support reply --user " + kHost +
                              " --message 'They are on their way.' > /dev/null";
    ASSERT_EQ(std::system(reply.c_str()), 0) << reply;
    // The limit is shorter than elsewhere on purpose: the open screen has to pick up the reply by
    // itself, without the player doing anything.
    ASSERT_TRUE(p.runUntil([&] { return bubbles() == 2; }, std::chrono::seconds(2)))
        << "the reply did not reach the open screen within two seconds";
    p.frames(10);
    p.save("support-1-reply");

    ASSERT_TRUE(p.click(p.shownIn("SupportChatView", "backButton")));
    // The chat must be seen closed first, or the two bubbles counted next could be those from
    // before it was reopened.
    ASSERT_TRUE(p.runUntil([&] { return !view->shown(); }));
    ASSERT_TRUE(p.click(p.shown("supportButton")));
    ASSERT_TRUE(p.runUntil([&] { return bubbles() == 2; })) << "the reopened chat is not whole";
    // Two bubbles can be there before a late repeat arrives. The extra half second gives a doubled
    // message the time to show up, and then the count is taken again.
    p.frames(30);
    EXPECT_EQ(bubbles(), 2u) << "each message once";
    // The size is checked fatally because the next lines index into the list. The order is oldest
    // first.
    ASSERT_EQ(view->messages.size(), 2u);
    EXPECT_EQ(view->messages[0].message, "Where are my chips?");
    EXPECT_EQ(view->messages[1].message, "They are on their way.");
}

}  // namespace
}  // namespace e2e
