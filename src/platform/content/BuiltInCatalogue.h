#pragma once
// The catalogue built with the program: a folder holding index.json and the
// files it names (pictures, sounds, data), made at build time from assets/.
// Everything is on disk, so nothing is ever left to download. Opening reads
// the index once; lookups afterwards touch no disk. Main thread only.

#include <filesystem>

#include "platform/content/ContentCatalogue.h"

namespace platform::content {

class BuiltInCatalogue : public ContentCatalogue {
  public:
    // Reads `folder`/index.json; a missing or corrupt index is an error naming
    // the file and the fault.
    static Result<BuiltInCatalogue> open(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return folder_; }
    const ContentIndex& index() const { return index_; }

    Result<const ContentEntry*> entry(std::string_view key) const override;
    Result<std::filesystem::path> locate(std::string_view key) const override;
    std::vector<std::string> keysWithLabel(std::string_view label) const override;
    Result<std::uint64_t> downloadSize(std::string_view key) const override;

  private:
    BuiltInCatalogue(std::filesystem::path folder, ContentIndex index)
        : folder_(std::move(folder)), index_(std::move(index)) {}

    std::filesystem::path folder_;
    ContentIndex index_;
};

// The built-in catalogue's folder: share/ludo-tavolin/content beside the
// installed program when it exists, otherwise the folder of the build tree
// the program was built in.
std::filesystem::path builtInContentFolder();

}  // namespace platform::content
