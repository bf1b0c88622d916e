#pragma once
// The text-only invitation through the system's send chooser: the subject
// "Ludo Tavolin \n" and a body with the table's code (preference "CODE") and
// the app's store page; the chooser ("Share Via") opens at the end of the
// frame of the click. One object for the run, made by the app
// (`SocialShareView::instance`). Main thread only.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/ShareSheet.h"
#include "platform/ui/Instance.h"
#include "session/LocalStore.h"

namespace LudoGame {

class SocialShareView {
  public:
    static inline SocialShareView* instance = nullptr;

    SocialShareView(platform::FrameLoop& loop, platform::device::ShareSheet& sheet,
                    LocalStore& store, std::string storePage);
    SocialShareView(const SocialShareView&) = delete;
    SocialShareView& operator=(const SocialShareView&) = delete;

    std::string subject;
    std::string body;

    void OnAndroidTextSharingClick();

  private:
    platform::FrameLoop& loop_;
    platform::device::ShareSheet& sheet_;
    LocalStore& store_;
    std::string storePage_;
    platform::ui::InstanceSlot<SocialShareView> slot_{this};
    platform::Subscription endFrame_;
    bool pending_ = false;
};

}  // namespace LudoGame
