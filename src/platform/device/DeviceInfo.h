#pragma once
// Facts about the device and the app that the web requests carry: the
// device's unique id, its model and operating-system text, the app's version,
// product name and package id, and the platform's name. An interface so that
// a phone build, the desktop build and tests each give their own; the facts
// do not change during a run. Any thread.

#include <string>

namespace platform::device {

struct DeviceFacts {
    std::string deviceUniqueIdentifier;
    std::string deviceModel;
    std::string operatingSystem;
    std::string appVersion;
    std::string productName = "Ludo Tavolin";
    std::string packageName = "com.tavolinworks.ludo";
    std::string platformName;
    // The device's language and region ("en-IN"), as number texts use them.
    std::string language = "en-US";
    // The phone system's API level; the desktop answers as a current phone
    // (33), so that it asks for the notification permission in the app.
    int sdkLevel = 33;
};

class DeviceInfo {
  public:
    virtual ~DeviceInfo() = default;
    virtual const DeviceFacts& facts() const = 0;
};

// Facts given once (tests, tools, or filled in by the app's wiring).
class FixedDeviceInfo final : public DeviceInfo {
  public:
    explicit FixedDeviceInfo(DeviceFacts facts) : facts_(std::move(facts)) {}
    const DeviceFacts& facts() const override { return facts_; }

  private:
    DeviceFacts facts_;
};

// The desktop's facts: a digest of the machine id (/etc/machine-id, else the
// host name) with the package id,
// the machine type as the model, the kernel's name and release as the
// operating-system text, "Linux" as the platform, and the language of the
// numbers (LC_ALL, LC_NUMERIC or LANG, as "en_IN.UTF-8" or "en-IN").
DeviceFacts desktopDeviceFacts(std::string appVersion);

}  // namespace platform::device
