/*
 * Builds the sign-in services and the account pop-ups and connects them to the rest of the app.
 * The constructor sets up both identity clients and their controllers; build, called separately,
 * loads three layouts under one kept node and adds their components only when all three have
 * loaded. After that, a scene subscription hides two of the pop-ups outside the lobby. The
 * destructor removes the kept node, which scene changes would otherwise leave in place.
 */
#include "app/AccountWiring.h"

#include "account/ProfileView.h"
#include "account/SettingView.h"
#include "account/VerificationPanel.h"
#include "lobby/LobbyView.h"
#include "platform/ui/LayoutLoader.h"

namespace app {

namespace {

std::string issuerOf(const Settings& s) {
    // An explicit provider wins; otherwise the address is derived from the backend's base, so
    // "host/api" and "host/api/" both give "host/api/idp". The empty check has to come first,
    // because back() needs at least one character.
    if (!s.identityProvider.empty()) return s.identityProvider;
    std::string base = s.isLocal ? s.apiBaseUrlLocal : s.apiBaseUrl;
    if (base.empty() || base.back() != '/') base += '/';
    return base + "idp";
}

}  // namespace

// Members are initialized in the order of their declaration, whatever the order here: services_
// comes first because the others read it, and each identity client precedes the service that
// refers to it.
AccountWiring::AccountWiring(Services services, const Settings& settings)
    : services_(std::move(services)),
      supportMail_(settings.supportMail),
      cashGame_(settings.cashGame),
      googleOidc_({services_.loop, services_.http, services_.browser}),
      facebookOidc_({services_.loop, services_.http, services_.browser}),
      google_(googleOidc_, issuerOf(settings)),
      facebook_({services_.loop, services_.http, facebookOidc_}, issuerOf(settings),
                settings.facebookAppId),
      googleManager_(services_.loop, google_, settings.webClientId),
      facebookController_(services_.loop, facebook_),
      settingHooks_(services_.pending, services_.browser, services_.store) {
    googleManager_.start();
}

AccountWiring::~AccountWiring() {
    if (platform::ui::Node* n = screens_.get()) n->destroy();
}

platform::Status AccountWiring::build(platform::ui::Node* dialogs) {
    // A second call changes nothing. A failed build clears screens_ again, so it can be repeated.
    if (screens_) return platform::success();
    platform::ui::Node& kept = services_.scenes.keptRoot();
    platform::ui::Node& screens = kept.addChild("AccountScreens");
    // Without this mark the screens would not be kept when a scene loads.
    screens.setKeepOnLoad(true);
    // Below the dialogs: a message about the profile draws over the profile.
    if (dialogs && dialogs->parent() == &kept) screens.setSiblingIndex(dialogs->siblingIndex());
    screens_ = platform::ui::NodeRef(screens);

    const std::filesystem::path folder = services_.layoutFolder / "account";
    const auto load = [&](const char* file) {
        return platform::ui::LayoutLoader().loadFile(folder / file, screens);
    };
    // Each load runs only if the one before it succeeded, and a failure hands its error down the
    // chain. Checking verification alone therefore covers all three, and the first error is the
    // one returned.
    auto profile = load("profile.json");
    auto settings = profile
                        ? load("settings.json")
                        : platform::Result<platform::ui::Node*>(platform::Error{profile.error()});
    auto verification =
        settings ? load("verification.json")
                 : platform::Result<platform::ui::Node*>(platform::Error{settings.error()});
    if (!verification) {
        // Removes the layouts that did load as well, so no pop-up is left without its component.
        screens.destroy();
        screens_ = {};
        return platform::Error{verification.error()};
    }
    (*profile)->addComponent<LudoGame::ProfileView>(LudoGame::ProfileView::Services{
        &services_.picker, &services_.gameUtil, folder / "avatarItem.json", [] {
            // Looked up at each call, since the lobby comes and goes while the profile screen
            // stays; null when there is no lobby.
            LudoGame::LobbyView* lobby = LudoGame::LobbyView::instance;
            return lobby ? lobby->profilImage.get() : nullptr;
        }});
    (*settings)->addComponent<LudoGame::SettingView>(LudoGame::SettingView::Services{
        services_.store, settingHooks_, &services_.rest, supportMail_, cashGame_});
    (*verification)->addComponent<LudoGame::VerificationPanel>(&services_.rest, services_.store);
    // The profile and the verification belong to the lobby: a board that
    // opens closes them.
    sceneLoaded_ = services_.scenes.sceneLoaded.subscribe([](const std::string& scene) {
        // The settings pop-up is left out here because the board uses it too.
        if (scene == "LobbyScene") return;
        if (LudoGame::ProfileView::instance)
            LudoGame::ProfileView::instance->node().setActive(false);
        if (LudoGame::VerificationPanel::instance)
            LudoGame::VerificationPanel::instance->node().setActive(false);
    });
    return platform::success();
}

}  // namespace app
