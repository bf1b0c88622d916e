#pragma once
// The typed lookup by name: the component T of the first node named `name`
// among `parent` and all its descendants, depth first; nullptr when `parent`
// is null, `name` is empty or no node has that name (or that node has no T).
// Main thread only.

#include <string_view>

#include "platform/ui/Find.h"
#include "platform/ui/Node.h"

namespace LudoGame::utils {

template <class T>
T* findByName(platform::ui::Node* parent, std::string_view name) {
    if (!parent || name.empty()) return nullptr;
    return platform::ui::find<T>(*parent, name);
}

}  // namespace LudoGame::utils
