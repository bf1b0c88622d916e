/*
 * Shows the daily bonus list, marks the day that can be claimed and handles the plain and the
 * ad-doubled claim. fill picks today's entry into cBonus, and both claim paths depend on it and on
 * the claim button still being enabled. The plain claim goes through the game server and is
 * answered by an event; the extra one goes through the services' callbacks. Either ends in the
 * coin animation or in a closed dialog with a message.
 */
#include "account/DailyBonusView.h"

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "platform/codec/NumberText.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/EventParams.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"
#include "session/model/WebRecords.h"

namespace LudoGame {

namespace model = Ludo::model;

namespace {

// The texts are built piece by piece: GCC 12 warns falsely (-Wrestrict)
// about a literal added to a fresh string here.
std::string withPrefix(std::string_view prefix, const std::string& text) {
    std::string out(prefix);
    out += text;
    return out;
}

// k for "Day k" with k from 1 to 7; 0 for any other name.
int dayOf(const std::string& name) {
    // The exact length rules out longer names, so "Day 10" gives 0 rather than 1.
    if (name.size() != 5 || name.compare(0, 4, "Day ") != 0) return 0;
    const char k = name[4];
    return k >= '1' && k <= '7' ? k - '0' : 0;
}

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

}  // namespace

void DailyBonusView::awake() {
    platform::ui::Node& root = node();
    popUp = dialog::part(root, "popUp");
    for (std::size_t i = 0; i < kDays; ++i) {
        // Layout names count from 1 and the array from 0: "day1" fills entry 0. A missing day
        // leaves its references empty and the others still work.
        platform::ui::Node* item = platform::ui::findNode(root, "day" + std::to_string(i + 1));
        if (!item) continue;
        dailyBonusItemView[i].chipsText = dialog::label(*item, "chipsText");
        dailyBonusItemView[i].dailyBonusPanel = platform::ui::Ref<platform::ui::Image>(
            platform::ui::find<platform::ui::Image>(*item, "dailyBonusPanel"));
    }
    claimReward = dialog::button(root, "claimReward");
    dayText = dialog::label(root, "dayText");
    // Remembers the layout's own text, which fill puts back before it decides whether a day number
    // is needed.
    if (auto* label = dayText.get()) dayTextDefault_ = label->text();
    buttons_.push_back(dialog::onClick(claimReward, [this] { claimRewardClick(); }));
    buttons_.push_back(dialog::onClick(dialog::button(root, "doubleClaimReward"),
                                       [this] { doubleClaimRewardClick(); }));
    buttons_.push_back(dialog::onClick(dialog::button(root, "closeButton"), [this] { hide(); }));
    root.setActive(false);
}

void DailyBonusView::onDisable() {
    claimAnswer_ = {};
}

void DailyBonusView::show(const model::BonusResponce& bonus) {
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
    fill(bonus);
    // Must follow fill, which sets cBonus: without an entry for today there is nothing to claim,
    // and the button stays disabled.
    if (auto* button = claimReward.get()) button->setInteractable(cBonus.has_value());
    // Assigning replaces an earlier subscription, so showing the dialog twice does not handle one
    // answer twice.
    claimAnswer_ = ServerManager::BonusClaimResponseEventer.subscribe(
        [this](const VNT::VNObject& p) { bonusClaimResponseEvent(p); });
}

// Starts by clearing texts, colours and cBonus, so that nothing of a previous list survives when
// the new one is shorter or has no entry for today.
void DailyBonusView::fill(const model::BonusResponce& bonus) {
    bonusResponce = bonus;
    cBonus.reset();
    for (auto& item : dailyBonusItemView) {
        dialog::setText(item.chipsText, "");
        if (auto* panel = item.dailyBonusPanel.get()) panel->setColor(kOtherDay);
    }
    dialog::setText(dayText, dayTextDefault_);
    std::size_t slot = 0;
    for (const model::Bonus& entry : bonus.list) {
        const int k = dayOf(entry.name);
        if (k == 0) continue;
        // Only entries with a valid day name use up a slot; those beyond the last slot get no
        // text.
        if (slot < kDays) {
            dialog::setText(dailyBonusItemView[slot].chipsText,
                            withPrefix("+", platform::codec::floatText(entry.cash)));
        }
        ++slot;
        // From day 7 on, the seventh entry is the one to claim. With bonus.day 3, "Day 3" matches
        // and the label keeps its default; with bonus.day 9, "Day 7" matches and the label shows
        // 9.
        if (k == bonus.day || (k == 7 && bonus.day > 6)) {
            cBonus = entry;
            if (auto* panel =
                    dailyBonusItemView[static_cast<std::size_t>(k - 1)].dailyBonusPanel.get()) {
                panel->setColor(kToday);
            }
            if (k == 7 && bonus.day > 6)
                dialog::setText(dayText,
                                lang::format(lang::Key::day_n, {std::to_string(bonus.day)}));
        }
    }
}

void DailyBonusView::hide() {
    dialog::close(node(), popUp.get());
}

void DailyBonusView::claimRewardClick() {
    platform::ui::Button* button = claimReward.get();
    if (!button || !button->interactable() || !cBonus) return;
    // Disabled before sending, so that a second click sends no second claim. It also shuts the
    // doubling path, which needs the button enabled; the next show decides its state anew.
    button->setInteractable(false);
    if (ServerManager::Instance) {
        ServerManager::Instance->BonusClaimRequest(GameParams::bonusClaim(cBonus->id));
    }
}

void DailyBonusView::bonusClaimResponseEvent(const VNT::VNObject& param) {
    const auto answer = readParam<model::Responce>(param);
    if (!answer.status) {
        hide();
        showMessage(answer.message.value_or(""));
        return;
    }
    closeWithCoins();
}

void DailyBonusView::closeWithCoins() {
    hide();
    if (services_.coinAnimation) services_.coinAnimation();
}

// Offered only while the plain claim is still open. The ad is loaded first, and nothing is claimed
// unless that succeeds.
void DailyBonusView::doubleClaimRewardClick() {
    platform::ui::Button* button = claimReward.get();
    if (!button || !button->interactable() || !cBonus || !services_.requestRewardAd) return;
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kLoading);
    // The callbacks hold this reference instead of `this`, since the view may be gone by the time
    // the ad answers; get() then gives null.
    platform::ui::Ref<DailyBonusView> self(*this);
    services_.requestRewardAd([self](bool loaded) {
        LoaderView* loader = LoaderView::instance;
        DailyBonusView* view = self.get();
        if (!loaded) {
            if (loader) loader->hide();
            return;
        }
        // The loader gave up after its limit: the player has moved on.
        if (!view || !loader || !loader->shown()) return;
        loader->hide();
        // Copied now because the ad callbacks run later, when fill may have changed cBonus.
        const float cash = view->cBonus->cash;
        // The ordinary bonus is claimed before the ad is shown, so it does not depend on how the
        // ad ends.
        view->claimRewardClick();
        if (!view->services_.showRewardAd) return;
        // What these callbacks claim comes on top of the ordinary bonus. With cash 50, the first
        // asks for 50 more, 100 in total, and the second for 100 more, 150 in total, each under
        // its own reward name.
        view->services_.showRewardAd(
            [self, cash](const std::string& adToken) {
                if (auto* v = self.get()) v->claimExtra(cash, kDoubleDaily, adToken);
            },
            [self, cash](const std::string& adToken) {
                if (auto* v = self.get()) v->claimExtra(2 * cash, kDoubleDailyClick, adToken);
            });
    });
}

void DailyBonusView::claimExtra(float amount, const char* rewardName, const std::string& adToken) {
    if (!services_.rewardClaim) return;
    platform::ui::Ref<DailyBonusView> self(*this);
    services_.rewardClaim(amount, rewardName, adToken, [self](const std::string& body) {
        DailyBonusView* view = self.get();
        if (!view) return;
        const auto reply = model::readJson<model::ApiBase>(std::string_view(body));
        // A refusal closes the dialog with the server's message, as bonusClaimResponseEvent does
        // for the plain claim.
        if (reply && !reply->status) {
            view->hide();
            showMessage(reply->message.value_or(""));
            return;
        }
        view->closeWithCoins();
    });
}

}  // namespace LudoGame
