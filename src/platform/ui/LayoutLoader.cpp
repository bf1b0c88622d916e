/*
 * Turns a JSON layout into nodes and components. loadFile reads the bytes, loadText parses them
 * and adds the root, and build sets up a node and recurses into its children before addComponents
 * looks up each "type" in the factory table and calls what it finds. Most factories check the
 * keys, read values into locals that hold the defaults, then add and fill the component. Errors
 * come back as Status values and gain the node path and source name on the way. A failure anywhere
 * makes loadText destroy the root, so no factory undoes its own work.
 */
#include "platform/ui/LayoutLoader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Stage.h"
#include "platform/ui/TabView.h"
#include "platform/ui/Toggle.h"

namespace platform::ui {

using nlohmann::json;

namespace {

// Field readers: each leaves `out` alone when the key is absent and returns
// an error text when it is there with the wrong kind of value.
Status readNumber(const json& spec, const char* key, float& out) {
    auto it = spec.find(key);
    if (it == spec.end()) return success();
    // The kind is tested before get, which would throw on a mismatch, while faults here travel as
    // a Status. Whole numbers pass too: 36 is read as 36.0f. A JSON null is a present key of the
    // wrong kind, so it is an error and not a missing value.
    if (!it->is_number()) return Error{std::string("\"") + key + "\" must be a number"};
    out = it->get<float>();
    return success();
}

Status readBool(const json& spec, const char* key, bool& out) {
    auto it = spec.find(key);
    if (it == spec.end()) return success();
    // Strict: 0, 1 and "true" are refused, only the JSON literals pass.
    if (!it->is_boolean()) return Error{std::string("\"") + key + "\" must be true or false"};
    out = it->get<bool>();
    return success();
}

Status readString(const json& spec, const char* key, std::string& out) {
    auto it = spec.find(key);
    if (it == spec.end()) return success();
    if (!it->is_string()) return Error{std::string("\"") + key + "\" must be a text"};
    out = it->get<std::string>();
    return success();
}

Status readVec2(const json& spec, const char* key, Vec2& out, bool allowNumber = false) {
    auto it = spec.find(key);
    if (it == spec.end()) return success();
    // With allowNumber, one number stands for both axes: 1.5 gives (1.5, 1.5). Without it the same
    // value fails the array test below.
    if (allowNumber && it->is_number()) {
        out = {it->get<float>(), it->get<float>()};
        return success();
    }
    // The order of these tests matters: the size must be known to be 2 before the elements are
    // indexed, because indexing a const JSON array does not check the range.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        return Error{std::string("\"") + key + "\" must be [x, y]"};
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return success();
}

Status readColor(const json& spec, const char* key, Color& out) {
    std::string text;
    if (Status s = readString(spec, key, text); !s) return s;
    // An empty text counts as not given, like an absent key, so the caller's default stays and the
    // parser is not asked.
    if (text.empty()) return success();
    auto parsed = Color::parse(text);
    if (!parsed) {
        return Error{std::string("\"") + key + "\" must be \"#rrggbb\" or \"#rrggbbaa\""};
    }
    out = *parsed;
    return success();
}

// One of `names` (the enum's values in order), or an error.
template <class E>
Status readEnum(const json& spec, const char* key, std::initializer_list<const char*> names,
                E& out) {
    // The match is exact, case included, and the position of the matching name becomes the enum
    // value: for "left", "center", "right" the text "right" stops at i = 2, which is
    // HorizontalAlign::Right. Each caller's list must therefore follow the enum's declaration
    // order, counting from 0. Reordering either one alone still compiles but picks wrong values.
    std::string text;
    if (Status s = readString(spec, key, text); !s) return s;
    if (text.empty()) return success();
    int i = 0;
    for (const char* name : names) {
        if (text == name) {
            out = static_cast<E>(i);
            return success();
        }
        ++i;
    }
    std::string all;
    // The separator goes before each name except the first, giving for example "left, center,
    // right".
    for (const char* name : names) all += std::string(all.empty() ? "" : ", ") + name;
    return Error{std::string("\"") + key + "\" must be one of " + all};
}

// Rejects the first key that is not allowed, so a misspelt key is an error and not a default
// quietly kept. The spec must be a JSON object, because key() works only on object iterators;
// loadText, build and addComponents test for that before coming here. A new field needs its name
// in the allowed list as well as a reader.
Status checkKeys(const json& spec, std::initializer_list<const char*> allowed, const char* what) {
    const std::set<std::string_view> keys(allowed.begin(), allowed.end());
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        if (!keys.contains(it.key())) {
            return Error{std::string("unknown ") + what + " key \"" + it.key() + "\""};
        }
    }
    return success();
}

// Leaves the enclosing function with the error if the expression yields one. The do/while makes
// the macro a single statement, so it also fits an unbraced if. Brace lists may appear in the
// argument only inside a call's parentheses, as in the checkKeys calls; a bare one would be split
// at its commas.
#define LUDO_TRY(expr)                 \
    do {                               \
        if (Status s_ = (expr); !s_) { \
            return s_;                 \
        }                              \
    } while (false)

// Starts from the component's current values, so absent keys keep what the factory set just
// before, such as the black of a label. Both values are read before either is written.
Status graphicFields(const json& spec, Graphic& g) {
    Color color = g.color();
    bool raycast = g.raycastTarget();
    LUDO_TRY(readColor(spec, "color", color));
    LUDO_TRY(readBool(spec, "raycastTarget", raycast));
    g.setColor(color);
    g.setRaycastTarget(raycast);
    return success();
}

// Works on a component that is already on the node, so the starting values are its own defaults.
// When a reader fails, the component stays there until loadText destroys the whole tree.
Status selectableFields(const json& spec, Selectable& s) {
    bool interactable = s.interactable();
    Color disabled = s.disabledColor();
    LUDO_TRY(readBool(spec, "interactable", interactable));
    LUDO_TRY(readColor(spec, "disabledColor", disabled));
    s.setInteractable(interactable);
    s.setDisabledColor(disabled);
    return success();
}

Status makeLabel(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(checkKeys(spec,
                       {"type", "text", "key", "color", "raycastTarget", "fontSize", "font",
                        "align", "valign", "wrap"},
                       "Label"));
    std::string text, key, font;
    // These locals repeat the defaults of Label itself. The setters below run whether or not a key
    // was present, so a change of default in the class has no effect on layouts unless it is made
    // here too.
    float size = 36;
    bool wrap = true;
    HorizontalAlign h = HorizontalAlign::Center;
    VerticalAlign v = VerticalAlign::Middle;
    LUDO_TRY(readString(spec, "text", text));
    LUDO_TRY(readString(spec, "key", key));
    LUDO_TRY(readString(spec, "font", font));
    LUDO_TRY(readNumber(spec, "fontSize", size));
    LUDO_TRY(readBool(spec, "wrap", wrap));
    LUDO_TRY(readEnum(spec, "align", {"left", "center", "right"}, h));
    LUDO_TRY(readEnum(spec, "valign", {"top", "middle", "bottom"}, v));
    if (!key.empty() && !text.empty())
        return Error{"a label has a \"text\" or a \"key\", not both"};
    // With a key, the key itself is the first text of the label. It is copied and not moved
    // because bindTextKey needs it again below.
    auto& label = node.addComponent<Label>(key.empty() ? std::move(text) : key);
    // Must come before graphicFields, which takes the current colour as the default; the other way
    // round, black would overwrite the layout's "color".
    label.setColor(Color::black());
    LUDO_TRY(graphicFields(spec, label));
    label.setFont(std::move(font));
    // A size of 0 or less is no error: setFontSize ignores it and the label keeps its own 36.
    label.setFontSize(size);
    label.setWrap(wrap ? TextWrap::Wrap : TextWrap::NoWrap);
    label.setAlignment(h, v);
    if (!key.empty()) node.stage().bindTextKey(node, key);
    return success();
}

Status makeImage(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(checkKeys(
        spec,
        {"type", "sprite", "color", "raycastTarget", "fillAmount", "fillMethod", "preserveAspect"},
        "Image"));
    std::string sprite;
    // Defaults that reach the component even when the keys are absent: a spec with nothing but its
    // type gives an image with fill 1, horizontal fill method and stretched aspect.
    float fill = 1;
    bool keep = false;
    FillMethod method = FillMethod::Horizontal;
    LUDO_TRY(readString(spec, "sprite", sprite));
    LUDO_TRY(readNumber(spec, "fillAmount", fill));
    LUDO_TRY(readBool(spec, "preserveAspect", keep));
    LUDO_TRY(readEnum(spec, "fillMethod", {"horizontal", "vertical", "radial360"}, method));
    auto& image = node.addComponent<Image>(std::move(sprite));
    LUDO_TRY(graphicFields(spec, image));
    image.setFillAmount(fill);
    image.setFillMethod(method);
    image.setAspect(keep ? AspectMode::Preserve : AspectMode::Stretch);
    return success();
}

Status makeButton(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(checkKeys(spec, {"type", "interactable", "disabledColor"}, "Button"));
    // A button has no fields of its own, so the shared ones decide the result.
    return selectableFields(spec, node.addComponent<Button>());
}

Status makeToggle(Node& node, const json& spec, const LayoutLoader::Resolver& resolve) {
    LUDO_TRY(
        checkKeys(spec, {"type", "interactable", "disabledColor", "isOn", "graphic"}, "Toggle"));
    bool on = false;
    std::string graphic;
    LUDO_TRY(readBool(spec, "isOn", on));
    LUDO_TRY(readString(spec, "graphic", graphic));
    Node* mark = nullptr;
    // The lookup runs only when a name was given. An absent "graphic" therefore leaves mark null
    // and is accepted, while a name that resolves to nothing is an error, found before the toggle
    // is added.
    if (!graphic.empty() && !(mark = resolve(graphic))) {
        return Error{"graphic \"" + graphic + "\" is not in the layout"};
    }
    auto& toggle = node.addComponent<Toggle>();
    LUDO_TRY(selectableFields(spec, toggle));
    toggle.setGraphic(mark);
    toggle.setIsOn(on);
    return success();
}

Status makeGroup(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    // There is nothing to configure, but the check still turns a stray field into an error.
    LUDO_TRY(checkKeys(spec, {"type"}, "BetterToggleGroup"));
    node.addComponent<BetterToggleGroup>();
    return success();
}

Status makeInput(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(checkKeys(spec,
                       {"type", "interactable", "disabledColor", "text", "placeholder",
                        "placeholderKey", "readOnly", "characterLimit", "contentType", "textColor"},
                       "InputField"));
    std::string text, placeholder, placeholderKey;
    Color textColor = Color::rgb8(50, 50, 50);
    bool readOnly = false;
    float limit = 0;
    InputField::ContentType content = InputField::ContentType::Standard;
    LUDO_TRY(readString(spec, "text", text));
    LUDO_TRY(readString(spec, "placeholder", placeholder));
    LUDO_TRY(readString(spec, "placeholderKey", placeholderKey));
    // Both texts would fill the same placeholder, so giving the two together is refused instead of
    // letting one win.
    if (!placeholder.empty() && !placeholderKey.empty()) {
        return Error{"a field has a \"placeholder\" or a \"placeholderKey\", not both"};
    }
    // The key is the first placeholder; the original variable stays filled because the binding at
    // the end tests and uses it.
    if (!placeholderKey.empty()) placeholder = placeholderKey;
    LUDO_TRY(readBool(spec, "readOnly", readOnly));
    LUDO_TRY(readNumber(spec, "characterLimit", limit));
    LUDO_TRY(readEnum(spec, "contentType", {"standard", "password", "number", "email"}, content));
    LUDO_TRY(readColor(spec, "textColor", textColor));
    // The limit is read as a float because readNumber offers nothing else, and the cast below
    // drops the fraction: 12.9 becomes 12. Negative values must be stopped here, since converting
    // them to an unsigned type is undefined. 0 passes and means no limit.
    if (limit < 0) return Error{"\"characterLimit\" must not be negative"};
    auto& field = node.addComponent<InputField>();
    LUDO_TRY(selectableFields(spec, field));
    // setText looks at neither the read-only switch nor the character limit, so the layout's text
    // is stored whole even when it is longer than "characterLimit".
    field.setText(std::move(text));
    field.setPlaceholder(std::move(placeholder));
    field.setReadOnly(readOnly);
    field.setCharacterLimit(static_cast<std::size_t>(limit));
    field.setContentType(content);
    field.setTextColor(textColor);
    if (!placeholderKey.empty()) node.stage().bindTextKey(node, placeholderKey);
    return success();
}

Status makeDropdown(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(
        checkKeys(spec, {"type", "interactable", "disabledColor", "options", "value"}, "Dropdown"));
    std::vector<std::string> options;
    if (auto it = spec.find("options"); it != spec.end()) {
        if (!it->is_array()) return Error{"\"options\" must be a list of texts"};
        for (const auto& o : *it) {
            // One entry of the wrong kind rejects the whole list. An absent "options" leaves the
            // list empty, which is allowed.
            if (!o.is_string()) return Error{"\"options\" must be a list of texts"};
            options.push_back(o.get<std::string>());
        }
    }
    float value = 0;
    LUDO_TRY(readNumber(spec, "value", value));
    auto& dropdown = node.addComponent<Dropdown>();
    LUDO_TRY(selectableFields(spec, dropdown));
    dropdown.setOptions(std::move(options));
    // The cast cuts toward zero, so 2.7 selects 2; without the key the value is 0.
    dropdown.setValue(static_cast<int>(value));
    return success();
}

Status makeScrollbar(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(checkKeys(spec, {"type", "interactable", "disabledColor", "direction"}, "Scrollbar"));
    Scrollbar::Direction direction = Scrollbar::Direction::Vertical;
    // The names must stay in the order of Scrollbar::Direction, since readEnum turns their
    // position into the value.
    LUDO_TRY(readEnum(spec, "direction", {"horizontal", "vertical"}, direction));
    auto& bar = node.addComponent<Scrollbar>();
    LUDO_TRY(selectableFields(spec, bar));
    bar.setDirection(direction);
    return success();
}

Status makeScrollView(Node& node, const json& spec, const LayoutLoader::Resolver& resolve) {
    LUDO_TRY(checkKeys(spec, {"type", "axis", "content", "scrollbar"}, "ScrollView"));
    ScrollView::Axis axis = ScrollView::Axis::Vertical;
    std::string content, scrollbar;
    LUDO_TRY(readEnum(spec, "axis", {"horizontal", "vertical", "both"}, axis));
    LUDO_TRY(readString(spec, "content", content));
    LUDO_TRY(readString(spec, "scrollbar", scrollbar));
    // An absent "content" gives null and is accepted; only a name that cannot be resolved is an
    // error.
    Node* contentNode = content.empty() ? nullptr : resolve(content);
    if (!content.empty() && !contentNode) {
        return Error{"content \"" + content + "\" is not in the layout"};
    }
    Scrollbar* bar = nullptr;
    if (!scrollbar.empty()) {
        Node* barNode = resolve(scrollbar);
        // The bar can be found here because the nodes below this one already have their components
        // when this factory runs. The single null test after it covers both a missing node and a
        // node without a Scrollbar.
        bar = barNode ? barNode->getComponent<Scrollbar>() : nullptr;
        if (!bar) return Error{"scrollbar \"" + scrollbar + "\" is not a Scrollbar of the layout"};
    }
    auto& view = node.addComponent<ScrollView>();
    view.setAxis(axis);
    view.setContent(contentNode);
    view.setScrollbar(bar);
    return success();
}

Status makeCarousel(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(checkKeys(spec, {"type", "axis", "loop", "cellInterval", "cellSize", "snapDuration"},
                       "Carousel"));
    Carousel::Axis axis = Carousel::Axis::Horizontal;
    bool loop = true;
    float interval = 0.2f, cellSize = 0, snap = 0.35f;
    LUDO_TRY(readEnum(spec, "axis", {"horizontal", "vertical"}, axis));
    LUDO_TRY(readBool(spec, "loop", loop));
    LUDO_TRY(readNumber(spec, "cellInterval", interval));
    LUDO_TRY(readNumber(spec, "cellSize", cellSize));
    LUDO_TRY(readNumber(spec, "snapDuration", snap));
    // Checked before the component is added. The interval must be strictly positive, while 0 is
    // allowed for the other two and is the default for the cell size.
    if (interval <= 0 || cellSize < 0 || snap < 0) {
        return Error{
            "\"cellInterval\" must be above 0, \"cellSize\" and \"snapDuration\" not below"};
    }
    auto& carousel = node.addComponent<Carousel>();
    carousel.setAxis(axis);
    carousel.setLoop(loop);
    carousel.setCellInterval(interval);
    carousel.setCellSize(cellSize);
    // The plain number of the file counts as seconds: 0.35 is a snap of 0.35 s.
    carousel.setSnapDuration(Seconds(snap));
    return success();
}

Status makeTab(Node& node, const json& spec, const LayoutLoader::Resolver&) {
    LUDO_TRY(checkKeys(spec, {"type", "panel"}, "Tab"));
    std::string panel;
    LUDO_TRY(readString(spec, "panel", panel));
    // Only the name is stored. Nothing is looked up here, so loading succeeds whether or not the
    // panel lies in this subtree.
    node.addComponent<Tab>().panelName = std::move(panel);
    return success();
}

// The tabs are the children of `tabParent` (below this node); their Tab
// components are built before this one, so `selectedTab` is checked here.
Status makeTabView(Node& node, const json& spec, const LayoutLoader::Resolver& resolve) {
    LUDO_TRY(checkKeys(spec,
                       {"type", "tabParent", "selectedTab", "selectedSprite", "unselectedSprite",
                        "selectedSpriteColor", "unselectedSpriteColor", "selectedFontColor",
                        "unselectedFontColor"},
                       "TabView"));
    std::string parentName, selected, selectedSprite, unselectedSprite;
    Color spriteOn = Color::white(), spriteOff = Color::white();
    Color fontOn = Color::white(), fontOff = Color::white();
    LUDO_TRY(readString(spec, "tabParent", parentName));
    LUDO_TRY(readString(spec, "selectedTab", selected));
    LUDO_TRY(readString(spec, "selectedSprite", selectedSprite));
    LUDO_TRY(readString(spec, "unselectedSprite", unselectedSprite));
    LUDO_TRY(readColor(spec, "selectedSpriteColor", spriteOn));
    LUDO_TRY(readColor(spec, "unselectedSpriteColor", spriteOff));
    LUDO_TRY(readColor(spec, "selectedFontColor", fontOn));
    LUDO_TRY(readColor(spec, "unselectedFontColor", fontOff));
    // Without "tabParent" the view's own node holds the tabs.
    Node* parent = parentName.empty() ? &node : resolve(parentName);
    if (!parent) return Error{"tabParent \"" + parentName + "\" is not in the layout"};
    Tab* first = nullptr;
    if (!selected.empty()) {
        Node* tabNode = parent->childNamed(selected);
        // A missing child and a child without a Tab component both end as null and share one
        // error. With no "selectedTab" the pointer stays null without an error, and the view gets
        // an empty reference.
        first = tabNode ? tabNode->getComponent<Tab>() : nullptr;
        if (!first) return Error{"selectedTab \"" + selected + "\" is not a tab of the view"};
    }
    auto& view = node.addComponent<TabView>();
    view.tabParent = NodeRef(parent);
    view.selectedTab = Ref<Tab>(first);
    view.selectedSprite = std::move(selectedSprite);
    view.unselectedSprite = std::move(unselectedSprite);
    view.selectedSpriteColor = spriteOn;
    view.unselectedSpriteColor = spriteOff;
    view.selectedFontColor = fontOn;
    view.unselectedFontColor = fontOff;
    return success();
}

}  // namespace

// Fills the table that addComponents searches. The names are the exact "type" texts of layout
// files, case included, so renaming one breaks the layouts that use it.
LayoutLoader::LayoutLoader() {
    registerComponent("Label", makeLabel);
    registerComponent("Image", makeImage);
    registerComponent("Button", makeButton);
    registerComponent("Toggle", makeToggle);
    registerComponent("BetterToggleGroup", makeGroup);
    registerComponent("InputField", makeInput);
    registerComponent("Dropdown", makeDropdown);
    registerComponent("Scrollbar", makeScrollbar);
    registerComponent("ScrollView", makeScrollView);
    registerComponent("Carousel", makeCarousel);
    registerComponent("Tab", makeTab);
    registerComponent("TabView", makeTabView);
}

void LayoutLoader::registerComponent(std::string type, Factory factory) {
    // Assigns through the index operator, so registering a type a second time replaces the earlier
    // factory, built-in ones included.
    factories_[std::move(type)] = std::move(factory);
}

Result<Node*> LayoutLoader::loadFile(const std::filesystem::path& file, Node& parent) const {
    // Binary mode hands the parser the bytes as they are, with no newline translation. An empty
    // file opens normally and is then reported as invalid JSON.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{file.filename().string() + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    // Errors carry the file name without its folders: "ui/lobby.json" is reported as "lobby.json".
    return loadText(text.str(), file.filename().string(), parent);
}

Result<Node*> LayoutLoader::loadText(std::string_view text, std::string_view source,
                                     Node& parent) const {
    // The last argument turns exceptions off; bad input then gives a discarded value, which has to
    // be tested before anything else is read from it.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Error{std::string(source) + ": not valid JSON"};
    if (!doc.is_object()) return Error{std::string(source) + ": the layout must be an object"};
    std::string name;
    // Absent, of the wrong kind and empty all lead to the same message, because the name is also
    // the first part of every error path.
    if (!readString(doc, "name", name) || name.empty()) {
        return Error{std::string(source) + ": the root node needs a \"name\""};
    }
    // The root is attached first and filled in place, so after a fault a half-built tree hangs
    // under the parent and has to be destroyed here.
    Node& root = parent.addChild(name);
    if (Status built = build(doc, root, name); !built) {
        root.destroy();
        // The last prefix of the message. A label "title" under "Lobby" with a text as its
        // "fontSize" starts as "fontSize" must be a number, gets "Lobby/title: Label: " in
        // addComponents and "lobby.json: " here.
        return Error{std::string(source) + ": " + built.error()};
    }
    return &root;
}

// Children are built before the node's components, so that components may
// refer to nodes below them by name.
Status LayoutLoader::build(const json& spec, Node& node, const std::string& path) const {
    // For faults of this node itself. Errors from child builds and from addComponents already
    // carry their path and must not pass through it again.
    auto fail = [&path](const Status& s) -> Status { return Error{path + ": " + s.error()}; };
    if (Status s = checkKeys(spec,
                             {"name", "active", "rect", "anchor", "anchorMin", "anchorMax", "pivot",
                              "position", "size", "scale", "rotation", "opacity", "keepOnLoad",
                              "clipChildren", "components", "children"},
                             "node");
        !s) {
        return fail(s);
    }
    // Absent keys keep what the new node already has, because its current values are the starting
    // point and are written back below.
    Vec2 anchorMin = node.anchorMin(), anchorMax = node.anchorMax(), pivot = node.pivot();
    Vec2 position = node.position(), size = node.sizeDelta(), scale = node.scale();
    float rotation = node.rotation(), opacity = node.opacity();
    bool active = true, keep = false, clip = false;
    // -1 marks "anchor" as not given; the test after the loop looks at x only.
    Vec2 anchor{-1, -1};
    // All the readers run while the list is built, before the first result is looked at. If
    // several fail, the one that stands first in the list is reported.
    for (Status s : {readVec2(spec, "anchor", anchor), readVec2(spec, "anchorMin", anchorMin),
                     readVec2(spec, "anchorMax", anchorMax), readVec2(spec, "pivot", pivot),
                     readVec2(spec, "position", position), readVec2(spec, "size", size),
                     readVec2(spec, "scale", scale, true), readNumber(spec, "rotation", rotation),
                     readNumber(spec, "opacity", opacity), readBool(spec, "active", active),
                     readBool(spec, "keepOnLoad", keep), readBool(spec, "clipChildren", clip)}) {
        if (!s) return fail(s);
    }
    // A single "anchor" wins over "anchorMin" and "anchorMax": [0.5, 0.5] puts both at (0.5, 0.5),
    // whatever the others say.
    if (anchor.x >= 0) anchorMin = anchorMax = anchor;
    if (auto it = spec.find("rect"); it != spec.end()) {
        // [x, y, width, height] from the parent's top-left corner.
        if (!it->is_array() || it->size() != 4 ||
            !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
            return fail(Error{"\"rect\" must be [x, y, width, height]"});
        }
        // A "rect" replaces anchors, pivot, position and size read above, even if those keys are
        // present. [10, 20, 100, 50] gives anchors and pivot (0, 0), position (10, 20) and size
        // (100, 50). The pivot has to be zero too, so that the position means the node's top-left
        // corner.
        anchorMin = anchorMax = {0, 0};
        pivot = {0, 0};
        position = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        size = {(*it)[2].get<float>(), (*it)[3].get<float>()};
    }
    // The node is written only from here on, when its own geometry and switches have been read
    // without error.
    node.setAnchors(anchorMin, anchorMax);
    node.setPivot(pivot);
    node.setPosition(position);
    node.setSizeDelta(size);
    node.setScale(scale);
    node.setRotation(rotation);
    node.setOpacity(opacity);
    node.setKeepOnLoad(keep);
    node.setClipChildren(clip);
    // Before anything is added, so that a hidden node's components are not
    // enabled and disabled again while the layout is built.
    node.setActive(active);

    if (auto it = spec.find("children"); it != spec.end()) {
        if (!it->is_array()) return fail(Error{"\"children\" must be a list"});
        for (const json& child : *it) {
            std::string name;
            // is_object comes first so that the name is read from an object only. The child is
            // added under that name before its other fields are checked.
            if (!child.is_object() || !readString(child, "name", name) || name.empty()) {
                return fail(Error{"every child needs a \"name\""});
            }
            // The path grows by one name per level, "Lobby" to "Lobby/Top". Siblings are built in
            // file order, and the first error ends the whole build.
            if (Status s = build(child, node.addChild(name), path + "/" + name); !s) return s;
        }
    }
    return addComponents(spec, node, path);
}

Status LayoutLoader::addComponents(const json& spec, Node& node, const std::string& path) const {
    auto it = spec.find("components");
    if (it == spec.end()) return success();
    if (!it->is_array()) return Error{path + ": \"components\" must be a list"};
    // Holds the node by reference and searches from it, so a component can name nodes of its own
    // subtree but not siblings or ancestors. It lives only as long as this call, so a factory must
    // use it at once and not keep it.
    const Resolver resolve = [&node](std::string_view name) { return findNode(node, name); };
    for (const json& c : *it) {
        std::string type;
        if (!c.is_object() || !readString(c, "type", type) || type.empty()) {
            return Error{path + ": every component needs a \"type\""};
        }
        auto factory = factories_.find(type);
        if (factory == factories_.end()) {
            return Error{path + ": unknown component \"" + type + "\""};
        }
        // Components are added in the order of the list, so a factory can count on the earlier
        // entries being on the node. Those stay when a later entry fails; the cleanup is left to
        // loadText.
        if (Status s = factory->second(node, c, resolve); !s) {
            return Error{path + ": " + type + ": " + s.error()};
        }
    }
    return success();
}

}  // namespace platform::ui
