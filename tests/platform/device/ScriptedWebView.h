#pragma once
// A web view for tests: `ScriptedWebViews` opens views that record every
// command they are given and show what the test says (`history` decides
// back and forward), and keeps the set-up of each page opened; the test
// raises the views' events itself. `refuse` makes the next open fail.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/WebView.h"

namespace platform::device::test {

class ScriptedWebView final : public WebView {
  public:
    std::vector<std::string> commands;  // "load <url>", "back", "forward", "reload", "script <id>"
    std::vector<WebViewFrame> frames;
    bool history = false;
    bool future = false;
    std::string shown;
    bool* destroyed = nullptr;

    ~ScriptedWebView() override {
        if (destroyed) *destroyed = true;
    }
    void load(const std::string& url) override { commands.push_back("load " + url); }
    void back() override { commands.push_back("back"); }
    void forward() override { commands.push_back("forward"); }
    void reload() override { commands.push_back("reload"); }
    void setFrame(const WebViewFrame& frame) override {
        if (frames.empty() || !(frames.back() == frame)) frames.push_back(frame);
    }
    void runScript(std::int64_t id, const std::string&) override {
        commands.push_back("script " + std::to_string(id));
    }
    bool canGoBack() const override { return history; }
    bool canGoForward() const override { return future; }
    const std::string& url() const override { return shown; }
};

class ScriptedWebViews final : public WebViews {
  public:
    std::vector<WebViewSetUp> opened;
    std::optional<std::string> refuse;  // the next open fails with this
    ScriptedWebView* last = nullptr;    // the newest view (it may be gone)

    Result<std::unique_ptr<WebView>> open(const WebViewSetUp& setUp) override {
        if (refuse) {
            const std::string why = *refuse;
            refuse.reset();
            return Error{why};
        }
        opened.push_back(setUp);
        auto view = std::make_unique<ScriptedWebView>();
        view->shown = setUp.url;
        last = view.get();
        return std::unique_ptr<WebView>(std::move(view));
    }
};

}  // namespace platform::device::test
