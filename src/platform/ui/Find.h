#pragma once
// Lookup of nodes and components by name, as screens wire themselves up.
//
// `find<T>(root, name)` returns the component T of the first node named
// `name` among `root` and its descendants, depth first in child order
// (nodes being destroyed are skipped); `findNode` returns the node itself.
// Inactive nodes are searched too. Both return nullptr when nothing matches.
// Main thread only.

#include <string_view>

#include "platform/ui/Node.h"

namespace platform::ui {

Node* findNode(Node& root, std::string_view name);

template <class T>
T* find(Node& root, std::string_view name) {
    Node* node = findNode(root, name);
    return node ? node->getComponent<T>() : nullptr;
}

// The full name of a node: names from the top of the tree down, joined by "/".
inline std::string GetFullName(const Node& node) {
    return node.fullName();
}

}  // namespace platform::ui
