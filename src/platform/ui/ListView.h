#pragma once
// A recycling vertical list: a data set of `itemCount` rows of equal height
// shown through the ScrollView on the same node, with only as many row nodes
// as fit in the viewport (plus one). Rows are made by the row factory under
// the scroll content and bound to a data index by the binder; when scrolling
// moves a row out of view it is re-bound to an index coming into view.
// `setItemCount` replaces the data set and re-binds every visible row (as
// does `refresh`). Rows not needed are hidden, not freed. Making rows
// allocates; scrolling and idle frames do not. Main thread only.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"

namespace platform::ui {

class ScrollView;

class ListView : public Component {
  public:
    // Creates one row node under `content` and returns it.
    using RowFactory = std::function<Node&(Node& content)>;
    // Fills `row` for the data item at `index`.
    using RowBinder = std::function<void(Node& row, std::size_t index)>;

    void setRowFactory(RowFactory factory) { factory_ = std::move(factory); }
    void setRowBinder(RowBinder binder) { binder_ = std::move(binder); }
    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float height);
    float spacing() const { return spacing_; }
    void setSpacing(float spacing);

    std::size_t itemCount() const { return count_; }
    void setItemCount(std::size_t count);
    // Re-binds every visible row.
    void refresh();
    // The data index shown by `row`, or -1 for a row not in use.
    long indexOf(const Node& row) const;
    // The rows in use, in index order.
    std::vector<Node*> visibleRows() const;
    std::size_t rowCount() const { return rows_.size(); }

  protected:
    void awake() override;

  private:
    struct Row {
        NodeRef node;
        long index = -1;
    };
    void layout(bool rebindAll);
    void layoutRows(Node& content, bool rebindAll);
    float pitch() const { return rowHeight_ + spacing_; }

    Ref<ScrollView> scroll_;
    Subscription scrolled_;
    RowFactory factory_;
    RowBinder binder_;
    std::vector<Row> rows_;
    std::size_t count_ = 0;
    float rowHeight_ = 100;
    float spacing_ = 0;
    bool laying_ = false;  // the scroll view reports back while rows are laid out
};

}  // namespace platform::ui
