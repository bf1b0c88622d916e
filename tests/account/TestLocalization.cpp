/*
 * Exercises the language tables, the component that keeps labels in step with them, and the
 * language pop-up. The controller tests build a Tables fixture on in-memory preferences and a
 * small XML, choose a language, then read back texts, fonts, the stored preference and the
 * recorded change notifications. The component tests set the same fixture beside a UI stage, load
 * a small layout and look at its labels after each language change. The pop-up test runs in a
 * ShellWorld instead. LanguageController::OnLanguageChanger and LanguageController::instance are
 * static, so they belong to no single fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/LanguageView.h"
#include "account/ShellWorld.h"
#include "account/lang/LanguageController.h"
#include "account/lang/TextLocalization.h"
#include "platform/core/Log.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestKit.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame::test {
namespace {

using lang::LanguageController;
using platform::ui::Label;

// Each lookup rule has an entry here: keys that differ only by case, a character reference that
// must become a line break, padding that must survive parsing, and a Hindi table with one key so
// that others are missing from it.
constexpr const char* kXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Languages>
  <English>
    <string name="play">Play</string>
    <string name="ok">OK</string>
    <string name="Okay">Okay</string>
    <string name="online_multiplayer">Online</string>
    <string name="Online_Multiplayer">Online Multiplayer</string>
    <string name="two_lines">Connection lost &#10; Please check</string>
    <string name="padded">  spaced  </string>
  </English>
  <Hindi>
    <string name="play">खेलें</string>
  </Hindi>
</Languages>)";

// Member order matters. The store and the controller are built from the preferences above them,
// and the callback in sub writes to changes, so changes must come first. Destruction runs in
// reverse, so the subscription goes before the vector it fills.
struct Tables {
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    LanguageController controller{*preferences, kXml};
    std::vector<std::string> changes;
    // The callback captures this, so a Tables has to stay at one address while it is subscribed.
    platform::Subscription sub = LanguageController::OnLanguageChanger.subscribe(
        [this](LanguageController& c) { changes.push_back(c.getLanguageName()); });
};

TEST(LanguageController, LooksKeysUpInTheLoadedLanguage) {
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"English", "play", "Play"},
        {"English", "ok", "OK"},  // keys that differ by case are distinct
        {"English", "Okay", "Okay"},
        {"English", "OK", "OK"},  // no such key: the key itself
        {"English", "online_multiplayer", "Online"},
        {"English", "Online_Multiplayer", "Online Multiplayer"},
        {"English", "two_lines", "Connection lost \n Please check"},
        {"English", "padded", "  spaced  "},
        {"English", "missing_key", "missing_key"},
        {"English", "", ""},
        {"Hindi", "play", "खेलें"},
        {"Hindi", "ok", "ok"},        // missing from this language
        {"Marathi", "play", "play"},  // a language the XML lacks: every key shows itself
        {"english", "play", "play"},  // language names are matched exactly too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        // A fresh fixture for each row, because the last check expects exactly one notification.
        Tables t;
        t.controller.setLanguage(std::string_view(c.language));
        EXPECT_EQ(t.controller.getString(c.key), c.text);
        // The name is taken, stored and announced even when the XML has no such language. Marathi
        // ends up as the current and the stored language although each lookup in it returns the
        // key.
        EXPECT_EQ(t.controller.getLanguageName(), c.language);
        EXPECT_EQ(t.store.get(Constants::LocalKeys::_language), c.language);
        EXPECT_EQ(t.changes, std::vector<std::string>{c.language});
    }
}

TEST(LanguageController, LogsAMissingLanguageAndAMissingKey) {
    std::vector<std::string> lines;
    platform::Log::setEnabled(true);
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view l) { lines.emplace_back(l); });
    {
        // Built after the sink is set and gone before it is removed, so a line logged by the
        // fixture's own construction or destruction would also appear in the exact comparison
        // below.
        Tables t;
        t.controller.setLanguage(std::string_view("Marathi"));
        (void)t.controller.getString("play");
    }
    // The sink refers to the local vector, so it has to be removed before that vector goes out of
    // scope.
    platform::Log::setSink({});
    platform::Log::setEnabled(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"The specified language does not exist: Marathi",
                                               "The specified string does not exist: play"}));
}

TEST(LanguageController, OtherSourcesOfTheXml) {
    Tables t;
    t.controller.setLanguage(std::string_view("Hindi"));
    // Drops the notification for Hindi, so the counts below start from zero.
    t.changes.clear();

    // The cast selects the overload that takes a pointer to the XML text. With null the call
    // returns without touching the name or notifying.
    t.controller.setLanguage(static_cast<const std::string*>(nullptr), "English");
    EXPECT_EQ(t.controller.getLanguageName(), "Hindi") << "an absent asset changes nothing";
    EXPECT_TRUE(t.changes.empty());

    // The root element's name does not matter: L works as well as Languages.
    t.controller.setLanguageWeb("<L><English><string name='play'>Go</string></English></L>",
                                "English");
    EXPECT_EQ(t.controller.getString("play"), "Go");

    // Text that cannot be parsed is treated differently from an absent asset: the old table is
    // emptied, so "play" no longer gives "Go".
    t.controller.setLanguageWeb("not xml at all", "English");
    EXPECT_EQ(t.controller.size(), 0u);
    EXPECT_EQ(t.controller.getString("play"), "play");

    t.controller.setLanguage(std::filesystem::path("/nonexistent/language.xml"), "English");
    // The two notifications come from the two setLanguageWeb calls. The text that failed to parse
    // was therefore announced too, while the unreadable file was not.
    EXPECT_EQ(t.changes.size(), 2u) << "an unreadable file loads nothing";
}

TEST(LanguageController, StartLoadsTheStoredLanguageFromTheAssetOrTheWebText) {
    Tables t;
    t.controller.start();
    EXPECT_EQ(t.controller.getLanguageName(), "English") << "the preference's default";
    // Written straight to the store, so the controller takes it up only at the next start().
    t.store.set(Constants::LocalKeys::_language, "Hindi");
    t.controller.start();
    EXPECT_EQ(t.controller.getString("play"), "खेलें");

    t.controller.isWebXMLFile = true;
    // webPath holds the XML text itself here. The stored language is still Hindi, and this wording
    // exists only in this text, so finding it proves that start() switched its source.
    t.controller.webPath = "<L><Hindi><string name='play'>चलो</string></Hindi></L>";
    t.controller.start();
    EXPECT_EQ(t.controller.getString("play"), "चलो");
}

TEST(LanguageController, FontsAndFormattedTexts) {
    Tables t;
    const struct {
        const char* language;
        std::optional<std::string> font;
    } fonts[] = {{"English", ""},
                 {"Hindi", "Deva"},
                 {"Gujarati", "Gujr"},
                 {"Punjabi", "Guru"},
                 {"Marathi", std::nullopt}};
    // The XML has no Gujarati, Punjabi or Marathi table, yet two of them have a font: the font
    // follows from the language name, not from the loaded texts. Marathi gives no value at all.
    for (const auto& f : fonts) {
        t.controller.setLanguage(std::string_view(f.language));
        EXPECT_EQ(t.controller.getFontForLanguage(), f.font) << f.language;
    }

    t.controller.setLanguage(std::string_view("Hindi"));
    Label label;
    label.setFont("bold");
    // The last argument is appended to the looked-up text, and the language's font goes in front
    // of the label's weight, so "bold" becomes "Deva bold".
    t.controller.setText(label, "play", " 2");
    EXPECT_EQ(label.text(), "खेलें 2");
    EXPECT_EQ(label.font(), "Deva bold");

    EXPECT_EQ(lang::substitute("Player {0} of {1}", {"2", "4"}), "Player 2 of 4");
    // Places are filled by index, not by order of appearance: {1} takes "b" and {0} takes "a".
    EXPECT_EQ(lang::substitute("{1} before {0}", {"a", "b"}), "b before a");
    // With one value only index 0 can be filled, so {2}, the non-numeric {x} and the unclosed
    // brace pass through unchanged.
    EXPECT_EQ(lang::substitute("{2} {x} {", {"a"}), "{2} {x} {") << "unknown places stay";
}

TEST(LanguageController, TextWithoutAControllerIsTheKey) {
    // An instance left over from another test would answer from its own table, so this is checked
    // before anything else.
    ASSERT_EQ(LanguageController::instance, nullptr);
    EXPECT_EQ(lang::text(lang::Key::connection_lost), "connection_lost");
    // The enumerator ends in an underscore because continue is a C++ keyword; the key string has
    // none.
    EXPECT_EQ(lang::text(lang::Key::continue_), "continue");
    // The key has no {0} in it, so the value "3" finds no place and disappears.
    EXPECT_EQ(lang::format(lang::Key::player_n, {"3"}), "player_n");
}

// --- the label component ---

constexpr std::string_view kPanel = R"({
  "name": "Panel",
  "children": [
    { "name": "title", "components": [{ "type": "Label", "key": "play", "font": "bold" }] },
    { "name": "code", "components": [{ "type": "InputField", "placeholderKey": "ok" }] },
    { "name": "score", "components": [{ "type": "Label", "text": "0" }] }
  ]
})";

// The text keys are bound to the stage in the constructor, ahead of any load(), and the frame run
// in load() lets the new components start before a test reads their labels.
struct LabelWorld {
    uitest::World w;
    Tables t;
    LabelWorld() { lang::bindTextKeys(w.stage); }
    platform::ui::Node& load() {
        auto loaded = platform::ui::LayoutLoader().loadText(kPanel, "panel.json", w.stage.root());
        EXPECT_TRUE(loaded) << loaded.error();
        w.frames(1);
        return **loaded;
    }
};

TEST(TextLocalization, KeyedLabelsFollowTheLanguageAndItsFont) {
    LabelWorld lw;
    lw.t.controller.setLanguage(std::string_view("English"));
    platform::ui::Node& panel = lw.load();
    Label& title = *platform::ui::find<Label>(panel, "title");
    auto& code = *platform::ui::find<platform::ui::InputField>(panel, "code");
    EXPECT_EQ(title.text(), "Play");
    EXPECT_EQ(title.font(), "bold");
    EXPECT_EQ(code.placeholder(), "OK");
    EXPECT_EQ(platform::ui::find<Label>(panel, "score")->text(), "0") << "a plain text stays";
    // Only a node with a key gets the component, so no language change can reach the score's "0".
    EXPECT_EQ(platform::ui::findNode(panel, "score")->getComponent<lang::TextLocalization>(),
              nullptr);

    lw.t.controller.setLanguage(std::string_view("Hindi"));
    EXPECT_EQ(title.text(), "खेलें");
    EXPECT_EQ(title.font(), "Deva bold") << "the weight is kept";
    EXPECT_EQ(code.placeholder(), "ok") << "missing in Hindi: the key";

    // Text and font fall back differently: the missing text becomes the key, while the missing
    // font leaves the one Hindi had set.
    lw.t.controller.setLanguage(std::string_view("Marathi"));
    EXPECT_EQ(title.text(), "play");
    EXPECT_EQ(title.font(), "Deva bold") << "a language without a font leaves it";

    lw.t.controller.setLanguage(std::string_view("English"));
    EXPECT_EQ(title.font(), "bold");
}

TEST(TextLocalization, ShownAgainItLooksUpAgainAndALabelFontOverridesTheLanguages) {
    LabelWorld lw;
    lw.t.controller.setLanguage(std::string_view("English"));
    platform::ui::Node& panel = lw.load();
    Label& title = *platform::ui::find<Label>(panel, "title");
    auto& localization =
        *platform::ui::findNode(panel, "title")->getComponent<lang::TextLocalization>();
    // Replaces "Deva" for this one component. It shows at the next change to Hindi, where the
    // title's font becomes "Guru bold".
    localization.HindiFont = "Guru";
    // Shown after the language changed while it was hidden and never started.
    platform::ui::Node& later =
        *platform::ui::LayoutLoader().loadText(kPanel, "panel.json", lw.w.stage.root()).value();
    // Switched off before a frame has run, so this copy misses the change to Hindi and has to look
    // its text up when it is shown.
    later.setActive(false);
    lw.w.frames(1);
    lw.t.controller.setLanguage(std::string_view("Hindi"));
    later.setActive(true);
    lw.w.frames(1);
    EXPECT_EQ(platform::ui::find<Label>(later, "title")->text(), "खेलें");
    lw.t.controller.setLanguage(std::string_view("English"));

    // A text a screen wrote is the screen's.
    title.setText("Player 3");
    // Hiding and showing would normally look the text up again. It must not here, because "Player
    // 3" differs from the "Play" the component wrote last.
    panel.setActive(false);
    panel.setActive(true);
    lw.t.controller.setLanguage(std::string_view("Marathi"));
    EXPECT_EQ(title.text(), "Player 3");
    title.setText("Play");  // back to the component's last text: followed again

    lw.t.controller.setLanguage(std::string_view("Hindi"));
    EXPECT_EQ(title.text(), "खेलें");
    EXPECT_EQ(title.font(), "Guru bold");
    localization.destroy();
    // The frame lets the removal take effect before the language changes, so the title keeps its
    // Hindi text.
    lw.w.frames(1);
    lw.t.controller.setLanguage(std::string_view("English"));
    EXPECT_EQ(title.text(), "खेलें") << "a destroyed component follows no more";
}

// --- the pop-up, with the app's own tables ---

TEST(LanguageView, ChoosingAToggleLoadsItsLanguageAndTheButtonsClose) {
    ShellWorld w;
    lang::LanguageView* view = lang::LanguageView::instance;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(LanguageController::instance, nullptr);
    auto toggle = [&](const char* name) {
        return platform::ui::find<platform::ui::Toggle>(view->node(), name);
    };
    auto* title = platform::ui::find<Label>(view->node(), "title");

    // The time that passes lets the opening animation run before the state is checked.
    view->show();
    w.advance(0.5);
    EXPECT_TRUE(view->node().activeInHierarchy());
    EXPECT_TRUE(toggle("EnglishToggle")->isOn()) << "the current language is chosen";
    EXPECT_EQ(title->text(), "Select Language");
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"play popUp"});

    const struct {
        const char* toggle;
        const char* language;
        const char* title;
    } cases[] = {{"HindiToggle", "Hindi", "भाषा चुनें"},
                 {"GujaratiToggle", "Gujarati", "ભાષા પસંદ કરો"},
                 {"PunjabiToggle", "Punjabi", "ਭਾਸ਼ਾ ਚੁਣੋ"},
                 {"EnglishToggle", "English", "Select Language"}};
    // English comes last because it is already chosen at the start; after Punjabi, clicking it is
    // a real change.
    for (const auto& c : cases) {
        toggle(c.toggle)->click();
        w.advance(0.2);
        EXPECT_EQ(LanguageController::instance->getLanguageName(), c.language);
        EXPECT_EQ(w.store.get(Constants::LocalKeys::_language), c.language);
        EXPECT_EQ(title->text(), c.title);
    }

    platform::ui::find<platform::ui::Button>(view->node(), "continueButton")->click();
    EXPECT_FALSE(view->node().activeSelf()) << "Continue hides it at once";

    view->show();
    w.advance(0.5);
    // Discards the sounds of the toggles, of Continue and of the second opening, so the final
    // check sees Back's click alone.
    w.audio.take();
    platform::ui::find<platform::ui::Button>(view->node(), "backButton")->click();
    EXPECT_TRUE(view->node().activeSelf()) << "Back closes with the animation";
    w.advance(0.3);
    EXPECT_FALSE(view->node().activeSelf());
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"play buttonClick"});
}

}  // namespace
}  // namespace LudoGame::test
