#pragma once
// The web server's keys of the backend's JSON settings file (every key
// optional, documented in server/README.md). The signing secret may come
// from the environment variable LUDO_SECRET_KEY instead, so that it need not
// sit in a file; it is never logged. Any thread.

#include <string>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"
#include "server/web/WebServerSettings.h"

namespace server::web {

// Reads the keys of `file` into `settings`; a missing file is an error only
// when `required`. A value of the wrong type or range is an error.
platform::Status loadWebSettings(const std::string& file, bool required,
                                 WebServerSettings& settings);
platform::Status readWebSettings(const platform::codec::Json& object, WebServerSettings& settings);

}  // namespace server::web
