#pragma once
// Device services for tests: a link opener and a clipboard that record what
// they were given, a screen capture that writes a small file, a share sheet
// that records each share and answers with a chosen result, and a
// notification permission that answers as scripted, and a scripted web
// view (ScriptedWebView.h). They keep the real
// rules that sit above the implementations (the link scheme check is in
// `LinkOpener::open`).

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Clipboard.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/NotificationPermission.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/ScriptedWebView.h"
#include "platform/device/ShareSheet.h"

namespace platform::device::test {

class RecordingLinks final : public LinkOpener {
  public:
    std::vector<std::string> opened;

  protected:
    Status launch(const std::string& url) override {
        opened.push_back(url);
        return success();
    }
};

class RecordingClipboard final : public Clipboard {
  public:
    Status setText(std::string_view text) override {
        text_ = text;
        return success();
    }
    Result<std::string> text() const override { return text_; }

  private:
    std::string text_;
};

class FileCapture final : public ScreenCapture {
  public:
    std::vector<std::filesystem::path> captured;
    void capture(const std::filesystem::path& file, Done done) override {
        std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n";
        captured.push_back(file);
        if (done) done(success());
    }
};

class RecordingSheet final : public ShareSheet {
  public:
    std::vector<ShareContent> shared;
    ShareResult answer = ShareResult::Shared;
    void share(const ShareContent& content, Done done) override {
        shared.push_back(content);
        if (done) done(answer);
    }
};

class ScriptedPermission final : public NotificationPermission {
  public:
    bool isGranted = false;
    std::optional<PermissionAnswer> answer;  // none: the question stays open
    int requests = 0;
    bool granted() const override { return isGranted; }
    void request(Done done) override {
        ++requests;
        if (answer && done) done(*answer);
    }
};

struct FakeDevices {
    RecordingLinks links;
    RecordingClipboard clipboard;
    FileCapture capture;
    ScriptedWebViews webViews;
};

}  // namespace platform::device::test
