#pragma once
// The language tables of the app's fixed texts (namespace `lang`): one XML
// text holds a table per language,
//
//   <Languages>
//     <English> <string name="play">Play</string> … </English>
//     <Hindi> <string name="play">खेलें</string> … </Hindi>
//   </Languages>
//
// (the root's children are named after the languages; each entry's
// attribute "name" is the key, its inner text the label text). Loading a
// language stores its name under "_language", reads that language's table
// afresh and raises `OnLanguageChanger`; a language the XML does not hold
// (or a text that is not XML) leaves the table empty, so every label shows
// its key. `getString` returns the key itself for a key the table does not
// hold. Keys are matched exactly, case included.
//
// Each language has the font key its labels get (`getFontForLanguage`):
// DejaVu for English, Noto Sans Devanagari ("Deva") for Hindi and, beyond
// the two the game began with, Noto Sans Gujarati ("Gujr") and Gurmukhi
// ("Guru") for Gujarati and Punjabi.
//
// One lives for the whole run (`LanguageController::instance`), made by the
// app; `lang::text` and `lang::format` look up through it (the key itself
// when there is none). Not the labels: `TextLocalization` keeps each label
// in step. Main thread only.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "account/lang/TextKeys.h"
#include "platform/core/Event.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"

namespace lang {

class LanguageController {
  public:
    static inline LanguageController* instance = nullptr;
    // Raised with the controller after every load.
    static inline platform::Event<LanguageController&> OnLanguageChanger;

    static constexpr std::string_view kEnglish = "English";
    static constexpr std::string_view kHindi = "Hindi";
    static constexpr std::string_view kGujarati = "Gujarati";
    static constexpr std::string_view kPunjabi = "Punjabi";

    // `languageXMLFile` is the XML text of the app's tables; the language
    // is kept in `preferences` under "_language".
    LanguageController(platform::Preferences& preferences, std::string languageXMLFile);
    LanguageController(const LanguageController&) = delete;
    LanguageController& operator=(const LanguageController&) = delete;

    // --- fields ---
    std::string languageXMLFile;
    std::string language{kEnglish};
    // When set, `webPath` holds the XML text to load at the start of the run.
    bool isWebXMLFile = false;
    std::string webPath;
    std::string EnglishFont;
    std::string HindiFont = "Deva";
    std::string GujaratiFont = "Gujr";
    std::string PunjabiFont = "Guru";

    // The start of the run: loads the language stored under "_language".
    void start();

    void setLanguage(std::string_view language);
    // From the given XML text; nothing at all happens when it is absent.
    void setLanguage(const std::string* textAsset, std::string_view language);
    // From the XML file at `path`; a file that cannot be read is logged and
    // loads nothing.
    void setLanguage(const std::filesystem::path& path, std::string_view language);
    void setLanguageWeb(std::string_view xmlText, std::string_view language);
    // The text of the XML file at `path`; none (logged) when it cannot be read.
    static std::optional<std::string> readFile(const std::filesystem::path& path);

    const std::string& getLanguageName() const { return language; }
    // The text of `name`, or `name` itself when the table lacks it.
    std::string getString(std::string_view name) const;
    std::string getString(Key key) const { return getString(keyName(key)); }
    // Sets `text` to the text of `name` followed by `fixString`, in the
    // language's font.
    void setText(platform::ui::Label& text, std::string_view name,
                 std::string_view fixString = {}) const;
    // The font key of the current language; none for a language without one.
    std::optional<std::string> getFontForLanguage() const;
    // The number of entries of the current table.
    std::size_t size() const { return Strings.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    void load(std::string_view xmlText, std::string_view language);

    platform::Preferences& preferences_;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> Strings;
    platform::ui::InstanceSlot<LanguageController> slot_{this};
};

// The text of `key` in the current language; the key itself without a
// controller or an entry.
std::string text(Key key);
std::string text(std::string_view key);
// The text of `key` with "{0}", "{1}", … replaced by `values` in order, so
// that a language may place them where its grammar wants them.
std::string format(Key key, std::initializer_list<std::string_view> values);
// Replaces "{0}", "{1}", … in `pattern`.
std::string substitute(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace lang
