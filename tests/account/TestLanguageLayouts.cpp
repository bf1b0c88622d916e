// The language tables against the layouts: every table holds every key,
// every layout names its fixed texts by key, and every text fits its box in
// every language, measured with the font engine the renderer draws with.

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "account/LanguageTables.h"
#include "account/Shell.h"
#include "account/lang/TextKeys.h"
#include "lobby/CellAnimator.h"
#include "platform/core/FrameLoop.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TreePainter.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Find.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Stage.h"

namespace {

using nlohmann::json;
using platform::render::TextLayout;
using platform::render::TreePainter;

// The names have to match the element names in the XML exactly: they are looked up in the tables
// and handed to setLanguage as they stand.
const std::vector<std::string> kLanguages = {"English", "Hindi", "Gujarati", "Punjabi"};

// Layouts are found at any depth below the folder. Directory iteration has no fixed order, so the
// list is sorted to make failures come in the same order on each run.
std::vector<std::filesystem::path> layoutFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(LudoGame::defaultLayoutFolder())) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string layoutName(const std::filesystem::path& file) {
    return std::filesystem::relative(file, LudoGame::defaultLayoutFolder()).string();
}

json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// language → key → text, straight from the XML.
std::map<std::string, std::map<std::string, std::string>> readTables() {
    pugi::xml_document doc;
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. When
    // the file fails to load, the result is an empty map and the callers fail on the missing
    // tables.
    EXPECT_TRUE(doc.load_file(langtest::languageFile().c_str()));
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (const pugi::xml_node language : doc.document_element().children()) {
        if (language.type() != pugi::node_element) continue;
        auto& table = tables[language.name()];
        for (const pugi::xml_node entry : language.children()) {
            if (entry.type() != pugi::node_element) continue;
            const std::string key = entry.attribute("name").value();
            // The map would hide a key given twice by keeping only the later text, so it is
            // reported before the assignment.
            EXPECT_FALSE(table.contains(key)) << language.name() << " holds " << key << " twice";
            table[key] = entry.child_value();
        }
    }
    return tables;
}

// Collects the distinct places of one digit: "{0} of {1}, {0}" gives "{0}" and "{1}". Being a set,
// it ignores order and repeats, so a translation may move its places around but not drop or add
// one.
std::set<std::string> placesIn(const std::string& text) {
    std::set<std::string> places;
    const std::regex place(R"(\{[0-9]\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), place);
         it != std::sregex_iterator(); ++it) {
        places.insert(it->str());
    }
    return places;
}

// Calls `visit(node, path)` for every node object of a layout.
template <class F>
void eachNode(const json& node, const std::string& path, F&& visit) {
    // Goes from parent to children and builds the path on the way: a node "list" under a root
    // "popUp" is visited as "/popUp/list", and a node without a name adds just the slash. `visit`
    // is called many times, so it is passed on as it is and not forwarded.
    const std::string here = path + "/" + node.value("name", "");
    visit(node, here);
    for (const json& child : node.value("children", json::array())) eachNode(child, here, visit);
}

// The cast is needed because isalpha is undefined for a negative char, which the bytes of UTF-8
// text can be. "12:30" gives false and "Player 2" gives true.
bool hasLetters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// English is the yardstick. The key list of the code is checked against it alone, and each table
// is then compared with English in both directions, which ties all of them together without
// comparing every pair.
TEST(LanguageTables, EveryLanguageHoldsEveryKeyWithTheSamePlaces) {
    const auto tables = readTables();
    ASSERT_EQ(tables.size(), kLanguages.size());
    const auto& english = tables.at("English");
    for (std::string_view key : lang::kKeyNames) {
        EXPECT_TRUE(english.contains(std::string(key))) << "English lacks " << key;
    }
    for (const std::string& language : kLanguages) {
        ASSERT_TRUE(tables.contains(language)) << language;
        const auto& table = tables.at(language);
        for (const auto& [key, text] : english) {
            auto it = table.find(key);
            if (it == table.end()) {
                ADD_FAILURE() << language << " lacks " << key;
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << language << " " << key << " is empty";
            EXPECT_EQ(placesIn(it->second), placesIn(text)) << language << " " << key;
        }
        for (const auto& [key, text] : table) {
            EXPECT_TRUE(english.contains(key)) << language << " has " << key << ", English not";
        }
    }
}

TEST(LanguageTables, LayoutsNameTheirFixedTextsByKeysTheTablesHold) {
    // Copied, not bound by reference: readTables() returns a temporary map that is gone after this
    // statement.
    const auto english = readTables().at("English");
    for (const auto& file : layoutFiles()) {
        eachNode(readJson(file), layoutName(file), [&](const json& node, const std::string& path) {
            for (const json& c : node.value("components", json::array())) {
                const std::string type = c.value("type", "");
                for (const char* field : {"key", "placeholderKey"}) {
                    if (c.contains(field)) {
                        EXPECT_TRUE(english.contains(c[field].get<std::string>()))
                            << path << ": no text for the key " << c[field];
                    }
                }
                // A text written into a layout is one the screen replaces
                // (digits, an empty name); words are keys.
                if (type == "Label" && hasLetters(c.value("text", ""))) {
                    ADD_FAILURE() << path << ": the text \"" << c["text"] << "\" needs a key";
                }
                if (type == "InputField" && hasLetters(c.value("placeholder", ""))) {
                    ADD_FAILURE() << path << ": the placeholder " << c["placeholder"]
                                  << " needs a key";
                }
                if (type == "Dropdown") {
                    for (const json& option : c.value("options", json::array())) {
                        EXPECT_FALSE(hasLetters(option.get<std::string>()))
                            << path << ": drop-down options are set by the screen";
                    }
                }
            }
        });
    }
}

// --- the fit of every text ---

struct Fit {
    // Members are built in the order written, and later ones take earlier ones: loop needs clock,
    // stage needs loop, store needs preferences and credentials, tables needs store and stage.
    // Moving one above what it needs would hand it an object not yet constructed.
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LudoGame::LocalStore store{*preferences, credentials};
    langtest::LanguageTables tables{store, &stage};
    TextLayout layout{platform::render::FontFiles::system()};

    // The font engine is started only when it is not running yet: for a second Fit in the same
    // process TTF_WasInit() is nonzero, and the || skips TTF_Init().
    Fit() { EXPECT_EQ(TTF_WasInit() || TTF_Init() == 0, true) << TTF_GetError(); }

    platform::ui::Node& load(const std::filesystem::path& file) {
        platform::ui::LayoutLoader loader;
        LudoGame::registerCellAnimator(loader);
        auto loaded = loader.loadFile(file, stage.root());
        EXPECT_TRUE(loaded) << loaded.error();
        // A reference has to be returned even on failure, so the stage root stands in. A caller
        // can tell by comparing addresses, as the test of the written texts does.
        return loaded ? **loaded : stage.root();
    }

    // "" when `text` fits the label on `node` at `scale`, else what is wrong.
    std::string labelTrouble(const platform::ui::Label& label, const platform::ui::Node& node,
                             const std::string& text, float scale) {
        // The style already has the scale in it, while localRect() is still in canvas units;
        // trouble() scales the box itself.
        const auto style = TreePainter::labelStyle(label, node, scale);
        return trouble(text, style, node.localRect(), scale);
    }

    std::string fieldTrouble(const platform::ui::Node& node, const std::string& text, float scale) {
        const auto field = TreePainter::fieldText(node.localRect(), scale);
        return trouble(text, field.style, field.inner, scale);
    }

    std::string trouble(const std::string& text, const platform::render::TextStyle& style,
                        platform::ui::Rect box, float scale) {
        const platform::render::TextSize size = layout.measure(text, style);
        // A zero size would fit into any box, so a text that yields no width is reported here
        // instead of passing.
        if (!text.empty() && size.width == 0) return "\"" + text + "\" could not be measured";
        // A pixel of rounding either way.
        const int width = static_cast<int>(std::ceil(box.width * scale)) + 1;
        // The limit is the scaled box rounded up, plus the spare pixel. A box 50 high at scale 2/3
        // is 33.3 px, so 34 after rounding and 35 allowed; the message below prints 34, the limit
        // without the spare pixel.
        const int height = static_cast<int>(std::ceil(box.height * scale)) + 1;
        if (size.width <= width && size.height <= height) return {};
        std::ostringstream out;
        out << "\"" << text << "\" takes " << size.width << "×" << size.height << " px of a "
            << width - 1 << "×" << height - 1 << " box at scale " << scale;
        return out.str();
    }
};

// The canvas itself and the default 720×1280 window.
constexpr float kScales[] = {1.0f, 2.0f / 3.0f};

// Returns the number of keyed widgets it looked at.
int checkTree(Fit& fit, platform::ui::Node& node, const std::string& where,
              const std::string& language) {
    // Counts a node that carries TextLocalization once, however many scales are tried, and adds
    // the counts of its children. No node is skipped for being inactive, so hidden panels are
    // measured too.
    int checked = 0;
    if (node.getComponent<lang::TextLocalization>()) {
        ++checked;
        for (float scale : kScales) {
            std::string trouble;
            if (const auto* label = node.getComponent<platform::ui::Label>()) {
                // The text is read from the live widget, so this measures what the last
                // setLanguage left there; the caller has to set the language first.
                trouble = fit.labelTrouble(*label, node, label->text(), scale);
            } else if (const auto* field = node.getComponent<platform::ui::InputField>()) {
                trouble = fit.fieldTrouble(node, field->placeholder(), scale);
            }
            EXPECT_EQ(trouble, "") << where << ": " << node.fullName() << " in " << language;
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        checked += checkTree(fit, *node.child(i), where, language);
    }
    return checked;
}

// Shows that the check can fail at all; a measure that accepted everything would let the layout
// tests below pass for nothing. The 200×60 box holds one line at font size 40 but not two, and is
// outgrown once by height, through wrapping, and once by width.
TEST(LayoutFit, TheCheckFindsATextTooLongForItsBox) {
    Fit fit;
    platform::ui::Node& node = fit.stage.root().addChild("caption");
    node.setAnchor({0, 0});
    node.setSizeDelta({200, 60});
    auto& label = node.addComponent<platform::ui::Label>();
    label.setFontSize(40);
    EXPECT_EQ(fit.labelTrouble(label, node, "Play", 1.0f), "");
    EXPECT_NE(fit.labelTrouble(label, node, "खेलें खेलें खेलें", 1.0f), "") << "wraps onto two lines";
    label.setWrap(platform::ui::TextWrap::NoWrap);
    EXPECT_NE(fit.labelTrouble(label, node, "Leaderboard", 1.0f), "") << "too wide for one line";
}

TEST(LayoutFit, EveryKeyedTextFitsItsBoxInEveryLanguage) {
    Fit fit;
    for (const auto& file : layoutFiles()) {
        int keyed = 0;
        // The expected number is taken from the JSON, apart from the widget tree, so a keyed
        // widget that was loaded without its TextLocalization shows up as a difference.
        eachNode(readJson(file), "", [&](const json& node, const std::string&) {
            for (const json& c : node.value("components", json::array())) {
                keyed += c.contains("key") + c.contains("placeholderKey");
            }
        });
        platform::ui::Node& root = fit.load(file);
        for (const std::string& language : kLanguages) {
            fit.tables.controller.setLanguage(language);
            EXPECT_EQ(checkTree(fit, root, layoutName(file), language), keyed)
                << layoutName(file) << ": every keyed widget is bound and measured";
        }
        root.destroy();
        // The stage is shared by all layouts, and the tick gives the loop a frame to finish the
        // removal before the next one is loaded.
        fit.loop.tick();
    }
}

// Texts the screens write into labels of their layouts, with the widest
// value they put in place of "{0}".
struct Written {
    // `layout` is a path below the layout folder and `node` the name of a node searched for in it.
    // In `texts` the value is empty where there is nothing to fill in.
    const char* layout;
    const char* node;
    std::vector<std::pair<lang::Key, std::string>> texts;
};

// The list is kept by hand: a text that a screen puts into a label is measured only if it has a
// row here, so a new one needs its own entry.
const std::vector<Written>& writtenTexts() {
    using K = lang::Key;
    static const std::vector<Written> written = {
        {"shell/message.json",
         "message",
         {{K::connection_lost, ""},
          {K::coming_soon, ""},
          {K::page_not_opened, "https://ludotavolin.example/app"},
          {K::session_ended, ""},
          {K::private_table_code, "123456"},
          {K::passwords_do_not_match, ""},
          {K::session_expired, ""}}},
        {"shell/loader.json",
         "message",
         {{K::please_wait, ""},
          {K::loading, ""},
          {K::profile_updating, ""},
          {K::profile_uploading, ""}}},
        {"shell/information.json",
         "gameName",
         {{K::online_game, ""},
          {K::play_with_friend, ""},
          {K::vs_computer, ""},
          {K::local_multiplayer, ""}}},
        {"shell/confirm.json",
         "messageText",
         {{K::allow_notifications, ""}, {K::log_out_in_match, ""}}},
        {"shell/confirm.json", "titleText", {{K::notifications, ""}, {K::log_out_question, ""}}},
        {"lobby/appSetting.json",
         "message",
         {{K::game_very_old, ""}, {K::new_update_available, ""}, {K::under_maintenance, ""}}},
        {"lobby/lobby.json", "fullName", {{K::guest, ""}}},
        {"board/board.json",
         "waitMessageText",
         {{K::wait_for_players, ""},
          {K::wait_for_players_seconds, "30"},
          {K::do_not_close_game, ""},
          {K::initialising_game, ""}}},
        {"board/seat.json",
         "playerName",
         {{K::searching, ""}, {K::computer, ""}, {K::player_2, ""}, {K::player_n, "4"}}},
        {"board/seat.json", "turnCueText", {{K::your_turn, ""}, {K::tap_a_pin, ""}}},
        {"board/seat.json", "teamText", {{K::team_n, "2"}}},
        {"board/disconnect.json", "message", {{K::disconnected_reconnect, ""}}},
        {"board/requirePlayerNotFound.json", "message", {{K::game_not_exist, ""}}},
        {"lobby/gameTypeCell.json",
         "title",
         {{K::vs_computer, ""},
          {K::local_multiplayer, ""},
          {K::classic, ""},
          {K::play_with_friend, ""},
          {K::turbo, ""}}},
        {"lobby/selectColorAndPlayerPanel.json",
         "title",
         {{K::online_classic, ""}, {K::online_turbo, ""}}},
        {"lobby/selectColorAndPlayerPanel.json", "modeNote", {{K::bite_note, ""}}},
        {"board/congratulation.json",
         "caption",
         {{K::fair_dice_verified, ""},
          {K::fair_dice_not_verified, ""},
          {K::fair_dice_no_reveal, ""}}},
        {"board/congratulation.json",
         "chips",
         {{K::winner, ""}, {K::loser, ""}, {K::playing, ""}, {K::disconnect, ""}, {K::left, ""}}},
        {"board/lose.json", "chips", {{K::lose, ""}, {K::left, ""}, {K::disconnect, ""}}},
        {"board/congratulation.json", "name", {{K::player_n, "4"}}},
    };
    return written;
}

TEST(LayoutFit, TextsTheScreensWriteFitTheirBoxesInEveryLanguage) {
    Fit fit;
    for (const Written& w : writtenTexts()) {
        platform::ui::Node& root = fit.load(LudoGame::defaultLayoutFolder() / w.layout);
        // load() gives back the stage root when it fails; stopping here keeps the search and the
        // destroy() below from working on it.
        ASSERT_NE(&root, &fit.stage.root()) << w.layout;
        platform::ui::Node* node = platform::ui::findNode(root, w.node);
        ASSERT_NE(node, nullptr) << w.layout << " has no " << w.node;
        const auto* label = node->getComponent<platform::ui::Label>();
        ASSERT_NE(label, nullptr) << w.layout << ": " << w.node;
        for (const std::string& language : kLanguages) {
            fit.tables.controller.setLanguage(language);
            for (const auto& [key, value] : w.texts) {
                // The language has to be set before this, so that format() gives the text of that
                // language. The result is measured directly and not written to the label, which
                // only supplies the style.
                const std::string text = lang::format(key, {value});
                for (float scale : kScales) {
                    EXPECT_EQ(fit.labelTrouble(*label, *node, text, scale), "")
                        << w.layout << ": " << w.node << " in " << language;
                }
            }
        }
        root.destroy();
        fit.loop.tick();
    }
}

}  // namespace
