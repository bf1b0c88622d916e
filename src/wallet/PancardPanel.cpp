/*
 * Supplies the PAN card's side of the shared form: its input fields, the two live date checks, and
 * the conversion between the record's single date and three fields. The base class drives it,
 * calling clearFields, fill, setFieldsEditable, problem, fields and submitted at the fitting
 * moments. The validation itself is left to the kyc functions.
 */
#include "wallet/PancardPanel.h"

#include "platform/ui/Find.h"
#include "session/App.h"
#include "session/model/KycRecords.h"
#include "session/model/RecordJson.h"
#include "wallet/KycRules.h"
#include "wallet/KycView.h"

namespace LudoGame {

void PancardPanel::awake() {
    // The base finds the photo, remark and buttons here; without this call they would stay unset
    // and the buttons unheard.
    KycDocumentPanel::awake();
    nameIF = inputNamed(node(), "nameIF");
    ddIF = inputNamed(node(), "ddIF");
    mmIF = inputNamed(node(), "mmIF");
    yyyyIF = inputNamed(node(), "yyyyIF");
    numberIF = inputNamed(node(), "numberIF");
    if (auto* f = ddIF.get())
        changes_.push_back(
            f->onValueChanged.subscribe([this](const std::string& t) { onDobChangeDD(t); }));
    if (auto* f = mmIF.get())
        changes_.push_back(
            f->onValueChanged.subscribe([this](const std::string& t) { onDobChangeMM(t); }));
}

void PancardPanel::onDobChangeDD(const std::string& text) {
    // Should emptying the field raise the change event again, the empty text reads as 0 and the
    // check ends there.
    if (kyc::dayFieldOverflows(text) && ddIF.get()) ddIF->setText("");
}

void PancardPanel::onDobChangeMM(const std::string& text) {
    if (kyc::monthFieldOverflows(text) && mmIF.get()) mmIF->setText("");
}

std::string PancardPanel::writeToken() const {
    const App* app = App::instance;
    // Taken from the signed-in user, unlike the base, which reads the local store; with nobody
    // signed in it is empty.
    return app && app->user() ? app->user()->token : std::string();
}

void PancardPanel::clearFields() {
    for (auto* f : {nameIF.get(), ddIF.get(), mmIF.get(), yyyyIF.get(), numberIF.get()})
        if (f) f->setText("");
}

std::string PancardPanel::fill(const Ludo::model::Json& record) {
    const auto card = Ludo::model::readJson<Ludo::model::IdCardDetail>(record);
    // A stored "07/03/1990" fills the day with "07", the month with "03" and the year with "1990";
    // a missing part leaves its field empty.
    const auto dob = kyc::splitDob(card.dobOnId);
    if (auto* f = nameIF.get()) f->setText(card.nameOnId);
    if (auto* f = ddIF.get()) f->setText(dob[0]);
    if (auto* f = mmIF.get()) f->setText(dob[1]);
    if (auto* f = yyyyIF.get()) f->setText(dob[2]);
    if (auto* f = numberIF.get()) f->setText(card.number);
    // The base fetches the photo from this address; an empty one means there is no stored photo.
    return card.image;
}

void PancardPanel::setFieldsEditable(bool editable) {
    for (auto* f : {nameIF.get(), ddIF.get(), mmIF.get(), yyyyIF.get(), numberIF.get()})
        if (f) f->setReadOnly(!editable);
}

std::optional<std::string_view> PancardPanel::problem(bool photo) const {
    return kyc::panProblem(
        {textOf(nameIF), textOf(ddIF), textOf(mmIF), textOf(yyyyIF), textOf(numberIF), photo});
}

FormData PancardPanel::fields() const {
    return {{"idCard.id", "1"},
            {"nameOnId", textOf(nameIF)},
            {"number", textOf(numberIF)},
            {"dobOnId", kyc::dobOnId(textOf(ddIF), textOf(mmIF), textOf(yyyyIF))}};
}

void PancardPanel::submitted(const Ludo::model::ApiBase& reply) {
    // The base has already shown the reply's message; any other answer leaves the form open with
    // its text for another try.
    if (reply.status && reply.code == 200 && KycView::instance) KycView::instance->hide();
}

}  // namespace LudoGame
