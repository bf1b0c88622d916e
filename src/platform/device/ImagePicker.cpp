/*
 * Lets the player choose a picture through one of three choosers and checks the answer in one
 * place. pickImage tries the portal; pickWithoutPortal tries zenity or else the fallback list. The
 * first two block, so onWorker waits for them on a thread and posts the answer to the main queue,
 * where deliver raises the event. open_ is set while a chooser is up and cleared before deliver,
 * so a handler may call pickImage again.
 */
#include "platform/device/ImagePicker.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/PortalChooser.h"

extern char** environ;

namespace platform::device {

void ImagePicker::deliver(const ChooserAnswer& answer) {
    if (!answer.error.empty()) {
        Log::warning("image picker: " + answer.error);
        error.raise(answer.error);
        return;
    }
    if (!answer.file) {
        cancelled.raise();
        return;
    }
    const std::filesystem::path& file = *answer.file;
    std::error_code fault;
    // The size is asked before the picture is decoded, so a file over the limit is never loaded.
    const std::uintmax_t bytes = std::filesystem::file_size(file, fault);
    if (fault) {
        error.raise("The picture could not be read.");
        return;
    }
    // The limit itself is allowed: 20971520 bytes pass, one more is refused, and the message says
    // 20 MB.
    if (bytes > kMaxPickedFileBytes) {
        error.raise("The picture is too large: choose one of at most " +
                    std::to_string(kMaxPickedFileBytes / (1024 * 1024)) + " MB.");
        return;
    }
    Result<media::Picture> picture = media::loadPicture(file);
    if (!picture) {
        Log::warning("image picker: " + file.string() + ": " + picture.error());
        error.raise("This picture cannot be used: choose a PNG or JPEG picture of at most " +
                    std::to_string(media::kMaxPictureSide) + " pixels a side.");
        return;
    }
    imageLoaded.raise(PickedImage{file, std::move(picture).value()});
}

// The first match in PATH order wins. Empty entries, as between the colons of "/usr/bin::/bin",
// are skipped and not read as the current folder.
std::filesystem::path findOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

DesktopImagePicker::DesktopImagePicker(FrameLoop& loop, Fallback fallback,
                                       std::filesystem::path zenity, PortalUse portal)
    : loop_(loop), fallback_(std::move(fallback)), zenity_(std::move(zenity)), portal_(portal) {}

DesktopImagePicker::~DesktopImagePicker() {
    *alive_ = false;
    // This flag is for the portal's chooser, the signal below for zenity's process. An answer
    // already posted to the main queue finds alive_ expired and is dropped.
    stop_ = true;
    if (worker_.joinable()) {
        // An open chooser is closed so that the worker ends.
        if (child_ > 0) ::kill(child_, SIGTERM);
        worker_.join();
    }
}

void DesktopImagePicker::pickImage() {
    if (open_) {
        error.raise("A picture is already being chosen.");
        return;
    }
    if (portal_ == PortalUse::WhenRunning && portalRunning()) {
        open_ = true;
        // If the portal cannot be used, TryOthers leads on to pickWithoutPortal.
        onWorker([this] { return chooseWithPortal(stop_); }, AfterFailure::TryOthers);
        return;
    }
    pickWithoutPortal();
}

void DesktopImagePicker::pickWithoutPortal() {
    if (zenity_.empty()) {
        if (!fallback_) {
            deliver(ChooserAnswer::failed("no picture chooser on this desktop"));
            return;
        }
        open_ = true;
        // The fallback may keep this callback longer than the picker lives, so the weak pointer is
        // checked before any member is touched.
        fallback_([this, alive = std::weak_ptr<bool>(alive_)](ChooserAnswer answer) {
            if (alive.expired()) return;
            open_ = false;
            deliver(answer);
        });
        return;
    }
    open_ = true;
    runZenity();
}

void DesktopImagePicker::onWorker(std::function<Result<ChooserAnswer>()> choose,
                                  AfterFailure after) {
    // Hardly waits, because posting the answer is the worker's last step and open_ is cleared only
    // after that. The join is needed: assigning to a joinable std::thread terminates the program.
    if (worker_.joinable()) worker_.join();  // the last one has answered
    worker_ =
        std::thread([this, after, choose = std::move(choose), alive = std::weak_ptr<bool>(alive_)] {
            Result<ChooserAnswer> answer = choose();
            // child_ and open_ are changed in this task on the main thread and not on the worker,
            // so they need no lock.
            loop_.mainQueue().post([this, after, alive, answer = std::move(answer)] {
                if (alive.expired()) return;
                child_ = -1;
                open_ = false;
                // Only an error moves on to the next chooser. A cancel is an answer and goes to
                // deliver, so the player is not asked twice.
                if (!answer && after == AfterFailure::TryOthers) {
                    Log::warning("image picker: " + answer.error() + "; another chooser is used");
                    pickWithoutPortal();
                    return;
                }
                deliver(answer ? *answer : ChooserAnswer::failed(answer.error()));
            });
        });
}

// zenity prints the chosen file and exits 0, exits 1 on cancel, and other
// codes on failure.
void DesktopImagePicker::runZenity() {
    int out[2];
    if (::pipe(out) != 0) {
        open_ = false;
        deliver(ChooserAnswer::failed(std::string("cannot start the chooser: ") +
                                      std::strerror(errno)));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child keeps just the copy on its stdout. With the parent's write end closed after the
    // spawn, the read ends when zenity does.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string program = zenity_.string();
    std::vector<std::string> args = {
        program, "--file-selection", "--title=Choose a picture",
        "--file-filter=Pictures | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG"};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        open_ = false;
        deliver(ChooserAnswer::failed("cannot start " + program + ": " + std::strerror(spawned)));
        return;
    }
    child_ = pid;
    onWorker(
        [pid, fd = out[0]]() -> Result<ChooserAnswer> {
            std::string text;
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                text.append(buffer, static_cast<std::size_t>(n));
                // Checked after the append, so the text holds at most 65536 + 4096 = 69632 bytes.
                if (text.size() > 65536) break;
            }
            ::close(fd);
            int status = 0;
            // Repeated when a signal interrupts it, so that status is the real one and the process
            // is reaped.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                // The chooser ends the path with a newline that is not part of the name:
                // "/tmp/a.png\n" becomes "/tmp/a.png". Exit 0 with no path counts as a cancel.
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                return text.empty() ? ChooserAnswer::cancelled() : ChooserAnswer::chosen(text);
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return ChooserAnswer::cancelled();
            // A chooser ended by a signal also comes here, since WIFEXITED is false for it.
            return ChooserAnswer::failed("the picture chooser failed");
        },
        AfterFailure::Report);
}

}  // namespace platform::device
