#include "app/App.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/AppRuntime.h"
#include "app/FrameStats.h"
#include "app/LocalBackend.h"
#include "app/Settings.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/device/Reachability.h"
#include "platform/media/audio/SdlMixerAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/Window.h"
#include "platform/store/DataFolder.h"

namespace app {

namespace {

using namespace platform;

Settings readSettings(const AppOptions& options, const DataFolder& data) {
    SettingsSources sources;
    if (options.settingsFile) {
        sources.file = *options.settingsFile;
        sources.need = FileNeed::Required;
    } else {
        sources.file = (data.root() / "settings.json").string();
    }
    sources.environment = [](const char* name) -> const char* { return std::getenv(name); };
    sources.overrides = options.sets;
    SettingsLoad load = loadSettings(sources);
    for (const std::string& problem : load.problems) std::cerr << "settings: " << problem << '\n';
    return load.settings;
}

render::AudioMode audioMode(const AppOptions& options) {
    if (options.mute) return render::AudioMode::Silent;
    return options.headless ? render::AudioMode::Dummy : render::AudioMode::Open;
}

}  // namespace

int runApp(const AppOptions& options, std::chrono::steady_clock::time_point mainStarted) {
    FrameStats stats(mainStarted);

    // --- settings and the data folder ---
    Result<DataFolder> data = DataFolder::open(options.dataDir);
    if (!data) {
        std::cerr << "ludo-tavolin: cannot use the data folder: " << data.error()
                  << " (choose one with --data-dir)\n";
        return 1;
    }
    Settings settings = readSettings(options, *data);
    Log::setEnabled(settings.logViewer);
    // The embedded default backend, unless the settings name another; made
    // before the web side so that it stops after that side's connections.
    std::unique_ptr<server::backend::EmbeddedBackend> localBackend;
    if (settings.embeddedBackend) {
        const Result<std::filesystem::path> backendFolder = data->folder("backend");
        auto started = backendFolder ? startLocalBackend(*backendFolder, settings)
                                     : Result<std::unique_ptr<server::backend::EmbeddedBackend>>(
                                           Error{backendFolder.error()});
        if (started) {
            localBackend = std::move(*started);
        } else {
            std::cerr << "ludo-tavolin: " << started.error() << " (online play is off)\n";
        }
    }
    Log::info("settings:\n" + describe(settings));  // secrets come out as ***

    // --- window, sound and pictures ---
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
    const render::AudioDevice audioDevice(audioMode(options));
    const std::unique_ptr<media::AudioOutput> audio = media::openAudioOutput();
    media::NoVibrator vibrator;

    const std::filesystem::path contentFolder = options.contentDir
                                                    ? std::filesystem::path(*options.contentDir)
                                                    : content::builtInContentFolder();
    auto catalogue = content::BuiltInCatalogue::open(contentFolder);
    if (!catalogue) std::cerr << "content: " << catalogue.error() << '\n';
    std::unique_ptr<render::SpriteSource> sprites;
    if (catalogue) {
        sprites = std::make_unique<render::CatalogueSprites>(*catalogue);
    } else {
        sprites = std::make_unique<render::FolderSpriteSource>(contentFolder.string());
    }

    // --- everything else the app runs on, drawn by the front end ---
    SystemClock clock;
    FrameLoop loop(clock);
    device::RouteReachability reachability(clock);
    AppRuntime runtime({loop, *data, *audio, vibrator, reachability, contentFolder}, settings);
    for (const std::string& problem : runtime.problems()) std::cerr << problem << '\n';
    render::FrontEnd frontEnd(loop, runtime.stage(), **window, sprites.get(),
                              render::FontFiles::system());
    const Subscription statsSub = frontEnd.frameDrawn.subscribe(
        [&](const render::DrawnFrame& f) { stats.frameDrawn(f.work); });
    const Subscription lowMemorySub =
        frontEnd.lowMemory.subscribe([&] { runtime.device().lowMemory.raise(); });
    frontEnd.keepScreenAwake(runtime.device().sleepTimeout() == device::SleepTimeout::Never);
    // The screens' "release unused assets" lets go of the pictures and texts
    // the frame does not show, and the lobby's exit closes the window; both
    // unhooked before the front end goes.
    runtime.scenes().setReleaseUnusedAssets([&] { frontEnd.releaseUnused(); });
    runtime.setQuit([&] { frontEnd.requestQuit(); });
    struct Unhook {
        AppRuntime& runtime;
        ~Unhook() {
            runtime.scenes().setReleaseUnusedAssets({});
            runtime.setQuit({});
        }
    } unhook{runtime};

    if (options.play) runtime.playOnStart(*options.play);
    if (Status started = runtime.start(); !started) {
        std::cerr << "ludo-tavolin: " << started.error() << '\n';
        return 1;
    }

    // --- the run ---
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
