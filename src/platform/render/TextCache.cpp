#include "platform/render/TextCache.h"

#include <functional>

#include "platform/core/Log.h"

namespace platform::render {

namespace {

constexpr std::size_t kMaxTexts = 256;
constexpr std::size_t kMaxFonts = 24;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

bool isBold(std::string_view font) {
    return font == "bold" || font.find("Bold") != std::string_view::npos;
}

int wrappedAlign(ui::HorizontalAlign align) {
    switch (align) {
        case ui::HorizontalAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case ui::HorizontalAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case ui::HorizontalAlign::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

FontFiles FontFiles::system() {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const std::string noto = "/usr/share/fonts/truetype/noto/";
    return {dejavu + "DejaVuSans.ttf", dejavu + "DejaVuSans-Bold.ttf",
            noto + "NotoSansDevanagari-Regular.ttf", noto + "NotoSansDevanagari-Bold.ttf",
            dejavu + "DejaVuSansMono.ttf"};
}

TextCache::TextCache(SDL_Renderer* renderer, FontFiles files)
    : renderer_(renderer), files_(std::move(files)) {}

TextCache::~TextCache() {
    clear();
}

void TextCache::clear() {
    texts_.clear();
    closeFonts();
    ++loads_;
}

void TextCache::closeFonts() {
    for (const OpenFont& f : fonts_) TTF_CloseFont(f.font);
    fonts_.clear();
}

bool TextCache::needsDevanagari(std::string_view utf8) {
    // U+0900..U+097F and U+A8E0..U+A8FF are E0 A4 80..E0 A5 BF and EA A3 A0..EA A3 BF.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        if (b0 == 0xE0 && (b1 == 0xA4 || b1 == 0xA5)) return true;
        if (b0 == 0xEA && b1 == 0xA3 && i + 2 < utf8.size() &&
            static_cast<unsigned char>(utf8[i + 2]) >= 0xA0) {
            return true;
        }
    }
    return false;
}

TTF_Font* TextCache::font(const std::string& file, int size, bool devanagari) {
    for (const OpenFont& f : fonts_) {
        if (f.file == &file && f.size == size) return f.font;
    }
    if (fonts_.size() >= kMaxFonts) closeFonts();  // window sizes come and go; start over
    TTF_Font* opened = TTF_OpenFont(file.c_str(), size);
    if (!opened) {
        Log::warning("render: cannot open font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    if (devanagari) TTF_SetFontScriptName(opened, "Deva");
    TTF_SetFontDirection(opened, TTF_DIRECTION_LTR);
    fonts_.push_back({&file, size, opened});
    return opened;
}

std::uint64_t TextCache::keyOf(std::string_view text, const TextStyle& style) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    h = mix(h, std::hash<std::string_view>{}(style.font));
    h = mix(h, static_cast<std::uint64_t>(style.pixelSize));
    h = mix(h, static_cast<std::uint64_t>(style.wrapWidth));
    return mix(h, static_cast<std::uint64_t>(style.align));
}

bool TextCache::matches(const Entry& e, std::string_view text, const TextStyle& style) {
    return e.text == text && e.font == style.font && e.style.pixelSize == style.pixelSize &&
           e.style.wrapWidth == style.wrapWidth && e.style.align == style.align;
}

const Texture* TextCache::get(std::string_view text, const TextStyle& style) {
    if (text.empty() || style.pixelSize <= 0) return nullptr;
    const std::uint64_t key = keyOf(text, style);
    auto it = texts_.find(key);
    if (it != texts_.end() && matches(it->second, text, style)) {
        it->second.usedInFrame = frame_;
        return it->second.texture.texture ? &it->second.texture : nullptr;
    }
    Entry& entry = texts_[key];
    entry = Entry{};
    entry.text = text;
    entry.font = style.font;
    entry.style = style;
    entry.style.font = entry.font;
    entry.usedInFrame = frame_;

    const bool devanagari = needsDevanagari(text);
    const bool bold = isBold(style.font);
    const std::string& file = devanagari ? (bold ? files_.devanagariBold : files_.devanagari)
                              : style.font == "mono" ? files_.mono
                              : bold                 ? files_.bold
                                                     : files_.regular;
    TTF_Font* f = font(file, style.pixelSize, devanagari);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, wrappedAlign(style.align));
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(
        f, entry.text.c_str(), white, static_cast<Uint32>(std::max(style.wrapWidth, 0))));
    if (!surface) {
        Log::warning(std::string("render: cannot draw a text: ") + TTF_GetError());
        return nullptr;
    }
    entry.texture = makeTexture(renderer_, surface.get());
    ++loads_;
    return entry.texture.texture ? &entry.texture : nullptr;
}

void TextCache::releaseUnused() {
    const std::uint64_t last = frame_ - 1;
    std::erase_if(texts_, [last](const auto& kv) { return kv.second.usedInFrame < last; });
    closeFonts();
    ++loads_;
}

void TextCache::endFrame() {
    if (texts_.size() > kMaxTexts) {
        std::erase_if(texts_, [this](const auto& kv) { return kv.second.usedInFrame < frame_; });
        ++loads_;
    }
    ++frame_;
}

}  // namespace platform::render
