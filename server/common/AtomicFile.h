#pragma once
// Writing a small file whole or not at all: the text goes to a temporary
// name beside it, is flushed to the disk and renamed over the real name, so
// a cut write never leaves half a file (certificates, keys). The file gets
// `mode` when it is created (0600 for secrets). Any thread.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "platform/core/Result.h"

namespace server {

platform::Status writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                                     mode_t mode);

}  // namespace server
