// Arbitrary bytes as the app's settings file, and as one `--set` option.
// Nothing may crash; every value read must stay in its range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::SettingsLoad load;
    app::applySettingsText(text, "fuzz", load);
    app::SettingsSources sources;
    sources.overrides = {text};
    const app::SettingsLoad fromOption = app::loadSettings(sources);
    for (const app::Settings* s : {&std::as_const(load.settings), &fromOption.settings}) {
        if (s->tcpPort < 1 || s->tcpPort > 65535 || s->cacheCipher.iterations < 1) std::abort();
    }
    (void)app::describe(load.settings);
    return 0;
}
