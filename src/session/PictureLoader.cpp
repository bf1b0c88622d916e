/*
 * Fetches pictures by address, keeps them as files in one folder and shows them with the file path
 * as the sprite key. A load first tries the file that the preference under the address names, and
 * goes to the network unless that file is still fresh. Downloaded pictures and pictures handed in
 * directly share one save step, whose numeric file name doubles as the time of saving that later
 * loads read back. The preference is written only after a successful save and links an address to
 * its file.
 */
#include "session/PictureLoader.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "platform/core/Log.h"

namespace LudoGame {

namespace {

using platform::Log;

// The media type of a "Content-Type" value, lower case, without parameters.
std::string mediaType(std::string_view contentType) {
    // Without a ";" find gives npos and substr keeps the whole value. "Image/PNG; q=1" ends up as
    // "image/png".
    contentType = contentType.substr(0, contentType.find(';'));
    std::string type;
    for (const char c : contentType) {
        // The casts matter: isspace and tolower are undefined for negative values, which a plain
        // char may hold for bytes above 0x7F.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            type += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return type;
}

// Creates `path` only when no file has that name yet.
bool createExclusive(const std::filesystem::path& path) {
    // The "x" mode makes fopen fail on an existing file, so the test and the creation are one
    // step. Other failures, such as a folder that cannot be written, also give false.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace

// The services are held by reference and must outlive the loader. The folder is not created here
// but at the first save.
PictureLoader::PictureLoader(Services services, std::filesystem::path imageFolder)
    : services_(services), folder_(std::move(imageFolder)) {}

Sprite PictureLoader::GetSprite(const platform::media::Picture& picture, std::string key) {
    Sprite sprite;
    sprite.key = std::move(key);
    sprite.width = picture.width;
    sprite.height = picture.height;
    return sprite;
}

// Both sides are made canonical so that ".." and symbolic links cannot disguise a path. The parent
// must equal the folder itself, so a file in a subfolder is refused, as is a path that cannot be
// resolved.
bool PictureLoader::insideFolder(const std::filesystem::path& path) const {
    std::error_code error;
    const auto parent = std::filesystem::weakly_canonical(path, error).parent_path();
    if (error) return false;
    const auto folder = std::filesystem::weakly_canonical(folder_, error);
    return !error && parent == folder;
}

void PictureLoader::loadAsset(std::string_view key, platform::ui::Image* target) {
    if (target != nullptr) target->setSprite(std::string(key));
}

bool PictureLoader::showPicture(const platform::media::Picture& picture,
                                platform::ui::Image* target) {
    // The picture must be a file before it can be shown, because the sprite key is its path. With
    // a null target it is still saved and the result is true.
    const auto path = save(picture);
    if (!path) return false;
    if (target != nullptr) target->setSprite(path->string());
    return true;
}

void PictureLoader::loadImage(std::string_view urlText, platform::ui::Image* target,
                              SpriteCallback callback) {
    const std::string url(urlText);
    platform::ui::Ref<platform::ui::Image> ref(target);
    const std::filesystem::path cached = services_.preferences.getString(url);
    std::error_code error;
    // The folder test guards the removal below as well as the read, since the path comes from a
    // stored preference.
    if (!cached.empty() && insideFolder(cached) &&
        std::filesystem::is_regular_file(cached, error)) {
        // Shown before its age is checked, so a stale picture fills the target while its
        // replacement downloads.
        if (auto picture = platform::media::loadPicture(cached)) {
            const Sprite sprite = GetSprite(*picture, cached.string());
            if (auto* image = ref.get()) image->setSprite(sprite.key);
            if (callback) callback(sprite.key);
        }
        const std::string name = cached.filename().string();
        std::int64_t savedAt = 0;
        const auto [end, parseError] =
            std::from_chars(name.data(), name.data() + name.size(), savedAt);
        // The whole name has to be a number: "1700" passes, "1700.png" stops at the dot and does
        // not. Such a file stays on disk and the picture is downloaded anew.
        if (parseError != std::errc() || end != name.data() + name.size()) {
            if (Log::enabled()) {
                Log::warning("Exception: the file name is not a number filename=" + name);
            }
        } else if (savedAt + kFreshForMs >= services_.clock.nowMs()) {
            // The limit itself counts as fresh: a file saved at 1,000,000 is kept at 87,400,000
            // and is stale one millisecond later.
            return;
        } else {
            // The preference still names the removed file. If the download then fails, the next
            // load finds no regular file there and downloads again.
            std::filesystem::remove(cached, error);
        }
    }
    download(url, ref, std::move(callback));
}

void PictureLoader::download(const std::string& url, platform::ui::Ref<platform::ui::Image> target,
                             SpriteCallback callback) {
    services_.rest.download(
        url, [this, alive = std::weak_ptr<void>(alive_), url, target,
              callback = std::move(callback)](const platform::io::HttpResponse& response) {
            // Must stay first: the steps below use members through `this`, which is valid only
            // while the loader lives.
            if (alive.expired()) return;
            std::string failure;
            if (response.transportError) {
                failure = "Error: " + *response.transportError;
            } else if (response.status >= 400) {
                failure = "HTTP Error: " + response.statusText;
            }
            if (!failure.empty()) {
                if (Log::enabled()) Log::error(failure + " : " + url);
                if (callback) callback(std::nullopt);
                return;
            }
            const std::string type = mediaType(response.contentType);
            if (type != "image/png" && type != "image/jpeg") {
                if (callback) callback(std::nullopt);
                return;
            }
            auto picture = platform::media::decodePicture(response.body);
            if (!picture) {
                if (Log::enabled()) Log::error(picture.error() + " : " + url);
                if (callback) callback(std::nullopt);
                return;
            }
            const auto path = save(*picture);
            if (!path) {
                if (callback) callback(std::nullopt);
                return;
            }
            services_.preferences.setString(url, path->string());
            const Sprite sprite = GetSprite(*picture, path->string());
            if (auto* image = target.get()) image->setSprite(sprite.key);
            if (callback) callback(sprite.key);
        });
}

std::optional<std::filesystem::path> PictureLoader::save(const platform::media::Picture& picture) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        if (Log::enabled())
            Log::error("cannot create " + folder_.string() + ": " + error.message());
        return std::nullopt;
    }
    // The name is the save time that loadImage parses, so it has to stay a bare number without an
    // extension.
    std::int64_t name = services_.clock.nowMs();
    std::filesystem::path path = folder_ / std::to_string(name);
    // Another picture saved this millisecond took the name: take the next.
    for (int attempt = 0; !createExclusive(path); ++attempt) {
        // At most 1001 names are tried, from the current millisecond to 1000 past it. The limit
        // also ends the loop when creation fails for another reason than a taken name.
        if (attempt == 1000) {
            if (Log::enabled()) Log::error("cannot create a file in " + folder_.string());
            return std::nullopt;
        }
        path = folder_ / std::to_string(++name);
    }
    // Writes over the empty file that reserved the name. On failure that file is removed, so no
    // broken picture is left behind.
    if (auto saved = platform::media::savePng(picture, path); !saved) {
        std::filesystem::remove(path, error);
        if (Log::enabled()) Log::error(saved.error());
        return std::nullopt;
    }
    return path;
}

}  // namespace LudoGame
