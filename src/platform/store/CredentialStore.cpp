/*
 * Keeps named secrets either as files in one folder or in a map. A file write checks the name,
 * makes the folder, fills and syncs a temporary file beside the target, then renames it into
 * place. Descriptors are owned by `FileDescriptor`, so an early return closes them too, and a
 * failed system call comes back as a text built from `errno`. The map store puts writes and
 * removals through the same name check.
 */
#include "platform/store/CredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

// A name is one plain file name: it cannot reach outside the folder.
Status checkName(std::string_view name) {
    // The explicit length 3 makes the NUL one of the refused characters; a plain literal would end
    // before it. The system calls take C strings, so a name with a NUL after "a" would reach the
    // file "a".
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return Error{"invalid credential name"};
    }
    return success();
}

// Reads `errno`, so call it before anything else can change that value.
Error systemError(std::string_view what) {
    return Error{std::string(what) + ": " + std::strerror(errno)};
}

// Closes the descriptor when the scope ends.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the data reached the file.
    bool close() {
        // The member is cleared first so that the destructor does not close the number again, when
        // it may already belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool writeAll(int fd, std::string_view data) {
    // One call may take part of the data: if 100 of 300 bytes go out, the view moves on to the
    // other 200. A call interrupted by a signal is repeated.
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Status ensureFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // An error here shows up in `mkdir`, which fails without the parent. Parents get the default
    // mode; a folder that exists already keeps the mode it has.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return systemError("cannot create the credentials folder");
    }
    return success();
}

}  // namespace

FileCredentialStore::FileCredentialStore(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

// Needs a checked name: joining an absolute path with `/` would replace the folder.
std::filesystem::path FileCredentialStore::fileFor(std::string_view name) const {
    return folder_ / std::string(name);
}

std::optional<std::string> FileCredentialStore::read(std::string_view name) const {
    if (!checkName(name).ok()) return std::nullopt;
    // O_NOFOLLOW refuses a symbolic link in place of the credential file.
    FileDescriptor file(::open(fileFor(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) return std::nullopt;
    std::string secret;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // What was gathered so far is dropped, so a failed read gives nothing rather than part
            // of a secret.
            return std::nullopt;
        }
        if (n == 0) return secret;
        secret.append(buffer, static_cast<std::size_t>(n));
    }
}

Status FileCredentialStore::write(std::string_view name, std::string_view secret) {
    if (auto valid = checkName(name); !valid.ok()) return valid;
    if (auto folder = ensureFolder(folder_); !folder.ok()) return folder;

    // The secret goes to a fresh private file first and replaces the old one
    // by a rename, so a reader sees the old secret or the new one, never a
    // part of either.
    std::string temporaryName(".");
    // For "token" the pattern is ".token.XXXXXX"; `mkostemp` overwrites the X's in place, so
    // `temporary` then holds the real name. Staying in the same folder keeps the rename within one
    // file system.
    temporaryName.append(name).append(".XXXXXX");
    std::string temporary = (folder_ / temporaryName).string();
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return systemError("cannot create a credential file");
    const auto discard = [&](std::string_view what) {
        // The error text is built before `unlink`, which may change `errno`.
        Error error = systemError(what);
        ::unlink(temporary.c_str());
        return error;
    };
    if (::fchmod(file.get(), 0600) != 0) return discard("cannot protect a credential file");
    // Synced before the rename, or a system crash could leave the final name on incomplete data.
    if (!writeAll(file.get(), secret) || ::fsync(file.get()) != 0) {
        return discard("cannot write a credential file");
    }
    if (!file.close()) return discard("cannot write a credential file");
    if (::rename(temporary.c_str(), fileFor(name).c_str()) != 0) {
        return discard("cannot store a credential file");
    }
    // Make the rename itself durable.
    FileDescriptor directory(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new secret is already in place, so a failure here does not fail the write.
    if (directory.get() >= 0) ::fsync(directory.get());
    return success();
}

Status FileCredentialStore::remove(std::string_view name) {
    if (auto valid = checkName(name); !valid.ok()) return valid;
    // A credential that is already absent counts as removed.
    if (::unlink(fileFor(name).c_str()) != 0 && errno != ENOENT) {
        return systemError("cannot remove a credential file");
    }
    return success();
}

std::optional<std::string> MemoryCredentialStore::read(std::string_view name) const {
    // No name check is needed: `write` refuses invalid names, so they are simply not found.
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

Status MemoryCredentialStore::write(std::string_view name, std::string_view secret) {
    if (auto valid = checkName(name); !valid.ok()) return valid;
    values_.insert_or_assign(std::string(name), std::string(secret));
    return success();
}

Status MemoryCredentialStore::remove(std::string_view name) {
    if (auto valid = checkName(name); !valid.ok()) return valid;
    if (const auto it = values_.find(name); it != values_.end()) values_.erase(it);
    return success();
}

}  // namespace platform
