#pragma once
// The app's own language tables (assets/layouts/language.xml) loaded in
// one language, their controller the instance while this lives, and (with
// a stage) every keyed label of the layouts a test loads there bound to
// them: for tests that read the texts a player reads.

#include <filesystem>
#include <string_view>

#include "account/lang/LanguageController.h"
#include "account/lang/TextLocalization.h"
#include "platform/ui/Stage.h"
#include "session/LocalStore.h"

namespace langtest {

inline std::filesystem::path languageFile() {
    return std::filesystem::path(LUDO_FIXTURES).parent_path().parent_path() / "assets" / "layouts" /
           "language.xml";
}

struct LanguageTables {
    explicit LanguageTables(LudoGame::LocalStore& store, platform::ui::Stage* stage = nullptr,
                            std::string_view language = lang::LanguageController::kEnglish)
        : controller(store.preferences(),
                     lang::LanguageController::readFile(languageFile()).value_or("")) {
        if (stage) lang::bindTextKeys(*stage);
        controller.setLanguage(language);
    }
    lang::LanguageController controller;
};

}  // namespace langtest
