#pragma once
// The device's picture chooser: one picture from the player's files, for the
// profile photo and the KYC documents. `pickImage` opens the chooser and
// exactly one of the three events follows on the main thread: the picture
// (its file and its decoded pixels), an error text, or the player's cancel.
// Files over kMaxPickedFileBytes and pictures the picture reader refuses
// (not PNG or JPEG, broken, sides over its limit) are errors with a message
// for the player; those rules sit in `deliver`, so every chooser keeps them.
//
// `DesktopImagePicker` asks the desktop portal's file chooser when a portal
// runs on the session bus, else zenity's when the app found zenity (both on
// a worker thread, since they block), and otherwise the app's own plain
// file list (given as `fallback`). Tests use a scripted chooser.
// Main thread only, apart from the worker.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Result.h"
#include "platform/media/Picture.h"

namespace platform::device {

struct PickedImage {
    std::filesystem::path path;
    media::Picture picture;
};

// What a chooser answers: a file, nothing (cancelled), or an error.
struct ChooserAnswer {
    std::optional<std::filesystem::path> file;
    std::string error;  // set: the chooser failed

    static ChooserAnswer chosen(std::filesystem::path path) { return {std::move(path), {}}; }
    static ChooserAnswer cancelled() { return {}; }
    static ChooserAnswer failed(std::string why) { return {std::nullopt, std::move(why)}; }
};

class ImagePicker {
  public:
    static constexpr std::uintmax_t kMaxPickedFileBytes = 20u * 1024u * 1024u;

    virtual ~ImagePicker() = default;
    virtual void pickImage() = 0;

    Event<const PickedImage&> imageLoaded;
    Event<const std::string&> error;
    Event<> cancelled;

  protected:
    // Reads the answer's file under the rules above and raises one event.
    void deliver(const ChooserAnswer& answer);
};

enum class PortalUse { WhenRunning, Never };

class DesktopImagePicker final : public ImagePicker {
  public:
    // The app's own file list: shows the choice and answers once.
    using Fallback = std::function<void(std::function<void(ChooserAnswer)>)>;

    // `zenity` is the chooser program (`findOnPath("zenity")`); empty: the
    // fallback list is used.
    DesktopImagePicker(FrameLoop& loop, Fallback fallback, std::filesystem::path zenity,
                       PortalUse portal = PortalUse::WhenRunning);
    ~DesktopImagePicker() override;
    DesktopImagePicker(const DesktopImagePicker&) = delete;
    DesktopImagePicker& operator=(const DesktopImagePicker&) = delete;

    // While a chooser is open, another request is refused with an error.
    void pickImage() override;

  private:
    // A failed portal hands over to zenity or the list.
    enum class AfterFailure { Report, TryOthers };

    void pickWithoutPortal();
    void runZenity();
    // Runs `choose` on the worker and delivers its answer on the main thread;
    // an error means the chooser could not be used.
    void onWorker(std::function<Result<ChooserAnswer>()> choose, AfterFailure after);

    FrameLoop& loop_;
    Fallback fallback_;
    std::filesystem::path zenity_;
    PortalUse portal_;
    std::atomic<bool> stop_{false};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool open_ = false;
    std::thread worker_;
    int child_ = -1;  // the chooser's process while it runs
};

// The program `name` on the PATH; empty when none.
std::filesystem::path findOnPath(std::string_view name);

}  // namespace platform::device
