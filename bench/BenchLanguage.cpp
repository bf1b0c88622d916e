// Switching the language with the lobby open: the real lobby scene and the
// shell's dialogs from the layouts, drawn by the SDL front end with the
// software renderer on SDL's dummy video driver in the default 720×1280
// window. Each iteration loads the other language and draws the next frame.
//   BM_SwitchLanguage/warm  English ⇄ Hindi with the texts of both already
//                           drawn once (what a player who switches back
//                           and forth meets)
//   BM_SwitchLanguage/cold  the same after every text and font has been
//                           let go (the first switch to a language)
//   BM_FontMemory/script:1..3  the heap memory that the Devanagari,
//                           Gujarati and Gurmukhi faces add ("addedKiB"):
//                           regular and bold at every text size of the
//                           lobby ("sizes"), "fonts" faces opened
// "texts" counts the lobby's keyed labels.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <set>
#include <string>

#include "account/Shell.h"
#include "account/lang/LanguageController.h"
#include "account/lang/TextLocalization.h"
#include "lobby/LobbyScene.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"

using namespace platform;

namespace {

// Bytes of the heap in use (FreeType and HarfBuzz allocate through malloc).
long heapBytes() {
    return static_cast<long>(mallinfo2().uordblks);
}

int keyedLabels(const ui::Node& node) {
    int n = node.getComponent<lang::TextLocalization>() ? 1 : 0;
    for (std::size_t i = 0; i < node.childCount(); ++i) n += keyedLabels(*node.child(i));
    return n;
}

struct Lobby {
    FakeClock clock{Seconds(1.0 / 60)};
    FrameLoop loop{clock};
    ui::Stage stage{loop};
    anim::TweenEngine tweens{loop, stage};
    scene::SceneManager scenes{loop, stage};
    std::unique_ptr<Preferences> preferences = Preferences::inMemory();
    MemoryCredentialStore credentials;
    LudoGame::LocalStore store{*preferences, credentials};
    media::SilentAudio audio;
    media::NoVibrator vibrator;
    std::optional<LudoGame::Shell> shell;
    Result<content::BuiltInCatalogue> catalogue =
        content::BuiltInCatalogue::open(content::builtInContentFolder());
    std::unique_ptr<render::CatalogueSprites> sprites;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::FrontEnd> frontEnd;

    bool open(benchmark::State& state) {
        if (!catalogue) {
            state.SkipWithError(catalogue.error().c_str());
            return false;
        }
        shell.emplace(LudoGame::Shell::Services{stage, scenes, store, audio, vibrator, {}});
        if (auto built = shell->build(); !built) {
            state.SkipWithError(built.error().c_str());
            return false;
        }
        LudoGame::LobbyContext context{scenes, store, "1.25", LudoGame::defaultLayoutFolder()};
        LudoGame::registerLobbyScene(scenes, context);
        sprites = std::make_unique<render::CatalogueSprites>(*catalogue);
        render::WindowOptions options;
        options.display = render::Display::Headless;
        options.width = 720;
        options.height = 1280;
        auto opened = render::Window::open(options);
        if (!opened) {
            state.SkipWithError(opened.error().c_str());
            return false;
        }
        window = std::move(*opened);
        frontEnd = std::make_unique<render::FrontEnd>(loop, stage, *window, sprites.get(),
                                                      render::FontFiles::system());
        (void)scenes.load("LobbyScene");
        loop.advanceFrames(3);
        return true;
    }
    lang::LanguageController& language() { return shell->language(); }
    // Loads `name` and runs frames until one has been drawn.
    void switchTo(std::string_view name) {
        const std::uint64_t drawn = frontEnd->framesDrawn();
        language().setLanguage(name);
        while (frontEnd->framesDrawn() == drawn) loop.advanceFrames(1);
    }
};

void BM_SwitchLanguage(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    Lobby lobby;
    if (!lobby.open(state)) return;
    lobby.switchTo("Hindi");
    lobby.switchTo("English");
    bool hindi = false;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            lobby.frontEnd->releaseUnused();
            state.ResumeTiming();
        }
        hindi = !hindi;
        lobby.switchTo(hindi ? "Hindi" : "English");
    }
    state.counters["texts"] = keyedLabels(lobby.stage.root());
}
BENCHMARK(BM_SwitchLanguage)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pixel sizes of the lobby's texts in the 720×1280 window.
std::set<int> textSizes(const ui::Node& node, std::set<int> sizes = {}) {
    if (const auto* label = node.getComponent<ui::Label>()) {
        sizes.insert(static_cast<int>(std::lround(label->fontSize() * 720.0f / 1080.0f)));
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) sizes = textSizes(*node.child(i), sizes);
    return sizes;
}

// The memory a language's fonts add: its script's regular and
// bold faces opened at every size the lobby uses and a text shaped in
// each, beside the Latin faces already open.
void BM_FontMemory(benchmark::State& state) {
    Lobby lobby;
    if (!lobby.open(state)) return;
    const std::set<int> sizes = textSizes(lobby.stage.root());
    const char* const texts[] = {"Play", "खेलें दोस्तों", "રમો મિત્રો", "ਖੇਡੋ ਦੋਸਤਾਂ"};
    const std::size_t language = static_cast<std::size_t>(state.range(0));
    long added = 0;
    std::size_t fonts = 0;
    for (auto _ : state) {
        render::TextLayout layout(render::FontFiles::system());
        auto shapeAll = [&](const char* text) {
            for (int size : sizes) {
                for (const char* weight : {"", "bold"}) {
                    render::TextStyle style;
                    style.font = weight;
                    style.pixelSize = size;
                    benchmark::DoNotOptimize(layout.measure(text, style));
                }
            }
        };
        shapeAll(texts[0]);
        const long before = heapBytes();
        const std::size_t latin = layout.openFonts();
        shapeAll(texts[language]);
        added = (heapBytes() - before) / 1024;
        fonts = layout.openFonts() - latin;
    }
    state.counters["sizes"] = static_cast<double>(sizes.size());
    state.counters["fonts"] = static_cast<double>(fonts);
    state.counters["addedKiB"] = static_cast<double>(added);
}
BENCHMARK(BM_FontMemory)
    ->ArgName("script")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
