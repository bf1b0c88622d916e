#pragma once
// The board's chat panel, opened by a seat's gift button and aimed at that
// seat: a page of preset phrases (with the typed-message row, shown at
// private tables only) and the emoji page (EmojiPanal.h). Every send is one
// "ChatRequest" to the game server; nothing shows until the server relays
// it (the board shows what arrives, BoardChat.cpp), and any chat message
// that arrives while the panel is open closes it. The selected tab is white,
// the other light grey.
//
// One per online board (`ChatEmojiView::instance`), a component on the root
// of board/chatEmoji.json. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/model/StoreRecords.h"

namespace LudoGame {

class BoardView;
class EmojiPanal;
class PlayerView;

class ChatEmojiView : public platform::ui::Component {
  public:
    static inline ChatEmojiView* instance = nullptr;
    static constexpr platform::ui::Color kTabOn{1, 1, 1, 1};
    static constexpr platform::ui::Color kTabOff{200.0f / 255, 200.0f / 255, 200.0f / 255,
                                                 128.0f / 255};

    // `emojiItemLayout`: the emoji page's item template.
    ChatEmojiView(BoardView& board, std::filesystem::path emojiItemLayout)
        : board_(board), emojiItemLayout_(std::move(emojiItemLayout)) {}

    // --- fields ---
    platform::ui::Ref<platform::ui::Button> chatButton;
    platform::ui::Ref<platform::ui::Button> emojiButton;
    platform::ui::NodeRef emojiPopUp;
    platform::ui::NodeRef chatPopUp;
    platform::ui::NodeRef writeChatPanel;
    platform::ui::Ref<platform::ui::InputField> message;
    platform::ui::Ref<PlayerView> pv;
    platform::ui::Ref<EmojiPanal> emojiPanal;

    // --- operations ---
    void show(PlayerView& seat);
    void hide();
    bool shown() const { return node().activeSelf(); }
    void chatButtonClick();
    void emojiButtonClick();
    void fixChatClick(std::string_view phraseKey);
    void sendMessageClick();
    void emojiClick(const Emoji& emoji);
    void backButtonClick();
    // Shows the typed-message row (a private table).
    void enableTypedChat();

  protected:
    void awake() override;
    void onDisable() override;

  private:
    void selectTab(bool chat);
    std::string receiver() const;
    std::string roomName() const;

    BoardView& board_;
    std::filesystem::path emojiItemLayout_;
    platform::ui::InstanceSlot<ChatEmojiView> slot_{this};
    platform::ui::NodeRef popUp_;
    bool emojiPageLoaded_ = false;
    std::vector<platform::Subscription> buttons_;
    platform::Subscription chatArrived_;
};

}  // namespace LudoGame
