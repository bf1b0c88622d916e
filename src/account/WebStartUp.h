#pragma once
// The splash screen's web services over the REST client and ApiManager:
// the app settings by GET of the settings path, and the install report.
// Thin adapters; the app's wiring makes them once and keeps them for the
// run. Main thread only.

#include "account/StartUpServices.h"
#include "session/RestClient.h"

namespace LudoGame {

class RestAppSettings final : public AppSettingsSource {
  public:
    explicit RestAppSettings(RestClient& rest) : rest_(rest) {}
    // The reply body, or the REST client's error text ("HTTP Error: …",
    // "Error: …").
    void getAppSetting(Done done) override;

  private:
    RestClient& rest_;
};

// Sends the install report through `ApiManager::instance` (nothing when it
// is absent); the reply marks the installation as known.
class ApiInstallReport final : public InstallReporter {
  public:
    void referralInstall() override;
};

}  // namespace LudoGame
