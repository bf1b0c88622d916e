// The account's own stores on both engines (TestDatabases.h) with a clock
// the test moves: contact verification codes and the outbox they go through,
// deletion with its restore window and anonymising (the KYC records and the
// withdrawals' held money with it), social sign-in links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "server/TestDatabases.h"
#include "server/common/AccountLifecycle.h"
#include "server/common/AccountStore.h"
#include "server/common/ContactVerification.h"
#include "server/common/Database.h"
#include "server/common/KycStore.h"
#include "server/common/Ledger.h"
#include "server/common/MessageOutbox.h"
#include "server/common/SecureRandom.h"
#include "server/common/SocialAccounts.h"
#include "server/common/WithdrawalStore.h"

namespace server {
namespace {

// Each test gets an empty database with one registered account, asha. The stores are optionals
// because they need `db`, which exists only once the base SetUp has run.
class AccountStoresTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the next line would dereference a null `db` wherever the engine is not
        // available.
        if (IsSkipped() || HasFatalFailure()) return;
        accounts.emplace(*db, clock, 1000);
        outbox.emplace(*db, clock);
        auto made =
            accounts->registerAccount({"asha@example.com", "secret123", "Asha", "", "", ""});
        ASSERT_TRUE(made) << made.error();
        // A copy from the time of registration. It does not follow later changes, so tests read
        // the account again with `byId` and use this one for the id and the values before.
        asha = *made;
    }
    // Moves the clock forward; any chrono unit converts to the milliseconds `now` counts in.
    // Nothing waits for real.
    void pass(std::chrono::milliseconds time) { now += time.count(); }
    // The six digits of the last message to `to`.
    std::string lastCode(const std::string& to) {
        // The outbox lists the oldest message first, so the last one holds the newest code. The
        // result is empty when there is no message or it has no six digits in a row, and callers
        // check for that where it matters.
        const auto messages = outbox->list(to);
        if (messages.empty()) return {};
        std::smatch found;
        const std::string body = messages.back().body;
        return std::regex_search(body, found, std::regex("[0-9]{6}")) ? found.str() : "";
    }

    std::int64_t now = 1'766'400'000'000;
    // Reads the member at each call, so stores made before a `pass` see the new time as well.
    WallClock clock = [this] { return now; };
    std::optional<AccountStore> accounts;
    std::optional<MessageOutbox> outbox;
    Account asha;
};

INSTANTIATE_TEST_SUITE_P(Engines, AccountStoresTest,
                         ::testing::Values(DatabaseEngine::Sqlite, DatabaseEngine::Postgres),
                         test::engineName);

using namespace std::chrono_literals;

// Runs the whole path for both channels: `sendCode` returns a reference and puts the code in the
// outbox, and `verify` needs the two together. Both addresses differ from what the account was
// registered with, so the checks at the end show that confirming also writes the address to the
// account.
TEST_P(AccountStoresTest, AVerificationCodeGoesOutThroughTheOutboxAndConfirmsItsAddress) {
    ContactVerification codes(*db, *outbox, clock);
    for (const auto& [channel, address] :
         {std::pair{Channel::Email, std::string("asha.new@example.com")},
          std::pair{Channel::Sms, std::string("9876543210")}}) {
        SCOPED_TRACE(std::string(channelName(channel)));
        const auto reference = codes.sendCode(asha.id, channel, address);
        ASSERT_TRUE(reference) << reference.error();
        // The code is read from the message, as the player would get it; `sendCode` hands back
        // just the reference.
        const std::string code = lastCode(address);
        ASSERT_EQ(code.size(), 6u) << outbox->list(address).back().body;
        // Only a hash is kept: the code is in no column of the table.
        auto st = db->prepare("SELECT * FROM otp_codes");
        ASSERT_TRUE(st);
        while (st->step() == Statement::Step::Row) {
            // Reads each column as text, so the code would be found whatever type the column has.
            for (int column = 0; column < 8; ++column)
                EXPECT_EQ(st->text(column).find(code), std::string::npos);
        }
        EXPECT_TRUE(codes.verify(asha.id, channel, *reference, code));
        // Spent: a second use finds no code.
        EXPECT_EQ(codes.verify(asha.id, channel, *reference, code).error(),
                  ContactVerification::kNoCode);
    }
    // Read after both rounds, to see that confirming the mobile number leaves the confirmed e-mail
    // in place.
    const Account confirmed = *accounts->byId(asha.id);
    EXPECT_EQ(confirmed.email, "asha.new@example.com");
    EXPECT_TRUE(confirmed.emailVerify);
    EXPECT_EQ(confirmed.mobileNo, "9876543210");
    EXPECT_TRUE(confirmed.mobileVerify);
}

TEST_P(AccountStoresTest, WrongCodesEndACodeAndTheResendWaitHoldsThroughout) {
    ContactVerification codes(*db, *outbox, clock);
    const auto reference = codes.sendCode(asha.id, Channel::Sms, "9876543210");
    ASSERT_TRUE(reference);
    const std::string right = lastCode("9876543210");
    // The code is random, so a fixed wrong guess could happen to be right; the second value is
    // used in that case.
    const std::string wrong = right == "000000" ? "111111" : "000000";
    // Four wrong tries are answered as wrong and the fifth ends the code. After that even the
    // right digits find no code, so guessing cannot go on with the same reference.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        EXPECT_EQ(codes.verify(asha.id, Channel::Sms, *reference, wrong).error(),
                  ContactVerification::kWrongCode)
            << attempt;
    }
    EXPECT_EQ(codes.verify(asha.id, Channel::Sms, *reference, wrong).error(),
              ContactVerification::kTooManyTries);
    EXPECT_EQ(codes.verify(asha.id, Channel::Sms, *reference, right).error(),
              ContactVerification::kNoCode);
    EXPECT_FALSE(accounts->byId(asha.id)->mobileVerify);

    // The clock has stood still since the code was sent, so 179 of the 180 seconds have passed and
    // 1 is left. The code that was ended by wrong tries does not shorten the wait.
    pass(179s);
    const auto early = codes.sendCode(asha.id, Channel::Sms, "9876543210");
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), "Please wait 1 seconds before asking for a new code.");
    // The wait is per channel.
    EXPECT_TRUE(codes.sendCode(asha.id, Channel::Email, "asha@example.com"));
    // Exactly 180 seconds after the first code the wait is over: the limit itself is allowed.
    pass(1s);
    EXPECT_TRUE(codes.sendCode(asha.id, Channel::Sms, "9876543210"));
}

TEST_P(AccountStoresTest, ACodeExpiresAndAnOldReferenceIsRefused) {
    ContactVerification codes(*db, *outbox, clock);
    const auto first = codes.sendCode(asha.id, Channel::Email, "asha@example.com");
    ASSERT_TRUE(first);
    const std::string firstCode = lastCode("asha@example.com");
    // Ten minutes to the millisecond already counts as expired. It is also longer than the resend
    // wait, so the next `sendCode` goes through.
    pass(10min);
    EXPECT_EQ(codes.verify(asha.id, Channel::Email, *first, firstCode).error(),
              ContactVerification::kExpired);
    const auto second = codes.sendCode(asha.id, Channel::Email, "asha@example.com");
    ASSERT_TRUE(second);
    // The newest digits with the old reference are refused, as a code answers to its own
    // reference. The attempt does not use up the second code, which the next line still confirms.
    EXPECT_EQ(codes.verify(asha.id, Channel::Email, *first, lastCode("asha@example.com")).error(),
              ContactVerification::kNoCode);
    EXPECT_TRUE(codes.verify(asha.id, Channel::Email, *second, lastCode("asha@example.com")));
}

// The two spellings of one address differ in case from each other and from the spelling asked for,
// and both messages are found, oldest first. Without a recipient the list covers everyone.
TEST_P(AccountStoresTest, TheOutboxListsByRecipientInAnyCase) {
    ASSERT_TRUE(outbox->send(Channel::Email, "A@Example.com", "one", "first"));
    ASSERT_TRUE(outbox->send(Channel::Sms, "9876543210", "two", "second"));
    ASSERT_TRUE(outbox->send(Channel::Email, "a@example.com", "three", "third"));
    EXPECT_EQ(outbox->list(std::nullopt).size(), 3u);
    const auto toA = outbox->list("a@EXAMPLE.com");
    ASSERT_EQ(toA.size(), 2u);
    EXPECT_EQ(toA[0].body, "first");
    EXPECT_EQ(toA[1].body, "third");
    // With a limit the newest messages are kept: a limit of 1 gives the third, not the first.
    EXPECT_EQ(outbox->list(std::nullopt, 1).front().body, "third");
}

TEST_P(AccountStoresTest, ADeletedAccountComesBackWithALoginWithinThirtyDays) {
    AccountLifecycle lifecycle(*db, *accounts, clock);
    // Issued before the deletion, to show that a token already handed out stops working with it.
    const std::string token = accounts->issueToken(asha.id).value();
    ASSERT_TRUE(lifecycle.deleteAccount(asha.id));
    EXPECT_FALSE(accounts->loginByToken(token)) << "the token was not revoked";
    // The clock has not moved since the deletion, so this also checks that a revocation at exactly
    // the given time is included.
    EXPECT_EQ(accounts->revokedSince(now), std::vector<std::int64_t>{asha.id});

    // One day inside the window. The login itself restores the account, and `deletedAt` goes back
    // to -1, the value of an account that is not deleted.
    pass(std::chrono::hours(24 * 29));
    const auto back = accounts->login("asha@example.com", "secret123");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->deletedAt, -1);
    EXPECT_EQ(accounts->byId(asha.id)->deletedAt, -1);

    // The second deletion starts a new window from the present time. 30 days and 1 ms later the
    // right password no longer helps.
    ASSERT_TRUE(lifecycle.deleteAccount(asha.id));
    pass(std::chrono::hours(24 * 30) + 1ms);
    const auto late = accounts->login("asha@example.com", "secret123");
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), "This account has been deleted.");
}

TEST_P(AccountStoresTest, AnonymisingAfterTheWindowKeepsTheLedgerAndNothingThatNamesThePerson) {
    const auto folder = std::filesystem::temp_directory_path() / ("ludo-anon-" + randomHex(6));
    std::filesystem::create_directories(folder);
    // Picture and KYC files carry the account id at the start of their names. The files of 999
    // beside them must survive, so the clean-up may not simply empty the folders.
    const auto picture = folder / (std::to_string(asha.id) + "-abc.jpg");
    std::ofstream(picture) << "jpeg";
    const auto other = folder / "999-abc.jpg";
    std::ofstream(other) << "jpeg";
    const auto kycFolder = folder / "kyc";
    std::filesystem::create_directories(kycFolder);
    const std::string kycFile = std::to_string(asha.id) + "-pan-0a1b.jpg";
    std::ofstream(kycFolder / kycFile) << "jpeg";
    const auto othersKyc = kycFolder / "999-pan-0a1b.jpg";
    std::ofstream(othersKyc) << "jpeg";
    KycStore kyc(*db, clock);
    ASSERT_TRUE(kyc.submit(asha.id, KycKind::Pan, std::nullopt,
                           platform::codec::Json{{"pan_number", "ABCDE1234F"}}, kycFile));
    Ledger ledger(*db, clock);
    // Gives the account a ledger entry and a balance, to check that the money records outlast the
    // personal data.
    ASSERT_TRUE(ledger.change(asha.id, Wallet::Chips, 5000, "test", ""));
    ContactVerification codes(*db, *outbox, clock);
    // Leaves a message to the account's address in the outbox, which must go too since it names
    // the person.
    ASSERT_TRUE(codes.sendCode(asha.id, Channel::Email, "asha@example.com"));
    AccountLifecycle lifecycle(*db, *accounts, clock);
    ASSERT_TRUE(lifecycle.deleteAccount(asha.id));

    const PersonalFiles files{folder, kycFolder};
    // One second short of the window, so nothing may be touched yet. The 2 seconds that follow put
    // the clock 1 second past it, and the account is then anonymised once.
    pass(std::chrono::hours(24 * 30) - 1s);
    EXPECT_EQ(*lifecycle.anonymiseExpired(files), 0);
    EXPECT_TRUE(std::filesystem::exists(kycFolder / kycFile)) << "gone inside the window";
    pass(2s);
    EXPECT_EQ(*lifecycle.anonymiseExpired(files), 1);
    // The account still has its row, so a further round must recognise it as done and count 0.
    EXPECT_EQ(*lifecycle.anonymiseExpired(files), 0) << "anonymised twice";

    const Account gone = *accounts->byId(asha.id);
    // The name is built from the id, so it stays unique, and it frees the old user name, which
    // `byUserName` no longer finds.
    EXPECT_EQ(gone.userName, "deleted-" + std::to_string(asha.id));
    EXPECT_EQ(gone.email, "");
    EXPECT_EQ(gone.fullName, "Deleted player");
    EXPECT_TRUE(gone.blocked);
    // `asha.chips` is the balance at registration; the 5000 from the ledger come on top, and
    // anonymising leaves the sum alone.
    EXPECT_EQ(gone.chips, asha.chips + 5000) << "the balance went";
    EXPECT_EQ(ledger.entriesOf(asha.id).size(), 1u);
    EXPECT_TRUE(outbox->list("asha@example.com").empty());
    EXPECT_FALSE(accounts->login("asha@example.com", "secret123"));
    EXPECT_FALSE(accounts->byUserName("asha@example.com"));
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_FALSE(kyc.find(asha.id, KycKind::Pan)) << "the KYC record stayed";
    EXPECT_FALSE(std::filesystem::exists(kycFolder / kycFile));
    EXPECT_TRUE(std::filesystem::exists(othersKyc));
    std::filesystem::remove_all(folder);
}

// A deleted account's withdrawals: one still pending is cancelled, its held
// money back in the winnings through the ledger; one a reviewer has taken on
// keeps the account (and the bank record it is paid into) as it is until
// the reviewer pays or rejects it. No money goes missing either way.
TEST_P(AccountStoresTest, AnonymisingGivesPendingWithdrawalsBackAndWaitsForOnesUnderReview) {
    Ledger ledger(*db, clock);
    ASSERT_TRUE(ledger.change(asha.id, Wallet::Cash, moneyFromUnits(1000), "prize", "m1"));
    KycStore kyc(*db, clock);
    ASSERT_TRUE(kyc.submit(asha.id, KycKind::Bank, std::nullopt, platform::codec::Json::object(),
                           std::to_string(asha.id) + "-bank-1.jpg"));
    WithdrawalStore withdrawals(*db, clock);
    // Both requests move money from cash to held: 1000 becomes 500 cash and 500 held. `process`
    // then takes on the one of 200, while the one of 300 stays pending.
    const auto pending = withdrawals.request(asha.id, moneyFromUnits(300));
    const auto reviewed = withdrawals.request(asha.id, moneyFromUnits(200));
    ASSERT_TRUE(pending && reviewed);
    ASSERT_TRUE(withdrawals.process(reviewed->id, "taken on"));
    AccountLifecycle lifecycle(*db, *accounts, clock);
    ASSERT_TRUE(lifecycle.deleteAccount(asha.id));
    // Compares the balances stored on the account with the sums of its ledger entries, so money
    // moved without an entry, or an entry without the move, fails here. Returns the account for
    // further checks.
    const auto balancesMatchTheLedger = [&] {
        const Account a = *accounts->byId(asha.id);
        EXPECT_EQ(a.cash, ledger.total(asha.id, Wallet::Cash));
        EXPECT_EQ(a.held, ledger.total(asha.id, Wallet::Held));
        return a;
    };

    const auto folder = std::filesystem::temp_directory_path() / ("ludo-anon-" + randomHex(6));
    // Neither folder is created, so the rounds also have to cope with folders that are not there.
    const PersonalFiles files{folder / "image", folder / "kyc"};
    pass(std::chrono::hours(24 * 30) + 1s);
    // The window is over, but one request under review holds back the whole account: the pending
    // request, the bank record and the e-mail all stay as they are.
    EXPECT_EQ(*lifecycle.anonymiseExpired(files), 0) << "a withdrawal is under review";
    EXPECT_EQ(withdrawals.find(pending->id)->status, WithdrawalStore::kPending);
    EXPECT_TRUE(kyc.find(asha.id, KycKind::Bank)) << "the bank record it is paid into went";
    EXPECT_EQ(accounts->byId(asha.id)->email, "asha@example.com");

    // Paying takes the 200 out of held and leaves 300 there. With no request under review any
    // more, the next round cancels the pending one and finishes the account.
    ASSERT_TRUE(withdrawals.pay(reviewed->id, "paid"));
    EXPECT_EQ(*lifecycle.anonymiseExpired(files), 1);
    const Withdrawal cancelled = *withdrawals.find(pending->id);
    EXPECT_EQ(cancelled.status, WithdrawalStore::kCancelled);
    EXPECT_EQ(cancelled.remark, kDeletedAccountRemark);
    const Account gone = balancesMatchTheLedger();
    EXPECT_EQ(gone.held, 0);
    EXPECT_EQ(gone.cash, moneyFromUnits(800)) << "1000 won, 200 paid out, 300 given back";
    // The entry carries the reference of the withdrawal, so the returned money can be traced to
    // its request.
    EXPECT_TRUE(ledger.hasEntry(asha.id, "withdrawal returned", withdrawalReference(pending->id)));
    EXPECT_FALSE(kyc.find(asha.id, KycKind::Bank));
    EXPECT_EQ(*lifecycle.anonymiseExpired(files), 0);
    // A cancelled request must not be returned again, or the cash would grow to 1100.
    EXPECT_EQ(balancesMatchTheLedger().cash, moneyFromUnits(800)) << "given back twice";
}

TEST_P(AccountStoresTest, ASocialIdentityOpensOneAccountAndNeverTakesOverAnother) {
    SocialAccounts social(*db, *accounts, clock, 100000);
    // An identity is the provider, its id for the person, the e-mail, whether the provider
    // confirmed that e-mail, and the full name. A confirmed e-mail that is still free becomes the
    // user name.
    const SocialIdentity rohan{"GOOGLE", "sub-1", "rohan@example.com", true, "Rohan Mehta"};
    const auto first = social.signIn(rohan, {"device-1", "", ""});
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->userName, "rohan@example.com");
    EXPECT_TRUE(first->emailVerify);
    EXPECT_EQ(first->fullName, "Rohan Mehta");
    // The starting chips are the amount handed to `SocialAccounts`, and opening the account leaves
    // one ledger entry.
    EXPECT_EQ(first->chips, 100000);
    EXPECT_EQ(Ledger(*db, clock).entriesOf(first->id).size(), 1u);
    // The second sign-in comes without device details and still finds the same account.
    const auto again = social.signIn(rohan, {});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first->id);

    struct Case {
        const char* name;
        SocialIdentity identity;
        std::string userName;
    };
    // Where the e-mail cannot be used, the user name is made of the provider in lower case and its
    // id, such as "facebook:77". The first case matters most: joining accounts by e-mail would let
    // a social sign-in open asha's account.
    const Case cases[] = {
        {"an e-mail another account has",
         {"FACEBOOK", "77", "asha@example.com", true, "Not Asha"},
         "facebook:77"},
        {"an e-mail the provider did not confirm",
         {"GOOGLE", "sub-2", "free@example.com", false, "Free"},
         "google:sub-2"},
        {"no e-mail", {"FACEBOOK", "78", "", false, ""}, "facebook:78"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = social.signIn(c.identity, {});
        ASSERT_TRUE(made) << made.error();
        EXPECT_NE(made->id, asha.id);
        EXPECT_EQ(made->userName, c.userName);
        // Holds for the first case too, although the provider confirmed that e-mail: the address
        // belongs to another account, so it is not marked as verified on this one.
        EXPECT_FALSE(made->emailVerify);
    }

    // A deleted social account comes back when its identity signs in.
    ASSERT_TRUE(AccountLifecycle(*db, *accounts, clock).deleteAccount(first->id));
    // One day is well inside the 30-day window, so signing in restores the same account instead of
    // opening a new one.
    pass(std::chrono::hours(24));
    const auto restored = social.signIn(rohan, {});
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(restored->id, first->id);
    EXPECT_EQ(restored->deletedAt, -1);
}

}  // namespace
}  // namespace server
