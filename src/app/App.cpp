/*
 * Runs the whole program from parsed options to exit code. runApp opens the data folder, reads the
 * settings, starts a local backend if asked, then builds the window, the devices, the runtime and
 * the front end that draws it, and loops until a quit is requested. The order of its local
 * variables is part of the design: they are destroyed in reverse, so whatever refers to another
 * object is declared after it. Hooks that point at the front end are removed before it goes.
 */
#include "app/App.h"

#include <unistd.h>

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
#include "platform/device/Clipboard.h"
#include "platform/device/HelperWebView.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/Reachability.h"
#include "platform/device/ScreenCapture.h"
#include "platform/media/audio/SdlMixerAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/PictureCacheSprites.h"
#include "platform/render/Window.h"
#include "platform/store/DataFolder.h"

namespace app {

namespace {

using namespace platform;

Settings readSettings(const AppOptions& options, const DataFolder& data) {
    SettingsSources sources;
    // A settings file named on the command line has to exist; the default one in the data folder
    // keeps the less strict need set by SettingsSources.
    if (options.settingsFile) {
        sources.file = *options.settingsFile;
        sources.need = FileNeed::Required;
    } else {
        sources.file = (data.root() / "settings.json").string();
    }
    sources.environment = [](const char* name) -> const char* { return std::getenv(name); };
    sources.overrides = options.sets;
    SettingsLoad load = loadSettings(sources);
    // Problems are reported but do not stop the start; the settings that were loaded are used.
    for (const std::string& problem : load.problems) std::cerr << "settings: " << problem << '\n';
    return load.settings;
}

// Screenshots for sharing, taken by the front end once it exists.
class FrontEndCapture final : public device::ScreenCapture {
  public:
    void attach(render::FrontEnd* frontEnd) { frontEnd_ = frontEnd; }
    void capture(const std::filesystem::path& file, Done done) override {
        // Covers the time before attach and after it is reset to null: the caller still gets an
        // answer, as an error.
        if (!frontEnd_) {
            if (done) done(Error{"no window to capture"});
            return;
        }
        frontEnd_->requestScreenshot(file.string(), std::move(done));
    }

  private:
    render::FrontEnd* frontEnd_ = nullptr;
};

// The web view's helper: installed beside the app, else the one built with it.
std::filesystem::path webViewHelper() {
    std::filesystem::path beside = device::helperBesideProgram();
#ifdef LUDO_WEBVIEW_HELPER
    // The path fixed at build time is a fallback, taken only if it can be executed on this
    // machine. With neither helper the result is an empty path.
    if (beside.empty() && ::access(LUDO_WEBVIEW_HELPER, X_OK) == 0) beside = LUDO_WEBVIEW_HELPER;
#endif
    return beside;
}

render::AudioMode audioMode(const AppOptions& options) {
    // Mute goes before headless, so a muted headless run is Silent, not Dummy.
    if (options.mute) return render::AudioMode::Silent;
    return options.headless ? render::AudioMode::Dummy : render::AudioMode::Open;
}

}  // namespace

// Returns 1 when the data folder, the window or the runtime fails, or when a requested screenshot
// cannot be saved; otherwise 0. A local backend that fails to start is not fatal.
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
    // Set before the first Log call below, so that the setting applies to it too.
    Log::setEnabled(settings.logViewer);
    // The embedded default backend, unless the settings name another; made
    // before the web side so that it stops after that side's connections.
    const std::filesystem::path contentFolder = options.contentDir
                                                    ? std::filesystem::path(*options.contentDir)
                                                    : content::builtInContentFolder();
    // Stays null when the settings turn the embedded backend off or when it cannot start; the
    // report below is given the raw pointer and has to accept null.
    std::unique_ptr<server::backend::EmbeddedBackend> localBackend;
    if (settings.embeddedBackend) {
        const Result<std::filesystem::path> backendFolder = data->folder("backend");
        // A failure to get the folder is passed on as the same kind of result, so one branch below
        // reports both errors.
        auto started = backendFolder
                           ? startLocalBackend(*backendFolder, themesFolderBeside(contentFolder),
                                               settings, contentFolder / "Texture" / "Promotion")
                           : Result<std::unique_ptr<server::backend::EmbeddedBackend>>(
                                 Error{backendFolder.error()});
        if (started) {
            localBackend = std::move(*started);
        } else {
            std::cerr << "ludo-tavolin: " << started.error() << " (online play is off)\n";
        }
    }
    std::cout << startUpReport(data->root(), localBackend.get(), settings) << std::flush;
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
        std::cerr << "ludo-tavolin: " << window.error() << '\n';
        return 1;
    }
    // Declared before the audio output, so the device is opened first and closed after the output
    // is gone.
    const render::AudioDevice audioDevice(audioMode(options));
    const std::unique_ptr<media::AudioOutput> audio = media::openAudioOutput();
    media::NoVibrator vibrator;

    device::SdlLinkOpener links;
    device::SdlClipboard clipboard;
    FrontEndCapture capture;

    // --- everything else the app runs on, drawn by the front end ---
    SystemClock clock;
    FrameLoop loop(clock);
    device::RouteReachability reachability(clock);
    // Pages open in the helper's window over the app's; a certificate the
    // app trusts (the embedded backend's) is trusted there for the page's
    // host too.
    std::vector<device::TrustedCertificate> trusted;
    if (!settings.caFile.empty()) trusted.push_back({"", settings.caFile});
    render::Window& shown = **window;
    device::HelperWebViews webViews(
        loop, webViewHelper(),
        [&shown](const device::WebViewFrame& f) -> std::optional<device::ScreenPlacement> {
            const auto area = shown.screenArea({f.x, f.y, f.width, f.height});
            // No screen area means no placement, which the helper is told with an empty optional.
            if (!area) return std::nullopt;
            return device::ScreenPlacement{area->x, area->y, area->width, area->height,
                                           area->x11Window};
        },
        std::move(trusted));
    // Takes references to the loop, the data folder, the audio and the devices above, so all of
    // these have to be declared before it and outlive it.
    AppRuntime runtime({loop,
                        *data,
                        *audio,
                        vibrator,
                        reachability,
                        contentFolder,
                        {links, clipboard, capture, webViews}},
                       settings);
    // These problems are only printed; what ends the program is an error from start further down.
    for (const std::string& problem : runtime.problems()) std::cerr << problem << '\n';
    // Pictures come through the content controller, so that downloaded
    // ones show too.
    render::CatalogueSprites catalogueSprites(runtime.content());
    // The app's own picture files (web pictures and chosen photos of the
    // picture cache, the KYC photos shown) are drawn by their paths.
    render::PictureCacheSprites sprites(runtime.pictureFolders(), catalogueSprites);
    // Declared after the runtime, whose stage it draws, and after the sprites it reads pictures
    // from, so it is destroyed before them.
    render::FrontEnd frontEnd(loop, runtime.stage(), **window, &sprites,
                              render::FontFiles::system());
    capture.attach(&frontEnd);
    // The subscriptions are declared after the front end and are dropped before it, which keeps
    // their callbacks from outliving what they refer to.
    const Subscription windowSub = frontEnd.windowNotice.subscribe(
        [&](device::WindowNotice notice) { runtime.device().lifecycle.notice(notice); });
    const Subscription statsSub = frontEnd.frameDrawn.subscribe(
        [&](const render::DrawnFrame& f) { stats.frameDrawn(f.work); });
    const Subscription lowMemorySub =
        frontEnd.lowMemory.subscribe([&] { runtime.device().lowMemory.raise(); });
    // Read once, after the runtime has been built, so a sleep timeout chosen during its
    // construction is taken into account.
    frontEnd.keepScreenAwake(runtime.device().sleepTimeout() == device::SleepTimeout::Never);
    // The screens' "release unused assets" lets go of the pictures and texts
    // the frame does not show, and the lobby's exit closes the window; both
    // unhooked before the front end goes.
    runtime.scenes().setReleaseUnusedAssets([&] { frontEnd.releaseUnused(); });
    runtime.setQuit([&] { frontEnd.requestQuit(); });
    // A destructor does this work so that it also happens on the early return below when start
    // fails. Being declared after the front end, the guard runs first, while the runtime, the
    // capture and the front end all still exist.
    struct Unhook {
        AppRuntime& runtime;
        FrontEndCapture& capture;
        ~Unhook() {
            runtime.scenes().setReleaseUnusedAssets({});
            runtime.setQuit({});
            capture.attach(nullptr);
        }
    } unhook{runtime, capture};

    // The request has to be in place before start; the deep link, by contrast, is delivered only
    // after a successful start.
    if (options.play) runtime.playOnStart(*options.play);
    if (Status started = runtime.start(); !started) {
        std::cerr << "ludo-tavolin: " << started.error() << '\n';
        return 1;
    }
    if (options.link) runtime.links().onDeepLinkActivated(*options.link);

    // --- the run ---
    int exitCode = 0;
    // Declared outside the if, so that the timer's handle lives through the loop below. The
    // callbacks capture exitCode and the front end by reference, which holds because they run
    // while this function is still in that loop.
    Timer screenshotTimer;
    if (options.screenshot) {
        screenshotTimer = loop.scheduler().after(
            Seconds(options.after),
            [&] {
                // Quitting is requested from the completion callback and not right after the
                // request, so the loop keeps drawing until the picture has been saved or has
                // failed.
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
    // Independent of the screenshot: if both are set, whichever asks to quit first ends the loop.
    // With a screenshot after 5 s and a quit after 3 s, none is taken.
    if (options.quitAfter) {
        quitTimer = loop.scheduler().after(
            Seconds(*options.quitAfter), [&] { frontEnd.requestQuit(); }, TimeKind::Real);
    }

    // The quit flag is looked at once per round, so a quit requested during a tick still lets that
    // round finish with waitForNextFrame.
    while (!frontEnd.quitRequested()) {
        loop.tick();
        frontEnd.waitForNextFrame();
    }
    if (options.stats) {
        std::cout << stats.report();
        // Left out when no helper memory was measured. The division drops the fraction:
        // 157,286,400 bytes are printed as 150 MiB.
        if (webViews.memory().peakBytes > 0)
            std::cout << "web view helper: peak " << webViews.memory().peakBytes / (1024 * 1024)
                      << " MiB resident in " << webViews.memory().processes
                      << " processes (not in the app's figure)\n";
        std::cout << std::flush;
    }
    return exitCode;
}

}  // namespace app
