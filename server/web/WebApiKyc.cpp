// The KYC endpoints of WebApi: the PAN card and the bank account of the
// signed-in player, read and written. The server checks every field (the
// PAN number and the IFSC code by their formats), takes only JPEG or PNG
// photos up to `maxUploadBytes`, keeps them in its own folder outside
// "upload/", and hands out only short-lived signed addresses of them, in
// the owner's replies. An approved record is refused any change. Nothing is
// stored of a refused submission.

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>

#include "platform/core/Log.h"
#include "server/common/SecureRandom.h"
#include "server/common/Utf8.h"
#include "server/web/ApiReplies.h"
#include "server/web/SignedImageAddress.h"
#include "server/web/WebApi.h"

namespace server::web {

namespace {

// Turns the posted KYC fields into a checked record, and stored records back into replies. The
// four public endpoints only choose a KycKind and go through kycRead or kycWrite, which hold
// mutex_ for the whole call and resolve the account from its token first. A write keeps a fixed
// order: the approval check, the fields, the photo, the photo's file and last the record in kyc_,
// so that a refusal before that last step leaves the stored record as it was. kycRecordJson signs
// the photo's address, and kycImage later checks that signature in place of a token.
constexpr std::size_t kMaxName = 100;

// The app's bank drop-down, by index (0 is "Select bank name").
constexpr std::array<std::string_view, 17> kBanks = {
    "",
    "STATE BANK OF INDIA",
    "HDFC Bank",
    "ICICI Bank",
    "Punjab National Bank",
    "Bank of Baroda",
    "Axis Bank",
    "Kotak Mahindra Bank",
    "Bank of India",
    "Canara Bank",
    "IndusInd Bank",
    "YES Bank",
    "Karnataka Bank",
    "Indian Overseas Bank",
    "RBL Bank",
    "UCO Bank",
    "Union Bank of India",
};

// Only spaces, tabs and line ends count as blank. A text of nothing else gives an empty string, so
// callers need a single test for a missing value.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string upper(std::string text) {
    // toupper is undefined for negative values other than EOF, and the bytes of a UTF-8 letter are
    // negative where char is signed, hence the step through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A parameter that is missing and one of blanks alone both come back empty, so kycFields answers
// them alike.
std::string field(const Pairs& params, std::string_view key) {
    const std::string* value = findParam(params, key);
    return value ? trimmed(*value) : std::string();
}

// True for an empty text too, so callers must fix the length first. Small letters fail; kycFields
// upper-cases before it asks.
bool letters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}
// Also true for an empty text; the callers here test the size before they rely on it.
bool digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Five letters, four digits, a letter: ABCDE1234F.
bool panNumber(std::string_view n) {
    // The size comes first because substr throws when it starts past the end; with ten characters
    // every cut below is in range.
    return n.size() == 10 && letters(n.substr(0, 5)) && digits(n.substr(5, 4)) &&
           letters(n.substr(9, 1));
}

// Four letters (the bank), a zero, six letters or digits (the branch).
bool ifscCode(std::string_view c) {
    // The size test guards c[4] and begin() + 5. SBIN0001234 splits into SBIN, the zero and
    // 001234.
    return c.size() == 11 && letters(c.substr(0, 4)) && c[4] == '0' &&
           std::all_of(c.begin() + 5, c.end(), [](char ch) {
               return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
           });
}

// The year in UTC, so around New Year it can differ from the player's own for some hours.
// 1700000000000 ms is 1700000000 s, tm_year is 123, and the result is 2023.
int currentYear(std::int64_t nowMs) {
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return tm.tm_year + 1900;
}

// "DD/MM/YYYY", a real day between 1900 and this year.
bool birthDate(std::string_view text, std::int64_t nowMs) {
    // The length is tested first, since text[2] and text[5] are read without a bounds check.
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
    const auto part = [&](std::size_t at, std::size_t n) {
        const std::string_view p = text.substr(at, n);
        // digits() must come before stoi, which would accept a sign or leading blanks and throw on
        // letters. The -1 lies below each lower bound tested next, so a bad part is refused there.
        return digits(p) ? std::stoi(std::string(p)) : -1;
    };
    const int day = part(0, 2), month = part(3, 2), year = part(6, 4);
    // The month has to be known to be 1 to 12 before it indexes kDays.
    if (day < 1 || month < 1 || month > 12 || year < 1900 || year > currentYear(nowMs))
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 29/02/2000 passes, as 2000 divides by 400 and the limit becomes 28 + 1. 29/02/1900 is
    // refused, as 1900 divides by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A key that is missing or holds no string gives an empty text, so an odd stored record still
// yields a full reply.
std::string fieldText(const Json& fields, const char* key) {
    const auto it = fields.find(key);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Returns the fields in the form they are stored in, or the text of the first check that failed,
// which kycWrite sends on unchanged. kycRecordJson reads the same keys back, so the two must
// change together.
platform::Result<Json> WebApi::kycFields(const Pairs& params, KycKind kind) const {
    Json fields = Json::object();
    if (kind == KycKind::Pan) {
        // A missing card type is taken as a PAN card. 1 is the id that kycRecordJson reports for
        // it.
        if (const std::string card = field(params, "idCard.id"); !card.empty() && card != "1")
            return platform::Error{"Only a PAN card can be sent here."};
        const std::string name = field(params, "nameOnId");
        if (name.empty()) return platform::Error{"Please Enter name from Pan Card!"};
        const std::string dob = field(params, "dobOnId");
        if (!birthDate(dob, clock_()))
            return platform::Error{
                "Please enter the date of birth on your PAN card as DD/MM/YYYY."};
        // panNumber takes capitals alone, so "abcde1234f" is accepted here and stored as
        // ABCDE1234F.
        const std::string number = upper(field(params, "number"));
        if (!panNumber(number))
            return platform::Error{
                "Please enter a valid PAN number: five letters, four digits and a letter, like "
                "ABCDE1234F."};
        // A name that is too long is shortened to kMaxName, not refused.
        fields["nameOnId"] = utf8Prefix(name, kMaxName);
        fields["dobOnId"] = dob;
        fields["number"] = number;
        return fields;
    }
    const auto bank = parseId(field(params, "bank.id"));
    // The cast keeps the comparison signed. With 17 entries index 16 passes and 17 is refused.
    if (!bank || *bank >= static_cast<std::int64_t>(kBanks.size()))
        return platform::Error{"Please select Bank name!"};
    const std::string holder = field(params, "acHolderName");
    if (holder.empty()) return platform::Error{"Please Enter account holder name!"};
    const std::string account = field(params, "accountNumber");
    if (account.size() < 9 || account.size() > 18 || !digits(account))
        return platform::Error{"Please enter a valid bank account number of 9 to 18 digits."};
    const std::string ifsc = upper(field(params, "ifsc"));
    if (!ifscCode(ifsc))
        return platform::Error{
            "Please enter a valid IFSC code: four letters, a zero and six letters or digits, like "
            "SBIN0001234."};
    fields["bankId"] = *bank;
    fields["acHolderName"] = utf8Prefix(holder, kMaxName);
    // The number stays text, so leading zeros survive.
    fields["accountNumber"] = account;
    fields["ifsc"] = ifsc;
    return fields;
}

Json WebApi::kycRecordJson(const KycRecord& r) {
    Json j = Json::object();
    j["id"] = r.id;
    // The lifetime counts from now, so each reply carries a newly dated address. A record without
    // a photo gets an empty text, not an address that leads nowhere.
    const std::string image =
        r.imageFile.empty()
            ? std::string()
            : baseUrl_ + "kyc/image/" + r.imageFile + "?" +
                  signImageAddress(imageKey_, r.imageFile, clock_() + settings_.kycImageLifetimeMs);
    if (r.kind == KycKind::Pan) {
        Json card = Json::object();
        card["id"] = 1;
        card["cardName"] = "PAN Card";
        j["idCard"] = std::move(card);
        j["image"] = image;
        j["nameOnId"] = fieldText(r.fields, "nameOnId");
        j["dobOnId"] = fieldText(r.fields, "dobOnId");
        j["number"] = fieldText(r.fields, "number");
        j["status"] = static_cast<int>(r.status);
        j["remark"] = r.remark;
        return j;
    }
    const auto id = r.fields.find("bankId");
    // A missing or non-integer bankId becomes 0, which gives an empty bank name below.
    const std::int64_t bankId =
        id != r.fields.end() && id->is_number_integer() ? id->get<std::int64_t>() : 0;
    Json bank = Json::object();
    bank["id"] = bankId;
    // Both bounds are tested because operator[] on the array checks nothing: a stored 17 gives an
    // empty name, not a read past the end.
    bank["bankName"] = bankId > 0 && bankId < static_cast<std::int64_t>(kBanks.size())
                           ? std::string(kBanks[static_cast<std::size_t>(bankId)])
                           : std::string();
    j["bank"] = std::move(bank);
    j["status"] = static_cast<int>(r.status);
    j["branchName"] = "";
    j["acHolderName"] = fieldText(r.fields, "acHolderName");
    j["accountNumber"] = fieldText(r.fields, "accountNumber");
    j["ifsc"] = fieldText(r.fields, "ifsc");
    j["image"] = image;
    j["remark"] = r.remark;
    return j;
}

Json WebApi::kycRead(const Pairs& params, KycKind kind) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    Json list = Json::array();
    // The reply is a list of one record or none; a player who has sent nothing gets a successful
    // empty list.
    if (const auto record = kyc_.find(account->id, kind)) list.push_back(kycRecordJson(*record));
    return success(std::move(list));
}

Json WebApi::kycWrite(const Pairs& params, const UploadedFile* file, KycKind kind) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params, "token");
    if (!account) return tokenRefusal(account);
    const bool pan = kind == KycKind::Pan;
    // Stays empty when no id was sent. An id that was sent but cannot be read is refused, so
    // submit never mistakes it for a missing one.
    std::optional<std::int64_t> id;
    if (const std::string idText = field(params, "id"); !idText.empty()) {
        id = parseId(idText);
        if (!id) return refusal(400, "These details do not exist.");
    }
    const auto stored = kyc_.find(account->id, kind);
    if (stored && stored->status == KycReview::Approved)
        return refusal(400, pan ? "Your PAN card is approved and can no longer be changed."
                                : "Your bank account is approved and can no longer be changed.");
    auto fields = kycFields(params, kind);
    if (!fields) return refusal(400, fields.error());
    // An empty file counts as no file. A player who corrects only the text may leave the photo out
    // if the stored record has one; submit then gets no image name.
    const bool withFile = file && !file->content.empty();
    if (!withFile && (!stored || stored->imageFile.empty()))
        return refusal(400,
                       pan ? "Please select Pan Card Image!" : "Please select Passbook Image!");
    // Set only when a new photo is to be stored, which is how the clean-up after a refused submit
    // knows there is a file to remove.
    std::optional<std::string> imageFile;
    if (withFile) {
        if (file->content.size() > settings_.maxUploadBytes)
            return refusal(400, "The photo is too large.");
        // The type is judged by the content, and the extension follows from it.
        const char* extension = pictureExtension(file->content);
        if (!extension) return refusal(400, "The photo must be a JPEG or PNG picture.");
        // The stored name is ours alone; the sent file name is never used.
        imageFile = std::to_string(account->id) + "-" + std::string(kycKindName(kind)) + "-" +
                    randomHex(16) + "." + extension;
        // The file is written before the record, so that a saved record does not name a photo that
        // was never stored.
        if (!writeNewFile(kycDir_ / *imageFile, file->content))
            return refusal(500, "The photo could not be stored.");
    }
    auto saved = kyc_.submit(account->id, kind, id, *fields, imageFile);
    std::error_code ec;
    if (!saved) {
        // The new photo belongs to no record now. An error of the removal is dropped, because the
        // player needs the reason of the refusal.
        if (imageFile) std::filesystem::remove(kycDir_ / *imageFile, ec);
        return refusal(400, saved.error());
    }
    // The old photo goes only after the record names the new one. A failed removal does not undo
    // the saved record.
    if (!saved->replacedImage.empty()) std::filesystem::remove(kycDir_ / saved->replacedImage, ec);
    return success(kycRecordJson(saved->record),
                   pan ? "Your PAN card details have been sent for review."
                       : "Your bank account details have been sent for review.");
}

Json WebApi::kycIdCard(const Pairs& params) {
    return kycRead(params, KycKind::Pan);
}
Json WebApi::kycIdCardUpdate(const Pairs& params, const UploadedFile* file) {
    return kycWrite(params, file, KycKind::Pan);
}
Json WebApi::kycBank(const Pairs& params) {
    return kycRead(params, KycKind::Bank);
}
Json WebApi::kycBankUpdate(const Pairs& params, const UploadedFile* file) {
    return kycWrite(params, file, KycKind::Bank);
}

// Each failure gives nullopt, which the route answers with 404. A name with a slash is refused, so
// the address can only mean an entry directly in kycDir_.
std::optional<ServedFile> WebApi::kycImage(std::string_view file, const Pairs& query) {
    const std::string* expires = findParam(query, "e");
    const std::string* signature = findParam(query, "s");
    if (!expires || !signature || file.find('/') != std::string_view::npos ||
        !checkImageAddress(imageKey_, file, *expires, *signature, clock_()))
        return std::nullopt;
    // The limit is the one kycWrite applies, so a photo accepted under these settings can also be
    // served.
    return readServedFile(kycDir_, file, settings_.maxUploadBytes);
}

}  // namespace server::web
