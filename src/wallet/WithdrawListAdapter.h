#pragma once
// The withdrawal screen's list of requests: a recycling list of rows made
// from wallet/withdrawRow.json, whose children "Amount", "Status" and
// "Date" show the request's texts (WithdrawRules.h) and whose "Action"
// child's first child is the cancel button, shown and wired only for a
// pending request (a recycled row's earlier wiring is removed). A cancel
// click raises `OnItemClick` with the row's index and request.
//
// Added to the node of the list (with its ScrollView); `SetItems` replaces
// the whole list and redraws the visible rows. Main thread only.

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/model/WithdrawModel.h"

namespace LudoGame {

class WithdrawListAdapter : public platform::ui::Component {
  public:
    static inline platform::Event<int, const ludo::WithdrawModel&> OnItemClick;

    WithdrawListAdapter(std::filesystem::path rowLayout, int utcOffsetMinutes)
        : rowLayout_(std::move(rowLayout)), utcOffsetMinutes_(utcOffsetMinutes) {}

    void SetItems(std::vector<ludo::WithdrawModel> items);
    const std::vector<ludo::WithdrawModel>& items() const { return items_; }
    static std::string getLastTwoDigit(long long value);
    static std::string getLastTwoDigit(std::string_view text);

  protected:
    void awake() override;

  private:
    platform::ui::Node& makeRow(platform::ui::Node& content);
    void bind(platform::ui::Node& row, std::size_t index);

    std::filesystem::path rowLayout_;
    int utcOffsetMinutes_;
    std::vector<ludo::WithdrawModel> items_;
    platform::ui::Ref<platform::ui::ListView> list_;
    // Each row's cancel wiring, by row.
    std::unordered_map<const platform::ui::Node*, platform::Subscription> cancel_;
};

}  // namespace LudoGame
