#pragma once
// The support chat: the player's conversation with the support staff over
// the game-server connection, as bubbles newest at the bottom. Each opening
// asks for the conversation ("SupportChatFetchRequest"), which arrives into
// an empty list; what the player sends and what the staff answer come back
// one by one ("SupportChatPushRequest") and are appended; closing removes
// every bubble. A text typed while the game server is not connected stays
// in the input, and the player is told. While open the bottom banner is
// hidden.
//
// The bubbles follow ChatBubble.h; each is made from the bubble template
// (wallet/chatBox.json) inside the scroll view's container, as wide as the
// container less 20, its box sized to the text it shows, and the view then
// scrolls to the bottom over three frames. One per lobby
// (`SupportChatView::instance`), a component on the root of
// wallet/supportChat.json. Main thread only.

#include <filesystem>
#include <functional>
#include <vector>

#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "session/model/AccountRecords.h"
#include "wallet/ChatBubble.h"

namespace LudoGame {

class SupportChatView : public platform::ui::Component {
  public:
    static inline SupportChatView* instance = nullptr;
    // Bubble geometry, canvas units.
    static constexpr float kRowMargin = 20;   // the row is the container less this
    static constexpr float kPadding = 24;     // inside the box, around the text
    static constexpr float kGap = 18;         // between bubbles
    static constexpr float kWidest = 0.78f;   // of the row, for a box that wraps
    static constexpr float kTimeHeight = 34;  // the first line holds the time

    struct Services {
        std::filesystem::path bubbleLayout;  // wallet/chatBox.json
        std::function<void()> hideBottomBanner;
        std::function<void()> showBottomBanner;
    };

    explicit SupportChatView(Services services) : services_(std::move(services)) {}

    platform::ui::Ref<platform::ui::InputField> messageInput;
    platform::ui::Ref<platform::ui::ScrollView> scrollView;
    platform::ui::Ref<platform::ui::Scrollbar> scrollbar;
    platform::ui::NodeRef container;
    std::vector<Ludo::model::ChatModel> messages;

    void show();
    void hide();
    bool shown() const { return node().activeSelf(); }
    void send();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void onFetch(const VNT::VNObject& param);
    void onPush(const VNT::VNObject& param);
    void addBubble(const Ludo::model::ChatModel& model, bubble::Origin origin);
    // Places the bubbles one under the other and sizes the container.
    void layOut();
    platform::Sequence scrollToBottom();
    bool own(const Ludo::model::ChatModel& model) const;

    Services services_;
    platform::ui::InstanceSlot<SupportChatView> slot_{this};
    std::vector<platform::ui::NodeRef> bubbles_;
    std::vector<platform::Subscription> buttons_;
    std::vector<platform::Subscription> events_;
    platform::Sequence scrolling_;
};

}  // namespace LudoGame
