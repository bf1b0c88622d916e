/*
 * Turns a picked or downloaded picture into a file in the private folder and hands back its path,
 * or an error, as a Result. Both routes take a new name from nextFile, and forget relies on the
 * tag at the front of that name to find what they wrote. alive_ lets a download's callback notice
 * that the object has been destroyed.
 */
#include "wallet/KycPhotos.h"

#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

namespace LudoGame {

namespace {

// Judges by the leading bytes, not by the address or the headers; null means neither format.
const char* extensionOf(std::string_view bytes) {
    if (bytes.starts_with("\xff\xd8\xff")) return "jpg";
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
    return nullptr;
}

}  // namespace

KycPhotos::KycPhotos(std::filesystem::path folder, RestClient* rest)
    : folder_(std::move(folder)), rest_(rest) {
    // The error_code overloads report failure without throwing, so a folder that cannot be made
    // shows up later as a failed write.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::create_directories(folder_, ec);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
}

// The counter is shared by the tags: a first pick for "pan" gives pan-1.jpg, and a PNG fetched
// next for "bank" gives bank-2.png.
std::filesystem::path KycPhotos::nextFile(std::string_view tag, std::string_view extension) {
    return folder_ /
           (std::string(tag) + "-" + std::to_string(++next_) + "." + std::string(extension));
}

platform::Result<KycPhoto> KycPhotos::keepPicked(const platform::media::Picture& picture,
                                                 std::string_view tag) {
    auto scaled = platform::media::scaledToFit(picture, kMaxSide);
    auto jpeg = scaled ? platform::media::encodeJpeg(*scaled, kQuality)
                       : platform::Result<std::string>(platform::Error{scaled.error()});
    const std::filesystem::path file = nextFile(tag, "jpg");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (jpeg) out.write(jpeg->data(), static_cast<std::streamsize>(jpeg->size()));
    // A stream that could not be opened also fails good(), so this covers more than the write.
    if (!jpeg || !out.good()) {
        platform::Log::warning("kyc: " + (jpeg ? "cannot write " + file.string() : jpeg.error()));
        return platform::Error{"The picture could not be prepared."};
    }
    return KycPhoto{file, std::move(*jpeg)};
}

void KycPhotos::fetch(const std::string& url, std::string_view tag,
                      std::function<void(platform::Result<std::filesystem::path>)> done) {
    if (!rest_ || url.empty()) return done(platform::Error{"no photo"});
    rest_->download(url, [this, alive = std::weak_ptr<int>(alive_), tag = std::string(tag),
                          done = std::move(done)](const platform::io::HttpResponse& reply) {
        // Must come before any member is used, since `this` dangles once the object is destroyed.
        if (alive.expired()) return;
        const char* extension = reply.status == 200 ? extensionOf(reply.body) : nullptr;
        // The signature only picks the extension; decoding checks that the picture can be read
        // before it is written.
        if (!extension || !platform::media::decodePicture(reply.body))
            return done(platform::Error{"The stored photo could not be shown."});
        const std::filesystem::path file = nextFile(tag, extension);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reply.body.data(), static_cast<std::streamsize>(reply.body.size()));
        if (!out.good()) return done(platform::Error{"The stored photo could not be shown."});
        done(file);
    });
}

void KycPhotos::forget(std::string_view tag) {
    std::error_code ec;
    // The dash keeps a tag from matching a longer one that begins with the same letters.
    const std::string prefix = std::string(tag) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace LudoGame
