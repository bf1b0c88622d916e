/*
 * Searches depth first and stops at the first match; a node being destroyed hides its whole
 * subtree.
 */
#include "platform/ui/Find.h"

namespace platform::ui {

Node* findNode(Node& root, std::string_view name) {
    if (root.destroying()) return nullptr;
    if (root.name() == name) return &root;
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        if (Node* hit = findNode(*root.child(i), name)) return hit;
    }
    return nullptr;
}

}  // namespace platform::ui
