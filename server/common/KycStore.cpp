/*
 * Keeps the identity records of `kyc_documents`, looked up by user and kind. `submit` stores a
 * record with status 0, `review` moves it to declined (1) or approved (2), and both refuse to
 * touch an approved one. Both start from `find`, whose rows pass through `read`, the place where
 * stored text and numbers become typed values.
 */
#include "server/common/KycStore.h"

namespace server {

namespace {

// The order is the one `read` indexes by; `find` and `list` both select with it.
constexpr const char* kColumns =
    "id, user_id, kind, fields, image_file, status, remark, updated_at";
// Counted in bytes, so a non-ASCII character in UTF-8 uses more than one. A remark of exactly 500
// bytes still passes.
constexpr std::size_t kMaxRemark = 500;

// Tolerates odd rows instead of failing: an unknown kind reads as Pan, and a status other than 1
// or 2 reads as Pending.
KycRecord read(const Statement& st) {
    KycRecord r;
    r.id = st.int64(0);
    r.userId = st.int64(1);
    r.kind = kycKindNamed(st.text(2)).value_or(KycKind::Pan);
    auto fields = platform::codec::parseJson(st.text(3));
    // Text that does not parse, or is not an object, leaves the default empty object, so `fields`
    // is an object either way.
    if (fields && fields->is_object()) r.fields = std::move(*fields);
    r.imageFile = st.text(4);
    const auto status = st.int64(5);
    r.status = status == 2   ? KycReview::Approved
               : status == 1 ? KycReview::Decline
                             : KycReview::Pending;
    r.remark = st.text(6);
    r.updatedAt = st.int64(7);
    return r;
}

}  // namespace

// This name is also the value stored in the `kind` column, so changing it would cut off the rows
// already saved.
std::string_view kycKindName(KycKind kind) {
    return kind == KycKind::Bank ? "bank" : "pan";
}

// The match is exact and case-sensitive: "PAN" gives no kind.
std::optional<KycKind> kycKindNamed(std::string_view name) {
    if (name == "pan") return KycKind::Pan;
    if (name == "bank") return KycKind::Bank;
    return std::nullopt;
}

std::string_view kycReviewName(KycReview review) {
    switch (review) {
        case KycReview::Pending:
            return "Pending";
        case KycReview::Decline:
            return "Decline";
        case KycReview::Approved:
            return "Approved";
    }
    // Reached only by a value outside the enum.
    return "Pending";
}

// A failed query gives nullopt, just like a missing record.
std::optional<KycRecord> KycStore::find(std::int64_t userId, KycKind kind) {
    auto st = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM kyc_documents WHERE user_id = ? AND kind = ?");
    if (!st) return std::nullopt;
    st->bind(1, userId).bind(2, kycKindName(kind));
    std::optional<KycRecord> found;
    if (st->step() == Statement::Step::Row) found = read(*st);
    st->reset();
    return found;
}

bool KycStore::approved(std::int64_t userId, KycKind kind) {
    const auto record = find(userId, kind);
    return record && record->status == KycReview::Approved;
}

// The lookup, the checks and the write share one transaction, and each refusal returns before the
// commit. A stored record is updated in place and keeps its id; otherwise a new row is inserted.
platform::Result<KycSubmission> KycStore::submit(std::int64_t userId, KycKind kind,
                                                 std::optional<std::int64_t> id,
                                                 const platform::codec::Json& fields,
                                                 std::optional<std::string> imageFile) {
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"The details cannot be saved now. Please try again."};
    const auto stored = find(userId, kind);
    // With an id the caller means to edit a known record: id 7 is refused when the stored one is
    // 9, or when nothing is stored. Without an id either case goes on.
    if (id && (!stored || stored->id != *id)) return platform::Error{"These details do not exist."};
    if (stored && stored->status == KycReview::Approved)
        return platform::Error{"These details are approved and can no longer be changed."};
    KycSubmission done;
    const std::int64_t now = clock_();
    const std::string text = platform::codec::writeCompact(fields);
    if (stored) {
        const std::string image = imageFile ? *imageFile : stored->imageFile;
        // The old name is reported only when it differs. Sending the same name again must not make
        // the caller delete the photo the record still uses.
        if (imageFile && stored->imageFile != *imageFile) done.replacedImage = stored->imageFile;
        // Status 0 and an empty remark put the record back in the review queue and drop the
        // verdict on the earlier details.
        auto st = db_.prepare(
            "UPDATE kyc_documents SET fields = ?, image_file = ?, status = 0, remark = '', "
            "updated_at = ? WHERE id = ?");
        if (!st) return platform::Error{st.error()};
        st->bind(1, text).bind(2, image).bind(3, now).bind(4, stored->id);
        if (!st->run()) return platform::Error{st->error()};
    } else {
        auto st = db_.prepare(
            "INSERT INTO kyc_documents (user_id, kind, fields, image_file, status, remark, "
            "updated_at) VALUES (?,?,?,?,0,'',?)");
        if (!st) return platform::Error{st.error()};
        st->bind(1, userId).bind(2, kycKindName(kind)).bind(3, text);
        st->bind(4, imageFile.value_or("")).bind(5, now);
        if (!st->run()) return platform::Error{st->error()};
    }
    // Read back before the commit, so the result carries the id the database gave a new row.
    auto saved = find(userId, kind);
    if (!saved || !tx.commit())
        return platform::Error{"The details cannot be saved now. Please try again."};
    done.record = std::move(*saved);
    return done;
}

// A declined record may be reviewed again, for example to approve it after all; only an approved
// one is final. Pending is no decision and is refused.
platform::Result<KycRecord> KycStore::review(std::int64_t userId, KycKind kind, KycReview decision,
                                             std::string_view remark) {
    if (remark.size() > kMaxRemark) return platform::Error{"The remark is too long."};
    if (decision == KycReview::Pending) return platform::Error{"Approve or decline."};
    auto stored = find(userId, kind);
    if (!stored) return platform::Error{"Nothing was submitted."};
    if (stored->status == KycReview::Approved)
        return platform::Error{"Already approved: an approved record stays as it is."};
    auto st =
        db_.prepare("UPDATE kyc_documents SET status = ?, remark = ?, updated_at = ? WHERE id = ?");
    if (!st) return platform::Error{st.error()};
    // The enum's numbers are what the column holds, and `read` maps them back, so they must not be
    // renumbered.
    st->bind(1, static_cast<int>(decision)).bind(2, remark).bind(3, clock_()).bind(4, stored->id);
    if (!st->run()) return platform::Error{st->error()};
    // The copy read earlier takes on the new values, which saves a second query.
    stored->status = decision;
    stored->remark = std::string(remark);
    return *stored;
}

std::vector<KycRecord> KycStore::list(bool pendingOnly) {
    std::vector<KycRecord> out;
    // Status 0 is Pending. `id` orders records changed at the same time.
    auto st = db_.prepare(std::string("SELECT ") + kColumns + " FROM kyc_documents" +
                          (pendingOnly ? " WHERE status = 0" : "") + " ORDER BY updated_at, id");
    if (!st) return out;
    while (st->step() == Statement::Step::Row) out.push_back(read(*st));
    st->reset();
    return out;
}

// Looks at all records, whatever their user, kind or status; one match is enough.
bool KycStore::imageInUse(std::string_view imageFile) {
    auto st = db_.prepare("SELECT 1 FROM kyc_documents WHERE image_file = ? LIMIT 1");
    if (!st) return false;
    st->bind(1, imageFile);
    const bool used = st->step() == Statement::Step::Row;
    st->reset();
    return used;
}

}  // namespace server
