/*
 * Carries values between the bank form's controls and the web server's record. awake finds the
 * controls first; after that fill writes a fetched record into them, while problem and fields read
 * the same four back, one to check them and the other to build the post. Without a drop-down the
 * bank counts as 0.
 */
#include "wallet/BankPanel.h"

#include "platform/ui/Find.h"
#include "session/model/KycRecords.h"
#include "session/model/RecordJson.h"
#include "wallet/KycRules.h"

namespace LudoGame {

void BankPanel::awake() {
    KycDocumentPanel::awake();
    bankDropdown = platform::ui::Ref<platform::ui::Dropdown>(
        platform::ui::find<platform::ui::Dropdown>(node(), "bankDropdown"));
    // The position in kBankNames is the bank's id, sent as bank.id and selected again by fill, so
    // reordering the names would change the bank that a stored record shows.
    if (auto* d = bankDropdown.get())
        d->setOptions(std::vector<std::string>(kyc::kBankNames.begin(), kyc::kBankNames.end()));
    holderIF = inputNamed(node(), "holderIF");
    accountIF = inputNamed(node(), "accountIF");
    ifscIF = inputNamed(node(), "ifscIF");
}

void BankPanel::clearFields() {
    if (auto* d = bankDropdown.get()) d->setValue(0);
    for (auto* f : {holderIF.get(), accountIF.get(), ifscIF.get()})
        if (f) f->setText("");
}

std::string BankPanel::fill(const Ludo::model::Json& record) {
    const auto bank = Ludo::model::readJson<Ludo::model::BankDetail>(record);
    if (auto* d = bankDropdown.get()) d->setValue(bank.bank ? bank.bank->id : 0);
    if (auto* f = holderIF.get()) f->setText(bank.acHolderName);
    if (auto* f = accountIF.get()) f->setText(bank.accountNumber);
    if (auto* f = ifscIF.get()) f->setText(bank.ifsc);
    return bank.image;
}

void BankPanel::setFieldsEditable(bool editable) {
    if (auto* d = bankDropdown.get()) d->setInteractable(editable);
    for (auto* f : {holderIF.get(), accountIF.get(), ifscIF.get()})
        if (f) f->setReadOnly(!editable);
}

std::optional<std::string_view> BankPanel::problem(bool photo) const {
    return kyc::bankProblem({bankDropdown.get() ? bankDropdown->value() : 0, textOf(holderIF),
                             textOf(accountIF), textOf(ifscIF), photo});
}

FormData BankPanel::fields() const {
    return {{"bank.id", std::to_string(bankDropdown.get() ? bankDropdown->value() : 0)},
            {"acHolderName", textOf(holderIF)},
            {"accountNumber", textOf(accountIF)},
            {"ifsc", textOf(ifscIF)}};
}

void BankPanel::submitted(const Ludo::model::ApiBase& reply) {
    // Only an accepted answer reads the record again; after a refusal this method leaves the typed
    // values as they are.
    if (reply.status) readRecord();
}

}  // namespace LudoGame
