#pragma once
// The app's own promotions ("api/v1/ads"), fetched once a run and shown in
// the lobby's home banner slider (HomeSliderScrollView).
//
// `loadDataFromServer`: once a reply has been received in this run it only
// hands the kept list to the slider on show (a lobby opened again); while a
// request is out it does nothing. Otherwise it sends the GET. A reply body
// is kept (later calls send nothing, even when it was a refusal); with
// `status` true, each promotion whose picture is a file name gets the web
// server's home-banner folder in front ("upload/homebanner/"), and those
// with a picture become the slider's items, handed to it 3 s later. A
// failed request leaves the slider with its built-in banners; the lobby
// asks again when the device is back online. A promotion that sells a store
// product (IAP) still reaches the slider; registering the product belongs
// to the store's billing.
//
// One lives for the run (`AdTwView::instance`), made by the app's wiring.
// Main thread only.

#include <string>
#include <vector>

#include "lobby/HomeSliderScrollView.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scheduler.h"
#include "session/RestClient.h"

namespace LudoGame {

class AdTwView {
  public:
    static inline AdTwView* instance = nullptr;
    static constexpr platform::Seconds kSliderDelay{3};

    // Without a web client nothing is fetched.
    AdTwView(platform::FrameLoop& loop, RestClient* rest);
    ~AdTwView();
    AdTwView(const AdTwView&) = delete;
    AdTwView& operator=(const AdTwView&) = delete;

    void loadDataFromServer();
    // The slider's items of the reply (empty before one or after a refusal).
    const std::vector<HomeSliderItem>& sliderItems() const { return items_; }
    bool received() const { return received_; }
    // A request is out.
    bool requesting() const { return requesting_; }

  private:
    void arrived(const std::string& body);
    void showInSlider();

    platform::FrameLoop& loop_;
    RestClient* rest_;
    bool requesting_ = false;
    bool received_ = false;
    std::vector<HomeSliderItem> items_;
    platform::Timer slider_;
    // Replies that come after the view is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace LudoGame
