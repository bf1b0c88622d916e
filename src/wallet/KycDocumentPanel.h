#pragma once
// What the PAN card and bank account panels of the KYC screen share: each
// time one shows, its fields, photo and stored record are cleared and the
// record is read again (so edits not sent are lost on switching tabs); a
// stored record fills the fields, its photo is fetched from its address and
// its remark shown, and an approved one leaves every field, the photo
// button and the submit button read-only. The photo button opens the
// device's picture chooser: a picked picture shows in place of the photo
// (and is sent, as JPEG, in the part "file" named "1.png"); an error shows
// in the remark line, a cancel as "User canceled". Submitting checks the
// form (the subclass's checks, each with its message), then sends the text
// fields as typed with the stored record's `id` when there is one, and the
// photo only when a new one was picked; the reply's message is shown.
//
// Parts by name: "photo" (an Image, whose sprite is the placeholder),
// "photoButton", "submitButton", "remarkText". The chooser's events are
// heard only while the panel shows. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/ConstantsSiteUrl.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"
#include "session/model/WebRecords.h"
#include "wallet/KycPhotos.h"

namespace LudoGame {

class KycDocumentPanel : public platform::ui::Component {
  public:
    static constexpr std::string_view kCanceled = "User canceled";

    struct Services {
        LocalStore& store;
        platform::device::ImagePicker& picker;
        KycPhotos& photos;
    };
    explicit KycDocumentPanel(Services services) : services_(services) {}

    // The photo button's and the submit button's work.
    void pickImage();
    void submit();

    bool hasStoredRecord() const { return storedId_.has_value(); }
    bool hasNewPhoto() const { return picked_.has_value(); }

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // --- what each document adds ---
    virtual std::string_view tag() const = 0;  // "pan", "bank": the photos' names
    virtual std::string readUrl(const Constants::SiteUrl& urls) const = 0;
    virtual std::string writeUrl(const Constants::SiteUrl& urls) const = 0;
    virtual std::string writeToken() const;
    virtual void clearFields() = 0;
    // Fills the fields from a stored record; its photo address.
    virtual std::string fill(const Ludo::model::Json& record) = 0;
    virtual void setFieldsEditable(bool editable) = 0;
    // The first check that fails, with `photo` telling whether one will be
    // there; nothing when the form may be sent.
    virtual std::optional<std::string_view> problem(bool photo) const = 0;
    // The text fields as typed.
    virtual FormData fields() const = 0;
    virtual void submitted(const Ludo::model::ApiBase& reply) = 0;

    // Reads the stored record again (the loader shows meanwhile).
    void readRecord();
    static platform::ui::Ref<platform::ui::InputField> inputNamed(platform::ui::Node& root,
                                                                  std::string_view name);
    static std::string textOf(const platform::ui::Ref<platform::ui::InputField>& field);
    const Services& services() const { return services_; }

  private:
    void clear();
    void recordArrived(const Ludo::model::ApiBase& reply);
    void showPhoto(const std::string& spriteKey);

    Services services_;
    platform::ui::Ref<platform::ui::Image> photo_;
    platform::ui::Ref<platform::ui::Button> photoButton_;
    platform::ui::Ref<platform::ui::Button> submitButton_;
    platform::ui::Ref<platform::ui::Label> remark_;
    std::string placeholder_;
    std::optional<std::int32_t> storedId_;
    bool storedPhoto_ = false;
    std::optional<KycPhoto> picked_;
    std::vector<platform::Subscription> buttons_;
    std::vector<platform::Subscription> chooser_;
    // Replies and photos of an earlier showing are dropped.
    unsigned showing_ = 0;
};

}  // namespace LudoGame
