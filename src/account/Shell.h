#pragma once
// The app shell's long-lived parts, made once by the app's wiring: the
// language tables (`layoutFolder`/language.xml, the stored language loaded
// at once, every keyed label of every layout bound to them), the sound
// manager (hooked up as every button's click sound), the common dialogs
// (message, confirmation, notification, loader, the board's game
// information, the rating dialog, the plain picture list, the language
// pop-up) and the log viewer, all under the scene manager's kept root so
// that they survive every scene change, and the "SplashScreen" scene.
// Layouts come from `layoutFolder`/shell/. The log viewer starts hidden; it is the session
// manager's `reporter` (pass `reporter()` when making the ServerManager).
// Not the app: it opens no window and no audio device. Main thread only;
// everything given must outlive the shell.

#include <filesystem>
#include <memory>

#include "account/SoundManager.h"
#include "account/StartUpServices.h"
#include "account/lang/LanguageController.h"
#include "platform/core/Result.h"
#include "platform/media/audio/AudioOutput.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "platform/ui/Stage.h"
#include "session/LocalStore.h"

namespace LudoGame {

// The layouts: the installed ones, else those of the source tree the program
// was built from.
std::filesystem::path defaultLayoutFolder();

class Shell {
  public:
    struct Services {
        platform::ui::Stage& stage;
        platform::scene::SceneManager& scenes;
        LocalStore& store;
        platform::media::AudioOutput& audio;
        platform::media::Vibrator& vibrator;
        StartUpServices startUp;
        std::filesystem::path layoutFolder = defaultLayoutFolder();
    };

    // Makes the sound manager and registers the splash scene; `build` adds
    // the dialogs.
    explicit Shell(Services services);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Loads the dialogs and the log viewer under the kept root; an error
    // names the layout at fault (what was built of it is removed).
    platform::Status build();

    SoundManager& sound() { return sound_; }
    lang::LanguageController& language() { return language_; }
    // The log viewer's node (nullptr before `build`).
    platform::ui::Node* reporter() const { return reporter_.get(); }
    // The node that holds the dialogs.
    platform::ui::Node* dialogs() const { return dialogs_.get(); }

  private:
    template <class T>
    platform::Status load(const char* file);

    Services services_;
    lang::LanguageController language_;
    SoundManager sound_;
    platform::ui::NodeRef dialogs_;
    platform::ui::NodeRef reporter_;
};

}  // namespace LudoGame
