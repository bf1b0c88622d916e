#pragma once
// The KYC screen's bank account panel (see KycDocumentPanel for what it
// shares with the PAN card panel): the bank drop-down (kyc::kBankNames,
// its index sent as `bank.id`), the holder's name, the account number, the
// IFSC code and the passbook's photo. It is sent with the stored access
// token; an accepted answer reads the record again and the screen stays.
// Fields by name: "bankDropdown", "holderIF", "accountIF", "ifscIF". Main
// thread only.

#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "wallet/KycDocumentPanel.h"

namespace LudoGame {

class BankPanel final : public KycDocumentPanel {
  public:
    using KycDocumentPanel::KycDocumentPanel;

    platform::ui::Ref<platform::ui::Dropdown> bankDropdown;
    platform::ui::Ref<platform::ui::InputField> holderIF, accountIF, ifscIF;

  protected:
    void awake() override;
    std::string_view tag() const override { return "bank"; }
    std::string readUrl(const Constants::SiteUrl& urls) const override {
        return urls.GET_BANK_ACCOUNT;
    }
    std::string writeUrl(const Constants::SiteUrl& urls) const override {
        return urls.UPDATE_BANK_ACCOUNT;
    }
    void clearFields() override;
    std::string fill(const Ludo::model::Json& record) override;
    void setFieldsEditable(bool editable) override;
    std::optional<std::string_view> problem(bool photo) const override;
    FormData fields() const override;
    void submitted(const Ludo::model::ApiBase& reply) override;
};

}  // namespace LudoGame
