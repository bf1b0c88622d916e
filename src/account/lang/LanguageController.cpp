/*
 * Keeps one language's texts in memory and looks labels up in them. Each way of choosing a
 * language, be it the stored name, a string, a file or web text, ends in load, which replaces the
 * table and then raises OnLanguageChanger. getString reads that table and setText adds the
 * language's font. The free functions go through the current instance, so they also work without
 * one.
 */
#include "account/lang/LanguageController.h"

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "platform/core/Log.h"
#include "platform/ui/FontKey.h"
#include "session/ConstantsPKeys.h"

namespace lang {

namespace {

constexpr const LudoGame::Constants::TextKey& kStored = LudoGame::Constants::LocalKeys::_language;

}  // namespace

LanguageController::LanguageController(platform::Preferences& preferences, std::string xml)
    : languageXMLFile(std::move(xml)), preferences_(preferences) {}

void LanguageController::start() {
    const std::string stored = preferences_.getString(kStored.key, kStored.fallback);
    if (isWebXMLFile) {
        setLanguageWeb(webPath, stored);
    } else {
        setLanguage(stored);
    }
}

void LanguageController::setLanguage(std::string_view name) {
    load(languageXMLFile, name);
}

void LanguageController::setLanguage(const std::string* textAsset, std::string_view name) {
    if (textAsset) load(*textAsset, name);
}

std::optional<std::string> LanguageController::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform::Log::error("The language file cannot be read: " + path.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void LanguageController::setLanguage(const std::filesystem::path& path, std::string_view name) {
    const std::optional<std::string> xml = readFile(path);
    // An unreadable file becomes a null pointer, so the current table and the stored name stay as
    // they were and no event is raised.
    setLanguage(xml ? &*xml : nullptr, name);
}

void LanguageController::setLanguageWeb(std::string_view xmlText, std::string_view name) {
    load(xmlText, name);
}

void LanguageController::load(std::string_view xmlText, std::string_view name) {
    // The name is stored before the XML is parsed, so a language the XML lacks is still the one
    // start asks for next time.
    language = name;
    preferences_.setString(kStored.key, language);
    Strings.clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) {
        platform::Log::error(std::string("The language text is not XML: ") + parsed.description());
    }
    // An absent table is a null pugixml node without children, so the loop below does nothing and
    // the event is still raised. child needs a terminated string, which language gives and the
    // name view may not.
    const pugi::xml_node table = doc.document_element().child(language.c_str());
    if (!table) {
        platform::Log::error("The specified language does not exist: " + language);
    }
    for (const pugi::xml_node entry : table.children()) {
        if (entry.type() != pugi::node_element) continue;
        // A name that occurs twice keeps its last text. child_value takes only the entry's first
        // text or CDATA piece.
        Strings.insert_or_assign(entry.attribute("name").value(), entry.child_value());
    }
    OnLanguageChanger.raise(*this);
}

std::string LanguageController::getString(std::string_view name) const {
    if (name.empty()) return {};
    if (auto it = Strings.find(name); it != Strings.end()) return it->second;
    platform::Log::error("The specified string does not exist: " + std::string(name));
    return std::string(name);
}

void LanguageController::setText(platform::ui::Label& text, std::string_view name,
                                 std::string_view fixString) const {
    text.setText(getString(name) + std::string(fixString));
    if (const std::optional<std::string> font = getFontForLanguage()) {
        // Only the script comes from the language's font; the rest of the label's own font key is
        // kept.
        platform::ui::FontKey key = platform::ui::FontKey::parse(text.font());
        key.script = platform::ui::FontKey::parse(*font).script;
        text.setFont(key.text());
    }
}

std::optional<std::string> LanguageController::getFontForLanguage() const {
    if (language == kEnglish) return EnglishFont;
    if (language == kHindi) return HindiFont;
    if (language == kGujarati) return GujaratiFont;
    if (language == kPunjabi) return PunjabiFont;
    return std::nullopt;
}

std::string text(Key key) {
    return text(keyName(key));
}

std::string text(std::string_view key) {
    const LanguageController* controller = LanguageController::instance;
    return controller ? controller->getString(key) : std::string(key);
}

// Copies the pattern in one pass, so braces inside an inserted value are not replaced in turn.
// With the values "3" and "5", "{0} of {2}" gives "3 of {2}", because index 2 names no value;
// "{10}" is also copied unchanged, since only one digit is read.
std::string substitute(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // "{n}" with one digit n that names a value.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (index < values.size()) {
                out += *(values.begin() + index);
                // Together with the loop's own step this passes all three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string format(Key key, std::initializer_list<std::string_view> values) {
    return substitute(text(key), values);
}

}  // namespace lang
