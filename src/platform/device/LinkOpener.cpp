/*
 * Puts one gate in front of every launch: `open` checks the address first and calls the virtual
 * `launch` only when the check succeeds. A refusal and a failed launch end in the same status,
 * which is logged once and returned.
 */
#include "platform/device/LinkOpener.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/codec/Hex.h"
#include "platform/core/Log.h"

namespace platform::device {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

Status checkLinkScheme(std::string_view url) {
    static constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "mailto:"};
    const std::string start = lower(url.substr(0, 8));
    for (const std::string_view scheme : kSchemes) {
        // The size test refuses a bare scheme: "mailto:" has 7 characters and 7 > 7 is false.
        if (start.starts_with(scheme) && url.size() > scheme.size()) {
            const bool control = std::any_of(url.begin(), url.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
            });
            // Leaving the loop leads to the error below.
            if (control) break;
            return success();
        }
    }
    return Error{"refused to open \"" + std::string(url.substr(0, 200)) +
                 "\": only http, https and mailto addresses leave the app"};
}

std::string mailtoLink(std::string_view to, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(to) + "?subject=" + codec::percentEncoded(subject) +
           "&body=" + codec::percentEncoded(body);
}

Status LinkOpener::open(std::string_view url) {
    Status allowed = checkLinkScheme(url);
    if (allowed) allowed = launch(std::string(url));
    if (!allowed) Log::warning("link: " + allowed.error());
    return allowed;
}

}  // namespace platform::device
