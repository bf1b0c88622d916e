/*
 * Keeps rendered texts as textures, found by a hash of the text and its style. `get` looks the
 * hash up, compares the full text and style, and on a miss has the layout draw a surface that
 * becomes a texture. Each lookup stamps its entry with the frame counter that `endFrame` advances,
 * and the freeing methods go by that stamp.
 */
#include "platform/render/TextCache.h"

#include <functional>

namespace platform::render {

namespace {

constexpr std::size_t kMaxTexts = 256;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontFiles files)
    : renderer_(renderer), layout_(std::move(files)) {}

TextCache::~TextCache() {
    clear();
}

void TextCache::clear() {
    texts_.clear();
    layout_.closeFonts();
    ++loads_;
}

bool TextCache::needsDevanagari(std::string_view utf8) {
    // U+0900..U+097F and U+A8E0..U+A8FF are E0 A4 80..E0 A5 BF and EA A3 A0..EA A3 BF.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        if (b0 == 0xE0 && (b1 == 0xA4 || b1 == 0xA5)) return true;
        // EA A3 alone covers U+A8C0 to U+A8FF, so the third byte decides: EA A3 9F is U+A8DF, just
        // outside.
        if (b0 == 0xEA && b1 == 0xA3 && i + 2 < utf8.size() &&
            static_cast<unsigned char>(utf8[i + 2]) >= 0xA0) {
            return true;
        }
    }
    return false;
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
    // The caller's font view may not outlive this call, so the stored style points at the entry's
    // own copy.
    entry.style.font = entry.font;
    entry.usedInFrame = frame_;

    SurfacePtr surface = layout_.render(entry.text, entry.style);
    // The entry stays without a texture, so the same text is answered with null and not laid out
    // again while the entry is held.
    if (!surface) return nullptr;
    entry.texture = makeTexture(renderer_, surface.get());
    ++loads_;
    return entry.texture.texture ? &entry.texture : nullptr;
}

void TextCache::releaseUnused() {
    // With `frame_` at 10, texts used in 9 or 10 stay and those last used in 8 go.
    const std::uint64_t last = frame_ - 1;
    std::erase_if(texts_, [last](const auto& kv) { return kv.second.usedInFrame < last; });
    layout_.closeFonts();
    ++loads_;
}

void TextCache::endFrame() {
    if (texts_.size() > kMaxTexts) {
        // Runs before the counter moves, so the texts of the frame just ended stay even when they
        // alone exceed the limit.
        std::erase_if(texts_, [this](const auto& kv) { return kv.second.usedInFrame < frame_; });
        ++loads_;
    }
    ++frame_;
}

}  // namespace platform::render
