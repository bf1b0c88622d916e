#include "app/App.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include <SDL2/SDL.h>

#include "app/CatalogueSprites.h"
#include "app/FrameStats.h"
#include "app/Settings.h"
#include "app/StartScene.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Stage.h"

#ifndef LUDO_VERSION
#define LUDO_VERSION "0"
#endif

namespace app {

namespace {

using namespace platform;

Settings readSettings(const AppOptions& options, const DataFolder* data) {
    SettingsSources sources;
    if (options.settingsFile) {
        sources.file = *options.settingsFile;
        sources.need = FileNeed::Required;
    } else if (data) {
        sources.file = (data->root() / "settings.json").string();
    }
    sources.environment = [](const char* name) -> const char* { return std::getenv(name); };
    sources.overrides = options.sets;
    SettingsLoad load = loadSettings(sources);
    for (const std::string& problem : load.problems) std::cerr << "settings: " << problem << '\n';
    return load.settings;
}

}  // namespace

int runApp(const AppOptions& options, std::chrono::steady_clock::time_point mainStarted) {
    FrameStats stats(mainStarted);

    Result<DataFolder> data = DataFolder::open(options.dataDir);
    if (!data) std::cerr << "data folder: " << data.error() << '\n';
    const Settings settings = readSettings(options, data ? &*data : nullptr);
    Log::setEnabled(settings.logViewer);
    if (settings.logViewer) Log::info("settings:\n" + describe(settings));

    if (options.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    render::WindowOptions windowOptions;
    windowOptions.display = options.headless ? render::Display::Headless : render::Display::Window;
    windowOptions.renderer =
        options.gpu ? render::RendererKind::Accelerated : render::RendererKind::Software;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    auto window = render::Window::open(windowOptions);
    if (!window) {
        std::cerr << "ludo-tavolin: " << window.error()
                  << (options.headless ? "" : " (without a display, use --headless)") << '\n';
        return 1;
    }
    const render::AudioDevice audio(options.mute ? render::AudioMode::Silent
                                                 : render::AudioMode::Open);

    const std::filesystem::path contentFolder = options.contentDir
                                                    ? std::filesystem::path(*options.contentDir)
                                                    : content::builtInContentFolder();
    auto catalogue = content::BuiltInCatalogue::open(contentFolder);
    if (!catalogue) std::cerr << "content: " << catalogue.error() << '\n';
    std::unique_ptr<render::SpriteSource> sprites;
    if (catalogue) {
        sprites = std::make_unique<CatalogueSprites>(*catalogue);
    } else {
        sprites = std::make_unique<render::FolderSpriteSource>(contentFolder.string());
    }

    SystemClock clock;
    FrameLoop loop(clock);
    ui::Stage stage(loop);
    anim::TweenEngine tweens(loop, stage);
    scene::SceneManager scenes(loop, stage);
    render::FrontEnd frontEnd(loop, stage, **window, sprites.get(), render::FontFiles::system());
    const Subscription statsSub = frontEnd.frameDrawn.subscribe(
        [&](const render::DrawnFrame& f) { stats.frameDrawn(f.work); });

    scenes.registerScene(std::string(kSplashScene),
                         [](ui::Node& root) { return buildStartScene(root, LUDO_VERSION); });
    if (Status loaded = scenes.load(kSplashScene); !loaded) {
        std::cerr << "ludo-tavolin: " << loaded.error() << '\n';
        return 1;
    }

    int exitCode = 0;
    Timer screenshotTimer;
    if (options.screenshot) {
        screenshotTimer = loop.scheduler().after(
            Seconds(options.after),
            [&] {
                frontEnd.requestScreenshot(*options.screenshot, [&](const Status& saved) {
                    if (saved) {
                        std::cout << "screenshot: " << *options.screenshot << '\n';
                    } else {
                        std::cerr << "screenshot: " << saved.error() << '\n';
                        exitCode = 1;
                    }
                    frontEnd.requestQuit();
                });
            },
            TimeKind::Real);
    }
    Timer quitTimer;
    if (options.quitAfter) {
        quitTimer = loop.scheduler().after(
            Seconds(*options.quitAfter), [&] { frontEnd.requestQuit(); }, TimeKind::Real);
    }

    while (!frontEnd.quitRequested()) {
        loop.tick();
        frontEnd.waitForNextFrame();
    }
    if (options.stats) std::cout << stats.report() << std::flush;
    return exitCode;
}

}  // namespace app
