#pragma once
// The confirmation of the player's e-mail address and mobile number with
// one-time codes (the KYC screen's "Verification" tab; until that screen
// exists, a pop-up of its own opened from the profile).
//
// Each row (e-mail, mobile) is verified (only the mark), counting down (the
// seconds until a new code may be asked for) or sendable (the address can
// be edited and a code sent). The countdown runs from the stored time of
// the last code sent ("LastEmailOtpSendTime", "LastSMSOtpSendTime") plus
// `resentOTPMaxTime`, in real time, so closing and opening again resumes
// it. A code is asked for with the address checked (e-mail rule, ten
// characters of number once trimmed) and verified with its six characters
// (trimmed) and the reference the server gave with it ("EmailOTPCode",
// "MobileOTPCode"); a code accepted marks the row verified and sets the
// flag of `App.user`. Every answer's message is shown. Added to the root of
// account/verification.json by the app; one instance,
// `VerificationPanel::instance`. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/Json.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/ConstantsPKeys.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace LudoGame {

class VerificationPanel : public platform::ui::Component {
  public:
    static inline VerificationPanel* instance = nullptr;

    static constexpr std::string_view kBadEmail = "Please enter valid email id!";
    static constexpr std::string_view kBadMobile = "Please enter valid mobile no.!";
    static constexpr std::string_view kBadEmailOtp = "Please enter valid email id otp!";
    static constexpr std::string_view kBadMobileOtp = "Please enter valid mobile otp!";
    static constexpr std::string_view kEmailWait = " sec : Wait for resend email.";
    static constexpr std::string_view kSmsWait = " sec : Wait for resend sms.";

    enum class RowState { Verified, CountingDown, Sendable };

    // `rest` null: the requests are not sent and the panel says so.
    VerificationPanel(RestClient* rest, LocalStore& store) : rest_(rest), store_(store) {}

    // E-mail row.
    platform::ui::Ref<platform::ui::InputField> emailIdIF;
    platform::ui::Ref<platform::ui::Button> resendEmailButton;
    platform::ui::Ref<platform::ui::Label> emailTimer;
    platform::ui::Ref<platform::ui::InputField> emailIdOTPIF;
    platform::ui::Ref<platform::ui::Button> emailOTPVerifyButton;
    platform::ui::Ref<platform::ui::Image> emailVerifyImage;
    // Mobile row.
    platform::ui::Ref<platform::ui::InputField> mobileNoIF;
    platform::ui::Ref<platform::ui::Button> resendMobileNoButton;
    platform::ui::Ref<platform::ui::Label> mobileNoTimer;
    platform::ui::Ref<platform::ui::InputField> mobileNoOTPIF;
    platform::ui::Ref<platform::ui::Button> mobileNoOTPVerifyButton;
    platform::ui::Ref<platform::ui::Image> mobileVerifyImage;
    // Seconds between two codes of one row.
    std::int32_t resentOTPMaxTime = 180;

    // Fills the rows from the signed-in user and starts the countdowns
    // (nothing without a user); `show` also opens the pop-up.
    void refresh();
    void show();
    void hide();

    void resentEmailOtp();
    void emailOtpVerify();
    void resentSMSOtp();
    void mobileOtpVerify();

    RowState emailState() const { return email_.state; }
    RowState mobileState() const { return mobile_.state; }

  protected:
    void awake() override;

  private:
    struct Row {
        Row(platform::ui::Ref<platform::ui::InputField>* address_,
            platform::ui::Ref<platform::ui::Button>* send_,
            platform::ui::Ref<platform::ui::Label>* timer_,
            platform::ui::Ref<platform::ui::InputField>* code_,
            platform::ui::Ref<platform::ui::Button>* verify_,
            platform::ui::Ref<platform::ui::Image>* mark_, Constants::TextKey sentAt_,
            Constants::TextKey reference_, std::string_view waitText_)
            : address(address_),
              send(send_),
              timer(timer_),
              code(code_),
              verify(verify_),
              mark(mark_),
              sentAt(sentAt_),
              reference(reference_),
              waitText(waitText_) {}

        platform::ui::Ref<platform::ui::InputField>* address;
        platform::ui::Ref<platform::ui::Button>* send;
        platform::ui::Ref<platform::ui::Label>* timer;
        platform::ui::Ref<platform::ui::InputField>* code;
        platform::ui::Ref<platform::ui::Button>* verify;
        platform::ui::Ref<platform::ui::Image>* mark;
        Constants::TextKey sentAt;
        Constants::TextKey reference;
        std::string_view waitText;
        RowState state = RowState::Sendable;
        std::int64_t remainingMs = 0;
        platform::Timer countdown;
    };

    void setState(Row& row, RowState state);
    void startCountdown(Row& row);
    void tick(Row& row);
    void post(const std::string& url, FormData form,
              std::function<void(VerificationPanel&, const platform::codec::Json& data)> accepted);
    void send(Row& row, const std::string& url, FormData form);
    void verify(Row& row, const std::string& url, std::string_view badCode, bool email);

    RestClient* rest_;
    LocalStore& store_;
    platform::ui::InstanceSlot<VerificationPanel> slot_{this};
    Row email_{&emailIdIF,
               &resendEmailButton,
               &emailTimer,
               &emailIdOTPIF,
               &emailOTPVerifyButton,
               &emailVerifyImage,
               Constants::PKeys::LastEmailOtpSendTime,
               Constants::PKeys::EmailOTPCode,
               kEmailWait};
    Row mobile_{&mobileNoIF,
                &resendMobileNoButton,
                &mobileNoTimer,
                &mobileNoOTPIF,
                &mobileNoOTPVerifyButton,
                &mobileVerifyImage,
                Constants::PKeys::LastSMSOtpSendTime,
                Constants::PKeys::MobileOTPCode,
                kSmsWait};
    std::vector<platform::Subscription> buttons_;
};

}  // namespace LudoGame
