#pragma once
// The wallet's screens headless: the shell's dialogs, the in-app browser
// from its real layout over a scripted web view, and the add-cash pop-up
// and withdrawal screen under a root of their own. Log lines are kept.

#include <string>
#include <vector>

#include "account/ShellWorld.h"
#include "platform/device/ScriptedWebView.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/PlayerInput.h"
#include "wallet/WalletPanels.h"
#include "wallet/WebViewController.h"

namespace LudoGame::test {

struct WalletWorld : ShellWorld {
    platform::device::test::ScriptedWebViews views;
    std::vector<std::string> logs;

    WalletWorld() {
        platform::Log::setEnabled(true);
        platform::Log::setSink(
            [this](platform::Log::Level, std::string_view line) { logs.emplace_back(line); });
        auto area = platform::ui::LayoutLoader().loadFile(
            defaultLayoutFolder() / "wallet" / "webView.json", scenes.keptRoot());
        EXPECT_TRUE(area) << area.error();
        if (area)
            (*area)->addComponent<WebViewController>(
                WebViewController::Services{views, store, "https://ludo.example/"});
        store.set(Constants::PKeys::ACCESS_TOKEN, "token-1");
        frames();
    }

    platform::ui::Node* shown(std::string_view name) {
        return uitest::shownNode(stage.root(), name);
    }
    bool click(std::string_view name) { return uitest::clickCentre(stage, shown(name)); }
    bool logged(std::string_view part) const {
        for (const auto& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace LudoGame::test
