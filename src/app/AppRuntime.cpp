#include "app/AppRuntime.h"

namespace app {

namespace {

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
    out.connectTimeout = platform::Seconds(s.connectTimeout);
    out.cashGame = s.cashGame;
    out.isGZip = s.isGZip;
    out.isEncrypt = s.isEncrypt;
    out.encryptKey = s.encryptKey;
    out.secretKey = s.secretKey;
    return out;
}

std::filesystem::path imageFolder(const platform::DataFolder& data) {
    const platform::Result<std::filesystem::path> folder = data.folder("image");
    return folder ? *folder : data.root() / "image";
}

// Builds the shell's dialogs and returns its log viewer, shown exactly when
// the settings ask for it (the session logs exactly while it is shown).
platform::ui::Node* buildShell(LudoGame::Shell& shell, const Settings& settings,
                               std::vector<std::string>& problems) {
    if (platform::Status built = shell.build(); !built) {
        problems.push_back("shell: " + built.error());
    }
    platform::ui::Node* reporter = shell.reporter();
    if (reporter) reporter->setActive(settings.logViewer);
    return reporter;
}

}  // namespace

AppRuntime::AppRuntime(Services services, const Settings& settings)
    : services_(std::move(services)),
      preferences_(platform::Preferences::open(services_.data.preferencesFile())),
      credentials_(services_.data.credentialsFolder()),
      store_(*preferences_, credentials_),
      stage_(services_.loop),
      tweens_(services_.loop, stage_),
      scenes_(services_.loop, stage_),
      web_({services_.loop, *preferences_, store_, imageFolder(services_.data)}, settings),
      shell_({stage_, scenes_, store_, services_.audio, services_.vibrator, web_.startUp()}),
      session_({services_.loop, scenes_, store_, services_.reachability, device_},
               sessionSettings(settings), buildShell(shell_, settings, problems_)),
      lobbyWiring_({services_.loop, stage_, tweens_, scenes_, store_,
                    LudoGame::defaultLayoutFolder(),
                    services_.contentFolder / "Data" / "Board" / "geometry.json", LUDO_APP_VERSION,
                    web_.deviceFacts().deviceUniqueIdentifier, &web_.rest(), &web_.gameUtil()}) {
    web_.attach(session_);
    if (platform::Status wired = lobbyWiring_.registerScenes(); !wired) {
        problems_.push_back("lobby: " + wired.error());
    }
}

// Takes every screen down, with its teardown, while the tween engine, the
// sound manager and the session they use still exist: the stage outlives
// them and would otherwise run that teardown after they are gone.
AppRuntime::~AppRuntime() {
    platform::ui::Node& root = stage_.root();
    for (std::size_t i = 0; i < root.childCount(); ++i) root.child(i)->destroy();
    services_.loop.tick();
}

platform::Status AppRuntime::start() {
    return scenes_.load("SplashScreen");
}

}  // namespace app
