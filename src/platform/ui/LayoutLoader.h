#pragma once
// Builds a subtree of nodes and widgets from a layout file (JSON, the format
// is described in assets/layouts/README.md), so that screen controllers hold
// behaviour and layout files hold the look.
//
// `loadFile(path, parent)` adds the file's root node as the last child of
// `parent` and returns it. Any fault (unreadable file, bad JSON, an unknown
// key or component type, a value of the wrong kind, a reference to a node
// that is not there) gives an error naming the file and the node's path
// ("lobby.json: Lobby/Top/coins: unknown component \"Lable\""), and what
// was built is destroyed (gone at the end of the frame, not found by name
// before that). Screens register their own component types with
// `registerComponent`. With a LayoutCache (`setCache`) files are read and
// parsed once and built from the kept document after that. Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/ui/Node.h"

namespace platform::ui {

class LayoutCache;

class LayoutLoader {
  public:
    // Adds the component described by `spec` (the object with "type") to
    // `node`; an error text when that description is wrong. `resolve` finds a node
    // by name in the subtree being built (nullptr when absent).
    using Resolver = std::function<Node*(std::string_view name)>;
    using Factory =
        std::function<Status(Node& node, const nlohmann::json& spec, const Resolver& resolve)>;

    LayoutLoader();

    void registerComponent(std::string type, Factory factory);
    // Files read from now on come through `cache` (null: read every time).
    void setCache(LayoutCache* cache) { cache_ = cache; }

    Result<Node*> loadFile(const std::filesystem::path& file, Node& parent) const;
    // `source` names the text in errors (a file name).
    Result<Node*> loadText(std::string_view text, std::string_view source, Node& parent) const;
    // From a parsed layout (an object).
    Result<Node*> loadDocument(const nlohmann::json& doc, std::string_view source,
                               Node& parent) const;

    // The JSON of a layout file, or why it cannot be had (unreadable, not JSON).
    static Result<nlohmann::json> parseFile(const std::filesystem::path& file);
    static Result<nlohmann::json> parseText(std::string_view text, std::string_view source);

  private:
    Status build(const nlohmann::json& spec, Node& node, const std::string& path) const;
    Status addComponents(const nlohmann::json& spec, Node& node, const std::string& path) const;

    std::map<std::string, Factory, std::less<>> factories_;
    LayoutCache* cache_ = nullptr;
};

}  // namespace platform::ui
