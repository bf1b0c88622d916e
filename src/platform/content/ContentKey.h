#pragma once
// The rule for keys and file names of the content catalogue. A key (and a
// file name taken from an index) is a relative path of plain segments joined
// by '/': it can never name anything outside the catalogue's folders. Callers
// check every key that comes from a person, a server or an index before they
// look it up or turn it into a path. Pure function, any thread.

#include <string_view>

#include "platform/core/Result.h"

namespace platform::content {

// Keys longer than this are refused.
inline constexpr std::size_t kMaxKeyLength = 512;

// Refuses an empty or over-long key, an absolute path, a backslash, a colon
// (drive letters, URL schemes), a NUL or other control character, and the
// segments "", "." and "..".
Status checkKey(std::string_view key);

}  // namespace platform::content
