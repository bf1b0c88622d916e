#pragma once
// What the splash screen asks of services that live elsewhere, each through
// a small interface so that the splash works while a service is absent
// (a null pointer: that step is skipped):
//   - the app settings from the web server (GET "api/v1/appsetting"): the
//     reply body, or the web client's error text;
//   - store billing, started with a list of product ids;
//   - the install report, sent once per installation (its answer marks the
//     installation as known).
// Answers arrive on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace LudoGame {

class AppSettingsSource {
  public:
    using Done = std::function<void(platform::Result<std::string> body)>;
    virtual ~AppSettingsSource() = default;
    virtual void getAppSetting(Done done) = 0;
};

class BillingService {
  public:
    virtual ~BillingService() = default;
    virtual void InitializePurchasing(const std::vector<std::string>& productIds) = 0;
};

class InstallReporter {
  public:
    virtual ~InstallReporter() = default;
    virtual void referralInstall() = 0;
};

struct StartUpServices {
    AppSettingsSource* settings = nullptr;
    BillingService* billing = nullptr;
    InstallReporter* installReport = nullptr;
};

}  // namespace LudoGame
