/*
 * Fetches the promotions, keeps the usable ones in items_ and passes them to the home slider.
 * received_ and requesting_ decide whether loadDataFromServer shows the kept list, waits or sends
 * a request.
 */
#include "ads/AdTwView.h"

#include "platform/core/Log.h"
#include "session/model/AdRecords.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

namespace {

bool isWebAddress(std::string_view text) {
    // Matches the scheme anywhere in the text, not just at its start.
    return text.find("http://") != std::string_view::npos ||
           text.find("https://") != std::string_view::npos;
}

}  // namespace

AdTwView::AdTwView(platform::FrameLoop& loop, RestClient* rest) : loop_(loop), rest_(rest) {
    instance = this;
}

AdTwView::~AdTwView() {
    // A newer view may have taken over instance, and its pointer must stay.
    if (instance == this) instance = nullptr;
}

void AdTwView::loadDataFromServer() {
    if (received_) {
        if (!items_.empty()) showInSlider();
        return;
    }
    if (requesting_ || !rest_) return;
    requesting_ = true;
    std::weak_ptr<int> alive = alive_;
    rest_->wsGet(
        rest_->siteUrl().AD_TW_URL,
        [this, alive](const std::string& body) {
            if (alive.expired()) return;
            requesting_ = false;
            // An empty body leaves received_ false, so the next call asks again, as it does after
            // an error.
            if (!body.empty()) arrived(body);
        },
        [this, alive](const std::string& error) {
            if (alive.expired()) return;
            requesting_ = false;
            platform::Log::info("in-house ads: " + error);
        });
}

void AdTwView::arrived(const std::string& body) {
    received_ = true;
    auto reply = Ludo::model::readJson<Ludo::model::WelcomPopUpData>(std::string_view(body));
    if (!reply) {
        platform::Log::info("in-house ads: " + reply.error());
        return;
    }
    if (!reply->status) return;
    for (Ludo::model::AdTw& ad : reply->data) {
        if (!ad.img.empty() && !isWebAddress(ad.img)) {
            ad.img = rest_->siteUrl().DOWNLOAD_PATH_HOME_BANNER + ad.img;
        }
        if (!ad.img.empty()) items_.push_back({"", ad});
    }
    if (items_.empty()) return;
    slider_ = loop_.scheduler().after(kSliderDelay, [this] { showInSlider(); });
}

void AdTwView::showInSlider() {
    // Without a slider on show nothing is lost: items_ stays, and the next loadDataFromServer
    // hands it over.
    if (HomeSliderScrollView* slider = HomeSliderScrollView::instance) slider->UpdateData(items_);
}

}  // namespace LudoGame
