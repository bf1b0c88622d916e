#pragma once
// The emoji page of the board's chat panel: the web server's emoji list
// (through its one-day cache), one item each from the item layout, in list
// order, each shown once its picture has come from the content catalogue
// (at 175 × 175), named after the picture's key, with its price and a tap
// that sends it. A component on the page's node; the list comes through the
// board's hooks. Main thread only.

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "platform/ui/ScrollView.h"
#include "session/model/StoreRecords.h"

namespace LudoGame {

class BoardHooks;

struct EmojiItem {
    platform::ui::NodeRef node;
    platform::ui::Ref<platform::ui::Label> amountText;
    Emoji emoji;
};

class EmojiPanal : public platform::ui::Component {
  public:
    static constexpr int kColumns = 4;
    static constexpr float kItemWidth = 235;
    static constexpr float kItemHeight = 270;
    static constexpr float kPictureSize = 175;

    // `itemLayout`: the item template (board/emojiItem.json).
    EmojiPanal(BoardHooks& hooks, std::filesystem::path itemLayout,
               std::function<void(const Emoji&)> clicked)
        : hooks_(hooks), itemLayout_(std::move(itemLayout)), clicked_(std::move(clicked)) {}

    platform::ui::NodeRef container;
    std::vector<EmojiItem> items;

    // Empties the container and fetches the list again.
    void loadAndUpdateEmojiFromApi();
    // Whether sending it costs chips or diamonds.
    static bool paid(const Emoji& emoji);
    // The text under an item: "Free", or its price.
    static std::string priceText(const Emoji& emoji);

  protected:
    void awake() override;

  private:
    void addItem(const Emoji& emoji, std::size_t index);

    BoardHooks& hooks_;
    std::filesystem::path itemLayout_;
    std::function<void(const Emoji&)> clicked_;
    platform::ui::Ref<platform::ui::ScrollView> scroll_;
    std::vector<platform::Subscription> taps_;
    int generation_ = 0;  // answers for an older fetch are dropped
};

}  // namespace LudoGame
