#pragma once
// Opens an address outside the app: the browser for http and https, the
// mail composer for mailto. Every other address (file:, javascript:, a
// custom scheme, a bare path) is refused with an error naming it and
// logged, and nothing opens: the rule sits in `open`, so each
// implementation only launches what passed it. `SdlLinkOpener` launches
// through the desktop (SDL_OpenURL); tests use a recording one. Main thread
// only.

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::device {

// success for an http://, https:// or mailto: address (the scheme in any
// case) with something after the scheme; an error otherwise.
Status checkLinkScheme(std::string_view url);

// "mailto:<to>?subject=<subject>&body=<body>" with subject and body
// percent-encoded (RFC 6068).
std::string mailtoLink(std::string_view to, std::string_view subject, std::string_view body);

class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    // Checks the address, then launches it; a refusal or a failed launch is
    // logged and returned.
    Status open(std::string_view url);

  protected:
    virtual Status launch(const std::string& url) = 0;
};

class SdlLinkOpener final : public LinkOpener {
  protected:
    Status launch(const std::string& url) override;
};

}  // namespace platform::device
