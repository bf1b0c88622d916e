// Every reply of the web server read with the app's own record reader: no
// key of a wrong type (the reader logs each as "does not fit"), and the
// values the app relies on come through.

#include <gtest/gtest.h>

#include <mutex>

#include "platform/core/Log.h"
#include "server/web/WebServerFixture.h"
#include "session/model/AccountRecords.h"
#include "session/model/AdRecords.h"
#include "session/model/RecordJson.h"
#include "session/model/StoreRecords.h"
#include "session/model/WebRecords.h"

namespace webtest {
namespace {

namespace model = Ludo::model;

// Collects the record reader's complaints while a test runs. The log sink installed in SetUp keeps
// just the lines that contain "does not fit", and a test compares `misfits()` with an empty list
// once it has read its replies. A wrong type therefore fails the test even in a field that no
// expectation looks at.
class WebRecordsTest : public WebServerFixture {
  protected:
    void SetUp() override {
        // The server starts before the sink is set, so log lines from the start-up are not
        // collected.
        WebServerFixture::SetUp();
        platform::Log::setEnabled(true);
        platform::Log::setSink([this](platform::Log::Level, std::string_view text) {
            std::lock_guard lock(mutex_);
            if (text.find("does not fit") != std::string_view::npos) misfits_.emplace_back(text);
        });
    }
    void TearDown() override {
        // The sink holds `this` and the log is global, so it has to be taken out before the
        // fixture object is destroyed.
        platform::Log::setSink({});
        platform::Log::setEnabled(false);
        WebServerFixture::TearDown();
    }
    // Returns a copy made under the lock, so the caller can compare it while the sink may still be
    // adding lines.
    std::vector<std::string> misfits() {
        std::lock_guard lock(mutex_);
        return misfits_;
    }
    // Guards `misfits_`, since the sink runs on whichever thread writes the log line.
    std::mutex mutex_;
    std::vector<std::string> misfits_;
};

TEST_F(WebRecordsTest, RepliesReadAsTheAppsRecords) {
    auto [account, token] = makeAccount("records@example.com");
    // The amount must come back unchanged as the profile's `diamondAmount` (30.0f below), so the
    // profile is read before anything is bought.
    give(account.id, server::Wallet::Diamond, 30);

    const auto settings =
        model::readJson<model::GameSettingData>(client_->get("/api/v1/appsetting").json);
    EXPECT_TRUE(settings.status);
    ASSERT_TRUE(settings.data);
    ASSERT_EQ(settings.data->servers.size(), 1u);
    EXPECT_EQ(settings.data->servers[0].tcp, 7999);

    const auto profile = model::readJson<model::ApiBase>(
        client_->post("/api/v1/user/profile", {{"token", token}}).json);
    // Read in two steps: `ApiBase` takes the envelope and leaves `data` as JSON, which is then
    // read as the record that this address returns.
    const auto user = model::readJson<model::User>(profile.data);
    EXPECT_EQ(user.id, account.id);
    EXPECT_FLOAT_EQ(user.diamondAmount, 30.0f);

    const auto items =
        model::readJson<model::InventoryData>(client_->get("/api/v1/inventory/all").json);
    ASSERT_FALSE(items.data.empty());
    EXPECT_EQ(items.data[0].type, model::InventoryType::THEAM);
    const auto one = model::readJson<model::ApiBase>(client_->get("/api/v1/inventory/2").json);
    EXPECT_EQ(model::readJson<model::Inventory>(one.data).payType,
              model::InventoryPayType::DIAMOND);

    // One purchase is refused and one succeeds, so the list of purchases below must hold exactly
    // one entry.
    ASSERT_EQ(client_->post("/api/v1/inventory/buy/3", {{"token", token}}).json["status"], false);
    ASSERT_EQ(client_->post("/api/v1/inventory/buy/2", {{"token", token}}).json["status"], true);
    const auto owned = model::readJson<model::ApiBase>(
        client_->post("/api/v1/inventory/purchased", {{"token", token}}).json);
    const auto list = model::readJson<std::vector<model::InventoryBuy>>(owned.data);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(list[0].expireAt);
    // At least 1000 days ahead: 1000 * 86'400'000 ms is 86'400'000'000, which does not fit in 32
    // bits, hence the LL. The expiry is compared with the real clock, as this fixture sets none of
    // its own.
    EXPECT_GT(list[0].expireAt->ms, server::systemWallClock()() + 1000LL * 86'400'000);

    const auto emoji = model::readJson<model::ApiBase>(client_->get("/api/v1/emoji/all").json);
    EXPECT_FALSE(model::readJson<std::vector<Emoji>>(emoji.data).empty());
    const auto waterfall = model::readJson<WaterfallRes>(
        client_->get("/adsapi/v1/ads/waterfall-setting/app?winner=False&min10Spend=False").json);
    EXPECT_TRUE(waterfall.status);
    ASSERT_EQ(waterfall.data.size(), 1u);
    const auto welcome =
        model::readJson<model::WelcomPopUpData>(client_->get("/api/v1/welcome").json);
    EXPECT_FALSE(welcome.data.empty());

    // The length of 9 counts the four opening bytes of a JPEG and the five characters of " jpeg".
    // The space also ends the last hex escape.
    const auto upload = model::readJson<model::UploadImageData>(
        client_
            ->multipart("/api/v1/profileimageupdate", {{"token", token}, {"t", "1"}}, "1.jpg",
                        std::string("\xFF\xD8\xFF\xE0 jpeg", 9))
            .json);
    EXPECT_TRUE(upload.status);

    // No account was given this token. The refusal is read with the same envelope as a success, so
    // its keys are checked for type too.
    const auto refused = model::readJson<model::ApiBase>(
        client_->post("/api/v1/user/profile", {{"token", "gone"}}).json);
    EXPECT_FALSE(refused.status);
    EXPECT_EQ(refused.code, 403);

    // Has to stay last, because each `readJson` above may add a line. Comparing whole lists
    // instead of sizes makes a failure print the offending log lines.
    EXPECT_EQ(misfits(), std::vector<std::string>{});
}

}  // namespace
}  // namespace webtest
