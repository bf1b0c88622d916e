#pragma once
// One-time codes that confirm a player's e-mail address or mobile number.
//
// `sendCode` makes a code of six random digits for one channel of one
// account, keeps only a salted hash of it (the salt is the random reference
// the app sends back with the code) and sends it through the outbox.
// A code is good for `codeLifetime`; `maxWrongTries` wrong codes end it; a
// new code for the same channel is refused until `resendWait` has passed
// since the last one was sent, also after a code ended, so that guessing
// stays slow. A right code sets the address or number that received it as
// the account's confirmed one (`email` + `emailVerify`, `mobileNo` +
// `mobileVerify`) and is spent. Refusals are messages for the player.
// Not thread-safe: one owner at a time.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/MessageOutbox.h"

namespace server {

struct VerificationSettings {
    std::chrono::milliseconds codeLifetime{10 * 60 * 1000};
    std::chrono::milliseconds resendWait{180 * 1000};
    int maxWrongTries = 5;
};

class ContactVerification {
  public:
    static constexpr std::string_view kWrongCode = "The code is not correct. Please try again.";
    static constexpr std::string_view kTooManyTries =
        "Too many wrong codes. Please ask for a new code.";
    static constexpr std::string_view kExpired =
        "This code has expired. Please ask for a new code.";
    static constexpr std::string_view kNoCode = "Please ask for a new code first.";

    ContactVerification(Database& db, MessageOutbox& outbox, WallClock clock,
                        VerificationSettings settings = {})
        : db_(db), outbox_(outbox), clock_(std::move(clock)), settings_(settings) {}

    // The reference of the new code, sent to `address`.
    platform::Result<std::string> sendCode(std::int64_t userId, Channel channel,
                                           std::string_view address);
    platform::Status verify(std::int64_t userId, Channel channel, std::string_view reference,
                            std::string_view code);

  private:
    Database& db_;
    MessageOutbox& outbox_;
    WallClock clock_;
    VerificationSettings settings_;
};

}  // namespace server
