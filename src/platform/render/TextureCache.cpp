/*
 * Loads the pictures of sprite keys into textures, reduced to suit the size they are drawn at.
 * `get` maps a key to a path, finds the picture by path and turn, and on a miss reads it or, while
 * reading is deferred, notes it for `readDeferred`, which decodes on several threads. Decoding
 * yields a surface and leaves the cache alone; `adopt` makes the texture on the calling thread.
 * Frame stamps protect the pictures of the current paint from `makeRoom` and tell the freeing
 * methods which ones are old.
 */
#include "platform/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/Downscale.h"
#include "platform/render/PngReader.h"

namespace platform::render {

namespace {

// The level that gives a picture of `width`×`height` pixels the detail of a
// rectangle of `drawn` pixels.
int levelFor(int width, int height, ui::Vec2 drawn, Fit fit) {
    if (width <= 0 || height <= 0) return 0;
    // Only magnitudes count, so a negative side is measured like a positive one. A 400x200 picture
    // drawn into 100x100 has scales 0.25 and 0.5: with its aspect kept it shrinks to 0.25,
    // otherwise the more demanding side, 0.5, decides.
    const float sx = std::fabs(drawn.x) / static_cast<float>(width);
    const float sy = std::fabs(drawn.y) / static_cast<float>(height);
    return downscaleLevel(fit == Fit::KeepAspect ? std::min(sx, sy) : std::max(sx, sy));
}

}  // namespace

Texture makeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    Texture made;
    if (!surface) return made;
    made.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
    if (!made.texture) return made;
    SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made.texture.get(), SDL_ScaleModeLinear);
    made.width = surface->w;
    made.height = surface->h;
    return made;
}

const Texture* TextureCache::get(std::string_view key) {
    constexpr float kAny = std::numeric_limits<float>::infinity();
    return get(key, {kAny, kAny});
}

const Texture* TextureCache::get(std::string_view key, ui::Vec2 drawn, Fit fit, int quarterTurns) {
    // Folds turns outside 0 to 3 as well: 5 becomes 1 and -1 becomes 3.
    const int turns = quarterTurns & 3;
    auto file = files_.find(key);
    // The path is kept even when empty, so a missing key is warned about once and the source is
    // not asked again until `clear`.
    if (file == files_.end()) {
        std::string path = source_ ? source_->pathFor(key) : std::string();
        if (path.empty())
            Log::warning("render: no picture for sprite \"" + std::string(key) + "\"");
        file = files_.emplace(std::string(key), std::move(path)).first;
    }
    const std::string& path = file->second;
    if (path.empty()) return nullptr;

    Map<Picture>& pictures = pictures_[static_cast<std::size_t>(turns)];
    if (auto held = pictures.find(path); held != pictures.end()) {
        Picture& picture = held->second;
        // Must come before `makeRoom`, which spares pictures stamped with this frame; otherwise it
        // could erase the one `picture` refers to.
        picture.usedInFrame = frame_;
        // A lower level is finer, so the file is read again only when the picture is now drawn too
        // large for the level held; drawn smaller, it is kept as it is.
        if (!picture.final &&
            levelFor(picture.texture.width, picture.texture.height, drawn, fit) < picture.level) {
            if (deferring_) {
                note(key, path, turns, drawn, fit);
                return &picture.texture;
            }
            // Should the file no longer read, the coarser picture still serves.
            makeRoom();
            Picture finer;
            if (read(path, turns, drawn, fit, finer)) {
                // The old texture may already have been handed out in this paint, so it is kept
                // until a later `endFrame`. The Picture is assigned in place, which keeps the
                // address returned earlier valid.
                retired_.push_back({std::move(picture.texture.texture), frame_});
                finer.usedInFrame = frame_;
                picture = std::move(finer);
            } else {
                // Stops further attempts, which would otherwise read the file at each such lookup.
                picture.final = true;
            }
        }
        return &picture.texture;
    }
    if (deferring_) {
        note(key, path, turns, drawn, fit);
        return nullptr;
    }
    makeRoom();
    Picture picture;
    if (!read(path, turns, drawn, fit, picture)) {
        file->second.clear();  // missing from now on
        return nullptr;
    }
    picture.usedInFrame = frame_;
    return &pictures.emplace(path, std::move(picture)).first->second.texture;
}

void TextureCache::note(std::string_view key, const std::string& path, int turns, ui::Vec2 drawn,
                        Fit fit) {
    // One entry per file and turn collects the sizes asked for, so that the file is read once at
    // the finest level among them, and the keys, so that a failure can mark them all.
    auto noted = std::find_if(noted_.begin(), noted_.end(),
                              [&](const Noted& n) { return n.path == path && n.turns == turns; });
    if (noted == noted_.end()) noted = noted_.insert(noted_.end(), Noted{path, turns, {}, {}});
    if (std::find(noted->keys.begin(), noted->keys.end(), key) == noted->keys.end())
        noted->keys.emplace_back(key);
    noted->draws.push_back({drawn, fit});
}

bool TextureCache::readDeferred() {
    if (noted_.empty()) return false;
    // Largest files first: helpers take files from the front, this thread
    // from the back, and this thread makes each texture (freeing the decoded
    // pixels) as soon as a file is done, so that the small files are held
    // only briefly while a helper still reads a large one.
    std::vector<std::pair<std::uintmax_t, Noted>> files;
    for (Noted& n : noted_) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(n.path, ec);
        files.emplace_back(ec ? 0 : size, std::move(n));
    }
    noted_.clear();
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    makeRoom();
    // Fetched before the helpers start, because the first call asks the renderer and fills
    // `asIs_`; the helpers only read the list.
    const auto& asIs = formatsAsIs();
    const std::size_t count = files.size();
    // Sized once, and each index is claimed by one thread, so the slots need no lock. The release
    // store in `read` and the acquire load in `adoptDone` make a finished Decoded visible to this
    // thread.
    std::vector<Decoded> decoded(count);
    std::vector<std::atomic<bool>> done(count);
    std::vector<bool> adopted(count, false);
    std::mutex claims;
    std::size_t front = 0;
    std::size_t back = count;
    const auto read = [&](std::size_t i) {
        const Noted& n = files[i].second;
        decoded[i] = decode(n.path, n.turns, n.draws, asIs);
        done[i].store(true, std::memory_order_release);
    };
    const auto adoptDone = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            if (adopted[i] || !done[i].load(std::memory_order_acquire)) continue;
            makeRoom();
            adoptNoted(files[i].second, decoded[i]);
            adopted[i] = true;
        }
    };
    // Declared after the data the helpers use, so that on an early exit they are joined before it
    // goes. This thread reads too: three files need at most two helpers, a single file none.
    std::vector<std::jthread> helpers;
    for (unsigned h = 1; h < kReadThreads && h < count; ++h) {
        helpers.emplace_back([&] {
            for (;;) {
                std::size_t i = 0;
                {
                    const std::lock_guard lock(claims);
                    // The files still unclaimed run from `front` up to, but not including, `back`,
                    // so the two ends meet without reading a file twice.
                    if (front >= back) break;
                    i = front++;
                }
                read(i);
            }
            SDL_TLSCleanup();  // SDL's error text of this thread, which SDL frees only for its own
        });
    }
    for (;;) {
        std::size_t i = 0;
        {
            const std::lock_guard lock(claims);
            if (front >= back) break;
            i = --back;
        }
        read(i);
        adoptDone();
    }
    for (auto& helper : helpers) helper.join();
    // Picks up what the helpers finished after this thread's last pass.
    adoptDone();
    return true;
}

void TextureCache::adoptNoted(const Noted& noted, Decoded& decoded) {
    Map<Picture>& pictures = pictures_[static_cast<std::size_t>(noted.turns)];
    // Looked up anew, since `makeRoom` may have freed the coarser picture after the file was
    // noted.
    auto held = pictures.find(noted.path);
    Picture picture;
    if (!adopt(noted.path, decoded, picture)) {
        // Should the file no longer read, a coarser picture still serves.
        if (held != pictures.end()) {
            held->second.final = true;
        } else {
            for (const auto& key : noted.keys) {
                if (auto file = files_.find(key); file != files_.end()) file->second.clear();
            }
        }
        return;
    }
    picture.usedInFrame = frame_;
    if (held != pictures.end()) {
        retired_.push_back({std::move(held->second.texture.texture), frame_});
        held->second = std::move(picture);
    } else {
        pictures.emplace(noted.path, std::move(picture));
    }
}

bool TextureCache::read(const std::string& path, int turns, ui::Vec2 drawn, Fit fit,
                        Picture& into) {
    Decoded decoded = decode(path, turns, {{drawn, fit}}, formatsAsIs());
    return adopt(path, decoded, into);
}

TextureCache::Decoded TextureCache::decode(const std::string& path, int turns,
                                           const std::vector<Draw>& draws,
                                           const std::vector<Uint32>& asIs) {
    Decoded out = decodeUpright(path, draws, asIs);
    if (out.surface && turns != 0) {
        // Turned after the reduction, so fewer pixels are moved. The width and height in `out`
        // stay those of the upright picture, along whose axes `levelFor` measures the drawn size.
        out.surface = turnQuarters(*out.surface, turns);
        if (!out.surface) out.error = "render: cannot turn " + path + ": " + SDL_GetError();
    }
    return out;
}

TextureCache::Decoded TextureCache::decodeUpright(const std::string& path,
                                                  const std::vector<Draw>& draws,
                                                  const std::vector<Uint32>& asIs) {
    Decoded out;
    const auto finestLevel = [&draws](int width, int height) {
        // Starts at the coarsest level and goes down to the finest one needed: draws that ask for
        // 3 and 1 give 1.
        int level = kMaxDownscaleLevel;
        for (const Draw& d : draws)
            level = std::min(level, levelFor(width, height, d.drawn, d.fit));
        return level;
    };
    // PNGs are reduced while they are read; other pictures are decoded whole.
    PngRead png = readPng(path, finestLevel);
    if (png.status == PngRead::Status::Done) {
        out.surface = std::move(png.surface);
        out.width = png.width;
        out.height = png.height;
        out.level = png.level;
        return out;
    }
    // A PNG that failed is not handed on to SDL_image, so a refusal by `readPng` is final.
    if (png.status == PngRead::Status::Failed) {
        out.error = "render: cannot read " + path + ": " + png.error;
        return out;
    }
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) {
        // SDL keeps its error text per thread, so it is copied here, on the thread that decoded;
        // `adopt` logs it later.
        out.error = "render: cannot read " + path + ": " + IMG_GetError();
        return out;
    }
    out.width = surface->w;
    out.height = surface->h;
    out.level = finestLevel(out.width, out.height);
    // The decoded surface goes as soon as its reduced (or converted) copy
    // is made, so that only one full-size copy exists besides the texture.
    const bool takenAsIs =
        !SDL_HasColorKey(surface.get()) &&
        std::find(asIs.begin(), asIs.end(), surface->format->format) != asIs.end();
    // Also taken at level 0, where it serves to convert a surface that has a colour key or a
    // format the renderer does not list.
    if (out.level > 0 || !takenAsIs) {
        surface = downscale(*surface, out.level);
        if (!surface) {
            out.error = "render: cannot reduce " + path + ": " + SDL_GetError();
            return out;
        }
    }
    out.surface = std::move(surface);
    return out;
}

bool TextureCache::adopt(const std::string& path, Decoded& decoded, Picture& into) {
    if (!decoded.surface) {
        Log::warning(decoded.error);
        return false;
    }
    Texture made = makeTexture(renderer_, decoded.surface.get());
    if (!made.texture) {
        Log::warning("render: cannot make a texture of " + path + ": " + SDL_GetError());
        return false;
    }
    // The picture's own size, not the reduced surface's. `get` derives the level from it: a
    // picture 1000 pixels wide, held at 250 and drawn at 250, must give scale 0.25, or it would
    // seem too coarse and be read again.
    made.width = decoded.width;
    made.height = decoded.height;
    into.texture = std::move(made);
    into.level = decoded.level;
    // Four bytes for each pixel of the reduced surface: 512x256 counts as 524288.
    into.bytes = static_cast<std::size_t>(decoded.surface->h) *
                 static_cast<std::size_t>(decoded.surface->w) * 4;
    decoded.surface.reset();
    ++loads_;
    return true;
}

const std::vector<Uint32>& TextureCache::formatsAsIs() {
    if (!asIsKnown_) {
        // Set before the query, so that a failure is not repeated; the list then stays empty and
        // whatever SDL_image decodes is converted.
        asIsKnown_ = true;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            asIs_.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
    }
    return asIs_;
}

void TextureCache::makeRoom() {
    // Callers run this before adding a picture, so the total may pass the budget by the one that
    // follows. Retired textures are not counted.
    std::size_t held = bytes();
    while (held > kBudgetBytes) {
        Map<Picture>* in = nullptr;
        Map<Picture>::iterator oldest;
        for (Map<Picture>& pictures : pictures_) {
            for (auto it = pictures.begin(); it != pictures.end(); ++it) {
                if (it->second.usedInFrame >= frame_) continue;  // drawn in this paint
                // The picture unused for longest goes first and, among equals, the larger, so that
                // fewer have to go. `oldest` has a meaning only once `in` is set.
                if (!in || it->second.usedInFrame < oldest->second.usedInFrame ||
                    (it->second.usedInFrame == oldest->second.usedInFrame &&
                     it->second.bytes > oldest->second.bytes)) {
                    in = &pictures;
                    oldest = it;
                }
            }
        }
        if (!in) return;  // all on screen
        held -= oldest->second.bytes;
        in->erase(oldest);
        ++loads_;  // addresses of freed textures may come back
    }
}

void TextureCache::endFrame() {
    // A texture retired in frame 7 survives this call at the end of 7 and goes at the end of 8.
    std::erase_if(retired_, [this](const Retired& r) { return r.frame < frame_; });
    // The check keeps the unsigned subtraction from wrapping. Were the limit 10, frame 50 would
    // free what was last used before 41, keeping ten frames.
    if (frame_ > kUnusedFrames) freeUnusedBefore(frame_ - kUnusedFrames + 1);
    ++frame_;
}

void TextureCache::releaseUnused() {
    freeUnusedBefore(frame_ - 1);
}

void TextureCache::freeUnusedBefore(std::uint64_t frame) {
    std::size_t freed = 0;
    for (Map<Picture>& pictures : pictures_) {
        freed += std::erase_if(
            pictures, [frame](const auto& entry) { return entry.second.usedInFrame < frame; });
    }
    if (freed > 0) ++loads_;  // addresses of freed textures may come back
}

void TextureCache::setSource(const SpriteSource* source) {
    // Not owned, so the source must outlive its use here. The paths held came from the previous
    // source, hence the clearing.
    source_ = source;
    clear();
}

void TextureCache::clear() {
    files_.clear();
    for (Map<Picture>& pictures : pictures_) pictures.clear();
    // Unlike `endFrame`, this also drops textures retired in the current frame, so pointers from
    // `get` must not be used afterwards.
    retired_.clear();
    noted_.clear();
    ++loads_;  // addresses of freed textures may come back
}

std::size_t TextureCache::size() const {
    std::size_t total = 0;
    for (const Map<Picture>& pictures : pictures_) total += pictures.size();
    return total;
}

std::size_t TextureCache::bytes() const {
    std::size_t total = 0;
    for (const Map<Picture>& pictures : pictures_) {
        for (const auto& entry : pictures) total += entry.second.bytes;
    }
    return total;
}

int TextureCache::levelOf(std::string_view key, int quarterTurns) const {
    const auto file = files_.find(key);
    if (file == files_.end()) return -1;
    const Map<Picture>& pictures = pictures_[static_cast<std::size_t>(quarterTurns & 3)];
    // A key marked as missing has an empty path, under which no picture is stored, so it gives -1
    // too.
    const auto held = pictures.find(file->second);
    return held == pictures.end() ? -1 : held->second.level;
}

}  // namespace platform::render
