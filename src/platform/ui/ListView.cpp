/*
 * Lays out a long vertical list with a small pool of row nodes, repositioning them as the view
 * scrolls. Setters and `refresh` re-bind the rows in use, while the scroll event binds only rows
 * whose index changed. Setting the factory or binder lays out nothing, so set both before the item
 * count or call `refresh` afterwards.
 */
#include "platform/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ScrollView.h"

namespace platform::ui {

void ListView::awake() {
    ScrollView* scroll = node().getComponent<ScrollView>();
    if (!scroll) {
        scroll = &node().addComponent<ScrollView>();
        scroll->setContent(&node().addChild("Content"));
    }
    scroll->setAxis(ScrollView::Axis::Vertical);
    scroll_ = Ref<ScrollView>(scroll);
    scrolled_ = scroll->onValueChanged.subscribe([this](Vec2) { layout(false); });
}

void ListView::setRowHeight(float height) {
    // The floor of 1, with spacing never below 0, keeps `pitch()` positive; `layoutRows` divides
    // by it.
    rowHeight_ = std::max(1.0f, height);
    layout(true);
}

void ListView::setSpacing(float spacing) {
    spacing_ = std::max(0.0f, spacing);
    layout(true);
}

void ListView::setItemCount(std::size_t count) {
    count_ = count;
    layout(true);
}

void ListView::refresh() {
    layout(true);
}

long ListView::indexOf(const Node& row) const {
    for (const Row& r : rows_) {
        if (r.node.address() == &row) return r.index;
    }
    return -1;
}

std::vector<Node*> ListView::visibleRows() const {
    std::vector<const Row*> used;
    for (const Row& r : rows_) {
        if (r.index >= 0 && r.node.get()) used.push_back(&r);
    }
    std::sort(used.begin(), used.end(), [](auto* a, auto* b) { return a->index < b->index; });
    std::vector<Node*> nodes;
    for (const Row* r : used) nodes.push_back(r->node.get());
    return nodes;
}

// Rows are assigned to the visible indices by index modulo the pool size, so
// a row keeps its index while it stays in view and only rows that leave the
// view are re-bound.
void ListView::layout(bool rebindAll) {
    ScrollView* scroll = scroll_.get();
    Node* content = scroll ? scroll->content() : nullptr;
    if (!content || laying_) return;
    // `ScrollView::refresh` raises its event inside `layoutRows`, which would enter here again;
    // while the flag is set such calls return at once.
    laying_ = true;
    layoutRows(*content, rebindAll);
    laying_ = false;
}

void ListView::layoutRows(Node& contentNode, bool rebindAll) {
    Node* content = &contentNode;
    const float viewHeight = node().size().y;
    const float total = count_ == 0 ? 0 : count_ * pitch() - spacing_;
    content->setSizeDelta({node().size().x, total});
    // The offset depends on the content's size, so the position is re-applied after the resize and
    // before it is read below.
    if (rebindAll) scroll_.get()->refresh();

    // A view of 250 with a pitch of 110 gives ceil(2.27) + 1 = 4; the extra row covers a view that
    // starts partway through a row.
    const std::size_t needed = std::min<std::size_t>(
        count_, static_cast<std::size_t>(std::ceil(viewHeight / pitch())) + 1);
    while (rows_.size() < needed && factory_) {
        Node& row = factory_(*content);
        row.setAnchor({0, 0});
        row.setPivot({0, 0});
        row.setSizeDelta({node().size().x, rowHeight_});
        rows_.push_back({NodeRef(row), -1});
    }
    if (rows_.empty()) return;

    const float offset = -content->position().y;
    const long first = std::clamp(static_cast<long>(offset / pitch()), 0L,
                                  std::max(0L, static_cast<long>(count_) - 1));
    const std::size_t pool = rows_.size();
    for (std::size_t k = 0; k < pool; ++k) {
        const long index = first + static_cast<long>(k);
        // With 4 rows, moving `first` from 1 to 2 leaves indices 2 to 4 in their slots and
        // re-binds only slot 1, from 1 to 5.
        Row& row = rows_[static_cast<std::size_t>(index) % pool];
        Node* n = row.node.get();
        if (!n) continue;
        if (index >= static_cast<long>(count_)) {
            row.index = -1;
            n->setActive(false);
            continue;
        }
        n->setActive(true);
        n->setPosition({0, static_cast<float>(index) * pitch()});
        if (rebindAll || row.index != index) {
            row.index = index;
            if (binder_) binder_(*n, static_cast<std::size_t>(index));
        }
    }
}

}  // namespace platform::ui
