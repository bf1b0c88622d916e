/*
 * Assembles the running app from the services it is handed, so that its parts share one loop, one
 * store and one scene manager. Most of this happens in the constructor's initialiser list, where
 * members are built out of others; the body then joins the web layer to the session, builds the
 * screens and registers the scenes. A step that fails adds a line to `problems_` and construction
 * goes on, so the app can run with parts absent. `start` comes after that and loads the first
 * scene; the destructor empties the stage while the members still exist.
 */
#include "app/AppRuntime.h"

#include <cstdlib>
#include <memory>

#include "account/ConfirmView.h"
#include "account/MessageView.h"
#include "account/PictureListView.h"
#include "account/lang/LanguageController.h"
#include "app/PushWiring.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "session/ConstantsPKeys.h"
#include "wallet/WebViewController.h"

namespace app {

namespace {

// Both the normal and the local addresses are copied, with the flag beside them, so the choice
// between them is not made here, unlike in `contentAddress`.
LudoGame::ServerManager::Settings sessionSettings(const Settings& s) {
    LudoGame::ServerManager::Settings out;
    out.isLocal = s.isLocal;
    out.apiBaseUrl = s.apiBaseUrl;
    out.host = s.host;
    out.apiBaseUrlLocal = s.apiBaseUrlLocal;
    out.hostLocal = s.hostLocal;
    out.tcpPort = s.tcpPort;
    out.wsPort = s.wsPort;
    out.wssPort = s.wssPort;
    // The number from the settings becomes the enum's value unchecked, so the two numberings must
    // stay the same.
    out.transport = static_cast<VNT::VNServer::VNWebType>(s.gameTransport);
    out.caFile = s.caFile;
    out.connectTimeout = platform::Seconds(s.connectTimeout);
    out.cashGame = s.cashGame;
    out.isGZip = s.isGZip;
    out.isEncrypt = s.isEncrypt;
    out.encryptKey = s.encryptKey;
    out.secretKey = s.secretKey;
    return out;
}

std::filesystem::path dataSubfolder(const platform::DataFolder& data, const char* name) {
    // A failure is not reported here: the caller still gets the path under the data root, and
    // meets the error when it uses the folder.
    const platform::Result<std::filesystem::path> folder = data.folder(name);
    return folder ? *folder : data.root() / name;
}

// What the app has when its built-in content cannot be read: nothing, so
// every lookup fails and is logged by the content controller.
class NoContent final : public platform::content::ContentCatalogue {
  public:
    explicit NoContent(std::string why) : why_(std::move(why)) {}
    platform::Result<const platform::content::ContentEntry*> entry(
        std::string_view) const override {
        return platform::Error{why_};
    }
    platform::Result<std::filesystem::path> locate(std::string_view) const override {
        return platform::Error{why_};
    }
    // This return type has no room for an error, so the reason in `why_` is not given here; a
    // label simply has no keys.
    std::vector<std::string> keysWithLabel(std::string_view) const override { return {}; }
    platform::Result<std::uint64_t> downloadSize(std::string_view) const override {
        return platform::Error{why_};
    }

  private:
    std::string why_;
};

// The result is never null: a catalogue that fails to open is replaced by a `NoContent` carrying
// the same error. The constructor relies on this when it dereferences `builtIn_`.
std::unique_ptr<platform::content::ContentCatalogue> openBuiltIn(
    const std::filesystem::path& folder, std::vector<std::string>& problems) {
    auto opened = platform::content::BuiltInCatalogue::open(folder);
    if (opened) {
        return std::make_unique<platform::content::BuiltInCatalogue>(std::move(opened).value());
    }
    problems.push_back("content: " + opened.error());
    return std::make_unique<NoContent>(opened.error());
}

std::string contentAddress(const Settings& s) {
    // The base address must end in a slash, since none is added: "x/" gives "x/content/", but "x"
    // would give "xcontent/".
    return (s.isLocal ? s.apiBaseUrlLocal : s.apiBaseUrl) + "content/";
}

// The system's question, on the desktop a confirmation dialog.
void askForNotifications(std::function<void(bool)> answer) {
    // With nobody to ask, the answer is no, given before this function returns.
    if (!LudoGame::ConfirmView::instance) {
        answer(false);
        return;
    }
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
    LudoGame::ConfirmView::instance->show(
        lang::text(lang::Key::allow_notifications), lang::text(lang::Key::notifications),
        [shared] {
            // The dialog is looked up again because it may be gone by the time the button is
            // pressed. It is hidden before the answer runs, so a question the answer opens in the
            // same dialog is not hidden with it.
            if (LudoGame::ConfirmView::instance) LudoGame::ConfirmView::instance->hide();
            (*shared)(true);
        },
        [shared] {
            if (LudoGame::ConfirmView::instance) LudoGame::ConfirmView::instance->hide();
            (*shared)(false);
        });
}

void showNotice(std::string_view text) {
    if (LudoGame::MessageView::instance) LudoGame::MessageView::instance->show(text);
}

// Builds the shell's dialogs and returns its log viewer, shown exactly when
// the settings ask for it (the session logs exactly while it is shown).
platform::ui::Node* buildShell(LudoGame::Shell& shell, const Settings& settings,
                               std::vector<std::string>& problems) {
    // A failed build is recorded but does not stop here, so the viewer may be null; it is then
    // returned as null to the session's constructor.
    if (platform::Status built = shell.build(); !built) {
        problems.push_back("shell: " + built.error());
    }
    platform::ui::Node* reporter = shell.reporter();
    if (reporter) reporter->setActive(settings.logViewer);
    return reporter;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order of this list,
// so that declaration order is part of the design. `store_` reads through `preferences_`,
// `openBuiltIn` and `buildShell` write to `problems_`, and `session_` needs a finished `shell_`,
// which needs `web_` and `storeWiring_`. Moving a declaration can make one of these use a member
// not yet built.
AppRuntime::AppRuntime(Services services, const Settings& settings)
    : services_(std::move(services)),
      preferences_(platform::Preferences::open(services_.data.preferencesFile())),
      credentials_(services_.data.credentialsFolder()),
      store_(*preferences_, credentials_),
      stage_(services_.loop),
      tweens_(services_.loop, stage_),
      scenes_(services_.loop, stage_),
      web_({services_.loop, *preferences_, store_, dataSubfolder(services_.data, "image")},
           settings),
      builtIn_(openBuiltIn(services_.contentFolder, problems_)),
      contentFetcher_(web_.http()),
      remote_(contentAddress(settings), dataSubfolder(services_.data, "content"), contentFetcher_),
      content_({services_.loop, *builtIn_, &remote_, &scenes_}),
      storeWiring_({services_.loop, scenes_, store_, web_, LudoGame::defaultLayoutFolder(),
                    LUDO_APP_VERSION},
                   settings),
      shell_({stage_, scenes_, store_, services_.audio, services_.vibrator,
              [this] {
                  // The lambda runs on the spot: it takes the web layer's start-up services and
                  // adds the billing that only the store wiring has, before the shell is made.
                  LudoGame::StartUpServices startUp = web_.startUp();
                  startUp.billing = &storeWiring_.iap();
                  return startUp;
              }()}),
      session_({services_.loop, scenes_, store_, services_.reachability, device_},
               sessionSettings(settings), buildShell(shell_, settings, problems_)),
      kycPhotos_(dataSubfolder(services_.data, "kyc"), &web_.rest()),
      lobbyWiring_({services_.loop,
                    stage_,
                    tweens_,
                    scenes_,
                    store_,
                    LudoGame::defaultLayoutFolder(),
                    services_.contentFolder / "Data" / "Board" / "geometry.json",
                    LUDO_APP_VERSION,
                    web_.deviceFacts().deviceUniqueIdentifier,
                    settings.portalUrl,
                    &web_.rest(),
                    &web_.gameUtil(),
                    &web_.cache(),
                    web_.history(),
                    pending_,
                    unbound_,
                    services_.devices.links,
                    imagePicker_,
                    kycPhotos_,
                    &content_}),
      ads_({services_.loop, scenes_, web_.rest(), web_.cache(), web_.pictures(),
            services_.devices.links, device_.lifecycle, LudoGame::defaultLayoutFolder()}),
      shareSheet_(services_.devices.clipboard, showNotice),
      permission_(*preferences_, askForNotifications),
      shareManager_(
          {services_.loop, services_.devices.capture, shareSheet_, services_.devices.links, store_,
           dataSubfolder(services_.data, "shared"),
           [this](std::string_view event, std::string_view parameter, std::string_view value) {
               lobbyWiring_.lobbyHooks().logEvent(event, parameter, value);
           }},
          {web_.rest().siteUrl().REFERRAL_URL, settings.storePage, LUDO_APP_VERSION}),
      socialShare_(services_.loop, shareSheet_, store_, settings.storePage),
      permissionController_(web_.deviceFacts().sdkLevel, permission_),
      imagePicker_(
          services_.loop,
          [this](std::function<void(platform::device::ChooserAnswer)> done) {
              chooseFromList(std::move(done));
          },
          platform::device::findOnPath("zenity")),
      pictureFolder_(dataSubfolder(services_.data, "image")),
      account_({services_.loop, scenes_, store_, web_.http(), services_.devices.links, web_.rest(),
                web_.gameUtil(), imagePicker_, pending_, LudoGame::defaultLayoutFolder()},
               settings),
      messaging_(services_.loop, web_.http(),
                 {web_.rest().siteUrl().BASE_URL, store_.get(LudoGame::Constants::PKeys::Token)}),
      fcm_({messaging_, pushToken_, scenes_, services_.loop.scheduler(), pushLobby(),
            pushLinks(services_.devices.links),
            [this] { registerPushTokenNow(web_.rest(), store_); }, web_.deviceFacts().platformName,
            LUDO_APP_VERSION}),
      links_(services_.loop.scheduler(), store_, linkLobby()) {
    // The session is built after the web layer, through the shell, so the web layer can learn of
    // it only here.
    web_.attach(session_);
    storeWiring_.build(problems_);
    if (platform::Status built = account_.build(shell_.dialogs()); !built) {
        problems_.push_back("account: " + built.error());
    }
    loadWebView();
    // Despite its name, `problem` gives a status that is true when all went well, hence the
    // negation.
    if (!ads_.problem()) problems_.push_back("ads: " + ads_.problem().error());
    if (platform::Status wired = lobbyWiring_.registerScenes(); !wired) {
        problems_.push_back("lobby: " + wired.error());
    }
    // Downloaded themes of an earlier run are there at once; a newer index
    // replaces the cached one when it arrives.
    (void)remote_.openCached();
    // No remote index is logged as information and not added to `problems_`, since the built-in
    // catalogue is still there. The callback captures nothing, so it does not depend on this
    // object when it runs.
    remote_.refreshIndex([](const platform::Status& refreshed) {
        if (!refreshed) platform::Log::info("content: no remote index: " + refreshed.error());
    });
}

// Takes every screen down, with its teardown, while the tween engine, the
// sound manager and the session they use still exist: the stage outlives
// them and would otherwise run that teardown after they are gone.
AppRuntime::~AppRuntime() {
    // The index climbs while the children are destroyed, so this relies on `destroy` leaving them
    // in the list for now. The tick that follows lets the loop finish the teardown, and must come
    // before the members go.
    platform::ui::Node& root = stage_.root();
    for (std::size_t i = 0; i < root.childCount(); ++i) root.child(i)->destroy();
    services_.loop.tick();
}

// The in-app browser, over every scene.
void AppRuntime::loadWebView() {
    auto area = platform::ui::LayoutLoader().loadFile(
        LudoGame::defaultLayoutFolder() / "wallet" / "webView.json", scenes_.keptRoot());
    // After a failure here no web view is added, and `openInWebView` falls back to the browser.
    if (!area) {
        problems_.push_back("web view: " + area.error());
        return;
    }
    (*area)->addComponent<LudoGame::WebViewController>(LudoGame::WebViewController::Services{
        services_.devices.webViews, store_, web_.rest().siteUrl().BASE_URL});
}

// Without a native chooser: the player's picture folder and the data
// folder's "pictures/", in the app's own list.
void AppRuntime::chooseFromList(std::function<void(platform::device::ChooserAnswer)> done) {
    std::vector<std::filesystem::path> folders;
    // An unset or empty HOME is skipped, as it would yield the relative path "Pictures". The data
    // folder is added in either case, so the list is never empty.
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.push_back(std::filesystem::path(home) / "Pictures");
    }
    folders.push_back(dataSubfolder(services_.data, "pictures"));
    if (LudoGame::PictureListView* list = LudoGame::PictureListView::instance) {
        list->show(folders, std::move(done));
    } else {
        // The caller is still answered, with a failure, so it is not left waiting for a choice.
        done(platform::device::ChooserAnswer::failed("no picture list"));
    }
}

// These are the folders "image" and "kyc", not the "pictures" folder that `chooseFromList` offers.
std::vector<std::filesystem::path> AppRuntime::pictureFolders() const {
    return {pictureFolder_, kycPhotos_.folder()};
}

platform::Status AppRuntime::start() {
    // Push messaging starts before the scene is loaded; the returned status speaks only for the
    // load.
    fcm_.start();
    return scenes_.load("SplashScreen");
}

}  // namespace app
