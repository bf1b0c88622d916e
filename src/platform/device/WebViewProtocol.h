#pragma once
// The pipe between the app and its web view helper program (ludo-webview):
// one JSON object a line, each way. The app writes commands to the helper's
// standard input, the helper writes events to its standard output. These
// names are the whole vocabulary; anything else is ignored by the side that
// reads it. Plain constants, shared by both programs.
//
// Commands (key "cmd"):
//   open    url, frame {x, y, width, height} in screen pixels, parent (an X11
//           window id, 0: none), cookies [{name, value, url}], schemes [text],
//           trust [{host, certificate}] (a PEM file accepted for that host)
//   load    url
//   back, forward, reload, close
//   frame   frame
//   script  id (number), source (JavaScript): answered by a scriptResult
// Events (key "event"):
//   ready        the window and the engine exist (before the first load)
//   loading      url, canGoBack, canGoForward: a page started loading
//   loaded       url, canGoBack, canGoForward: a page finished loading
//   loadError    url, message
//   message      source ("page" or "scheme"), text: a page's message, or the
//                address of a navigation to a registered scheme (not loaded)
//   closeRequest the page, the back key without history or the window asks
//                to close
//   scriptResult id, value (JSON text of the result) or error
//   failed       message: the helper cannot run (no display, no engine)

#include <cstddef>
#include <string_view>

namespace platform::device::webview {

inline constexpr std::string_view kCommand = "cmd";
inline constexpr std::string_view kEvent = "event";

inline constexpr std::string_view kOpen = "open";
inline constexpr std::string_view kLoad = "load";
inline constexpr std::string_view kBack = "back";
inline constexpr std::string_view kForward = "forward";
inline constexpr std::string_view kReload = "reload";
inline constexpr std::string_view kClose = "close";
inline constexpr std::string_view kFrame = "frame";
inline constexpr std::string_view kScript = "script";

inline constexpr std::string_view kReady = "ready";
inline constexpr std::string_view kLoading = "loading";
inline constexpr std::string_view kLoaded = "loaded";
inline constexpr std::string_view kLoadError = "loadError";
inline constexpr std::string_view kMessage = "message";
inline constexpr std::string_view kCloseRequest = "closeRequest";
inline constexpr std::string_view kScriptResult = "scriptResult";
inline constexpr std::string_view kFailed = "failed";

inline constexpr std::string_view kSourcePage = "page";
inline constexpr std::string_view kSourceScheme = "scheme";

// The name under which pages post messages:
// window.webkit.messageHandlers.app.postMessage(text).
inline constexpr std::string_view kMessageHandler = "app";

// The longest line either side accepts; a longer one ends the conversation.
inline constexpr std::size_t kMaxLineBytes = 1024 * 1024;

}  // namespace platform::device::webview
