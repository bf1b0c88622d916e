/*
 * Runs the withdrawal screen: it shows the winnings, sends new requests and cancellations, and
 * keeps the list in step with the server. Listing, requesting and cancelling take the same path:
 * the loader goes up, `wsPost` sends the stored access token with the fields, and the callback
 * takes the loader down and reads the reply. An accepted request or cancellation does not edit the
 * rows but fetches the list anew. Callbacks hold a `Ref` to the view and check it, since a reply
 * can come after the view is gone.
 */
#include "wallet/WithdrawalView.h"

#include "account/ConfirmView.h"
#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "platform/codec/NumberText.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/EventParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"
#include "wallet/WalletReplies.h"
#include "wallet/WithdrawRules.h"

namespace LudoGame {

void WithdrawalView::awake() {
    amountIF = platform::ui::Ref<platform::ui::InputField>(
        platform::ui::find<platform::ui::InputField>(node(), "amountIF"));
    if (platform::ui::Node* list = platform::ui::findNode(node(), "list"))
        withdrawListAdapter =
            platform::ui::Ref<WithdrawListAdapter>(list->getComponent<WithdrawListAdapter>());
    cashText_ = dialog::label(node(), "cashText");
    if (auto* b = dialog::button(node(), "withdrawButton").get())
        buttons_.push_back(b->onClick.subscribe([this] { withdrawRequest(); }));
    buttons_.push_back(dialog::onClick(dialog::button(node(), "backButton"), [this] { hide(); }));
    // `OnItemClick` is static and shared by all adapters, so the handler, which captures `this`,
    // must not outlive the view; `onDestroy` drops it.
    itemClick_ = WithdrawListAdapter::OnItemClick.subscribe(
        [this](int, const ludo::WithdrawModel& item) { cancelRequest(item); });
    // Hiding comes last, once the children are looked up and the clicks wired; `show` activates
    // the node later.
    node().setActive(false);
}

void WithdrawalView::onDestroy() {
    itemClick_ = {};
}

void WithdrawalView::onEnable() {
    // Profiles are followed only while the screen is enabled; `onDisable` drops the subscription.
    // What was missed while hidden is made up for by reading the app's user here.
    profile_ = ServerManager::ProfileEventer.subscribe([this](const VNT::VNObject& param) {
        showWinnings(readParam<Ludo::model::User>(param).cashAmount);
    });
    const App* app = App::instance;
    // Without an app or a signed-in user the line shows the amount 0.
    showWinnings(app && app->user() ? app->user()->cashAmount : 0.0f);
    getWithdrawRequest();
}

void WithdrawalView::onDisable() {
    profile_ = {};
}

void WithdrawalView::show() {
    if (!instance) return;
    instance->node().setActive(true);
    // Moved behind its siblings in order, so that it is drawn over them.
    instance->node().setAsLastSibling();
}

void WithdrawalView::hide() {
    node().setActive(false);
}

void WithdrawalView::showWinnings(float cash) {
    dialog::setText(cashText_, lang::format(kWinnings, {platform::codec::floatText(cash)}));
}

void WithdrawalView::getWithdrawRequest() {
    const Constants::SiteUrl* urls = wallet::siteUrl();
    if (!urls) return;
    wallet::showLoader();
    platform::ui::Ref<WithdrawalView> self(*this);
    ServerManager::Instance->wsPost(
        urls->GET_WITHDRAWAL_REQUEST,
        {{"token", store_.get(Constants::PKeys::ACCESS_TOKEN)}, {"p", "0"}, {"n", "20"}},
        [self](const std::string& body) {
            // The loader goes first, before the early returns, so an unreadable reply, a refusal
            // or a vanished view cannot leave it up.
            wallet::hideLoader();
            const auto reply = wallet::readReply(body);
            if (!reply) return;
            if (!reply->status) {
                wallet::showMessage(reply->message.value_or(""));
                return;
            }
            if (WithdrawalView* view = self.get(); view && view->withdrawListAdapter.get())
                view->withdrawListAdapter->SetItems(
                    Ludo::model::readJson<std::vector<ludo::WithdrawModel>>(reply->data));
        },
        {});
}

void WithdrawalView::withdrawRequest() {
    stage().playClickSound();
    const std::string typed = amountIF.get() ? amountIF->text() : std::string();
    // A refused amount ends here with its message: no loader, no request, and the field keeps its
    // text for correction.
    if (const auto problem = wallet::withdrawAmountProblem(typed)) {
        wallet::showMessage(*problem);
        return;
    }
    const Constants::SiteUrl* urls = wallet::siteUrl();
    if (!urls) return;
    wallet::showLoader();
    platform::ui::Ref<WithdrawalView> self(*this);
    ServerManager::Instance->wsPost(
        urls->MAKE_WITHDRAWAL_REQUEST,
        {{"token", store_.get(Constants::PKeys::ACCESS_TOKEN)}, {"amount", wallet::trimmed(typed)}},
        [self](const std::string& body) {
            WithdrawalView* view = self.get();
            // The field is emptied before the reply is read, so a refused or unreadable reply
            // empties it as well.
            if (view && view->amountIF.get()) view->amountIF->setText("");
            wallet::hideLoader();
            const auto reply = wallet::readReply(body);
            if (!reply) return;
            wallet::showMessage(reply->message.value_or(""));
            if (reply->status && view) view->getWithdrawRequest();
        },
        {});
}

void WithdrawalView::cancelRequest(const ludo::WithdrawModel& item) {
    if (!ConfirmView::instance) return;
    platform::ui::Ref<WithdrawalView> self(*this);
    // The id is copied because `item` is a reference into the caller's data, and the list may be
    // replaced while the question is still open.
    const std::int32_t id = item.id;
    ConfirmView::instance->show(
        kCancelQuestion, "",
        [self, id] {
            // The question closes on "Yes" even if nothing can be sent because the view or the
            // addresses are missing.
            if (ConfirmView::instance) ConfirmView::instance->hide();
            WithdrawalView* view = self.get();
            const Constants::SiteUrl* urls = wallet::siteUrl();
            if (!view || !urls) return;
            wallet::showLoader();
            ServerManager::Instance->wsPost(
                urls->CANCEL_WITHDRAWAL_REQUEST,
                {{"token", view->store_.get(Constants::PKeys::ACCESS_TOKEN)},
                 {"id", std::to_string(id)}},
                [self](const std::string& body) {
                    wallet::hideLoader();
                    const auto reply = wallet::readReply(body);
                    if (!reply) return;
                    wallet::showMessage(reply->message.value_or(""));
                    // Only an accepted cancellation changes the list, so a refused one shows its
                    // message and leaves the rows alone.
                    if (WithdrawalView* v = self.get(); reply->status && v) v->getWithdrawRequest();
                },
                {});
        },
        [] {
            if (ConfirmView::instance) ConfirmView::instance->hide();
        });
}

}  // namespace LudoGame
