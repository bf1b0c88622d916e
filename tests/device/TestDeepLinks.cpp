// The app's own links: which texts are links of the app and what they
// carry, a referral link's codes stored for the next sign-up, a refused
// link told to the player, and the walk of a table link into the
// private-table join on the fake clock (a guest logs in first).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ShellWorld.h"
#include "device/links/AppLink.h"
#include "device/links/DeepLinkManager.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {
namespace {

// The rows fix the rules: the scheme ignores case while the code keeps its own; parameters may
// come in either order; a referral code is digits only; a repeated code, a percent escape or a
// quote turns the whole link down.
TEST(AppLink, ReadsTheAppsLinksAndNothingElse) {
    const struct {
        const char* url;
        const char* read;  // "join CODE", "refer ID AGENT", or "" for no app link
    } rows[] = {
        {"ludotavolin://join?code=ABCD2345", "join ABCD2345"},
        {"LudoTavolin://join/?code=abcd2345", "join abcd2345"},
        {"ludotavolin://refer?code=42", "refer 42 "},
        {"ludotavolin://refer?code=42&agent=AG-7_x", "refer 42 AG-7_x"},
        {"ludotavolin://refer?agent=AG7&code=42", "refer 42 AG7"},
        {"ludotavolin://refer?code=4x2", ""},
        {"ludotavolin://refer?code=42&agent=a%20b", ""},
        {"ludotavolin://refer?code=42&code=43", ""},
        {"ludotavolin://join?code=", ""},
        {"ludotavolin://join?code=AB'CD", ""},
        {"ludotavolin://join", ""},
        {"ludotavolin://wallet?code=1", ""},
        {"https://example.com/join?code=ABCD2345", ""},
        {"ludotavolin:join?code=ABCD2345", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        // read stays empty when there is no link. A referral without an agent reads "refer 42 ",
        // with the trailing space that the joining of the pieces leaves.
        const auto link = readAppLink(row.url);
        std::string read;
        if (link) {
            if (const auto* join = std::get_if<JoinTableLink>(&*link)) read = "join " + join->code;
            if (const auto* refer = std::get_if<ReferralLink>(&*link))
                read = "refer " + refer->referrer + " " + refer->agent;
        }
        EXPECT_EQ(read, row.read) << row.url;
    }
    EXPECT_EQ(referralAppLink("42"), "ludotavolin://refer?code=42");
}

struct RecordingLobby {
    bool ready = false;
    bool signedIn = false;
    std::vector<std::string> calls;
    std::vector<std::string> messages;

    // The hooks capture this and read the flags at call time, so a test can change them midway.
    // Their order is ready, signed in, open friends, join by code, tell the player.
    DeepLinkManager::Lobby hooks() {
        return {[this] { return ready; }, [this] { return signedIn; },
                [this] { calls.push_back("friends"); },
                [this](const std::string& code) { calls.push_back("join " + code); },
                [this](std::string_view m) { messages.emplace_back(m); }};
    }
};

class DeepLinkTest : public ::testing::Test {
  protected:
    test::ShellWorld world;
    RecordingLobby lobby;
    // Declared last, because it is built from the world and the lobby's hooks and has to be
    // destroyed before them.
    DeepLinkManager links{world.loop.scheduler(), world.store, lobby.hooks()};
};

TEST_F(DeepLinkTest, HoldsTheLastLinkAndOneManagerTakesTheInstance) {
    EXPECT_EQ(links.deeplinkURL(), "[none]");
    EXPECT_EQ(DeepLinkManager::instance, &links);
    {
        // A second manager neither takes over the instance nor clears it when it is destroyed.
        DeepLinkManager second{world.loop.scheduler(), world.store, lobby.hooks()};
        EXPECT_EQ(DeepLinkManager::instance, &links);
    }
    EXPECT_EQ(DeepLinkManager::instance, &links);
    links.onDeepLinkActivated("ludotavolin://refer?code=7");
    EXPECT_EQ(links.deeplinkURL(), "ludotavolin://refer?code=7");
}

TEST_F(DeepLinkTest, AReferralLinkStoresTheCodesForTheNextSignUp) {
    links.onDeepLinkActivated("ludotavolin://refer?code=42&agent=AG7");
    EXPECT_EQ(world.store.get(Constants::PKeys::ReferCode), "42");
    EXPECT_EQ(world.store.get(Constants::PKeys::AgentCode), "AG7");
    // A later link without an agent keeps the agent's code.
    links.onDeepLinkActivated("ludotavolin://refer?code=43");
    EXPECT_EQ(world.store.get(Constants::PKeys::ReferCode), "43");
    EXPECT_EQ(world.store.get(Constants::PKeys::AgentCode), "AG7");
    EXPECT_TRUE(lobby.messages.empty());
}

TEST_F(DeepLinkTest, ALinkThatIsNotTheAppsIsToldAndChangesNothing) {
    // "1;DROP" is not all digits, so the link is refused with one message and no code is stored.
    // The five seconds show that no lobby call was scheduled for later either.
    links.onDeepLinkActivated("ludotavolin://refer?code=1;DROP");
    EXPECT_EQ(lobby.messages.size(), 1u);
    EXPECT_EQ(world.store.get(Constants::PKeys::ReferCode), "");
    world.advance(5);
    EXPECT_TRUE(lobby.calls.empty());
}

TEST_F(DeepLinkTest, ATableLinkWaitsForTheLobbyThenJoinsWithItsCode) {
    lobby.signedIn = true;
    links.onDeepLinkActivated("ludotavolin://join?code=ABCD2345");
    world.advance(3);
    EXPECT_TRUE(lobby.calls.empty()) << "no lobby yet";
    lobby.ready = true;  // seen at the next one-second look
    // Two steps with a gap: 0.3 s after the lobby is ready the friends hook has been called, and
    // by 0.8 s the join has followed with the code.
    world.advance(0.3);
    EXPECT_EQ(lobby.calls, std::vector<std::string>{"friends"});
    world.advance(0.5);
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"friends", "join ABCD2345"}));
}

TEST_F(DeepLinkTest, AGuestLogsInFirstAndTheJoinFollows) {
    lobby.ready = true;
    links.onDeepLinkActivated("ludotavolin://join?code=ZZZZ9999");
    world.advance(5);
    // One call in five seconds: the guest is sent there once, not again at later looks.
    EXPECT_EQ(lobby.calls, std::vector<std::string>{"friends"}) << "the lobby asks to log in";
    lobby.signedIn = true;
    // Signing in leads to a second friends call before the join, so the full record has friends
    // twice.
    world.advance(2);
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"friends", "friends", "join ZZZZ9999"}));
}

TEST_F(DeepLinkTest, ATableLinkGivesUpWhenTheLobbyNeverComes) {
    links.onDeepLinkActivated("ludotavolin://join?code=ABCD2345");
    // The wait runs out while the lobby is not ready. Making it ready and signed in afterwards
    // must not bring the old link back.
    world.advance(DeepLinkManager::kJoinPatience + 5);
    lobby.ready = lobby.signedIn = true;
    world.advance(5);
    EXPECT_TRUE(lobby.calls.empty());
}

}  // namespace
}  // namespace LudoGame
