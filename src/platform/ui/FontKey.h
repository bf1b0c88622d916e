#pragma once
// A label's font key, as the renderer reads it: words separated by spaces,
// "bold" for the bold face, "mono" for the monospaced Latin face (every
// character as wide as the next: texts laid out in columns, the log) and
// one script tag for the family of texts that
// carry no letters of their own script (digits, signs): "Deva"
// (Devanagari), "Gujr" (Gujarati), "Guru" (Gurmukhi). Letters always pick
// the family of their script, so "" is the regular Latin face, "bold" the
// bold one and "Deva bold" the bold Devanagari face. Unknown words are
// ignored. Main thread only.

#include <string>
#include <string_view>

namespace platform::ui {

struct FontKey {
    std::string script;  // "", "Deva", "Gujr" or "Guru"
    bool bold = false;
    bool mono = false;

    static FontKey parse(std::string_view key) {
        FontKey font;
        while (!key.empty()) {
            const std::size_t end = key.find(' ');
            const std::string_view word = key.substr(0, end);
            if (word == "bold" || word == "Bold") font.bold = true;
            if (word == "mono") font.mono = true;
            if (word == "Deva" || word == "Gujr" || word == "Guru") font.script = word;
            key = end == std::string_view::npos ? std::string_view{} : key.substr(end + 1);
        }
        return font;
    }

    std::string text() const {
        std::string key = script;
        for (const char* word : {bold ? "bold" : "", mono ? "mono" : ""}) {
            if (!*word) continue;
            if (!key.empty()) key += ' ';
            key += word;
        }
        return key;
    }
};

}  // namespace platform::ui
