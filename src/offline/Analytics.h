#pragma once
// The analytics events the offline screens log: an event name with one
// integer parameter. The app passes its analytics layer; with none, nothing
// is logged. Main thread only.

#include <cstdint>
#include <string_view>

namespace LudoGame {

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void logEvent(std::string_view name, std::string_view parameter,
                          std::int64_t value) = 0;
};

}  // namespace LudoGame
