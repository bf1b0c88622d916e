/*
 * Keeps the object's JSON and its links to child objects in one State that copied handles share.
 * Puts write into that JSON at once, while changes made later to a linked child are pulled in only
 * when toJson runs refresh. Links never form a loop, which is what lets the recursive walks end.
 */
#include "net/VNObject.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "net/JsonValue.h"

namespace VNT {

struct VNObject::State {
    struct Link {
        std::string key;
        std::shared_ptr<State> child;
    };
    Json json = Json::object();
    std::vector<Link> links;

    // Copies the current content of linked children into `json`.
    void refresh() {
        // Children refresh first, so a grandchild's change reaches this object in the same pass.
        for (auto& link : links) {
            link.child->refresh();
            json[link.key] = link.child->json;
        }
    }
    bool reaches(const State* target) const {
        if (this == target) return true;
        return std::any_of(links.begin(), links.end(),
                           [&](const Link& link) { return link.child->reaches(target); });
    }
    void unlink(std::string_view key) {
        std::erase_if(links, [&](const Link& link) { return link.key == key; });
    }
};

VNObject::VNObject() : state_(std::make_shared<State>()) {}

VNObject::VNObject(std::string_view message) : VNObject() {
    auto parsed = platform::codec::parseJson(message);
    if (parsed.ok() && parsed->is_object()) state_->json = std::move(parsed.value());
}

VNObject VNObject::fromJson(Json object) {
    VNObject result;
    if (object.is_object()) result.state_->json = std::move(object);
    return result;
}

// A link under the key is dropped too; otherwise the next refresh would overwrite the new value
// with the old child's content.
void VNObject::put(std::string_view key, Json value) {
    state_->unlink(key);
    state_->json[std::string(key)] = std::move(value);
}

void VNObject::PutInt(std::string_view key, std::int32_t value) {
    put(key, value);
}

void VNObject::PutDouble(std::string_view key, double value) {
    put(key, value);
}

void VNObject::PutUtfString(std::string_view key, std::string value) {
    put(key, std::move(value));
}

void VNObject::PutVNObject(std::string_view key, const VNObject& value) {
    // Copied before put changes anything: when value shares this state, toJson returns the very
    // JSON that put writes into.
    const Json content = value.toJson();
    put(key, content);
    // A link back to ourselves would make a loop: keep the snapshot only.
    if (!value.state_->reaches(state_.get())) {
        state_->links.push_back({std::string(key), value.state_});
    }
}

// Reads without a refresh: a linked key holds an object, which gives 0 here whatever the child now
// contains.
std::int32_t VNObject::GetInt(std::string_view key) const {
    const auto it = state_->json.find(key);
    return it == state_->json.end() ? 0 : jsonInt(*it);
}

std::string VNObject::GetUtfString(std::string_view key) const {
    const auto it = state_->json.find(key);
    return it == state_->json.end() ? std::string() : jsonText(*it);
}

VNArray VNObject::GetVNArray(std::string_view key) const {
    const auto it = state_->json.find(key);
    return it == state_->json.end() ? VNArray() : VNArray::fromJson(*it);
}

const VNObject::Json& VNObject::toJson() const {
    state_->refresh();
    return state_->json;
}

std::string VNObject::ToString() const {
    return platform::codec::writeCompact(toJson());
}

}  // namespace VNT
