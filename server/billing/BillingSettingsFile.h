#pragma once
// The billing stand-in's keys of the backend's JSON settings file (every key
// optional, documented in server/README.md). Any thread.

#include <string>

#include "platform/core/Result.h"
#include "server/billing/BillingSettings.h"

namespace server::billing {

// Reads the keys of `file` into `settings`; a missing file is an error only
// when `required`. A value of the wrong type or range is an error.
platform::Status loadBillingSettings(const std::string& file, bool required,
                                     BillingSettings& settings);

}  // namespace server::billing
