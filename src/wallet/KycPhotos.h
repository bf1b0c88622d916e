#pragma once
// The KYC photos on the device, kept in a private folder of the data
// folder (never the shared picture cache) while a KYC panel shows them,
// and deleted when it hides: a newly picked photo made at most
// kMaxSide pixels a side and encoded as JPEG (the bytes that are sent),
// and the stored photo fetched from its short-lived address. Each file has
// a name of its own, so a picture shown is never a stale one. The sprite
// key of a photo is its file's path. Main thread only; downloads that end
// after it is gone are dropped.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/media/Picture.h"
#include "session/RestClient.h"

namespace LudoGame {

struct KycPhoto {
    std::filesystem::path file;
    std::string jpeg;  // the bytes to send (empty for a fetched photo)
};

class KycPhotos {
  public:
    static constexpr int kMaxSide = 1600;
    static constexpr int kQuality = 85;

    // `folder` is made when missing and emptied now (photos of an earlier run).
    KycPhotos(std::filesystem::path folder, RestClient* rest);
    KycPhotos(const KycPhotos&) = delete;
    KycPhotos& operator=(const KycPhotos&) = delete;

    // `tag` starts the file's name ("pan", "bank").
    platform::Result<KycPhoto> keepPicked(const platform::media::Picture& picture,
                                          std::string_view tag);
    // Fetches a PNG or JPEG picture from `url`; `done` gets its file.
    void fetch(const std::string& url, std::string_view tag,
               std::function<void(platform::Result<std::filesystem::path>)> done);
    // Deletes the photos of `tag`.
    void forget(std::string_view tag);

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path nextFile(std::string_view tag, std::string_view extension);

    std::filesystem::path folder_;
    RestClient* rest_;
    unsigned next_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace LudoGame
