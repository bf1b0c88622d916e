/*
 * Lets the player confirm an e-mail address and a mobile number with codes sent by the server.
 * Each of the two is a row that is sendable, counting down or verified, and `setState` turns that
 * state into what is visible and editable. A send request stores its time and the server's
 * reference, then starts the countdown; a verify request returns that reference with the typed
 * code. Both go through `post`, which deals with the loader, the messages and a panel that has
 * gone before the answer comes. Because the send time is stored, the wait carries on when the
 * panel is opened again.
 */
#include "account/VerificationPanel.h"

#include <charconv>

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/GameUtil.h"
#include "session/model/RecordJson.h"
#include "session/model/WebRecords.h"

namespace LudoGame {

using platform::codec::Json;

namespace {

// Text of blanks only gives an empty string. Otherwise the last non-blank is sure to exist: for "
// 12 " the first is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters are kept.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Switches the whole node on or off, and skips a part that the layout lacks.
template <class T>
void setShown(const platform::ui::Ref<T>& part, bool shown) {
    if (T* p = part.get()) p->node().setActive(shown);
}

std::string textOf(const platform::ui::Ref<platform::ui::InputField>& field) {
    return field.get() ? field->text() : std::string();
}

}  // namespace

void VerificationPanel::awake() {
    platform::ui::Node& root = node();
    const auto input = [&root](std::string_view name) {
        return platform::ui::Ref<platform::ui::InputField>(
            platform::ui::find<platform::ui::InputField>(root, name));
    };
    const auto image = [&root](std::string_view name) {
        return platform::ui::Ref<platform::ui::Image>(
            platform::ui::find<platform::ui::Image>(root, name));
    };
    emailIdIF = input("emailIdIF");
    emailIdOTPIF = input("emailIdOTPIF");
    mobileNoIF = input("mobileNoIF");
    mobileNoOTPIF = input("mobileNoOTPIF");
    resendEmailButton = dialog::button(root, "resendEmailButton");
    emailOTPVerifyButton = dialog::button(root, "emailOTPVerifyButton");
    resendMobileNoButton = dialog::button(root, "resendMobileNoButton");
    mobileNoOTPVerifyButton = dialog::button(root, "mobileNoOTPVerifyButton");
    emailTimer = dialog::label(root, "emailTimer");
    mobileNoTimer = dialog::label(root, "mobileNoTimer");
    emailVerifyImage = image("emailVerifyImage");
    mobileVerifyImage = image("mobileVerifyImage");
    // The table points at the refs filled above, and the loop below reads them at once, so the
    // lookups must come first.
    const std::pair<platform::ui::Ref<platform::ui::Button>*, std::function<void()>> actions[] = {
        {&resendEmailButton, [this] { resentEmailOtp(); }},
        {&emailOTPVerifyButton, [this] { emailOtpVerify(); }},
        {&resendMobileNoButton, [this] { resentSMSOtp(); }},
        {&mobileNoOTPVerifyButton, [this] { mobileOtpVerify(); }},
    };
    for (const auto& [button, action] : actions) {
        if (auto* b = button->get()) buttons_.push_back(b->onClick.subscribe(action));
    }
    buttons_.push_back(dialog::onClick(dialog::button(root, "closeButton"), [this] { hide(); }));
}

// Rebuilds both rows from the signed-in user and the stored send times. With no app or no user the
// panel is left as it was.
void VerificationPanel::refresh() {
    const App* app = App::instance;
    if (!app || !app->user()) return;
    const Ludo::model::User& user = *app->user();
    if (auto* f = emailIdIF.get()) f->setText(user.email);
    if (auto* f = mobileNoIF.get()) f->setText(user.mobileNo);
    // The rows are taken by pointer, so the changes reach the members and not copies.
    for (auto [row, verified] :
         {std::pair{&email_, user.emailVerify}, std::pair{&mobile_, user.mobileNoVerify}}) {
        if (verified) {
            // A tick still running would later put the verified row back to sendable.
            row->countdown.cancel();
            setState(*row, RowState::Verified);
        } else {
            startCountdown(*row);
        }
    }
}

void VerificationPanel::show() {
    // Without a user there is nothing to verify, so the panel stays closed.
    if (!App::instance || !App::instance->user()) return;
    refresh();
    dialog::playPopUpSound();
    dialog::open(node(), dialog::part(node(), "popUp").get());
}

// The countdowns are not cancelled here; the next `show` works them out afresh from the stored
// times.
void VerificationPanel::hide() {
    dialog::close(node(), dialog::part(node(), "popUp").get());
}

void VerificationPanel::setState(Row& row, RowState state) {
    row.state = state;
    const bool verified = state == RowState::Verified;
    // The address can be edited only while it can be sent, and is locked during the wait and after
    // verification.
    if (auto* f = row.address->get()) f->setReadOnly(state != RowState::Sendable);
    setShown(*row.send, state == RowState::Sendable);
    setShown(*row.timer, state == RowState::CountingDown);
    // The code input and its button stay visible in both unverified states, so a code can still be
    // entered after the wait has ended.
    setShown(*row.code, !verified);
    setShown(*row.verify, !verified);
    setShown(*row.mark, verified);
}

void VerificationPanel::startCountdown(Row& row) {
    // Drops the earlier timer first, so that two timers never take time off the same row.
    row.countdown.cancel();
    setState(row, RowState::CountingDown);
    const std::string stored = store_.get(row.sentAt);
    std::int64_t sentAt = 0;
    // Empty, non-numeric or overflowing text leaves `sentAt` at 0.
    std::from_chars(stored.data(), stored.data() + stored.size(), sentAt);
    const std::int64_t now = rest_ ? rest_->nowMs() : 0;
    // Stored times are in milliseconds and the wait is in seconds; it is widened before
    // multiplying so that the product is computed in 64 bits. With a wait of 60, a code sent at
    // 100000 and a clock at 130000, 100000 + 60000 - 130000 leaves 30000, shown as 30.
    row.remainingMs = sentAt + std::int64_t{resentOTPMaxTime} * 1000 - now;
    if (row.remainingMs < 0) {
        setState(row, RowState::Sendable);
        return;
    }
    dialog::setText(*row.timer, std::to_string(row.remainingMs / 1000) + std::string(row.waitText));
    // The callback keeps a reference to the row, so the row must live as long as its timer.
    row.countdown = stage().loop().scheduler().every(
        platform::Seconds(1), [this, &row] { tick(row); }, platform::TimeKind::Real);
}

void VerificationPanel::tick(Row& row) {
    row.remainingMs -= 1000;
    // Zero still counts as waiting. From 1500 ms the label shows 1, the next tick leaves 500 and
    // shows 0, and the one after gives -500 and makes the row sendable.
    if (row.remainingMs < 0) {
        row.countdown.cancel();
        setState(row, RowState::Sendable);
        return;
    }
    dialog::setText(*row.timer, std::to_string(row.remainingMs / 1000) + std::string(row.waitText));
}

void VerificationPanel::resentEmailOtp() {
    stage().playClickSound();
    const std::string address = textOf(emailIdIF);
    if (!GameUtil::IsValidEmail(address)) {
        dialog::showMessage(kBadEmail);
        return;
    }
    // The empty address used without a web client is never posted, because `post` returns first.
    send(email_, rest_ ? rest_->siteUrl().RESEND_EMAIL_OTP : "",
         {{"token", store_.get(Constants::PKeys::ACCESS_TOKEN)}, {"emailid", address}});
}

void VerificationPanel::resentSMSOtp() {
    stage().playClickSound();
    const std::string number = textOf(mobileNoIF);
    // Blanks around the number do not count: ten characters with a space on each side are 12 as
    // typed but 10 here, and pass.
    if (trimmed(number).size() != 10) {
        dialog::showMessage(kBadMobile);
        return;
    }
    // Sent as typed; the server trims.
    send(mobile_, rest_ ? rest_->siteUrl().RESEND_SMS_OTP : "",
         {{"token", store_.get(Constants::PKeys::ACCESS_TOKEN)}, {"mobileNo", number}});
}

// Posts `form` behind the loader; an accepted answer goes to `accepted`
// while the panel lives, and every answer's message is shown.
void VerificationPanel::post(const std::string& url, FormData form,
                             std::function<void(VerificationPanel&, const Json& data)> accepted) {
    // Nothing is posted without a client, which is why the callback in `send` can use `rest_`
    // without a check of its own.
    if (!rest_) {
        dialog::showMessage(dialog::kServerUnreachable);
        return;
    }
    dialog::showLoader(lang::text(LoaderView::kPleaseWait));
    // The answer may come after the panel is destroyed; this ref then gives null, where a captured
    // `this` would dangle.
    platform::ui::Ref<VerificationPanel> self(*this);
    rest_->wsPost(
        url, form,
        [self, accepted = std::move(accepted)](const std::string& body) {
            // Comes before the early returns below, so the loader goes away even if the panel is
            // gone or the body is empty or unreadable.
            dialog::hideLoader();
            VerificationPanel* panel = self.get();
            if (!panel || body.empty()) return;
            const auto answer = Ludo::model::readJson<Ludo::model::ApiBase>(std::string_view(body));
            if (!answer) return;
            // The row is updated before the message appears; a refused answer leaves the row as it
            // was.
            if (answer->status) accepted(*panel, answer->data);
            dialog::showMessage(answer->message.value_or(""));
        },
        [](const std::string& error) {
            dialog::hideLoader();
            dialog::showMessage(error);
        });
}

void VerificationPanel::send(Row& row, const std::string& url, FormData form) {
    // `row` belongs to the panel, and `post` runs this callback only after finding the panel
    // alive.
    post(url, std::move(form), [&row](VerificationPanel& panel, const Json& data) {
        // Must be stored before `startCountdown`, which reads the send time back from the store to
        // work out the wait.
        panel.store_.set(row.sentAt, std::to_string(panel.rest_->nowMs()));
        // A reference that is not a string is kept as its JSON text; `verify` later sends it back
        // unchanged.
        panel.store_.set(row.reference, data.is_string() ? data.get<std::string>() : data.dump());
        panel.startCountdown(row);
    });
}

void VerificationPanel::emailOtpVerify() {
    stage().playClickSound();
    verify(email_, rest_ ? rest_->siteUrl().EMAIL_OTP_VERIFY : "", kBadEmailOtp, true);
}

void VerificationPanel::mobileOtpVerify() {
    stage().playClickSound();
    verify(mobile_, rest_ ? rest_->siteUrl().SMS_OTP_VERIFY : "", kBadMobileOtp, false);
}

// `email` selects which of the user's two flags is set on success, and must match the row passed
// in.
void VerificationPanel::verify(Row& row, const std::string& url, std::string_view badCode,
                               bool email) {
    const std::string code = textOf(*row.code);
    // The length is checked without surrounding blanks, but the code is sent as typed.
    if (trimmed(code).size() != 6) {
        dialog::showMessage(badCode);
        return;
    }
    // The field "code" carries the stored reference from the send request, while the digits the
    // player typed go under "otp".
    post(url,
         {{"token", store_.get(Constants::PKeys::ACCESS_TOKEN)},
          {"code", store_.get(row.reference)},
          {"otp", code}},
         [&row, email](VerificationPanel& panel, const Json&) {
             row.countdown.cancel();
             if (App* app = App::instance; app && app->user()) {
                 // Works on a copy and hands it back through `setUser`, so the flag changes in the
                 // app's own record and the next `refresh` finds the row verified.
                 auto user = *app->user();
                 (email ? user.emailVerify : user.mobileNoVerify) = true;
                 app->setUser(std::move(user));
             }
             panel.setState(row, RowState::Verified);
         });
}

}  // namespace LudoGame
