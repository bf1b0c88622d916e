#pragma once
// The KYC records (`kyc_documents`): one PAN card and one bank account per
// person, each with its fields, the file name of its photo (kept by the web
// server outside its public folder), a review status and the reviewer's
// remark. A submission replaces a pending or declined record and waits for
// review again; an approved record can no longer be changed. Reviewers
// approve or decline with a remark. The fields' rules are the caller's.
// Not thread-safe: one owner thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

enum class KycKind { Pan, Bank };
std::string_view kycKindName(KycKind kind);  // "pan", "bank"
std::optional<KycKind> kycKindNamed(std::string_view name);

// The review status, as the app numbers it.
enum class KycReview { Pending = 0, Decline = 1, Approved = 2 };
std::string_view kycReviewName(KycReview review);

struct KycRecord {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    KycKind kind = KycKind::Pan;
    platform::codec::Json fields = platform::codec::Json::object();
    std::string imageFile;
    KycReview status = KycReview::Pending;
    std::string remark;
    std::int64_t updatedAt = 0;
};

struct KycSubmission {
    KycRecord record;
    std::string replacedImage;  // the photo the submission replaced (to delete), or empty
};

class KycStore {
  public:
    KycStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    std::optional<KycRecord> find(std::int64_t userId, KycKind kind);
    bool approved(std::int64_t userId, KycKind kind);
    // Saves the fields, and the photo when `imageFile` is given (otherwise
    // the stored one stays). `id`, when given, must be the stored record's.
    platform::Result<KycSubmission> submit(std::int64_t userId, KycKind kind,
                                           std::optional<std::int64_t> id,
                                           const platform::codec::Json& fields,
                                           std::optional<std::string> imageFile);
    platform::Result<KycRecord> review(std::int64_t userId, KycKind kind, KycReview decision,
                                       std::string_view remark);
    // Every record waiting for review (or all), oldest change first.
    std::vector<KycRecord> list(bool pendingOnly);
    // Whether any record names this photo file.
    bool imageInUse(std::string_view imageFile);

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server
