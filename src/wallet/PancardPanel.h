#pragma once
// The KYC screen's PAN card panel (see KycDocumentPanel for what it shares
// with the bank panel): the name, the date of birth in three fields (day,
// month, four-digit year; the day emptied when it reads 32 or more, the
// month above 12, on each change), the card number and the card's photo.
// It is sent with the signed-in user's token, `idCard.id` "1" and
// `dobOnId` as DD/MM/YYYY; an accepted answer (status true, code 200)
// closes the KYC screen. Fields by name: "nameIF", "ddIF", "mmIF",
// "yyyyIF", "numberIF". Main thread only.

#include <vector>

#include "platform/ui/InputField.h"
#include "wallet/KycDocumentPanel.h"

namespace LudoGame {

class PancardPanel final : public KycDocumentPanel {
  public:
    using KycDocumentPanel::KycDocumentPanel;

    platform::ui::Ref<platform::ui::InputField> nameIF, ddIF, mmIF, yyyyIF, numberIF;

    void onDobChangeDD(const std::string& text);
    void onDobChangeMM(const std::string& text);

  protected:
    void awake() override;
    std::string_view tag() const override { return "pan"; }
    std::string readUrl(const Constants::SiteUrl& urls) const override { return urls.GET_PANCARD; }
    std::string writeUrl(const Constants::SiteUrl& urls) const override {
        return urls.UPDATE_PANCARD;
    }
    std::string writeToken() const override;
    void clearFields() override;
    std::string fill(const Ludo::model::Json& record) override;
    void setFieldsEditable(bool editable) override;
    std::optional<std::string_view> problem(bool photo) const override;
    FormData fields() const override;
    void submitted(const Ludo::model::ApiBase& reply) override;

  private:
    std::vector<platform::Subscription> changes_;
};

}  // namespace LudoGame
