/*
 * Writes the text to a ".tmp" file in the target's own directory and renames it into place. The
 * target is touched by the rename alone, so an error before it leaves the old content as it was.
 */
#include "server/common/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace server {

platform::Status writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                                     mode_t mode) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    ::unlink(temporary.c_str());
    // With O_EXCL the open succeeds only if it creates the file, so `mode` (less the umask)
    // applies and a leftover file's permissions are not inherited.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return platform::Error{"cannot create " + temporary.string()};
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return platform::Error{"cannot write " + temporary.string()};
        }
        // A write may take only part of the text; the loop goes on from there.
        written += static_cast<std::size_t>(n);
    }
    // The flush comes before the rename, or a power cut could leave the real name on content that
    // never reached the disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return platform::Error{"cannot write " + path.string()};
    }
    return platform::success();
}

}  // namespace server
