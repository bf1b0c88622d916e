#pragma once
// The web server's guard against stale and replayed requests. A signed
// request names the time it was made (`_t`, the app's clock in milliseconds
// since 1970); one made further than the window from the server's clock,
// either way, is refused, and so is a signature already accepted within the
// window. Phones' clocks drift, so the window is minutes wide, not seconds.
//
// Memory is bounded: signatures are kept by their first 128 bits with their
// time, only until their time leaves the window, and at most `capacity` of
// them. When full, the oldest goes and from then on every request no newer
// than it is refused: under a flood the window narrows, and a replay never
// slips through. Not the signature check itself (see RequestSignature).
// Thread-safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>
#include <tuple>

namespace server::web {

class ReplayGuard {
  public:
    ReplayGuard(std::int64_t windowMs, std::size_t capacity);

    enum class Verdict { Fresh, OutsideWindow, Repeated };

    // The time alone.
    Verdict checkTime(std::int64_t requestMs, std::int64_t nowMs) const;
    // The time and the signature (lower-case hex); a fresh request's
    // signature is remembered.
    Verdict admit(std::string_view signature, std::int64_t requestMs, std::int64_t nowMs);

    std::size_t remembered() const;

  private:
    using Key = std::tuple<std::int64_t, std::uint64_t, std::uint64_t>;

    std::int64_t windowMs_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::set<Key> seen_;  // ordered by time, so the oldest go first
    std::int64_t floorMs_;
};

}  // namespace server::web
