/*
 * Runs the part of a KYC form that is the same for every document. The controls are looked up
 * once; each enabling then blanks the form, asks the server for the stored record and listens to
 * the picture chooser. The reply goes to recordArrived, which locks or opens the controls, lets
 * the subclass fill its fields and starts the photo download. submit posts what the subclass's
 * fields give. Record replies and photo downloads are matched against showing_, so late ones are
 * dropped.
 */
#include "wallet/KycDocumentPanel.h"

#include "account/DialogParts.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"
#include "session/ServerManager.h"
#include "session/model/KycRecords.h"
#include "wallet/WalletReplies.h"

namespace LudoGame {

void KycDocumentPanel::awake() {
    photo_ = platform::ui::Ref<platform::ui::Image>(
        platform::ui::find<platform::ui::Image>(node(), "photo"));
    // Taken before any photo can replace it, since clear() puts this sprite back.
    if (photo_.get()) placeholder_ = photo_->sprite();
    photoButton_ = dialog::button(node(), "photoButton");
    submitButton_ = dialog::button(node(), "submitButton");
    remark_ = dialog::label(node(), "remarkText");
    if (auto* b = photoButton_.get())
        buttons_.push_back(b->onClick.subscribe([this] { pickImage(); }));
    if (auto* b = submitButton_.get())
        buttons_.push_back(b->onClick.subscribe([this] { submit(); }));
}

void KycDocumentPanel::onEnable() {
    // The count goes up on hiding as well: a request made in showing 1 finds 2 while the panel is
    // hidden and 3 once it shows again, so its answer is dropped both times.
    ++showing_;
    clear();
    readRecord();
    // The desktop's chooser asks for no permission; a phone's would be
    // asked here.
    platform::device::ImagePicker& picker = services_.picker;
    // Kept in chooser_ rather than buttons_ so that onDisable can end these subscriptions while
    // the button ones stay.
    chooser_.push_back(picker.imageLoaded.subscribe([this](const platform::device::PickedImage& p) {
        auto kept = services_.photos.keepPicked(p.picture, tag());
        // A failed preparation changes only the remark; a picture picked earlier stays in picked_
        // and on screen.
        if (!kept) {
            dialog::setText(remark_, kept.error());
            return;
        }
        picked_ = std::move(*kept);
        showPhoto(picked_->file.string());
    }));
    chooser_.push_back(
        picker.error.subscribe([this](const std::string& why) { dialog::setText(remark_, why); }));
    chooser_.push_back(picker.cancelled.subscribe([this] { dialog::setText(remark_, kCanceled); }));
}

void KycDocumentPanel::onDisable() {
    ++showing_;
    chooser_.clear();
    // Dropped together with the file its path names, which forget() deletes next.
    picked_.reset();
    services_.photos.forget(tag());
}

void KycDocumentPanel::clear() {
    clearFields();
    storedId_.reset();
    storedPhoto_ = false;
    picked_.reset();
    showPhoto(placeholder_);
    dialog::setText(remark_, "");
    // An approved record may have locked the controls in the previous showing, so they are opened
    // until the new answer arrives.
    setFieldsEditable(true);
    if (auto* b = photoButton_.get()) b->setInteractable(true);
    if (auto* b = submitButton_.get()) b->setInteractable(true);
}

void KycDocumentPanel::showPhoto(const std::string& spriteKey) {
    if (auto* image = photo_.get()) image->setSprite(spriteKey);
}

platform::ui::Ref<platform::ui::InputField> KycDocumentPanel::inputNamed(platform::ui::Node& root,
                                                                         std::string_view name) {
    return platform::ui::Ref<platform::ui::InputField>(
        platform::ui::find<platform::ui::InputField>(root, name));
}

std::string KycDocumentPanel::textOf(const platform::ui::Ref<platform::ui::InputField>& field) {
    return field.get() ? field->text() : std::string();
}

// The token submit() sends; readRecord() takes the stored one directly, so an override changes
// only what is written.
std::string KycDocumentPanel::writeToken() const {
    return services_.store.get(Constants::PKeys::ACCESS_TOKEN);
}

void KycDocumentPanel::readRecord() {
    const Constants::SiteUrl* urls = wallet::siteUrl();
    if (!urls) return;
    wallet::showLoader();
    platform::ui::Ref<KycDocumentPanel> self(*this);
    const unsigned showing = showing_;
    ServerManager::Instance->wsPost(
        readUrl(*urls), {{"token", services_.store.get(Constants::PKeys::ACCESS_TOKEN)}},
        [self, showing](const std::string& body) {
            // Done before the checks, so that the loader goes away even when the reply is unusable
            // or the panel is gone.
            wallet::hideLoader();
            const auto reply = wallet::readReply(body);
            KycDocumentPanel* panel = self.get();
            if (!reply || !panel || panel->showing_ != showing) return;
            panel->recordArrived(*reply);
        },
        {});
}

void KycDocumentPanel::recordArrived(const Ludo::model::ApiBase& reply) {
    // With no record the form stays as it was: after clear() that means blank, editable and
    // without an id, so submit() sends none.
    if (!reply.data.is_array() || reply.data.empty() || !reply.data[0].is_object()) return;
    const Ludo::model::Json& record = reply.data[0];
    const auto id = record.find("id");
    if (id != record.end() && id->is_number_integer()) storedId_ = id->get<std::int32_t>();
    const auto status = record.find("status");
    // A missing or non-integer status counts as not approved, which leaves the form open.
    const bool approved = status != record.end() && status->is_number_integer() &&
                          status->get<int>() == static_cast<int>(Ludo::model::KycStatus::Approved);
    setFieldsEditable(!approved);
    if (auto* b = photoButton_.get()) b->setInteractable(!approved);
    if (auto* b = submitButton_.get()) b->setInteractable(!approved);
    const std::string address = fill(record);
    const auto remark = record.find("remark");
    dialog::setText(remark_, remark != record.end() && remark->is_string()
                                 ? remark->get<std::string>()
                                 : std::string());
    // Set from the address alone, before the download, so submit() accepts the stored photo while
    // it is still loading or if loading fails.
    storedPhoto_ = !address.empty();
    if (!storedPhoto_) return;
    const unsigned showing = showing_;
    services_.photos.fetch(address, tag(),
                           [this, self = platform::ui::Ref<KycDocumentPanel>(*this),
                            showing](platform::Result<std::filesystem::path> file) {
                               // self is tested first because members may be read only while the
                               // panel exists. A picture picked during the download wins over the
                               // stored one.
                               if (!self.get() || showing_ != showing || picked_) return;
                               if (file) showPhoto(file->string());
                           });
}

void KycDocumentPanel::pickImage() {
    stage().playClickSound();
    services_.picker.pickImage();
}

void KycDocumentPanel::submit() {
    stage().playClickSound();
    if (const auto why = problem(picked_.has_value() || storedPhoto_)) {
        wallet::showMessage(*why);
        return;
    }
    const Constants::SiteUrl* urls = wallet::siteUrl();
    if (!urls) return;
    FormData data{{"token", writeToken()}};
    if (storedId_) data.emplace_back("id", std::to_string(*storedId_));
    for (auto& field : fields()) data.push_back(std::move(field));
    wallet::showLoader();
    platform::ui::Ref<KycDocumentPanel> self(*this);
    ServerManager::Instance->wsPost(writeUrl(*urls), data, picked_ ? picked_->jpeg : std::string(),
                                    "1.png", [self](const std::string& body) {
                                        wallet::hideLoader();
                                        const auto reply = wallet::readReply(body);
                                        if (!reply) return;
                                        // The message is shown even if the panel is gone by now;
                                        // only the subclass's follow-up needs it alive.
                                        wallet::showMessage(reply->message.value_or(""));
                                        if (KycDocumentPanel* panel = self.get())
                                            panel->submitted(*reply);
                                    });
}

}  // namespace LudoGame
