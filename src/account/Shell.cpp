/*
 * Builds the parts of the app that outlive a single scene and takes them down again. The
 * constructor sets up language, sound and the splash scene; `build` then loads the dialog layouts
 * under one "Dialogs" node and the log viewer beside it. Refs to those two nodes let the
 * destructor destroy them. When a layout fails to load, `build` removes what it had made and
 * clears its ref, so it can be called again.
 */
#include "account/Shell.h"

#include "account/ConfirmView.h"
#include "account/InformationView.h"
#include "account/LanguageView.h"
#include "account/LoaderView.h"
#include "account/LogViewer.h"
#include "account/MessageView.h"
#include "account/NotificationView.h"
#include "account/PictureListView.h"
#include "account/RateUsPopup.h"
#include "account/SplashScreen.h"
#include "account/lang/TextLocalization.h"
#include "platform/ui/LayoutLoader.h"

#ifndef LUDO_LAYOUT_DIR
#define LUDO_LAYOUT_DIR "assets/layouts"
#endif

namespace LudoGame {

std::filesystem::path defaultLayoutFolder() {
    // An installed program finds them beside its content, in
    // <prefix>/share/ludo-tavolin/layouts; a built one in its source tree.
    std::error_code error;
    // On Linux this link names the running executable. For /usr/bin/game, two parents up is /usr,
    // so the folder tried is /usr/share/ludo-tavolin/layouts; a failed read falls through to the
    // compiled-in folder.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed =
            program.parent_path().parent_path() / "share" / "ludo-tavolin" / "layouts";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return LUDO_LAYOUT_DIR;
}

// `services_` is declared before `language_` and `sound_`, so it is already filled when their
// initialisers read from it; keep that order in the class.
Shell::Shell(Services services)
    : services_(std::move(services)),
      language_(
          services_.store.preferences(),
          lang::LanguageController::readFile(services_.layoutFolder / "language.xml").value_or("")),
      sound_(services_.store, services_.audio, services_.vibrator) {
    lang::bindTextKeys(services_.stage);
    language_.start();
    sound_.attachTo(services_.stage);
    registerSplashScene(services_.scenes, services_.store, services_.startUp,
                        services_.layoutFolder);
}

Shell::~Shell() {
    // The stage may outlive the shell: its buttons go quiet, its labels keep their texts.
    services_.stage.setClickSound({});
    services_.stage.setTextKeyBinder({});
    // Both nodes hang from the scene manager's root and would not go away with the shell by
    // themselves.
    if (platform::ui::Node* n = dialogs_.get()) n->destroy();
    if (platform::ui::Node* n = reporter_.get()) n->destroy();
}

// `dialogs_` must be set before this is called, since it is dereferenced unchecked.
template <class T>
platform::Status Shell::load(const char* file) {
    auto built = platform::ui::LayoutLoader().loadFile(services_.layoutFolder / "shell" / file,
                                                       *dialogs_.get());
    if (!built) return platform::Error{built.error()};
    (*built)->template addComponent<T>();
    return platform::success();
}

platform::Status Shell::build() {
    if (dialogs_) return platform::success();
    platform::ui::Node& kept = services_.scenes.keptRoot();
    platform::ui::Node& dialogs = kept.addChild("Dialogs");
    dialogs.setKeepOnLoad(true);
    dialogs_ = platform::ui::NodeRef(dialogs);
    // Each later step runs only while `loaded` holds success, so the first error is the one
    // returned.
    platform::Status loaded = load<MessageView>("message.json");
    if (loaded) loaded = load<ConfirmView>("confirm.json");
    if (loaded) loaded = load<NotificationView>("notification.json");
    if (loaded) loaded = load<LoaderView>("loader.json");
    if (loaded) loaded = load<InformationView>("information.json");
    if (loaded) loaded = load<RateUsPopup>("rateUs.json");
    if (loaded) loaded = load<lang::LanguageView>("language.json");
    if (loaded) {
        // Does not go through `load`, because this view takes the path of its row layout as a
        // constructor argument.
        auto built = platform::ui::LayoutLoader().loadFile(
            services_.layoutFolder / "shell" / "pictureList.json", *dialogs_.get());
        if (built) {
            (*built)->addComponent<PictureListView>(services_.layoutFolder / "shell" /
                                                    "pictureListRow.json");
        } else {
            loaded = platform::Error{built.error()};
        }
    }
    if (!loaded) {
        dialogs.destroy();
        dialogs_ = {};
        return loaded;
    }
    // The viewer is not a child of `dialogs`, so it needs its own keep-on-load flag and its own
    // removal.
    auto viewer = platform::ui::LayoutLoader().loadFile(
        services_.layoutFolder / "shell" / "reporter.json", kept);
    if (!viewer) {
        dialogs.destroy();
        dialogs_ = {};
        return platform::Error{viewer.error()};
    }
    (*viewer)->setKeepOnLoad(true);
    (*viewer)->addComponent<LogViewer>();
    reporter_ = platform::ui::NodeRef(**viewer);
    return platform::success();
}

}  // namespace LudoGame
