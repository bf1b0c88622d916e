#pragma once
// Where credentials (the access token) are kept: never in the preferences
// database, never in a log.
//
// On the desktop, `FileCredentialStore` keeps each credential in its own
// file under a folder of the data folder, created with mode 0600 and written
// atomically (temporary file, then rename). A phone implementation would use
// the platform's keystore behind the same interface. Main thread only.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform {

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    // Nothing when the credential is absent or unreadable.
    virtual std::optional<std::string> read(std::string_view name) const = 0;
    virtual Status write(std::string_view name, std::string_view secret) = 0;
    virtual Status remove(std::string_view name) = 0;
};

class FileCredentialStore final : public CredentialStore {
  public:
    explicit FileCredentialStore(std::filesystem::path folder);
    std::optional<std::string> read(std::string_view name) const override;
    Status write(std::string_view name, std::string_view secret) override;
    Status remove(std::string_view name) override;

  private:
    std::filesystem::path fileFor(std::string_view name) const;
    std::filesystem::path folder_;
};

// Keeps credentials in memory only (tests, tools).
class MemoryCredentialStore final : public CredentialStore {
  public:
    std::optional<std::string> read(std::string_view name) const override;
    Status write(std::string_view name, std::string_view secret) override;
    Status remove(std::string_view name) override;

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
