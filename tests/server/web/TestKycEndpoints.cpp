// The KYC endpoints: the server's checks of every field with their
// messages, photos that must be pictures of a sensible size, kept outside
// the public folder and fetched only through the short-lived address the
// owner is given, and records that stay as they are once approved. A
// refused submission stores nothing.

#include <gtest/gtest.h>

#include "server/common/KycStore.h"
#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

// Filler behind the JPEG opening bytes, 204 bytes in all and so well under the 4096 byte limit set
// in adjust. It cannot be decoded as an image, yet the tests expect it to be accepted, so they
// count on a check of the leading bytes alone.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'j');

// A PAN form that passes every check, which lets a test break one field at a time. The number is
// in lower case and is expected back as ABCDE1234F, so each accepted form also goes through that
// conversion.
Pairs panFields(const std::string& token) {
    return {{"token", token},
            {"idCard.id", "1"},
            {"nameOnId", "Asha Verma"},
            {"number", "abcde1234f"},
            {"dobOnId", "07/03/1990"}};
}

// The valid bank form. Its bank id 2 is expected to read back with the name "HDFC Bank", and the
// 12 digit account number lies inside the allowed 9 to 18.
Pairs bankFields(const std::string& token) {
    return {{"token", token},
            {"bank.id", "2"},
            {"acHolderName", "Asha Verma"},
            {"accountNumber", "001234567890"},
            {"ifsc", "HDFC0001234"}};
}

// Takes the fields by value, so the caller's form is untouched and calls can be nested to change
// several fields. The first entry with the key is replaced.
Pairs with(Pairs fields, const std::string& key, const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == key) {
            // v refers to the element inside fields, so this assignment changes the form that is
            // returned.
            v = value;
            return fields;
        }
    // A key the form lacks is added at the end. The tests use this for "id", which names an
    // existing record.
    fields.emplace_back(key, value);
    return fields;
}

class KycEndpointsTest : public WebServerFixture {
  protected:
    // Small enough that a 5003 byte photo goes over the limit, while the 204 byte kJpeg still
    // fits.
    void adjust(server::web::WebServerSettings& s) override { s.maxUploadBytes = 4096; }
    void SetUp() override {
        WebServerFixture::SetUp();
        std::tie(player_, token_) = makeAccount("asha@example.com");
    }

    // Empty bytes also clear the file name, which is how a form without a photo is sent. Otherwise
    // the name is "1.png" even for kJpeg, so a successful submission shows that the extension need
    // not match the content.
    Reply sendPan(const Pairs& fields, const std::string& bytes = kJpeg) {
        return client_->multipart("/api/v1/kycid/handler", fields, bytes.empty() ? "" : "1.png",
                                  bytes);
    }
    Reply sendBank(const Pairs& fields, const std::string& bytes = kJpeg) {
        return client_->multipart("/api/v1/kycbank/handler", fields, bytes.empty() ? "" : "1.png",
                                  bytes);
    }
    // Returns the whole reply. The records are in its "data" array, which is empty while nothing
    // has been accepted for the account.
    Json readPan() { return client_->post("/api/v1/getkycid", {{"token", token_}}).json; }
    Json readBank() { return client_->post("/api/v1/getkycbank", {{"token", token_}}).json; }

    // Counts the entries of the private photo folder on disk, so a file left behind by a refused
    // or replaced submission shows up in the number.
    std::size_t storedPhotos() const {
        std::size_t n = 0;
        // With an error code the iterator does not throw for a folder that cannot be opened but
        // starts at its end, so a folder that does not exist yet counts as 0.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder_ / "kyc", ec)) {
            (void)e;
            ++n;
        }
        return n;
    }
    // Turns a full address into the path that raw expects. The base address is taken to end with a
    // slash, which is why one is put back in front. A foreign address is only recorded as a
    // failure here and the test goes on.
    std::string pathOf(const std::string& address) const {
        const std::string base = server_->baseUrl();
        EXPECT_EQ(address.rfind(base, 0), 0u) << address;
        return "/" + address.substr(base.size());
    }

    // The account that SetUp creates for each test: requests identify it by token_, direct reviews
    // by player_.id.
    server::Account player_;
    std::string token_;
};

TEST_F(KycEndpointsTest, EachFieldIsCheckedWithAClearMessage) {
    struct Case {
        // Chooses the form and the endpoint: true for the PAN form, false for the bank form.
        bool pan;
        std::string key;
        std::string value;
        std::string message;
    };
    // Several values have the right shape but are still wrong: 31/02/1990 is no calendar day, and
    // 1899 and 2999 lie outside the accepted years. "12345678" is one digit short. HDFC1001234 has
    // a 1 where the fifth character must be 0, and HDF00001234 has a digit among the four leading
    // letters.
    const Case cases[] = {
        {true, "nameOnId", "  ", "Please Enter name from Pan Card!"},
        {true, "dobOnId", "7/3/1990", "as DD/MM/YYYY"},
        {true, "dobOnId", "31/02/1990", "as DD/MM/YYYY"},
        {true, "dobOnId", "07/03/1899", "as DD/MM/YYYY"},
        {true, "dobOnId", "07/03/2999", "as DD/MM/YYYY"},
        {true, "number", "ABCD12345F", "valid PAN number"},
        {true, "number", "ABCDE1234", "valid PAN number"},
        {true, "idCard.id", "2", "Only a PAN card"},
        {false, "bank.id", "0", "Please select Bank name!"},
        {false, "bank.id", "17", "Please select Bank name!"},
        {false, "acHolderName", "", "Please Enter account holder name!"},
        {false, "accountNumber", "12345678", "9 to 18 digits"},
        {false, "accountNumber", "1234-5678-90", "9 to 18 digits"},
        {false, "ifsc", "HDFC1001234", "valid IFSC code"},
        {false, "ifsc", "HDF00001234", "valid IFSC code"},
    };
    for (const Case& c : cases) {
        // Only one field differs from a valid form and the photo is good, so the refusal must come
        // from that field.
        const Reply r = c.pan ? sendPan(with(panFields(token_), c.key, c.value))
                              : sendBank(with(bankFields(token_), c.key, c.value));
        // The default is true, so a reply without a status counts as a failure of the test and not
        // as a refusal.
        EXPECT_FALSE(r.json.value("status", true)) << c.key << "=" << c.value;
        EXPECT_NE(r.json.value("message", "").find(c.message), std::string::npos)
            << c.key << "=" << c.value << ": " << r.json.value("message", "");
    }
    // Checked once after all rows: a single wrongly stored submission among them would show here.
    EXPECT_TRUE(readPan()["data"].empty());
    EXPECT_TRUE(readBank()["data"].empty());
    EXPECT_EQ(storedPhotos(), 0u);
}

TEST_F(KycEndpointsTest, APhotoMustBeAPictureOfSensibleSize) {
    // The eight byte PNG signature with filler behind it. It is sent last, to show that the
    // refusals before it do not block a good photo.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'p');
    struct Case {
        std::string bytes;
        std::string message;
    };
    // The last row begins with the JPEG bytes, so its size of 5003 is the only reason to refuse
    // it. The first row has no bytes and is therefore sent without a file name.
    const Case cases[] = {
        {"", "Please select Pan Card Image!"},
        {"GIF89a" + std::string(100, 'g'), "must be a JPEG or PNG"},
        {"<script>alert(1)</script>", "must be a JPEG or PNG"},
        {std::string("\xFF\xD8\xFF", 3) + std::string(5000, 'x'), "too large"},
    };
    for (const Case& c : cases) {
        const Reply r = sendPan(panFields(token_), c.bytes);
        EXPECT_FALSE(r.json.value("status", true));
        EXPECT_NE(r.json.value("message", "").find(c.message), std::string::npos)
            << r.json.value("message", "");
    }
    EXPECT_TRUE(readPan()["data"].empty());
    EXPECT_EQ(storedPhotos(), 0u);
    // Here the default is false, so a reply without a status cannot pass as a success.
    EXPECT_TRUE(sendPan(panFields(token_), png).json.value("status", false));
    EXPECT_EQ(storedPhotos(), 1u);
}

TEST_F(KycEndpointsTest, SubmittedDetailsReadBackWithAPhotoOnlyTheirAddressOpens) {
    const Reply sent = sendPan(panFields(token_));
    ASSERT_TRUE(sent.json.value("status", false)) << sent.body;
    EXPECT_EQ(sent.json.value("code", 0), 200);
    const Json pan = readPan()["data"];
    ASSERT_EQ(pan.size(), 1u);
    EXPECT_EQ(pan[0]["nameOnId"], "Asha Verma");
    EXPECT_EQ(pan[0]["number"], "ABCDE1234F");
    EXPECT_EQ(pan[0]["dobOnId"], "07/03/1990");
    EXPECT_EQ(pan[0]["status"], 0);
    EXPECT_EQ(pan[0]["idCard"]["id"], 1);

    // pathOf also checks that the address points to this server.
    const std::string photo = pathOf(pan[0]["image"]);
    EXPECT_EQ(photo.find("/upload/"), std::string::npos);
    const Reply fetched = client_->raw("GET", photo, {}, "", "");
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, kJpeg);
    // Not under the public folder, and not without its signature.
    const std::string file = photo.substr(11, photo.find('?') - 11);
    // file is the bare name: 11 is the length of "/kyc/image/", and the name ends before the
    // question mark.
    EXPECT_EQ(client_->raw("GET", "/upload/" + file, {}, "", "").status, 404);
    EXPECT_EQ(client_->raw("GET", "/kyc/image/" + file, {}, "", "").status, 404);
    std::string forged = photo;
    // The signature ends the address, so this changes its last character. A 0 becomes 1 and
    // anything else becomes 0, so the result always differs from the original.
    forged.back() = forged.back() == '0' ? '1' : '0';
    EXPECT_EQ(client_->raw("GET", forged, {}, "", "").status, 404);
    // Keeps the real signature but moves the expiry far into the future. The 404 shows that the
    // signature covers the expiry too.
    EXPECT_EQ(client_
                  ->raw("GET",
                        "/kyc/image/" + file +
                            "?e=9999999999999&s=" + photo.substr(photo.find("&s=") + 3),
                        {}, "", "")
                  .status,
              404);

    // Another player's read shows nothing of it.
    const auto [other, otherToken] = makeAccount("other@example.com");
    EXPECT_TRUE(client_->post("/api/v1/getkycid", {{"token", otherToken}}).json["data"].empty());
}

TEST_F(KycEndpointsTest, ADeclinedRecordIsSentAgainWithoutAPhotoAndAnApprovedOneStays) {
    ASSERT_TRUE(sendBank(bankFields(token_)).json.value("status", false));
    // A second store on the server's own database, used to play the reviewer. The server must see
    // its changes on the next request.
    server::KycStore reviews(*db_, server::systemWallClock());
    ASSERT_TRUE(reviews.review(player_.id, server::KycKind::Bank, server::KycReview::Decline,
                               "The passbook is not readable."));
    Json bank = readBank()["data"][0];
    EXPECT_EQ(bank["status"], 1);
    EXPECT_EQ(bank["remark"], "The passbook is not readable.");
    EXPECT_EQ(bank["bank"]["bankName"], "HDFC Bank");

    // Sent again with its id and no new photo: the stored photo stays.
    const std::string id = std::to_string(bank["id"].get<int>());
    // The inner call appends the id and the outer one replaces the code, in lower case to check
    // the conversion again. The empty last argument leaves the photo out.
    const Reply again =
        sendBank(with(with(bankFields(token_), "id", id), "ifsc", "sbin0001234"), "");
    ASSERT_TRUE(again.json.value("status", false)) << again.body;
    bank = readBank()["data"][0];
    // Sending the record again puts it back to status 0 and clears the remark of the earlier
    // review.
    EXPECT_EQ(bank["status"], 0);
    EXPECT_EQ(bank["remark"], "");
    EXPECT_EQ(bank["ifsc"], "SBIN0001234");
    EXPECT_FALSE(bank["image"].get<std::string>().empty());
    EXPECT_EQ(storedPhotos(), 1u);
    // A new photo replaces the old file.
    ASSERT_TRUE(sendBank(with(bankFields(token_), "id", id)).json.value("status", false));
    EXPECT_EQ(storedPhotos(), 1u);

    ASSERT_TRUE(reviews.review(player_.id, server::KycKind::Bank, server::KycReview::Approved, ""));
    // This form carries a photo as well, so the count below also shows that a refused edit leaves
    // no new file.
    const Reply edit =
        sendBank(with(with(bankFields(token_), "id", id), "acHolderName", "Someone Else"));
    EXPECT_FALSE(edit.json.value("status", true));
    EXPECT_NE(edit.json.value("message", "").find("approved and can no longer be changed"),
              std::string::npos);
    EXPECT_EQ(readBank()["data"][0]["acHolderName"], "Asha Verma");
    EXPECT_EQ(storedPhotos(), 1u);
    // Approval is final for the reviewer too: a later decline returns false.
    EXPECT_FALSE(reviews.review(player_.id, server::KycKind::Bank, server::KycReview::Decline, ""));
    // An id that is not the player's record is refused.
    EXPECT_FALSE(sendPan(with(panFields(token_), "id", "999")).json.value("status", true));
}

}  // namespace
}  // namespace webtest
