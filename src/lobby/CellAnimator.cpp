/*
 * Stores keyframed states and turns a time into a position, scale and opacity on the node.
 * `registerCellAnimator` fills a new animator from a layout through `addState`; later `playPaused`
 * looks the state up, has `sample` blend its keys and applies the result. Nothing here advances
 * time: the caller gives the time with each call.
 */
#include "lobby/CellAnimator.h"

#include <algorithm>

#include "platform/ui/Node.h"

namespace LudoGame {

using nlohmann::json;

void CellAnimator::awake() {
    // The resting place is read once, so the node must already stand there when the component
    // wakes. `playPaused` adds its offset to this place and not to the current position, so
    // repeated calls do not drift.
    rest_ = node().position();
}

void CellAnimator::addState(std::string layer, std::string state, std::vector<CellKey> keys) {
    // `sample` walks the keys in neighbouring pairs and needs them in ascending time.
    std::sort(keys.begin(), keys.end(),
              [](const CellKey& a, const CellKey& b) { return a.time < b.time; });
    states_.push_back({std::move(layer), std::move(state), std::move(keys)});
}

const std::vector<CellKey>* CellAnimator::findState(std::string_view state,
                                                    std::string_view layer) const {
    for (const State& s : states_) {
        // The first match in adding order wins. The pointer leads into `states_`, so a later
        // `addState` can invalidate it.
        if (s.name == state && (layer.empty() || s.layer == layer)) return &s.keys;
    }
    return nullptr;
}

CellKey CellAnimator::sample(const std::vector<CellKey>& keys, float time) {
    // A state without keys gives the default look, with scale 1 and opacity 1.
    if (keys.empty()) return {};
    time = std::clamp(time, 0.0f, 1.0f);
    if (time <= keys.front().time) return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const CellKey& a = keys[i - 1];
        const CellKey& b = keys[i];
        if (time > b.time) continue;
        const float span = b.time - a.time;
        // With keys at 0 and 0.5 whose scales are 0.8 and 1, time 0.25 gives f = 0.5 and a scale
        // of 0.9.
        const float f = span > 0 ? (time - a.time) / span : 1.0f;
        return {time, a.offset + (b.offset - a.offset) * f, a.scale + (b.scale - a.scale) * f,
                a.opacity + (b.opacity - a.opacity) * f};
    }
    return keys.back();
}

void CellAnimator::playPaused(std::string_view state, std::string_view layer, float time) {
    const std::vector<CellKey>* keys = findState(state, layer);
    if (!keys) return;
    const CellKey look = sample(*keys, time);
    node().setPosition(rest_ + look.offset);
    node().setScale(look.scale);
    node().setOpacity(look.opacity);
}

namespace {

platform::Status readKey(const json& k, CellKey& key) {
    if (!k.is_object()) return platform::Error{"every key must be an object"};
    for (auto it = k.begin(); it != k.end(); ++it) {
        static const std::vector<std::string> names{"time", "x", "y", "scale", "opacity"};
        // Unknown fields are refused, so a misspelt one is reported instead of silently taking its
        // default.
        if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
            return platform::Error{"unknown key field \"" + it.key() + "\""};
        }
        if (!it->is_number()) return platform::Error{"\"" + it.key() + "\" must be a number"};
    }
    // Every field present is known to be a number by now, so these reads cannot meet a wrong type;
    // absent fields take the defaults given here.
    key.time = k.value("time", 0.0f);
    key.offset = {k.value("x", 0.0f), k.value("y", 0.0f)};
    key.scale = k.value("scale", 1.0f);
    key.opacity = k.value("opacity", 1.0f);
    return platform::success();
}

}  // namespace

void registerCellAnimator(platform::ui::LayoutLoader& loader) {
    loader.registerComponent(
        "CellAnimator",
        [](platform::ui::Node& node, const json& spec,
           const platform::ui::LayoutLoader::Resolver&) -> platform::Status {
            for (auto it = spec.begin(); it != spec.end(); ++it) {
                if (it.key() != "type" && it.key() != "states") {
                    return platform::Error{"unknown CellAnimator key \"" + it.key() + "\""};
                }
            }
            const auto states = spec.find("states");
            if (states == spec.end() || !states->is_array()) {
                return platform::Error{"\"states\" must be a list"};
            }
            auto& animator = node.addComponent<CellAnimator>();
            for (const json& s : *states) {
                // A missing entry reads as a null value, which fails the type test just as a wrong
                // type does, so the lookups of "state" and "keys" below find what they need.
                if (!s.is_object() || !s.value("state", json()).is_string() ||
                    !s.value("keys", json()).is_array()) {
                    return platform::Error{"a state needs a \"state\" name and \"keys\""};
                }
                std::vector<CellKey> keys;
                for (const json& k : s["keys"]) {
                    CellKey key;
                    if (platform::Status read = readKey(k, key); !read) return read;
                    keys.push_back(key);
                }
                animator.addState(s.value("layer", ""), s["state"].get<std::string>(),
                                  std::move(keys));
            }
            return platform::success();
        });
}

}  // namespace LudoGame
