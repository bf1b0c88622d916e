#pragma once
// The system clipboard's text. `SdlClipboard` uses SDL's clipboard, which
// needs the video subsystem (a window) to be up; tests use a recording one.
// Main thread only.

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::device {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual Status setText(std::string_view text) = 0;
    // The clipboard's text; empty when it holds none.
    virtual Result<std::string> text() const = 0;
};

class SdlClipboard final : public Clipboard {
  public:
    Status setText(std::string_view text) override;
    Result<std::string> text() const override;
};

}  // namespace platform::device
