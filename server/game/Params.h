#pragma once
// Typed reads of a request's parameters. A value of the wrong JSON type
// marks the request as broken, and the router then drops the sender's
// connection; an absent or null key reads as empty text or no number.
// Numbers may come as text, and text as a whole number. Thread-safe for
// distinct objects.

#include <cstdint>
#include <optional>
#include <string>

#include "server/game/Wire.h"

namespace server::game {

class Params {
  public:
    explicit Params(const Json& param) : param_(param) {}
    bool broken() const { return broken_; }

    std::string text(const char* key);
    std::optional<std::int64_t> integer(const char* key);

  private:
    const Json& param_;
    bool broken_ = false;
};

// `text` without the white space around it.
std::string trimmed(const std::string& text);

}  // namespace server::game
